#include "kx/render/edge_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "kx/render/coverage.h"
#include "edge_list_checks.h"

namespace kx {
namespace {
namespace flatten_path_test {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

EdgeList flatten(const Path& path, const Matrix& m = Matrix::identity()) {
  Result<EdgeList> r = flatten_path(path.segments(), m);
  EXPECT_TRUE(r.ok());
  return r.ok() ? std::move(r).value() : EdgeList{};
}

TEST(FlattenPath, ShapesGiveTheirEdgesAndBounds) {
  struct Case {
    const char* why;
    Path path;
    std::vector<Edge> edges;
    Rect bounds;
  };
  Path moves;
  moves.move_to(1, 2);
  moves.move_to(5, 6);
  Path horizontal;
  horizontal.move_to(0, 5);
  horizontal.line_to(10, 5);
  Path rect;
  rect.add_rect(1, 2, 3, 4);
  Path open_triangle;
  open_triangle.move_to(0, 0);
  open_triangle.line_to(4, 2);
  open_triangle.line_to(0, 4);
  Path no_move;  // a line without a move starts at (0, 0)
  no_move.line_to(0, 3);
  Path two_subpaths;  // the second move closes the first subpath
  two_subpaths.move_to(0, 0);
  two_subpaths.line_to(1, 1);
  two_subpaths.move_to(5, 5);
  two_subpaths.line_to(5, 6);
  two_subpaths.close();
  const Case cases[] = {
      {"moves only", moves, {}, Rect::zero()},
      {"horizontal line", horizontal, {}, {0, 5, 10, 5}},
      {"rectangle: the vertical sides in drawing direction", rect, {{4, 2, 4, 6}, {1, 6, 1, 2}}, {1, 2, 4, 6}},
      {"open triangle closed by finish", open_triangle, {{0, 0, 4, 2}, {4, 2, 0, 4}, {0, 4, 0, 0}}, {0, 0, 4, 4}},
      {"line before any move", no_move, {{0, 0, 0, 3}, {0, 3, 0, 0}}, {0, 0, 0, 3}},
      {"move closes the open subpath",
       two_subpaths,
       {{0, 0, 1, 1}, {1, 1, 0, 0}, {5, 5, 5, 6}, {5, 6, 5, 5}},
       {0, 0, 5, 6}},
  };
  for (const Case& c : cases) {
    const EdgeList list = flatten(c.path);
    EXPECT_EQ(list.edges, c.edges) << c.why;
    EXPECT_EQ(list.bounds, c.bounds) << c.why;
  }
}

TEST(FlattenPath, MatrixMapsPointsFirst) {
  Path p;
  p.move_to(0, 0);
  p.line_to(1, 1);
  const EdgeList list = flatten(p, {2, 0, 0, 2, 10, 20});
  ASSERT_EQ(list.edges.size(), 2u);
  EXPECT_EQ(list.edges[0], (Edge{10, 20, 12, 22}));
}

TEST(FlattenPath, NonFinitePointsAreSkippedAndHugeOnesCut) {
  Path nan_line;  // the NaN point is ignored; the next line starts at (0, 0)
  nan_line.move_to(0, 0);
  nan_line.line_to(kNaN, 3);
  nan_line.line_to(0, 4);
  EXPECT_EQ(flatten(nan_line).edges, (std::vector<Edge>{{0, 0, 0, 4}, {0, 4, 0, 0}}));

  Path inf_curve;  // one infinite control point drops the whole curve
  inf_curve.move_to(0, 0);
  inf_curve.curve_to(1, kInf, 2, 2, 3, 3);
  inf_curve.line_to(0, 5);
  EXPECT_EQ(flatten(inf_curve).edges, (std::vector<Edge>{{0, 0, 0, 5}, {0, 5, 0, 0}}));

  Path nan_move;  // a rejected move leaves the subpath as it was
  nan_move.move_to(1, 1);
  nan_move.move_to(kNaN, kNaN);
  nan_move.line_to(1, 2);
  EXPECT_EQ(flatten(nan_move).edges, (std::vector<Edge>{{1, 1, 1, 2}, {1, 2, 1, 1}}));

  Path huge;
  huge.move_to(0, 0);
  huge.line_to(1e7f, -1e30f);
  const EdgeList list = flatten(huge);
  ASSERT_EQ(list.edges.size(), 2u);
  // Cut where it leaves the square, on the line itself (clamping its end
  // instead would tilt it to 45 degrees).
  const float cut_x = static_cast<float>(1e7 * (-4e6 / double{-1e30f}));
  EXPECT_EQ(list.edges[0], (Edge{0, 0, cut_x, -4e6f}));
  EXPECT_EQ(list.bounds, (Rect{0, -4e6f, 4e6f, 0}));

  // A curve along the clamped border stays on it: its points are weighted
  // sums whose weights add up to 1 only up to rounding.
  Path border;
  border.move_to(1e7f, 0);
  border.curve_to(1e7f, 3000, 1e7f, -3000, 1e7f, 100);
  for (const Edge& e : flatten(border).edges) {
    EXPECT_LE(e.x0, 4e6f);
    EXPECT_LE(e.x1, 4e6f);
  }

  // A NaN matrix coefficient makes every point NaN: nothing at all.
  Path square;
  square.add_rect(0, 0, 1, 1);
  const EdgeList none = flatten(square, {kNaN, 0, 0, 1, 0, 0});
  EXPECT_TRUE(none.edges.empty());
  EXPECT_EQ(none.bounds, Rect::zero());
}

TEST(FlattenPath, CurvesBecomeTheLinesTheirBendAsksFor) {
  struct Case {
    const char* why;
    float x1, y1, x2, y2, x3, y3;  // from (0, 0)
    size_t lines;
  };
  const Case cases[] = {
      {"controls evenly on the chord", 10, 30, 20, 60, 30, 90, 1},
      {"second difference of 100 pixels: ceil(sqrt(1500))", 0, 0, 0, 50, 0, 0, 39},
      {"second difference of 1e6 pixels: capped", 0, 0, 0, 1e6f, 0, 0, 512},
      {"bend below the tolerance", 0.001f, 0.002f, 0.002f, 0.003f, 0.003f, 0.004f, 1},
  };
  for (const Case& c : cases) {
    EdgeBuilder b;
    b.move_to(0, 0);
    b.cubic_to(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3);
    // No line of these curves is horizontal, so every line is an edge.
    Result<EdgeList> r = std::move(b).finish();
    ASSERT_TRUE(r.ok());
    size_t lines = r->edges.size();
    if (c.y3 != 0) --lines;  // the closing edge back to (0, 0)
    EXPECT_EQ(lines, c.lines) << c.why;
  }
}

TEST(FlattenPath, QuadIsRaisedToTheSameCubic) {
  Path quad;
  quad.move_to(0, 0);
  quad.quad_to(30, 60, 60, 0);
  Path cubic;
  cubic.move_to(0, 0);
  cubic.curve_to(20, 40, 40, 40, 60, 0);
  const EdgeList a = flatten(quad);
  const EdgeList b = flatten(cubic);
  ASSERT_EQ(a.edges.size(), b.edges.size());
  for (size_t i = 0; i < a.edges.size(); ++i) {
    EXPECT_NEAR(a.edges[i].x1, b.edges[i].x1, 1e-3) << i;
    EXPECT_NEAR(a.edges[i].y1, b.edges[i].y1, 1e-3) << i;
  }
}

TEST(FlattenPath, PointsOfTheCurveLieOnIt) {
  EdgeBuilder b;
  b.move_to(0, 0);
  b.cubic_to(0, 105, 105, 105, 105, 0);  // 48 lines: t = 0.5 is among the points
  Result<EdgeList> r = std::move(b).finish();
  ASSERT_TRUE(r.ok());
  // Midpoint of this symmetric curve: (52.5, 78.75), its highest point.
  bool found = false;
  for (const Edge& e : r->edges) found |= std::fabs(e.x1 - 52.5f) < 1e-3f && std::fabs(e.y1 - 78.75f) < 1e-3f;
  EXPECT_TRUE(found);
  EXPECT_NEAR(r->bounds.y1, 78.75f, 1e-3f);
  EXPECT_EQ(r->bounds.x1, 105);
}

// Beyond the document's edge bound the path fails whole, and the builder
// holds no edges while it skips the rest.
TEST(FlattenPath, PathPastTheEdgeBoundFailsWhole) {
  Limits limits;
  limits.count_limit = 1000;
  EXPECT_EQ(max_path_edges(limits), 1000u);
  Path p;
  p.move_to(0, 0);
  for (int i = 0; i < 10; ++i) p.curve_to(0, 1e6f, 1e6f, -1e6f, 1e6f, 0);  // 512 lines each
  Result<EdgeList> r = flatten_path(p.segments(), Matrix::identity(), limits);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(r.error().message(), "path has more than 1000 edges");

  limits.count_limit = 10000;  // the same path within a larger bound
  EXPECT_TRUE(flatten_path(p.segments(), Matrix::identity(), limits).ok());

  EdgeBuilder b(3);
  for (int i = 0; i < 4; ++i) {
    b.move_to(0, static_cast<float>(i));
    b.line_to(1, static_cast<float>(i) + 1);
  }
  EXPECT_TRUE(b.exceeded());
  EXPECT_EQ(b.edge_count(), 0u);
  EXPECT_FALSE(std::move(b).finish().ok());
}

TEST(FlattenPath, DefaultEdgeBoundFollowsTheLimits) {
  EXPECT_EQ(max_path_edges(Limits::defaults()), uint64_t{1} << 23);
  Limits small_alloc;
  small_alloc.alloc_limit = 1600;  // 100 edges of 16 bytes
  EXPECT_EQ(max_path_edges(small_alloc), 100u);
}

TEST(FlattenPath, SpareCapacityIsTrimmed) {
  EdgeBuilder b;
  b.move_to(0, 0);
  for (int i = 1; i <= 1000; ++i) b.line_to(static_cast<float>(i % 2), static_cast<float>(i));
  Result<EdgeList> r = std::move(b).finish();
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->edges.size(), 1001u);
  EXPECT_LE(r->edges.capacity(), 1001u + 1001u / 8 + 8);
}

// With a drawn area, what no pixel of it sees is left out and what lies
// left of it moves onto its left side; the area's coverage stays the same.
TEST(FlattenPath, EdgesOutsideTheDrawnAreaAreLeftOutOrMovedToItsLeftSide) {
  const Rect area{10, 10, 20, 20};
  auto flatten_in = [&](const Path& p) {
    Result<EdgeList> r = flatten_path(p.segments(), Matrix::identity(), Limits::defaults(), {area, nullptr});
    EXPECT_TRUE(r.ok());
    return r.ok() ? std::move(r).value() : EdgeList{};
  };
  struct Case {
    const char* why;
    std::vector<Point> polygon;  // closed
    std::vector<Edge> edges;
    Rect bounds;
  };
  const Case cases[] = {
      {"wholly above or below: nothing", {{0, 0}, {30, 0}, {30, 5}}, {}, Rect::zero()},
      {"a closed shape right of it: its windings cancel", {{25, 0}, {30, 40}, {40, 0}}, {}, Rect::zero()},
      {"the part right of it: its rows on the right side",
       {{15, 12}, {25, 12}, {25, 18}, {15, 18}},
       {{20, 12, 20, 18}, {15, 18, 15, 12}},
       {15, 12, 20, 18}},
      {"a closed shape left of it: its windings cancel", {{0, 12}, {5, 14}, {1, 16}, {4, 19}, {2, 11}}, {}, Rect::zero()},
      {"the part left of it: its rows on the left side",
       {{0, 12}, {15, 15}, {0, 18}},
       {{0, 12, 15, 15}, {15, 15, 0, 18}, {10, 18, 10, 12}},
       {10, 12, 15, 18}},
      {"crossing the area: kept as drawn", {{0, 15}, {30, 16}, {15, 25}}, {{0, 15, 30, 16}, {30, 16, 15, 25}, {15, 25, 0, 15}},
       {10, 15, 20, 20}},
  };
  for (const Case& c : cases) {
    Path p;
    p.move_to(c.polygon[0].x, c.polygon[0].y);
    for (size_t i = 1; i < c.polygon.size(); ++i) p.line_to(c.polygon[i].x, c.polygon[i].y);
    p.close();
    const EdgeList list = flatten_in(p);
    EXPECT_EQ(list.edges, c.edges) << c.why;
    EXPECT_EQ(list.bounds, c.bounds) << c.why;
  }

  // A curve far outside is not flattened at all.
  Path far;
  far.move_to(100, 0);
  far.curve_to(200, 1000, 300, -1000, 400, 0);
  far.line_to(100, 0);
  EXPECT_TRUE(flatten_in(far).edges.empty());
  Path left_curve;  // the curve becomes its chord on the left side
  left_curve.move_to(15, 12);
  left_curve.line_to(0, 12);
  left_curve.curve_to(-500, 100, -500, -100, 0, 18);
  left_curve.line_to(15, 18);
  EXPECT_EQ(flatten_in(left_curve).edges, (std::vector<Edge>{{10, 12, 10, 18}, {15, 18, 15, 12}}));

  // Random polygons reaching far outside cover the area exactly as before.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-40, 60);
  const IRect pixels{10, 10, 20, 20};
  for (int round = 0; round < 20; ++round) {
    Path p;
    p.move_to(coord(rng), coord(rng));
    for (int i = 0; i < 40; ++i) {
      if (i % 7 == 3) {
        p.curve_to(coord(rng), coord(rng), coord(rng), coord(rng), coord(rng), coord(rng));
      } else {
        p.line_to(coord(rng), coord(rng));
      }
    }
    const EdgeList whole = flatten(p);
    const EdgeList kept = flatten_in(p);
    EXPECT_LT(kept.edges.size(), whole.edges.size()) << round;
    const CoverageMask a = rasterize_mask_in(whole, pixels).value();
    const CoverageMask b = rasterize_mask_in(kept, pixels).value();
    for (size_t i = 0; i < a.bytes.size(); ++i) {
      EXPECT_NEAR(a.bytes[i], b.bytes[i], 1) << "round " << round << " pixel " << i;
    }
  }
}

TEST(FlattenPath, CurvesAndLinesReachingFarPastTheAreaKeepWhatItShows) {
  const Rect area{0, 0, 100, 100};
  auto flatten_in = [&](const Path& p) {
    Result<EdgeList> r = flatten_path(p.segments(), Matrix::identity(), Limits::defaults(), {area, nullptr});
    EXPECT_TRUE(r.ok());
    return r.ok() ? std::move(r).value() : EdgeList{};
  };
  // A circle of radius 1e9 whose top touches y = 50: the points inside the
  // area lie on it, and its four curves make a few dozen edges.
  const double r = 1e9, cx = 50, cy = 50 + r, k = 0.5522847498 * r;
  auto f = [](double v) { return static_cast<float>(v); };
  Path circle;
  circle.move_to(f(cx), f(cy - r));
  circle.curve_to(f(cx + k), f(cy - r), f(cx + r), f(cy - k), f(cx + r), f(cy));
  circle.curve_to(f(cx + r), f(cy + k), f(cx + k), f(cy + r), f(cx), f(cy + r));
  circle.curve_to(f(cx - k), f(cy + r), f(cx - r), f(cy + k), f(cx - r), f(cy));
  circle.curve_to(f(cx - r), f(cy - k), f(cx - k), f(cy - r), f(cx), f(cy - r));
  circle.close();
  const EdgeList round = flatten_in(circle);
  EXPECT_LE(round.edges.size(), 64u);
  int inside = 0;
  for (const Edge& e : round.edges) {
    for (Point p : {Point{e.x0, e.y0}, Point{e.x1, e.y1}}) {
      if (!(p.x > 0 && p.x < 100)) continue;  // on a side
      ++inside;
      EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), r, 0.1) << p.x << ", " << p.y;
    }
  }
  EXPECT_GE(inside, 2);

  // Lines from far left to far right: one edge inside each, and on each
  // side the parts that follow on (from one line's end into the next
  // line) join, one edge for two lines.
  Path zigzag;
  zigzag.move_to(-1e6f, 10);
  for (int i = 1; i <= 1000; ++i) zigzag.line_to(i % 2 ? 1e6f : -1e6f, 10 + 0.08f * static_cast<float>(i));
  const EdgeList crossing = flatten_in(zigzag);
  EXPECT_LE(crossing.edges.size(), 2000u + 4u);
  EXPECT_GE(crossing.edges.size(), 1000u);
}

// Shapes whose cuts broke the list's rules: a cut measured from an end
// 10^30 out (its x came out anywhere), side edges joined into one of zero
// height between others or past the area's rows, and an area reaching
// past the square the coordinates are clamped to.
TEST(FlattenPath, CutsAndSideEdgesKeepTheListSound) {
  struct Case {
    const char* why;
    std::vector<Point> polygon;  // closed
    std::optional<Rect> area;
  };
  const Case cases[] = {
      {"out to 10^30 and back, no area", {{-15.75f, 22.75f}, {-1e30f, -1e30f}}, std::nullopt},
      {"out to 10^30 and back, in an area", {{-15.75f, 22.75f}, {-1e30f, -1e30f}}, Rect{-40, 0, 0, 30}},
      {"across and back: side edges cancel between others, no area", {{-1e7f, 10}, {1e7f, 20}}, std::nullopt},
      {"across and back: side edges cancel between others, in an area",
       {{-1e6f, 10}, {1e6f, 20}},
       Rect{0, 0, 100, 100}},
      {"beside the area, joined past its rows", {{5, 0}, {0, 15}, {5, 5}}, Rect{10, 10, 20, 20}},
      {"an area past the clamp square", {{0, -5e6f}, {50, 50}, {-30, 50}}, Rect{-1e10f, -1e10f, 1e10f, 1e10f}},
  };
  for (const Case& c : cases) {
    Path p;
    p.move_to(c.polygon[0].x, c.polygon[0].y);
    for (size_t i = 1; i < c.polygon.size(); ++i) p.line_to(c.polygon[i].x, c.polygon[i].y);
    p.close();
    Result<EdgeList> r = flatten_path(p.segments(), Matrix::identity(), Limits::defaults(), {c.area, nullptr});
    ASSERT_TRUE(r.ok()) << c.why;
    EXPECT_EQ(testing::broken_edge_rule(*r, c.area.has_value()), "") << c.why;
    // Out and back along one line encloses nothing: no wedge at its start.
    if (c.polygon.size() == 2) {
      const CoverageMask m = rasterize_mask_in(*r, IRect{-40, 0, 0, 30}).value();
      EXPECT_EQ(*std::max_element(m.bytes.begin(), m.bytes.end()), 0) << c.why;
    }
  }
}

// A curve through a box 10^22 wide (a stroke that wide) asked for 10^12
// lines, nearly all rounded onto each other as floats: held to what floats
// tell apart it makes a bounded number, and a line_to saying stop ends it.
TEST(FlattenPath, CurvesNearAHugeBoxMakeNoLinesFinerThanTheirFloats) {
  const DPoint curve[4] = {{0, 0}, {-2.11845712e37, -1e30}, {-1e30, 4e6}, {-25, -25}};
  const DBox box{-1e22, -1e22, 1e22, 1e22};
  auto count_lines = [&](double resolution, uint64_t budget) {
    uint64_t lines = 0;
    const bool finished = flatten_cubic_near_box(
        curve, box, kFlattenTolerance, kMaxCurveLines, [&](DPoint) { return ++lines < budget; }, 0, resolution);
    return std::pair{finished, lines};
  };
  const auto [held_finished, held_lines] = count_lines(kFloatPointResolution, 10'000'000);
  EXPECT_TRUE(held_finished);
  EXPECT_LT(held_lines, 200'000u);
  const auto [fine_finished, fine_lines] = count_lines(0, 1'000'000);
  EXPECT_FALSE(fine_finished);
  EXPECT_EQ(fine_lines, 1'000'000u);
}

// A curve between two points of a page whose control points lie near 10^30
// (what a stroke's curves of that kind become): held to what floats tell
// apart, its pieces out there were flattened 370 lines a piece, nearly all
// far off the box. Split on while they reach far, it makes a few dozen,
// the first still leaving its start straight up along the tangent and the
// last coming into its end straight down.
TEST(FlattenPath, CurvesHeldToTheirFloatsSpendFewLinesFarOut) {
  struct Case {
    const char* why;
    DPoint curve[4];
  };
  const Case cases[] = {
      {"up to 1e30 and back", {{306, 396}, {100, 1.5e30}, {500, 1.5e30}, {200, 300}}},
      {"out to the left at 1e25", {{10, 10}, {-1e25, 50}, {-1e25, 60}, {20, 700}}},
      {"far below, end near start", {{300, 700}, {350, -3e28}, {250, -2e28}, {301, 701}}},
  };
  const DBox box{-3, -3, 615, 795};
  for (const Case& c : cases) {
    std::vector<DPoint> points;
    const bool finished = flatten_cubic_near_box(
        c.curve, box, 0.024, 512, [&](DPoint q) { points.push_back(q); }, 0, kFloatPointResolution);
    EXPECT_TRUE(finished) << c.why;
    ASSERT_GE(points.size(), 2u) << c.why;
    EXPECT_LT(points.size(), 200u) << c.why;
    EXPECT_EQ(points.back().x, c.curve[3].x) << c.why;
    EXPECT_EQ(points.back().y, c.curve[3].y) << c.why;
    // The first and last lines run along the tangents at the ends, out of
    // the box: the slope of each within a millionth of the tangent's.
    auto along = [&](DPoint from, DPoint to, DPoint control) {
      const double ux = to.x - from.x, uy = to.y - from.y, tx = control.x - from.x, ty = control.y - from.y;
      return std::fabs(ux * ty - uy * tx) <= 1e-6 * std::hypot(ux, uy) * std::hypot(tx, ty);
    };
    EXPECT_TRUE(along(c.curve[0], points.front(), c.curve[1])) << c.why;
    EXPECT_TRUE(along(c.curve[3], points[points.size() - 2], c.curve[2])) << c.why;
  }
}

// The stop is asked every kSegmentsPerStopLook segments; a yes ends the
// flattening with the caller's abort.
TEST(FlattenPath, ALongPathAsksTheStopAsItGoes) {
  Path p;
  p.move_to(0, 0);
  const uint32_t segments = 3 * kSegmentsPerStopLook + 5;
  for (uint32_t i = 1; i < segments; ++i) p.line_to(static_cast<float>(i % 3), static_cast<float>(i));
  for (int stop_at : {1, 3, 4}) {
    int asked = 0;
    FlattenScope scope{std::nullopt, [&] { return ++asked == stop_at; }};
    Result<EdgeList> r = flatten_path(p.segments(), Matrix::identity(), Limits::defaults(), scope);
    if (stop_at <= 3) {
      ASSERT_FALSE(r.ok()) << stop_at;
      EXPECT_EQ(r.error().message(), "render aborted by the caller");
      EXPECT_EQ(asked, stop_at);
    } else {
      EXPECT_TRUE(r.ok());
      EXPECT_EQ(asked, 3);
    }
  }
}

}  // namespace flatten_path_test
}  // namespace
}  // namespace kx
