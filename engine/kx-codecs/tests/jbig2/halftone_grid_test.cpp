// The halftone grid: cell positions with negative origins and rotated
// vectors, the cells skipped outside the region, gray-code planes, and the
// drawing of cells with capped gray values.
#include <gtest/gtest.h>

#include <memory>

#include "../../src/jbig2/halftone_grid.h"

namespace kx::jbig2 {
namespace {
namespace halftone_grid_test {

constexpr uint64_t kMax = 1u << 24;

Jbig2Bitmap blank(uint32_t w, uint32_t h) { return *Jbig2Bitmap::create(w, h, false, kMax, kMax); }

// Pattern g: a w x h bitmap with only its column g black (none past w).
std::vector<SharedBitmap> column_patterns(uint32_t count, uint32_t w, uint32_t h) {
  std::vector<SharedBitmap> out;
  for (uint32_t g = 0; g < count; ++g) {
    Jbig2Bitmap b = blank(w, h);
    for (uint32_t y = 0; y < h && g < w; ++y) b.set_pixel(g, y);
    out.push_back(std::make_shared<const Jbig2Bitmap>(std::move(b)));
  }
  return out;
}

TEST(HalftoneGrid, CellPositionsFollowTheGridVectorWithFlooredShifts) {
  const HalftoneGrid g{3, 3, -512, 256 * 10, 256 * 4, 256 * 1};
  EXPECT_EQ(g.cell_x(0, 0), -2);
  EXPECT_EQ(g.cell_y(0, 0), 10);
  // Column steps go right and up by the vector, row steps right and down.
  EXPECT_EQ(g.cell_x(0, 1), 2);
  EXPECT_EQ(g.cell_y(0, 1), 9);
  EXPECT_EQ(g.cell_x(1, 0), -1);
  EXPECT_EQ(g.cell_y(1, 0), 14);
  // -1/256 pixel floors to -1, not 0.
  EXPECT_EQ((HalftoneGrid{1, 1, -1, -1, 0, 0}.cell_x(0, 0)), -1);
  // The largest grid and vector stay exact.
  const HalftoneGrid big{UINT32_MAX, UINT32_MAX, INT32_MIN, INT32_MIN, 0xFFFF, 0xFFFF};
  EXPECT_EQ(big.cell_y(0, UINT32_MAX), (int64_t{INT32_MIN} - int64_t{UINT32_MAX} * 0xFFFF) >> 8);
}

TEST(HalftoneGrid, SkipsCellsWhosePatternMissesTheRegion) {
  // 4x4 patterns every 4 pixels from x = -8 on an 8x4 region: cell 0
  // (x = -8) and cell 1 (x = -4, whose last column is -1) lie left of it,
  // cells 2 and 3 inside, cell 4 (x = 8) right of it.
  const HalftoneGrid g{5, 1, -8 * 256, 0, 4 * 256, 0};
  Jbig2Bitmap skip = *halftone_skip_bitmap(g, 4, 4, 8, 4, kMax, kMax);
  const int want[5] = {1, 1, 0, 0, 1};
  for (uint32_t ng = 0; ng < 5; ++ng) EXPECT_EQ(skip.pixel(ng, 0), want[ng]) << ng;
  // Cell 0 at x = -3 keeps one column inside: not skipped.
  EXPECT_EQ(halftone_skip_bitmap(HalftoneGrid{1, 1, -3 * 256, 0, 0, 0}, 4, 4, 8, 4, kMax, kMax)->pixel(0, 0), 0);
  // Row 1 lies at y = 4, at the region's height: every cell skipped.
  Jbig2Bitmap rows = *halftone_skip_bitmap(HalftoneGrid{1, 2, 0, 0, 4 * 256, 0}, 4, 4, 8, 4, kMax, kMax);
  EXPECT_EQ(rows.pixel(0, 0), 0);
  EXPECT_EQ(rows.pixel(0, 1), 1);
}

TEST(HalftoneGrid, GrayCodePlanesBecomeBinaryInDecodingOrder) {
  // Gray codes 00, 01, 11, 10 are the values 0, 1, 2, 3.
  std::vector<Jbig2Bitmap> planes{blank(4, 1), blank(4, 1)};
  planes[0].set_pixel(2, 0);
  planes[0].set_pixel(3, 0);
  planes[1].set_pixel(1, 0);
  planes[1].set_pixel(2, 0);
  gray_code_to_binary(planes);
  for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(planes[0].pixel(x, 0) * 2 + planes[1].pixel(x, 0), int(x));
}

TEST(HalftoneGrid, DrawsEveryCellWithItsPatternCappedAtTheLast) {
  // Three planes give gray values up to 7; with 5 patterns, 5 to 7 draw
  // pattern 4. One row of 8 cells, 8x1 patterns side by side.
  const auto patterns = column_patterns(5, 8, 1);
  std::vector<Jbig2Bitmap> planes{blank(8, 1), blank(8, 1), blank(8, 1)};
  for (uint32_t v = 0; v < 8; ++v) {
    for (int p = 0; p < 3; ++p) {
      if ((v >> (2 - p)) & 1) planes[p].set_pixel(v, 0);
    }
  }
  Jbig2Bitmap region = blank(64, 1);
  Jbig2Work work(1u << 20);
  ASSERT_TRUE(draw_halftone_cells(region, HalftoneGrid{8, 1, 0, 0, 8 * 256, 0}, planes, patterns, 6, work).ok());
  for (uint32_t cell = 0; cell < 8; ++cell) {
    const uint32_t g = std::min(cell, 4u);
    for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(region.pixel(cell * 8 + x, 0), x == g ? 1 : 0) << cell << " " << x;
  }
  // No planes: every cell draws pattern 0; each cell is charged its 8
  // pixels and a fixed 16 for the call.
  Jbig2Bitmap small = blank(16, 1);
  Jbig2Work tight(2 * 24 - 1);
  Status s = draw_halftone_cells(small, HalftoneGrid{2, 1, 0, 0, 8 * 256, 0}, {}, patterns, 0, tight);
  EXPECT_EQ(s.error().kind(), ErrorKind::LimitExceeded);
  Jbig2Work enough(2 * 24);
  ASSERT_TRUE(draw_halftone_cells(small, HalftoneGrid{2, 1, 0, 0, 8 * 256, 0}, {}, patterns, 0, enough).ok());
  EXPECT_EQ(small.pixel(0, 0), 1);
  EXPECT_EQ(small.pixel(8, 0), 1);
  EXPECT_EQ(small.pixel(9, 0), 0);
}

}  // namespace halftone_grid_test
}  // namespace
}  // namespace kx::jbig2
