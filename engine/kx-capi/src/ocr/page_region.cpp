/*
 * Settles the resolution and the pixel rectangle that a page or region is rasterised at. A
 * caller's corners are put in order first, because the conversion to pixels refuses a region whose
 * minimum is not below its maximum.
 */
#include "ocr/page_region.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kx::capi {
namespace {

int32_t to_int(double value) {
  // clamp would pass a NaN through, and casting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, double{INT_MIN}, double{INT_MAX}));
}

}  // namespace

double page_ocr_dpi(int dpi) { return dpi <= 0 ? 300.0 : std::min(static_cast<double>(dpi), kMaxPageOcrDpi); }

Rect ordered_region(const KxRect& rect) {
  return Rect{std::fmin(rect.x0, rect.x1), std::fmin(rect.y0, rect.y1), std::fmax(rect.x0, rect.x1),
              std::fmax(rect.y0, rect.y1)};
}

Result<IRect> region_pixels(const Rect& region, double scale) {
  // Rounding outward would give a rectangle of no width a pixel's.
  if (!(region.x0 < region.x1 && region.y0 < region.y1)) return Error::invalid_argument("empty OCR rectangle");
  // At scale 2, x from 10.2 to 20.3 becomes pixels 20 to 41.
  const IRect pixels{to_int(std::floor(region.x0 * scale)), to_int(std::floor(region.y0 * scale)),
                     to_int(std::ceil(region.x1 * scale)), to_int(std::ceil(region.y1 * scale))};
  // A region far outside the range of int has both edges clamped to the same limit.
  if (!(pixels.x0 < pixels.x1 && pixels.y0 < pixels.y1)) return Error::invalid_argument("empty OCR rectangle");
  return pixels;
}

}  // namespace kx::capi
