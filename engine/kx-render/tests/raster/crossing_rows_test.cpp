#include "../../src/raster/crossing_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace kx::raster {
namespace {

// A raster's cells and row bounds, owned here.
struct Cells {
  uint32_t width;
  uint32_t height;
  size_t stride;
  std::vector<float> cells;
  std::vector<uint32_t> firsts;
  std::vector<uint32_t> lasts;
  Cells(uint32_t w, uint32_t h)
      : width(w), height(h), stride(size_t{w} + 4), cells(stride * h), firsts(h, UINT32_MAX), lasts(h, 0) {}
  RowCells view(int32_t top) { return {cells.data(), stride, width, firsts.data(), lasts.data(), top}; }
};

// An edge from (xa, ya) to (xb, yb) clipped to the rows [top, bottom), as
// the raster places it.
CrossingEdge crossing(float xa, float ya, float xb, float yb, float top, float bottom) {
  const bool down = ya < yb;
  CrossingEdge e;
  e.ymin = down ? ya : yb;
  const float ymax = down ? yb : ya;
  e.x_top = down ? xa : xb;
  e.slope = ((down ? xb : xa) - e.x_top) / (ymax - e.ymin);
  e.sign = down ? 1.0f : -1.0f;
  e.ystart = std::max(top, e.ymin);
  e.yend = std::min(bottom, ymax);
  return e;
}

// Every vector road computes each deposit with the scalar walk's steps in
// its order: the cells and row bounds agree bit for bit, whatever the mix of
// lanes (pieces within a pixel, of two to three pixels, wider, at or past
// the sides, edges that start or end inside the rows or miss a row, counts
// that leave lanes over), on every road this processor has.
TEST(CrossingRows, EveryRoadAgreesBitForBitWithTheScalarWalk) {
  struct Case {
    const char* why;
    uint32_t count;
    float max_run;    // most pixels an edge moves over its height
    bool fractional;  // ends inside the rows
    int32_t top;
    bool on_sides = false;  // vertical, along the left or the right side
    float overhang = 0;     // how far past the sides the ends may lie
    float near_sides = 0;   // starts within this of a side
    float rise = 0;         // most rows a fractional edge spans (else most of the rows)
  };
  const Case cases[] = {
      {"narrow pieces, whole rows", 64, 30, false, 0},
      {"narrow pieces, a band lower down", 64, 30, false, 1000},
      {"a band above the origin", 64, 30, false, -37},
      {"ends inside the rows", 61, 30, true, 16},
      {"pieces over several pixels a row", 40, 200, true, 0},
      {"pieces of one to three pixels a row", 96, 150, false, 0},
      {"pieces just over a pixel, ends inside", 77, 80, true, 9},
      {"pieces of four to fifteen pixels a row", 90, 700, false, 0},
      {"pieces of four to twenty pixels a row, ends inside", 90, 500, true, 20},
      {"vertical and near-vertical", 33, 0.01f, true, 48},
      {"one edge", 1, 30, true, 0},
      {"three edges", 3, 200, false, 5},
      {"lanes partly filled: five edges", 5, 120, true, 2},
      {"lanes partly filled: seventeen edges", 17, 120, false, 0},
      {"lanes partly filled: thirty-one edges", 31, 60, true, 30},
      {"a full batch", CrossingBatch::kCapacity, 60, true, 320},
      {"a full batch of pieces up to three pixels", CrossingBatch::kCapacity, 140, false, 64},
      {"along the sides", 12, 0, true, 0, true},
      {"pieces of two pixels at the sides", 48, 100, false, 0, false, 0, 3},
      {"pieces of two pixels at and past the sides", 48, 100, true, 0, false, 2, 3},
      {"horizontal-ish, a row or two high", 70, 40, true, 4, false, 0, 0, 2},
      {"horizontal-ish past the sides", 70, 300, true, 4, false, 50, 0, 1},
      {"leaving the sides", 80, 90, true, 0, false, 120},
      {"far past the sides, some wide", 80, 400, false, 8, false, 3000},
  };
  const uint32_t width = 240, height = 48;
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    const float lo = -c.overhang, hi = static_cast<float>(width) + c.overhang;
    std::uniform_real_distribution<float> x(lo, hi);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float top = static_cast<float>(c.top);
    const float bottom = top + static_cast<float>(height);
    CrossingBatch batch;
    uint32_t first = height - 1, last = 0;
    for (uint32_t k = 0; k < c.count; ++k) {
      const float side = k % 4 < 2 ? 0.0f : static_cast<float>(width);
      float xa = c.on_sides ? side : x(rng);
      if (c.near_sides > 0) xa = std::clamp(side + (unit(rng) * 2 - 1) * c.near_sides, lo, hi);
      const float xb = c.on_sides ? side : std::clamp(xa + (unit(rng) * 2 - 1) * c.max_run, lo, hi);
      float ya = top - 5, yb = bottom + 5;
      if (c.fractional) {
        ya = top + unit(rng) * height * 0.6f;
        yb = c.rise > 0 ? ya + 0.05f + unit(rng) * c.rise : ya + 0.3f + unit(rng) * (bottom - ya);
      }
      // Every other edge drawn upwards.
      const CrossingEdge e = k % 2 ? crossing(xb, yb, xa, ya, top, bottom) : crossing(xa, ya, xb, yb, top, bottom);
      const auto r0 = static_cast<uint32_t>(std::floor(e.ystart) - top);
      const auto r1 = static_cast<uint32_t>(std::ceil(e.yend) - 1 - top);
      first = std::min(first, r0);
      last = std::max(last, r1);
      batch.push(e, r0, r1);
    }
    EXPECT_EQ(batch.first_row, first) << c.why;
    EXPECT_EQ(batch.last_row, last) << c.why;
    Cells scalar(width, height);
    deposit_crossing_rows_scalar(batch, scalar.view(c.top));
    const std::pair<CrossingRoad, const char*> roads[] = {
        {CrossingRoad::sse2, "SSE2"}, {CrossingRoad::avx2, "AVX2"}, {CrossingRoad::avx512, "AVX-512"}};
    for (const auto& [road, name] : roads) {
      if (!crossing_road_at_hand(road)) continue;
      Cells fast(width, height);
      deposit_crossing_rows_by(road, batch, fast.view(c.top));
      EXPECT_EQ(std::memcmp(scalar.cells.data(), fast.cells.data(), scalar.cells.size() * sizeof(float)), 0)
          << c.why << ", " << name;
      EXPECT_EQ(scalar.firsts, fast.firsts) << c.why << ", " << name;
      EXPECT_EQ(scalar.lasts, fast.lasts) << c.why << ", " << name;
    }
    // Every edge inside the sides deposited its signed height: the cells
    // sum to the signed heights of the pieces.
    if (c.overhang > 0) continue;
    double sum = 0;
    for (float v : scalar.cells) sum += v;
    double expected = 0;
    for (uint32_t k = 0; k < c.count; ++k) expected += batch.sign[k] * (batch.yend[k] - batch.ystart[k]);
    EXPECT_NEAR(sum, expected, 1e-3 * c.count) << c.why;
  }
}

}  // namespace
}  // namespace kx::raster
