// A long path's edges added to a band: the runs its list keeps let the band
// pass over the edges wholly above or below it, and give every row what
// looking at each edge gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kx/render/coverage.h"
#include "../../src/canvas/shape_edges.h"

namespace kx {
namespace {

// The swept coverage of every row of the raster.
std::vector<uint8_t> coverage(CoverageRaster& r, FillRule rule) {
  std::vector<uint8_t> out(size_t{r.width()} * r.height());
  for (uint32_t y = 0; y < r.height(); ++y) {
    const std::optional<CoverageSpan> s = r.sweep_row(y, rule);
    if (s) std::memcpy(out.data() + size_t{y} * r.width() + s->x, s->bytes.data(), s->bytes.size());
  }
  return out;
}

TEST(ShapeEdges, BandsGetTheSameRowsFromALongPathsRuns) {
  // A walk of 100,000 short lines drifting down 200 x 400 pixels, so that
  // each run of edges spans a few rows; more edges than one look at the
  // stop takes, so that the later slices start inside the runs' list.
  EdgeBuilder builder(1u << 22);
  uint32_t seed = 7;
  auto unit = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  constexpr int kLines = 100'000;
  double x = 100;
  builder.move_to(x, 1);
  for (int i = 0; i < kLines; ++i) {
    x = std::clamp(x + 6 * (unit() - 0.5), 1.0, 199.0);
    builder.line_to(x, 1 + 398.0 * i / kLines + 4 * unit());
  }
  Result<EdgeList> built = std::move(builder).finish();
  ASSERT_TRUE(built.ok());
  EdgeList with_runs = std::move(built).value();
  ASSERT_GT(with_runs.edges.size(), kEdgesPerStopLook);
  ASSERT_FALSE(with_runs.edge_runs().empty());
  EdgeList without_runs = with_runs;
  without_runs.run_edges = 0;
  ASSERT_TRUE(without_runs.edge_runs().empty());

  const IRect bands[] = {{0, 0, 200, 400}, {0, 0, 200, 9}, {13, 150, 180, 171}, {0, 250, 200, 400}, {0, 396, 200, 400}};
  for (const IRect& band : bands) {
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      CoverageRaster a, b;
      ASSERT_TRUE(add_edges_in_area(a, with_runs, band, [] { return false; }));
      ASSERT_TRUE(add_edges_in_area(b, without_runs, band, [] { return false; }));
      const std::vector<uint8_t> got = coverage(a, rule);
      EXPECT_EQ(got, coverage(b, rule)) << "rows " << band.y0 << " to " << band.y1;
      EXPECT_NE(std::count(got.begin(), got.end(), uint8_t{0}), static_cast<ptrdiff_t>(got.size()))
          << "rows " << band.y0 << " to " << band.y1 << " cover something";
    }
  }

  // Edges changed after the runs were made: the runs no longer hold.
  with_runs.edges.push_back({0, 0, 0, 1});
  EXPECT_TRUE(with_runs.edge_runs().empty());
}

}  // namespace
}  // namespace kx
