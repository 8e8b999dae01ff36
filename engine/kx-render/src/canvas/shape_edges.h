// Placing shapes on the canvas: a glyph mask's device rectangle and rows,
// and a path's edges added to the rasteriser relative to an area.
#pragma once

#include <algorithm>
#include <cstdint>

#include "kx/render/canvas_records.h"

namespace kx {

// Zero for a mask whose bytes do not cover its size.
inline IRect mask_device_rect(const MaskShape& m) {
  if (m.mask->bytes.size() < uint64_t{m.mask->width} * m.mask->height) return IRect::zero();
  auto end = [](int32_t o, uint32_t n) { return static_cast<int32_t>(std::min<int64_t>(int64_t{o} + n, INT32_MAX)); };
  return {m.x, m.y, end(m.x, m.mask->width), end(m.y, m.mask->height)};
}

// The mask bytes of device row `y` from device column `x` on; (x, y) lies
// inside mask_device_rect(m).
inline const uint8_t* mask_row(const MaskShape& m, int32_t y, int32_t x) {
  return m.mask->bytes.data() + static_cast<size_t>(y - m.y) * m.mask->width + static_cast<size_t>(x - m.x);
}

// Edges added between two looks at the render's stop: whole runs.
inline constexpr size_t kEdgesPerStopLook = 65536;
static_assert(kEdgesPerStopLook % kEdgeRunLength == 0);
// Paths of this many edges go through the raster's batched walk
// (CoverageRaster::add_lines); smaller ones, most of a page's, edge by edge,
// which spares them the batch's bookkeeping.
inline constexpr size_t kBatchedPathEdges = 1024;

// Resets the rasteriser to `area` and adds the edges that reach its rows,
// x relative to its left side; rows keep their device y, so that a band
// rasterises its rows exactly as the whole page does. A path of millions
// of edges asks `stop` every kEdgesPerStopLook edges; false when it said
// stop, the rasteriser then holding part of the path.
template <class Stop>
bool add_edges_in_area(CoverageRaster& raster, const EdgeList& list, const IRect& area, Stop&& stop) {
  raster.reset(static_cast<uint32_t>(area.width()), static_cast<uint32_t>(area.height()), area.y0);
  const float top = static_cast<float>(area.y0);
  const float bottom = static_cast<float>(area.y1);
  const float left = static_cast<float>(area.x0);
  const std::vector<Edge>& edges = list.edges;
  const std::span<const EdgeRun> runs = list.edge_runs();
  for (size_t start = 0; start < edges.size(); start += kEdgesPerStopLook) {
    if (start != 0 && stop()) return false;
    const size_t end = std::min(edges.size(), start + kEdgesPerStopLook);
    if (edges.size() >= kBatchedPathEdges) {
      // The slice's runs, which start with it.
      const size_t first_run = start / kEdgeRunLength;
      const std::span<const EdgeRun> slice_runs =
          runs.empty() ? runs : runs.subspan(first_run, (end - 1) / kEdgeRunLength + 1 - first_run);
      raster.add_lines(std::span<const Edge>(edges).subspan(start, end - start), left, slice_runs);
      continue;
    }
    for (size_t i = start; i < end; ++i) {
      const Edge& e = edges[i];
      if ((e.y0 < top && e.y1 < top) || (e.y0 >= bottom && e.y1 >= bottom)) continue;
      raster.add_line(e.x0 - left, e.y0, e.x1 - left, e.y1);
    }
  }
  return true;
}

}  // namespace kx
