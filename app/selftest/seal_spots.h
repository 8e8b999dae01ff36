#pragma once
// What the steps that erase a seal from a signature line share: the name on
// the first seal, the seal's square over a "(인)" box, the box of a search
// hit, a page rectangle in device pixels and a rendering saved to the
// output folder.

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>

class Runner;

namespace SelfTest {

// The personal name printed on the first seal the stamp-swap and the
// erase-over-backgrounds steps put over a "(인)".
inline const QString kFirstSealName = QStringLiteral("김하늘");

// The square of side points a seal goes into over a "(인)" box, its top
// left corner dx and dy from the box's centre.
inline QRectF sealSquareAround(const QRectF& box, double side, double dx, double dy) {
  return QRectF(box.center().x() + dx, box.center().y() + dy, side, side);
}

// The union of a search hit's rectangles; empty for none.
QRectF unionOf(const QList<QRectF>& rects);

// A rectangle of page points as the device rectangle of a rendering at
// scale, each of its four figures rounded half away from zero.
QRect deviceRectAt(const QRectF& points, double scale);

// The image saved as outDir/name; a null image or a failed save is a
// "[FAIL] image NAME not saved". Whether it was saved.
bool saveRendering(Runner& run, const QImage& image, const QString& name);

}  // namespace SelfTest
