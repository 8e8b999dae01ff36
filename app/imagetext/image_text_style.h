#pragma once
// How rewritten image text is to look: the dialog's style map read with its
// defaults and limits, and where each line lies (the faces and strokes of
// its weight are fonts/image_text_weight.h, which the preview draws with
// too). Plain functions; the writing is the document's.

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantMap>

struct ImageTextStyle {
  double size = 12;   // at least 1
  double pitch = 0;   // baseline to baseline
  QColor ink = Qt::black;
  QColor paper = Qt::white;
  QString font = QStringLiteral("malgun");
  int weight = 40;    // 0 thin .. 100 very bold
  bool italic = false;
  bool underline = false;
  double opacity = 1; // 0.05 .. 1
  double blur = 0;    // points
  double letterSpacing = 0;
  double hScale = 1;  // 0.3 .. 3
  int align = 0;      // 0 left, 1 centre, 2 right
  double dx = 0;
  double dy = 0;
  bool blend = false;
  QString replaceId;

  // Above this the words are drawn as a blurred picture.
  bool raster() const { return blur > 0.05; }
};

ImageTextStyle readImageTextStyle(const QVariantMap& style);

// Where the lines go: the box's origin moved by (dx, dy), the first
// baseline 0.84 x size below the box's top, each line's drawn width and its
// offset (in unscaled text space) for the alignment within the box.
struct ImageTextLines {
  QStringList texts;
  QList<double> widths;     // drawn, with scale and spacing
  QList<float> offsets;     // before the horizontal scale
  double left = 0;
  double firstBaseline = 0;
  bool blank = true;
  double baseline(qsizetype line, double pitch) const { return firstBaseline + double(line) * pitch; }
  // The line's rectangle on the page (0.9 x size above the baseline, 1.15
  // x size high).
  QRectF lineRect(qsizetype line, const ImageTextStyle& style) const;
};
// measured: each line's width at the size, unscaled and without spacing.
ImageTextLines layImageTextLines(const QRectF& box, const QString& text, const ImageTextStyle& style,
                                 const QList<float>& measured);

// The box grown by 0.12 x size on every side, within the page.
QRectF imageTextCover(const QRectF& box, const ImageTextStyle& style, const QRectF& pageBox);
// The cover united with every drawn line; for a blurred edit grown further
// for the blur's spread, within the page.
QRectF imageTextExtent(const QRectF& cover, const ImageTextLines& lines, const ImageTextStyle& style,
                       const QRectF& pageBox);
// Pixels per point for drawing over a page area: 4, lower where that would
// pass about 12 million pixels.
double imageTextPixelScale(const QRectF& area);
