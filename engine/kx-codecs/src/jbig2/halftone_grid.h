// The grid of a JBIG2 halftone region: where each cell's pattern lands,
// which cells lie wholly outside the region (and need not be coded), the
// gray-code conversion of the coded bitplanes, and the drawing of the cells.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "jbig2_bitmap.h"
#include "jbig2_work.h"
#include "kx/result.h"
#include "segment_result.h"

namespace kx::jbig2 {

struct HalftoneGrid {
  uint32_t width = 0;   // HGW, cells per grid row
  uint32_t height = 0;  // HGH, grid rows
  int32_t x = 0;        // HGX, origin in 1/256 pixel
  int32_t y = 0;        // HGY
  uint16_t rx = 0;      // HRX, grid vector in 1/256 pixel
  uint16_t ry = 0;      // HRY

  // The top-left pixel of the cell in grid row mg and column ng; may lie
  // outside the region on either side. The products stay far inside 64 bits.
  int64_t cell_x(uint32_t mg, uint32_t ng) const {
    return (int64_t{x} + int64_t{mg} * ry + int64_t{ng} * rx) >> 8;
  }
  int64_t cell_y(uint32_t mg, uint32_t ng) const {
    return (int64_t{y} + int64_t{mg} * rx - int64_t{ng} * ry) >> 8;
  }
};

// 1 for each cell whose pattern (pattern_w x pattern_h) would fall wholly
// outside a region_w x region_h region.
Result<Jbig2Bitmap> halftone_skip_bitmap(const HalftoneGrid& grid, uint32_t pattern_w, uint32_t pattern_h,
                                         uint32_t region_w, uint32_t region_h, uint64_t max_pixels,
                                         uint64_t max_bytes);

// Gray code to binary: each plane after the first (most significant first)
// is XORed in place with the plane before it, already converted.
void gray_code_to_binary(std::span<Jbig2Bitmap> planes);

// Draws the pattern of every cell into `region` with `op`: the cell's gray
// value from the planes (most significant first), capped at the last
// pattern. Each cell's pixels are charged to `work`.
Status draw_halftone_cells(Jbig2Bitmap& region, const HalftoneGrid& grid, std::span<const Jbig2Bitmap> planes,
                           std::span<const SharedBitmap> patterns, uint8_t op, Jbig2Work& work);

}  // namespace kx::jbig2
