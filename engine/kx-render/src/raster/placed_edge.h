// Where one edge meets a raster's area, as both of the rasteriser's walks
// (edge by edge and row by row) start from it: found in one place so that
// the two deposit the same values.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "kx/render/edge_list.h"

namespace kx::raster {

struct PlacedEdge {
  float ymin = 0;
  float x_top = 0;  // x at ymin
  float slope = 0;  // x per unit of y
  float sign = 0;   // +1 drawn downwards, -1 upwards
  float ystart = 0;  // the part inside the area's rows
  float yend = 0;
  float x_start = 0;  // x at ystart and at yend
  float x_end = 0;
  int64_t abs_row = 0;  // the device row of ystart
  uint32_t row = 0;     // the same in the area
};

// The edge from (x0, y0) to (x1, y1) in an area of `height` rows whose row 0
// is device row `top`; nothing when it changes no cell (not finite,
// horizontal, outside the rows, or too thin to bound a measurable area).
// Coordinates are clamped to +-kMaxDeviceCoordinate first.
[[gnu::always_inline]] inline std::optional<PlacedEdge> place_edge(float x0, float y0, float x1, float y1, int32_t top,
                                                                   uint32_t height) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return std::nullopt;
  x0 = std::clamp(x0, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
  y0 = std::clamp(y0, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
  x1 = std::clamp(x1, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
  y1 = std::clamp(y1, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
  if (y0 == y1) return std::nullopt;  // horizontal edges bound no area

  const bool down = y0 < y1;
  PlacedEdge p;
  p.ymin = down ? y0 : y1;
  const float ymax = down ? y1 : y0;
  p.x_top = down ? x0 : x1;
  const float x_bottom = down ? x1 : x0;
  p.sign = down ? 1.0f : -1.0f;
  // Rows are stepped in the coordinates the edge came in, and x is found
  // from the edge's own top at every row boundary, never accumulated: an
  // area that starts lower (a band of a page) deposits exactly what the
  // whole page deposits in the same rows.
  const float area_top = static_cast<float>(top);
  const float area_bottom = static_cast<float>(int64_t{top} + height);
  if (ymax <= area_top || p.ymin >= area_bottom) return std::nullopt;
  p.slope = (x_bottom - p.x_top) / (ymax - p.ymin);
  if (!std::isfinite(p.slope)) return std::nullopt;  // so thin that it bounds no measurable area

  p.ystart = std::max(area_top, p.ymin);
  p.yend = std::min(area_bottom, ymax);
  if (!(p.yend > p.ystart)) return std::nullopt;
  // |ystart| <= kMaxDeviceCoordinate < 2^24: the conversion is defined,
  // and exact for the integer it truncates to, which is the floor unless
  // it lies above.
  p.abs_row = static_cast<int64_t>(p.ystart);
  p.abs_row -= static_cast<float>(p.abs_row) > p.ystart;
  p.row = static_cast<uint32_t>(p.abs_row - top);
  if (p.row >= height) return std::nullopt;
  p.x_start = p.x_top + (p.ystart - p.ymin) * p.slope;
  p.x_end = p.x_top + (p.yend - p.ymin) * p.slope;
  return p;
}

}  // namespace kx::raster
