#include "../../src/raster/deposit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace kx::raster {
namespace {

// A row piece beside the row's width: what lies left of the row covers all
// of it (its whole height goes to cell 0), what lies right covers nothing;
// either way the row's bounds reach its right side. A piece across a side
// keeps its whole height over the row's cells.
TEST(Deposit, PiecesBesideTheRowCoverAllOrNothing) {
  struct Case {
    const char* why;
    float xl, xr, d;
    float cell0;     // what cell 0 receives; NaN: only the total is checked
    float total;     // the sum of the row's cells
    uint32_t first;  // UINT32_MAX: untouched
  };
  constexpr uint32_t width = 40;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"wholly left", -50.0f, -3.0f, 0.75f, 0.75f, 0.75f, 0},
      {"left, ending on the side", -7.5f, 0.0f, -0.5f, -0.5f, -0.5f, 0},
      {"left, a tiny span far out", -1e9f, -1e9f + 64.0f, 0.25f, 0.25f, 0.25f, 0},
      {"wholly right", 40.0f, 55.0f, 0.75f, 0.0f, 0.0f, UINT32_MAX},
      {"right, far out", 1e9f, 2e9f, -1.0f, 0.0f, 0.0f, UINT32_MAX},
      {"across the left side", -10.0f, 10.0f, 1.0f, nan, 1.0f, 0},
      {"across the right side", 30.0f, 50.0f, 1.0f, 0.0f, 0.5f, 30},
  };
  for (const Case& c : cases) {
    std::vector<float> cells(width + 3, 0.0f);
    uint32_t first = UINT32_MAX, last = 0;
    deposit_clipped(cells.data(), first, last, c.xl, c.xr, c.d, width);
    if (!std::isnan(c.cell0)) {
      EXPECT_EQ(cells[0], c.cell0) << c.why;
    }
    EXPECT_NEAR(std::accumulate(cells.begin(), cells.end(), 0.0), c.total, 1e-6) << c.why;
    EXPECT_EQ(first, c.first) << c.why;
    EXPECT_EQ(last, width) << c.why;
  }
}

}  // namespace
}  // namespace kx::raster
