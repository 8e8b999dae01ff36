#pragma once
// The pictures users place on pages as stamps: a red name seal, a text
// stamp, and a photographed seal or signature with its light paper made
// transparent. Pure functions of their arguments; any thread.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// Where a seal's text goes: the parts (characters in columns, or lines)
// with one box each, drawn centred in it at pixelSize.
struct SealLayout {
  QStringList parts;
  QList<QRectF> boxes;
  bool vertical = false;
  int columns = 1;
  int rows = 1;
  int pixelSize = 0;
};

// The first installed family of the seal fonts (exact name), starting with
// the caller's choice; empty when none is installed.
QString sealFontFamily(const QString& family);
// Style 0 is the round personal seal ("인" added to short Korean names),
// 1 the square company seal. Horizontal lines shrink to fit in `font`.
SealLayout sealLayout(const QString& name, int style, const QFont& font);
// 600 x 600, premultiplied, transparent around the frame, unevenly inked.
QImage sealImage(const QString& name, int style, const QString& family);

QImage textStampImage(const QString& text, const QColor& colour, bool boxed);

// The image with its light, even border colour made transparent, at most
// 1000 x 1000; the input itself (same cache key) when its border is mostly
// transparent, too small to judge or dark.
QImage removeImageBackground(const QImage& image);
