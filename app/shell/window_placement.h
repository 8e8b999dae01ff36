#pragma once
// The saved place of the main window (setting "windowPlacement"):
// "left,top,right,bottom,maximised" of the window's normal rectangle in
// logical pixels (right and bottom one past the last pixel), maximised 1 or 0.

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

struct WindowPlacement {
  QRect normal;
  bool maximized = false;
};

QString formatPlacement(const WindowPlacement& placement);

// The placement the text describes when it is usable: five fields (a field
// that is not a number reads 0), at least 300 x 200, and, when screens are
// given, the middle of its title strip at least partly on one of them. With
// no screens (the platform cannot place windows) only the size is checked.
std::optional<WindowPlacement> parsePlacement(const QString& text, const QList<QRect>& screens);

// The rectangle a window wanting `wanted` gets: inside the available area
// (the screen less its panels) of the screen it mostly lies on, else of the
// first; shrunk to that area when larger, then moved in. No areas: as
// wanted.
QRect fitToScreens(const QRect& wanted, const QList<QRect>& available);

// A window of this size in the middle of the first available area.
QRect centredOn(const QSize& size, const QList<QRect>& available);
