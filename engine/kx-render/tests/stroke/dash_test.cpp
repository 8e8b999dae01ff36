/*
 * Checks how dash_polylines cuts polylines into the stretches where a pattern is on, and which
 * patterns dash_pattern_usable accepts. Most tests build a PolylineSet with lines_of, pass it
 * through the local dash helper and compare the resulting Piece list with one written out by hand
 * or by spans. Those comparisons have no tolerance, so their inputs are chosen to put cuts on
 * coordinates a float holds exactly. The fine-pattern culling test calls dash_polylines directly,
 * since it needs piece counts and the error itself.
 */
#include "../../src/stroke/dash.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kx::stroke {
namespace {

struct Piece {
  std::vector<Point> points;
  bool closed = false;
  // The closed flag counts too: the right points with the wrong flag are a mismatch.
  bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Piece& p) {
  os << (p.closed ? "closed[" : "[");
  for (const Point& q : p.points) os << q << " ";
  return os << "]";
}

PolylineSet lines_of(const std::vector<std::vector<Point>>& lines, bool closed = false) {
  PolylineSet set;
  for (const auto& line : lines) {
    const size_t begin = set.points.size();
    set.points.insert(set.points.end(), line.begin(), line.end());
    // Items are half-open index ranges into the one shared point array: two 2-point lines give 0
    // to 2 and 2 to 4.
    set.items.push_back({begin, set.points.size(), closed});
  }
  return set;
}

std::vector<Piece> pieces_of(const PolylineSet& set) {
  std::vector<Piece> out;
  for (const auto& item : set.items) {
    const auto pts = set.points_of(item);
    // The points are copied, because dash returns these pieces after its own result set is gone.
    out.push_back({{pts.begin(), pts.end()}, item.closed});
  }
  return out;
}

// A failed call yields no pieces but has already failed the test, so a caller expecting an empty
// list cannot pass by accident.
std::vector<Piece> dash(const PolylineSet& lines, std::vector<float> pattern, float phase,
                        std::optional<CullRect> cull = std::nullopt) {
  EXPECT_TRUE(dash_pattern_usable(pattern));
  Result<PolylineSet> r = dash_polylines(lines, pattern, phase, cull, 1'000'000);
  EXPECT_TRUE(r.ok());
  return r.ok() ? pieces_of(*r) : std::vector<Piece>{};
}

// Open pieces along the x axis, from (a, 0) to (b, 0).
std::vector<Piece> spans(std::vector<std::pair<float, float>> ab) {
  std::vector<Piece> out;
  for (auto [a, b] : ab) out.push_back({{{a, 0}, {b, 0}}, false});
  return out;
}

TEST(Dash, PatternAndPhaseCutATenUnitLine) {
  struct Case {
    const char* why;
    std::vector<float> pattern;
    float phase;
    std::vector<Piece> pieces;
  };
  // Phase is taken modulo the period, and an odd array is doubled first. For [3] phase 4 the
  // period is 6: 4 is 1 into the gap, 2 remain, so dashes run 2 to 5 and 8 to 10.
  const Case cases[] = {
      {"[3]: on 3, off 3, on 3, off 1", {3}, 0, spans({{0, 3}, {6, 9}})},
      {"[2 1] phase 1: starts on with 1 left", {2, 1}, 1, spans({{0, 1}, {2, 4}, {5, 7}, {8, 10}})},
      {"[2 1] phase -1 is phase 2: starts off with 1 left", {2, 1}, -1, spans({{1, 3}, {4, 6}, {7, 9}})},
      {"[2 1] phase 7 is phase 1", {2, 1}, 7, spans({{0, 1}, {2, 4}, {5, 7}, {8, 10}})},
      {"[3] phase 4: the odd array repeats as [3 3]", {3}, 4, spans({{2, 5}, {8, 10}})},
      {"non-finite phase counts as 0", {3}, std::numeric_limits<float>::infinity(), spans({{0, 3}, {6, 9}})},
      {"[0 2]: zero-length dashes",
       {0, 2},
       0,
       {{{{0, 0}, {0, 0}}}, {{{2, 0}, {2, 0}}}, {{{4, 0}, {4, 0}}}, {{{6, 0}, {6, 0}}}, {{{8, 0}, {8, 0}}}}},
  };
  const PolylineSet line = lines_of({{{0, 0}, {10, 0}}});
  for (const Case& c : cases) EXPECT_EQ(dash(line, c.pattern, c.phase), c.pieces) << c.why;
}

TEST(Dash, PiecesFollowCorners) {
  // An L of 4 + 4 units with [6 1]: the first dash turns the corner.
  const PolylineSet l = lines_of({{{0, 0}, {4, 0}, {4, 4}}});
  // The first 6 units are 4 along x and 2 up, with the corner kept as a point inside the piece.
  // The gap ends at y = 3, and the path ends 1 unit into the next dash.
  const std::vector<Piece> expected = {{{{0, 0}, {4, 0}, {4, 2}}}, {{{4, 3}, {4, 4}}}};
  EXPECT_EQ(dash(l, {6, 1}, 0), expected);
}

TEST(Dash, EachPolylineStartsThePatternAgain) {
  const PolylineSet two = lines_of({{{0, 0}, {5, 0}}, {{0, 0}, {5, 0}}});
  // Had the pattern carried over, the second line would start with 1 unit of gap left and its dash
  // would run 1 to 4.
  EXPECT_EQ(dash(two, {3}, 0), spans({{0, 3}, {0, 3}}));
}

TEST(Dash, ClosedOutlineInsideTheFirstDashStaysClosed) {
  const PolylineSet square = lines_of({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, true);
  const std::vector<Piece> whole = {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true}};
  EXPECT_EQ(dash(square, {5, 1}, 0), whole);
  // A boundary on the way opens it: the piece runs on through the start.
  const std::vector<Piece> cut = {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5f}}}};
  // The outline is 4 long with its closing edge implied by the flag, so 3.5 falls halfway down
  // that edge, at (0, 0.5).
  EXPECT_EQ(dash(square, {3.5f, 1}, 0), cut);
}

TEST(Dash, SinglePointPolyline) {
  const PolylineSet point = lines_of({{{3, 4}}});
  EXPECT_EQ(dash(point, {1, 1}, 0), (std::vector<Piece>{{{{3, 4}}}}));
  // A phase exactly on a boundary belongs to the element after it, here the gap.
  EXPECT_TRUE(dash(point, {1, 1}, 1).empty());  // off at its start
  EXPECT_TRUE(dash(point, {1, 1}, 0, CullRect{10, 10, 20, 20}).empty());
}

TEST(Dash, UnusablePatternsStrokeSolid) {
  struct Case {
    const char* why;
    std::vector<float> pattern;
    bool usable;
  };
  const Case cases[] = {
      {"empty", {}, false},
      {"all zero", {0, 0}, false},
      {"negative element", {2, -1}, false},
      {"infinite element", {2, std::numeric_limits<float>::infinity()}, false},
      {"NaN element", {std::numeric_limits<float>::quiet_NaN()}, false},
      {"sum overflows a float but not a double", {3e38f, 3e38f}, true},
      {"zero and positive", {0, 2}, true},
  };
  // Only the predicate is checked here. Two 3e38 elements are usable although their sum, 6e38, is
  // beyond a float's range.
  for (const Case& c : cases) EXPECT_EQ(dash_pattern_usable(c.pattern), c.usable) << c.why;
}

// A fine pattern along a path far larger than the view costs only what is
// near the view.
TEST(Dash, CullingMakesPiecesOnlyNearTheRectangle) {
  const PolylineSet huge = lines_of({{{-1e6f, 0}, {1e6f, 0}, {1e6f, 1e6f}}});
  const CullRect view{-10, -10, 10, 10};
  Result<PolylineSet> r = dash_polylines(huge, std::vector<float>{0.001f}, 0, view, 1'000'000);
  ASSERT_TRUE(r.ok());
  // The view is 20 wide and the pattern repeats every 0.002, giving about 10,000 pieces. The
  // upright leg at x = 1e6 adds none.
  EXPECT_GT(r->items.size(), 9000u);
  EXPECT_LT(r->items.size(), 11000u);
  for (const Point& p : r->points) {
    EXPECT_GE(p.x, -10.01f);
    EXPECT_LE(p.x, 10.01f);
  }
  // Without culling the same pattern would pass the point bound: an error,
  // not gigabytes.
  Result<PolylineSet> unculled = dash_polylines(huge, std::vector<float>{0.001f}, 0, std::nullopt, 1'000'000);
  ASSERT_FALSE(unculled.ok());
  EXPECT_EQ(unculled.error().kind(), ErrorKind::LimitExceeded);
}

// The pattern stays in step across the culled stretch: the pieces near the
// view are those of the uncut line.
TEST(Dash, CulledStretchKeepsThePhase) {
  const PolylineSet line = lines_of({{{0, 0}, {100, 0}}});
  EXPECT_EQ(dash(line, {3, 2}, 0, CullRect{50, -1, 60, 1}), spans({{50, 53}, {55, 58}}));
  // Pieces are clipped to the rectangle without restarting the pattern: 51 is 1 into the dash
  // begun at 50, so it still ends at 53, not 54.
  EXPECT_EQ(dash(line, {3, 2}, 0, CullRect{51, -1, 57, 1}), spans({{51, 53}, {55, 57}}));
}

}  // namespace
}  // namespace kx::stroke
