#include "typed_signature.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 240;
constexpr int kPixelSize = 110;
// The ink keeps this far from the sides and from top and bottom, so that
// trimming the picture later never meets a letter cut at the edge.
constexpr qreal kSideMargin = 20;
constexpr qreal kTopMargin = 10;

// A script hand, a brush hand, a serif and a sans-serif face, free and
// installed with the program's fonts.
const QHash<QString, QString>& standIns() {
  static const QHash<QString, QString> faces{
      {QStringLiteral("Segoe Script"), QStringLiteral("Nanum Pen Script")},
      {QStringLiteral("Gungsuh"), QStringLiteral("UnGungseo")},
      {QStringLiteral("Batang"), QStringLiteral("NanumMyeongjo")},
      {QStringLiteral("Malgun Gothic"), QStringLiteral("NanumGothic")},
  };
  return faces;
}

// How far to move a span [low, high] so it lies within [first, last]; a
// span longer than the room keeps its middle on the room's.
qreal shiftInto(qreal low, qreal high, qreal first, qreal last) {
  if (high - low > last - first)
    return (first + last) / 2 - (low + high) / 2;
  if (low < first)
    return first - low;
  if (high > last)
    return last - high;
  return 0;
}

}  // namespace

QString typedSignatureFamily(const QString& family) {
  return standIns().value(family, family);
}

QImage typedSignatureImage(const QString& text, const QString& family, const QColor& ink) {
  if (text.trimmed().isEmpty())
    return {};
  QFont font(typedSignatureFamily(family));
  font.setPixelSize(kPixelSize);
  // Upright in every family, the script one too: its button may lean, the
  // placed signature does not.
  font.setStyle(QFont::StyleNormal);
  const QFontMetricsF metrics(font);
  const qreal advance = metrics.horizontalAdvance(text);
  // Centred on the origin: half the advance to the left, the middle of the
  // ascent and descent on the baseline's axis.
  QPainterPath glyphs;
  glyphs.addText(-advance / 2, (metrics.ascent() - metrics.descent()) / 2, font, text);
  const QRectF inkBox = glyphs.boundingRect();

  // Scaled down whole when too wide or too tall, never cut.
  const qreal wide = std::max(advance, inkBox.width());
  qreal scale = 1;
  if (wide > kWidth - 2 * kSideMargin)
    scale = (kWidth - 2 * kSideMargin) / wide;
  if (inkBox.height() * scale > kHeight - 2 * kTopMargin)
    scale = (kHeight - 2 * kTopMargin) / inkBox.height();

  QTransform place = QTransform::fromTranslate(kWidth / 2.0, kHeight / 2.0).scale(scale, scale);
  // Faces whose letters reach far past their advance or line would still
  // touch an edge; move the ink back inside.
  const QRectF placed = place.mapRect(inkBox);
  const qreal dx = shiftInto(placed.left(), placed.right(), kSideMargin, kWidth - kSideMargin);
  const qreal dy = shiftInto(placed.top(), placed.bottom(), kTopMargin, kHeight - kTopMargin);
  place *= QTransform::fromTranslate(dx, dy);

  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setTransform(place);
  painter.fillPath(glyphs, ink);
  return image;
}
