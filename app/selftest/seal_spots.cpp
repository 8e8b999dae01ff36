/*
 * Geometry and image helpers for steps that work on a rendered page.
 */
#include "seal_spots.h"

#include <cmath>

#include "runner.h"
#include "utility_step_tools.h"

namespace SelfTest {

QRectF unionOf(const QList<QRectF>& rects) {
  QRectF box;
  // The null start box adds nothing to the union, so the origin is not pulled in.
  for (const QRectF& rect : rects)
    box = box.united(rect);
  return box;
}

QRect deviceRectAt(const QRectF& points, double scale) {
  // Width is rounded apart from left: at scale 2, left 10.3 and width 5.3 give 21 and 11, so the
  // right edge is 32, though 31.2 rounds to 31.
  return QRect(int(std::lround(scale * points.left())), int(std::lround(scale * points.top())),
               int(std::lround(scale * points.width())), int(std::lround(scale * points.height())));
}

bool saveRendering(Runner& run, const QImage& image, const QString& name) {
  const bool saved = !image.isNull() && image.save(outFile(run, name));
  if (!saved)
    run.check(false, QStringLiteral("image %1 not saved").arg(name));
  return saved;
}

}  // namespace SelfTest
