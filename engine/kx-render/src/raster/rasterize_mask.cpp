#include <algorithm>
#include <cstring>

#include "kx/render/coverage.h"

namespace kx {

namespace {
constexpr uint64_t kKeptRasterSide = 512;
}  // namespace

Result<CoverageMask> rasterize_mask(const EdgeList& list, const Limits& limits) {
  return rasterize_mask_in(list, list.bounds.round_out(), limits);
}

Result<CoverageMask> rasterize_mask_in(const EdgeList& list, const IRect& area, const Limits& limits) {
  CoverageMask mask;
  if (area.is_empty()) return mask;
  const uint64_t width = static_cast<uint64_t>(area.width());
  const uint64_t height = static_cast<uint64_t>(area.height());
  KX_TRY(limits.check_pixels(width, height));
  KX_TRY(limits.check_alloc(width * height));
  KX_TRY(limits.check_alloc((width + 3) * height * sizeof(float)));  // the raster's cells

  mask.x0 = area.x0;
  mask.y0 = area.y0;
  mask.width = static_cast<uint32_t>(width);
  mask.height = static_cast<uint32_t>(height);
  mask.bytes.assign(width * height, 0);

  // Glyph-sized masks come by the thousand: their raster is kept per thread
  // so that its cells are allocated once; a large one is not kept.
  static thread_local CoverageRaster glyph_raster;
  CoverageRaster large_raster;
  CoverageRaster& raster = width <= kKeptRasterSide && height <= kKeptRasterSide ? glyph_raster : large_raster;
  raster.reset(mask.width, mask.height, area.y0);
  const float left = static_cast<float>(area.x0);
  if (mask.height > kKeptRasterSide) {
    raster.add_lines(list.edges, left, list.edge_runs());
  } else {
    // A glyph's few short edges gain nothing from batching.
    const float top = static_cast<float>(area.y0);
    const float bottom = static_cast<float>(area.y1);
    for (const Edge& e : list.edges) {
      if ((e.y0 < top && e.y1 < top) || (e.y0 >= bottom && e.y1 >= bottom)) continue;
      raster.add_line(e.x0 - left, e.y0, e.x1 - left, e.y1);
    }
  }
  for (uint32_t row = 0; row < mask.height; ++row) {
    const std::optional<CoverageSpan> span = raster.sweep_row(row, FillRule::NonZero);
    if (!span) continue;
    std::memcpy(mask.bytes.data() + size_t{row} * width + span->x, span->bytes.data(), span->bytes.size());
  }
  return mask;
}

}  // namespace kx
