/*
 * Turns a halftone grid into pixels in separate steps. halftone_skip_bitmap marks the cells that
 * cannot touch the region, one pixel per cell. gray_code_to_binary must run before
 * draw_halftone_cells, which reads a cell's bits across the planes as a plain binary number and
 * uses it as the pattern index.
 */
#include "halftone_grid.h"

#include <algorithm>

namespace kx::jbig2 {

Result<Jbig2Bitmap> halftone_skip_bitmap(const HalftoneGrid& grid, uint32_t pattern_w, uint32_t pattern_h,
                                         uint32_t region_w, uint32_t region_h, uint64_t max_pixels,
                                         uint64_t max_bytes) {
  KX_TRY_ASSIGN(Jbig2Bitmap skip, Jbig2Bitmap::create(grid.width, grid.height, false, max_pixels, max_bytes));
  // The lowest position that still shows something: a pattern 8 wide at x = -7 has its last column
  // at 0, while at -8 it is wholly outside.
  const int64_t min_x = 1 - int64_t{pattern_w};
  const int64_t min_y = 1 - int64_t{pattern_h};
  for (uint32_t mg = 0; mg < grid.height; ++mg) {
    for (uint32_t ng = 0; ng < grid.width; ++ng) {
      const int64_t x = grid.cell_x(mg, ng);
      const int64_t y = grid.cell_y(mg, ng);
      if (x < min_x || x >= int64_t{region_w} || y < min_y || y >= int64_t{region_h}) skip.set_pixel(ng, mg);
    }
  }
  return skip;
}

void gray_code_to_binary(std::span<Jbig2Bitmap> planes) {
  // Ascending order matters, as each plane needs its converted predecessor: coded bits 1, 1, 0
  // become 1, 0, 0, which is 4.
  for (size_t j = 1; j < planes.size(); ++j) {
    const std::vector<uint8_t>& above = planes[j - 1].data;
    std::vector<uint8_t>& plane = planes[j].data;
    const size_t n = std::min(above.size(), plane.size());
    for (size_t i = 0; i < n; ++i) plane[i] ^= above[i];
  }
}

Status draw_halftone_cells(Jbig2Bitmap& region, const HalftoneGrid& grid, std::span<const Jbig2Bitmap> planes,
                           std::span<const SharedBitmap> patterns, uint8_t op, Jbig2Work& work) {
  // Without this return the subtraction below would wrap around for an empty list.
  if (patterns.empty()) return ok_status();
  const uint64_t last = patterns.size() - 1;
  // A cell costs its gray value (one read per plane) and a compose call as
  // well as its pixels: about as much as this many decoded pixels, so a
  // grid of tiny patterns cannot draw billions of cells within the budget.
  constexpr uint64_t kCellOverhead = 16;
  const uint64_t cell_cost = uint64_t{patterns[0]->width} * patterns[0]->height + kCellOverhead;
  for (uint32_t mg = 0; mg < grid.height; ++mg) {
    // Charged before the row is drawn; on failure the rows above it are already in the region.
    KX_TRY(work.charge(cell_cost * grid.width));
    for (uint32_t ng = 0; ng < grid.width; ++ng) {
      uint64_t gray = 0;
      for (const Jbig2Bitmap& plane : planes) {
        const int bit = ng < plane.width && mg < plane.height ? plane.pixel(ng, mg) : 0;
        gray = gray << 1 | static_cast<uint64_t>(bit);
      }
      // With 5 patterns a gray value of 6 draws pattern 4.
      const Jbig2Bitmap& pattern = *patterns[static_cast<size_t>(std::min(gray, last))];
      region.compose(pattern, grid.cell_x(mg, ng), grid.cell_y(mg, ng), op);
    }
  }
  return ok_status();
}

}  // namespace kx::jbig2
