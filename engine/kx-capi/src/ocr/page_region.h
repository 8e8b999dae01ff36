// The raster a page, or a region of it, is recognised from: its resolution
// and its pixel rectangle.
#pragma once

#include <optional>

#include "kx/geometry.h"
#include "kx/result.h"
#include "kxengine.h"

namespace kx::capi {

inline constexpr double kMaxPageOcrDpi = 1200;

// 300 for dpi 0 or below, else at most 1200.
double page_ocr_dpi(int dpi);

// The region's corners in order (of a NaN and a number, the number).
Rect ordered_region(const KxRect& rect);

// The region at `scale` pixels a point, minima rounded down and maxima up,
// NaN as 0 and the ends of int as its limits: "empty OCR rectangle" unless
// the region has width and height, and its pixels too.
Result<IRect> region_pixels(const Rect& region, double scale);

}  // namespace kx::capi
