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
