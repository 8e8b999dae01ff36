#include "kx/render/coverage.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "kx/testing/heap_hooks.h"

namespace kx {
namespace {
namespace coverage_raster_test {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A w x h grid of coverage bytes.
struct Grid {
  uint32_t w = 0, h = 0;
  std::vector<uint8_t> px;
  uint8_t at(uint32_t x, uint32_t y) const { return px[size_t{y} * w + x]; }
  uint64_t total() const { return std::accumulate(px.begin(), px.end(), uint64_t{0}); }
};

Grid sweep(CoverageRaster& r, FillRule rule, bool two_level = false) {
  Grid g{r.width(), r.height(), std::vector<uint8_t>(size_t{r.width()} * r.height())};
  for (uint32_t y = 0; y < r.height(); ++y) {
    std::optional<CoverageSpan> s = r.sweep_row(y, rule);
    if (!s) continue;
    if (two_level) to_two_level(s->bytes);
    EXPECT_LE(s->x + s->bytes.size(), g.w);
    std::memcpy(g.px.data() + size_t{y} * g.w + s->x, s->bytes.data(), s->bytes.size());
  }
  return g;
}

// Rectangle drawn clockwise on screen (y down) or the other way round.
void add_rect(CoverageRaster& r, float x0, float y0, float x1, float y1, bool reversed = false) {
  if (!reversed) {
    r.add_line(x0, y0, x1, y0);
    r.add_line(x1, y0, x1, y1);
    r.add_line(x1, y1, x0, y1);
    r.add_line(x0, y1, x0, y0);
  } else {
    r.add_line(x0, y0, x0, y1);
    r.add_line(x0, y1, x1, y1);
    r.add_line(x1, y1, x1, y0);
    r.add_line(x1, y0, x0, y0);
  }
}

std::string describe(const Grid& g) {
  std::string s;
  for (uint32_t y = 0; y < g.h; ++y) {
    for (uint32_t x = 0; x < g.w; ++x) s += std::to_string(g.at(x, y)) + (x + 1 < g.w ? " " : "");
    s += "\n";
  }
  return s;
}

TEST(CoverageRaster, SquaresGiveTheirExactArea) {
  struct Case {
    const char* why;
    float x0, y0, x1, y1;
    bool two_level;
    std::string expected;  // rows of a 4 x 3 area
  };
  const Case cases[] = {
      {"whole pixel", 1, 1, 2, 2, false, "0 0 0 0\n0 255 0 0\n0 0 0 0\n"},
      {"half-pixel offset: a quarter of four pixels", 0.5f, 0.5f, 1.5f, 1.5f, false, "64 64 0 0\n64 64 0 0\n0 0 0 0\n"},
      {"half-pixel offset, two-level: nothing", 0.5f, 0.5f, 1.5f, 1.5f, true, "0 0 0 0\n0 0 0 0\n0 0 0 0\n"},
      {"0.6 of a pixel", 0.4f, 0, 2, 1, false, "153 255 0 0\n0 0 0 0\n0 0 0 0\n"},
      {"0.6 of a pixel, two-level", 0.4f, 0, 2, 1, true, "255 255 0 0\n0 0 0 0\n0 0 0 0\n"},
      {"left part folded into column 0", -5, 0, 2, 1, false, "255 255 0 0\n0 0 0 0\n0 0 0 0\n"},
      {"right part dropped", 2.5f, 1, 100, 2, false, "0 0 0 0\n0 0 128 255\n0 0 0 0\n"},
      {"above and below cut off", 3, -10, 4, 10, false, "0 0 0 255\n0 0 0 255\n0 0 0 255\n"},
      {"wholly right of the area", 5, 0, 6, 3, false, "0 0 0 0\n0 0 0 0\n0 0 0 0\n"},
      {"huge coordinates clamped", -1e30f, -1e30f, 1e30f, 1e30f, false,
       "255 255 255 255\n255 255 255 255\n255 255 255 255\n"},
  };
  CoverageRaster r;  // one raster for all: every sweep must leave it clear
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      r.reset(4, 3);
      add_rect(r, c.x0, c.y0, c.x1, c.y1, reversed);
      EXPECT_EQ(describe(sweep(r, FillRule::NonZero, c.two_level)), c.expected)
          << c.why << (reversed ? " (reversed)" : "");
    }
  }
}

TEST(CoverageRaster, NonZeroAgainstEvenOdd) {
  struct Case {
    const char* why;
    bool second_reversed;
    FillRule rule;
    uint8_t overlap;
  };
  const Case cases[] = {
      {"same direction, nonzero", false, FillRule::NonZero, 255},
      {"same direction, even-odd", false, FillRule::EvenOdd, 0},
      {"opposite directions, nonzero", true, FillRule::NonZero, 0},
      {"opposite directions, even-odd", true, FillRule::EvenOdd, 0},
  };
  CoverageRaster r;
  for (const Case& c : cases) {
    r.reset(3, 1);
    add_rect(r, 0, 0, 2, 1);
    add_rect(r, 1, 0, 3, 1, c.second_reversed);
    const Grid g = sweep(r, c.rule);
    EXPECT_EQ(g.at(0, 0), 255) << c.why;
    EXPECT_EQ(g.at(1, 0), c.overlap) << c.why;
    EXPECT_EQ(g.at(2, 0), 255) << c.why;
  }
  // Three nested windings: odd under even-odd, full under nonzero.
  for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
    r.reset(1, 1);
    for (int i = 0; i < 3; ++i) add_rect(r, 0, 0, 1, 1);
    EXPECT_EQ(sweep(r, rule).at(0, 0), 255);
  }
}

TEST(CoverageRaster, LinesThatChangeNothing) {
  struct Case {
    const char* why;
    float x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"horizontal", 0, 1, 4, 1},
      {"above", 0, -5, 4, -1},
      {"below", 0, 3, 4, 9},
      {"NaN end", 1, 0, kNaN, 3},
      {"infinite end", 1, 0, std::numeric_limits<float>::infinity(), 3},
      {"a sliver far thinner than one level", -4e6f, 1.0f, 4e6f, 1.0f + 1e-7f},
      {"slope beyond the float range", -4e6f, 0, 4e6f, 1e-45f},
  };
  CoverageRaster r;
  for (const Case& c : cases) {
    r.reset(4, 3);
    r.add_line(c.x0, c.y0, c.x1, c.y1);
    for (uint32_t y = 0; y < 3; ++y) EXPECT_FALSE(r.sweep_row(y, FillRule::NonZero)) << c.why << " row " << y;
  }
}

// Coverage sums to the exact area of slanted shapes, within rounding.
TEST(CoverageRaster, SlantedShapesSumToTheirArea) {
  struct Case {
    const char* why;
    std::vector<Point> polygon;
    double area;
  };
  const Case cases[] = {
      {"right triangle", {{0, 0}, {8, 0}, {0, 8}}, 32},
      {"thin sliver", {{0.2f, 0.1f}, {7.9f, 7.3f}, {7.95f, 7.9f}}, 0.5 * std::fabs(7.7 * 7.8 - 7.75 * 7.2)},
      {"diamond with sub-pixel corners", {{4.3f, 0.2f}, {7.7f, 4.1f}, {4.3f, 7.9f}, {0.6f, 4.1f}}, 0},
  };
  CoverageRaster r;
  for (const Case& c : cases) {
    double area = c.area;
    if (area == 0) {  // shoelace
      for (size_t i = 0; i < c.polygon.size(); ++i) {
        const Point a = c.polygon[i];
        const Point b = c.polygon[(i + 1) % c.polygon.size()];
        area += 0.5 * (double{a.x} * b.y - double{b.x} * a.y);
      }
      area = std::fabs(area);
    }
    r.reset(8, 8);
    for (size_t i = 0; i < c.polygon.size(); ++i) {
      const Point a = c.polygon[i];
      const Point b = c.polygon[(i + 1) % c.polygon.size()];
      r.add_line(a.x, a.y, b.x, b.y);
    }
    const Grid g = sweep(r, FillRule::NonZero);
    // Each pixel rounds by at most half a level.
    EXPECT_NEAR(static_cast<double>(g.total()) / 255.0, area, 64 * 0.5 / 255.0) << c.why;
  }
}

// The area of polygon `poly` inside the unit pixel at (px, py), by
// clipping it to the pixel's four sides in turn.
double area_in_pixel(std::vector<std::array<double, 2>> poly, double px, double py) {
  const double bounds[4] = {px, px + 1, py, py + 1};
  for (int side = 0; side < 4; ++side) {
    const int axis = side / 2;
    const bool low = side % 2 == 0;
    auto inside = [&](const std::array<double, 2>& p) { return low ? p[axis] >= bounds[side] : p[axis] <= bounds[side]; };
    std::vector<std::array<double, 2>> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const auto& a = poly[i];
      const auto& b = poly[(i + 1) % poly.size()];
      if (inside(a)) out.push_back(a);
      if (inside(a) != inside(b)) {
        const double t = (bounds[side] - a[axis]) / (b[axis] - a[axis]);
        out.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])});
      }
    }
    poly = std::move(out);
  }
  double area = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const auto& a = poly[i];
    const auto& b = poly[(i + 1) % poly.size()];
    area += a[0] * b[1] - b[0] * a[1];
  }
  return std::fabs(area) / 2;
}

// Edges crossing many rows inside the sides take a row loop of their own,
// and row pieces of at most a pixel a step of their own: each pixel of a
// trapezoid bounded by such an edge gets its exact covered area.
TEST(CoverageRaster, LongEdgesInsideTheSidesCoverTheirExactArea) {
  struct Case {
    const char* why;
    float x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"vertical, fractional ends", 5.3f, 0.4f, 5.3f, 37.6f},
      {"a third of a pixel a row", 2.2f, 1.5f, 14.1f, 37.2f},
      {"leaning left", 14.6f, 0.2f, 1.4f, 36.9f},
      {"just under a pixel a row", 1.1f, 2.0f, 14.9f, 15.9f},
      {"exactly a pixel a row, on pixel edges", 2.0f, 3.0f, 14.0f, 15.0f},
      {"drawn upwards", 13.7f, 39.5f, 3.3f, 0.5f},
      {"more than a pixel a row", 1.2f, 10.3f, 14.8f, 14.6f},
      {"ending at the right side", 14.5f, 1.0f, 16.0f, 30.0f},
  };
  const uint32_t w = 16, h = 40;
  CoverageRaster r;
  for (const Case& c : cases) {
    // The edge, closed by a vertical side at x = 15.5.
    const float xr = 15.5f;
    r.reset(w, h);
    r.add_line(c.x0, c.y0, c.x1, c.y1);
    r.add_line(c.x1, c.y1, xr, c.y1);
    r.add_line(xr, c.y1, xr, c.y0);
    r.add_line(xr, c.y0, c.x0, c.y0);
    const Grid g = sweep(r, FillRule::NonZero);
    const std::vector<std::array<double, 2>> poly = {{c.x0, c.y0}, {c.x1, c.y1}, {xr, c.y1}, {xr, c.y0}};
    int worst = 0;
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        const int expected = static_cast<int>(std::lround(area_in_pixel(poly, x, y) * 255));
        worst = std::max(worst, std::abs(g.at(x, y) - expected));
      }
    }
    EXPECT_LE(worst, 1) << c.why << "\n" << describe(g);
  }
}

// Each row's spans and bytes under both rules, for comparing two rasters.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> rows_of(CoverageRaster& r, FillRule rule) {
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> rows(r.height(), {UINT32_MAX, {}});
  for (uint32_t y = 0; y < r.height(); ++y) {
    if (std::optional<CoverageSpan> s = r.sweep_row(y, rule)) rows[y] = {s->x, {s->bytes.begin(), s->bytes.end()}};
  }
  return rows;
}

// A zigzag of `count` lines between y0 and y1, x from a linear congruential
// step over [x_lo, x_hi).
std::vector<Edge> zigzag(int count, float x_lo, float x_hi, float y0, float y1, uint32_t seed) {
  std::vector<Edge> edges;
  float x = x_lo, y = y0;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    const float nx = x_lo + (x_hi - x_lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    const float ny = i % 2 ? y0 : y1;
    edges.push_back({x, y, nx, ny});
    x = nx;
    y = ny;
  }
  edges.push_back({x, y, x_lo, y0});
  return edges;
}

// add_lines walks edges crossing many rows row by row, a batch at a time,
// and the others one by one: every row's span and bytes are those of
// add_line on each edge in turn (the cells hold the same sums, in the same
// order), whatever the mix, under both rules.
TEST(CoverageRaster, AddLinesLeavesWhatAddLineLeaves) {
  struct Case {
    const char* why;
    std::vector<Edge> edges;
    int32_t top;
    float left;
  };
  std::vector<Edge> mixed = zigzag(300, 2, 60, -3, 70, 11);
  const std::vector<Edge> beyond = zigzag(50, -40, 110, -3, 70, 12);
  mixed.insert(mixed.begin() + 100, beyond.begin(), beyond.end());
  std::vector<Edge> apart;  // crossing edges far apart in y, in turn
  for (int i = 0; i < 40; ++i) {
    const float y = i % 2 ? 2.5f : 50.25f;
    apart.push_back({10.0f + i, y, 12.0f + i, y + 12});
    apart.push_back({12.0f + i, y + 12, 10.0f + i, y});
  }
  std::vector<Edge> sides;  // a path cut at the sides, which it then runs along
  for (int i = 0; i < 200; ++i) {
    const float x = i % 2 ? 64.0f : 0.0f, y = i % 3 ? -3.0f : 70.0f;
    sides.push_back({64 - x, 70 - y, x, y});
    sides.push_back({x, y, x, 70 - y});
  }
  const Case cases[] = {
      {"a thousand lines crossing every row", zigzag(1000, 2, 60, -3, 70, 1), 0, 0},
      {"lines between the sides, along them between", sides, 0, 0},
      {"the same in a band lower down", zigzag(1000, 2, 60, 30, 120, 2), 40, 0},
      {"a band above the origin, shifted left", zigzag(500, 12, 70, -90, 10, 3), -64, 10},
      {"ends inside the rows", zigzag(600, 2, 60, 3.3f, 58.7f, 4), 0, 0},
      {"steep and shallow, over several pixels a row", zigzag(400, 2, 62, 20.5f, 31.25f, 5), 0, 0},
      {"lines leaving the sides among crossing ones", mixed, 0, 0},
      {"lines shorter than a batch takes", zigzag(300, 2, 60, 10.5f, 14.75f, 6), 0, 0},
      {"crossing lines far apart in y", apart, 0, 0},
  };
  const uint32_t w = 64, h = 64;
  for (const Case& c : cases) {
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      CoverageRaster one, many;
      one.reset(w, h, c.top);
      many.reset(w, h, c.top);
      for (const Edge& e : c.edges) one.add_line(e.x0 - c.left, e.y0, e.x1 - c.left, e.y1);
      many.add_lines(c.edges, c.left);
      EXPECT_EQ(rows_of(one, rule), rows_of(many, rule)) << c.why;
    }
  }
}

// Slanted strips whose long sides cross every row, drawn through add_lines
// (their eight long edges make a batch): each pixel gets its exact area.
TEST(CoverageRaster, CrossingEdgesAddedTogetherCoverTheirExactArea) {
  struct Case {
    const char* why;
    float lean;  // pixels the strips move right over the height
    float y0, y1;
  };
  const Case cases[] = {
      {"upright", 0, -1, 41},
      {"a third of a pixel a row", 12, -1, 41},
      {"leaning left, ends inside the rows", -9, 0.4f, 39.3f},
      {"over a pixel a row", 60, 10.2f, 30.7f},
  };
  const uint32_t w = 128, h = 40;
  for (const Case& c : cases) {
    CoverageRaster r;
    r.reset(w, h);
    std::vector<Edge> edges;
    std::vector<std::vector<std::array<double, 2>>> strips;
    for (int k = 0; k < 4; ++k) {
      // Strip k: 2.6 pixels wide at x = 14.3 + 7k at its top.
      const float xa = (c.lean < 0 ? 14.3f - c.lean : 14.3f) + 7.0f * k, xb = xa + 2.6f;
      edges.push_back({xa, c.y0, xa + c.lean, c.y1});
      edges.push_back({xa + c.lean, c.y1, xb + c.lean, c.y1});
      edges.push_back({xb + c.lean, c.y1, xb, c.y0});
      edges.push_back({xb, c.y0, xa, c.y0});
      strips.push_back({{xa, c.y0}, {xa + c.lean, c.y1}, {xb + c.lean, c.y1}, {xb, c.y0}});
    }
    r.add_lines(edges);
    const Grid g = sweep(r, FillRule::NonZero);
    int worst = 0;
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        double area = 0;
        for (const auto& strip : strips) area += area_in_pixel(strip, x, y);
        worst = std::max(worst, std::abs(g.at(x, y) - static_cast<int>(std::lround(std::min(area, 1.0) * 255))));
      }
    }
    EXPECT_LE(worst, 1) << c.why << "\n" << describe(g);
  }
}

// Upright edges are summed down their columns as the rows are swept. Many
// overlapping upright strips (at fractional x, reaching past either side,
// ending inside rows, among slanted edges) give each pixel its exact area,
// and a band lower down gives the whole area's rows bit for bit.
TEST(CoverageRaster, UprightEdgesCoverTheirAreaInAnyBand) {
  struct Strip {
    float x0, x1, y0, y1;
  };
  std::vector<Strip> strips;
  uint32_t seed = 5;
  auto unit = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int k = 0; k < 300; ++k) {
    const float x = -4 + 40 * unit();
    strips.push_back({x, x + 0.3f + 2 * unit(), -2 + 30 * unit(), 20 + 60 * unit()});
  }
  strips.push_back({-10, 3.5f, 0.5f, 70});  // from beyond the left side
  strips.push_back({30.25f, 50, 2, 60.5f});  // out past the right side
  std::vector<Edge> edges;
  for (const Strip& q : strips) {
    edges.push_back({q.x0, q.y0, q.x0, q.y1});
    edges.push_back({q.x0, q.y1, q.x1, q.y1});
    edges.push_back({q.x1, q.y1, q.x1, q.y0});
    edges.push_back({q.x1, q.y0, q.x0, q.y0});
  }
  const std::vector<Edge> slanted = zigzag(200, 2, 30, -3, 70, 9);
  const uint32_t w = 32, h = 64;
  for (bool mixed : {false, true}) {
    std::vector<Edge> all = edges;
    if (mixed) all.insert(all.begin() + 400, slanted.begin(), slanted.end());
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      CoverageRaster whole, one;
      whole.reset(w, h);
      one.reset(w, h);
      whole.add_lines(all);
      for (const Edge& e : all) one.add_line(e.x0, e.y0, e.x1, e.y1);
      const auto rows = rows_of(whole, rule);
      EXPECT_EQ(rows, rows_of(one, rule)) << mixed;
      for (uint32_t top : {1u, 17u, 40u}) {
        CoverageRaster band;
        band.reset(w, h - top, static_cast<int32_t>(top));
        band.add_lines(all);
        const auto band_rows = rows_of(band, rule);
        for (uint32_t y = top; y < h; ++y) ASSERT_EQ(band_rows[y - top], rows[y]) << "band at " << top << " row " << y;
      }
      if (mixed || rule == FillRule::EvenOdd) continue;
      CoverageRaster r;
      r.reset(w, h);
      r.add_lines(all);
      const Grid g = sweep(r, rule);
      int worst = 0;
      for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
          double area = 0;
          for (const Strip& q : strips) {
            area += area_in_pixel({{q.x0, q.y0}, {q.x0, q.y1}, {q.x1, q.y1}, {q.x1, q.y0}}, x, y);
          }
          worst = std::max(worst, std::abs(g.at(x, y) - static_cast<int>(std::lround(std::min(area, 1.0) * 255))));
        }
      }
      EXPECT_LE(worst, 1) << describe(g);
    }
  }
}

// A raster swept to its last row is clean for what comes next, also when
// upright edges ran past its bottom (their runs end below the last row).
TEST(CoverageRaster, SweptWholeItStartsCleanAfterUprightEdgesPastTheBottom) {
  const uint32_t w = 16, h = 24;
  for (const float bottom : {23.5f, 24.0f, 40.0f}) {
    CoverageRaster r;
    r.reset(w, h);
    const std::vector<Edge> box = {{2, 1, 2, bottom}, {2, bottom, 9, bottom}, {9, bottom, 9, 1}, {9, 1, 2, 1}};
    r.add_lines(box);
    for (uint32_t y = 0; y < h; ++y) r.sweep_row(y, FillRule::NonZero);
    r.add_line(3, 3, 3, 4);
    r.add_line(4, 4, 4, 3);
    for (uint32_t y = 0; y < h; ++y) {
      const auto span = r.sweep_row(y, FillRule::NonZero);
      if (y != 3) {
        EXPECT_FALSE(span) << "bottom " << bottom << " row " << y;
        continue;
      }
      ASSERT_TRUE(span) << bottom;
      EXPECT_EQ(span->x, 3u);
      EXPECT_EQ(span->bytes[0], 255);
    }
  }
}

// add_row_span is public: arguments outside the row land inside it.
TEST(CoverageRaster, RowSpanArgumentsAreKeptInsideTheRow) {
  CoverageRaster r;
  r.reset(4, 2);
  r.add_row_span(5, 0, 1, 1);  // no such row
  r.add_row_span(0, -3, std::numeric_limits<float>::quiet_NaN(), 1);  // becomes 0..4
  r.add_row_span(0, 9, 12, -1);                                     // becomes 4..4
  // A piece slanting across the whole row covers 1/8, 3/8, 5/8, 7/8.
  EXPECT_EQ(describe(sweep(r, FillRule::NonZero)), "32 96 159 223\n0 0 0 0\n");
}

TEST(CoverageRaster, SweepClearsRowsThatYieldNothing) {
  CoverageRaster r;
  r.reset(4, 1);
  add_rect(r, 4, 0, 5, 1);  // on and beyond the right border
  EXPECT_FALSE(r.sweep_row(0, FillRule::NonZero));
  add_rect(r, 0, 0, 1, 1);
  EXPECT_EQ(describe(sweep(r, FillRule::NonZero)), "255 0 0 0\n");
}

TEST(CoverageRaster, ResetBetweenSizesKeepsCellsClear) {
  CoverageRaster r;
  r.reset(2, 2);
  add_rect(r, 0.5f, 0.5f, 1.5f, 1.5f);  // left unswept on purpose
  r.reset(5, 2);
  add_rect(r, 3, 0, 4, 1);
  EXPECT_EQ(describe(sweep(r, FillRule::NonZero)), "0 0 0 255 0\n0 0 0 0 0\n");
  r.reset(1, 1);
  EXPECT_FALSE(r.sweep_row(0, FillRule::NonZero));
  EXPECT_FALSE(r.sweep_row(7, FillRule::NonZero));  // past the last row
}

// A raster gone out of use leaves its cells, cleared, to the next one made
// on the thread (a band's canvas after the band before), which then
// allocates none; one larger than kSpareCells keeps nothing behind.
TEST(CoverageRaster, NextRasterOnTheThreadTakesTheCellsCleared) {
  {
    CoverageRaster a;
    a.reset(1000, 64);
    add_rect(a, 10.5f, 0.25f, 900, 64);  // left unswept on purpose
  }
  testing::reset_heap_peak();
  const int64_t before = testing::heap_live_bytes();
  {
    CoverageRaster b;
    b.reset(1000, 64);
    // The row bookkeeping only, never the 256 KB of cells.
    EXPECT_LT(testing::heap_peak_bytes() - before, 8 << 10);
    EXPECT_EQ(sweep(b, FillRule::NonZero).total(), 0u);
    add_rect(b, 2, 3, 4, 5);
    EXPECT_EQ(sweep(b, FillRule::NonZero).total(), 4u * 255);
  }
  {
    CoverageRaster big;
    big.reset(2000, 200);
    ASSERT_GT(size_t{2002} * 200, CoverageRaster::kSpareCells);
  }
  EXPECT_LE(testing::heap_live_bytes(), before);
}

TEST(RasterizeMask, CoversTheRoundedOutBounds) {
  EdgeList list;
  list.bounds = {10.5f, -3, 12, -1};
  list.edges = {{12, -3, 12, -1}, {10.5f, -1, 10.5f, -3}, {50, 50, 50, 60}};  // the last wholly below
  Result<CoverageMask> m = rasterize_mask(list);
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m->x0, 10);
  EXPECT_EQ(m->y0, -3);
  EXPECT_EQ(m->width, 2u);
  EXPECT_EQ(m->height, 2u);
  EXPECT_EQ(m->bytes, (std::vector<uint8_t>{128, 255, 128, 255}));
}

TEST(RasterizeMask, ZeroBoundsGiveAnEmptyMask) {
  EdgeList list;
  list.edges = {{0, 0, 0, 5}};
  Result<CoverageMask> m = rasterize_mask(list);
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m->width, 0u);
  EXPECT_EQ(m->height, 0u);
  EXPECT_EQ(m->x0, 0);
  EXPECT_EQ(m->y0, 0);
  EXPECT_TRUE(m->bytes.empty());
}

// Clamped coordinates can span millions of pixels: the mask is refused,
// not allocated.
TEST(RasterizeMask, HugeAreaIsALimitError) {
  EdgeList list;
  list.bounds = {-4e6f, -4e6f, 4e6f, 4e6f};
  list.edges = {{-4e6f, -4e6f, -4e6f, 4e6f}};
  Result<CoverageMask> m = rasterize_mask(list);
  ASSERT_FALSE(m.ok());
  EXPECT_EQ(m.error().kind(), ErrorKind::LimitExceeded);
}

}  // namespace coverage_raster_test
}  // namespace
}  // namespace kx
