#include "kx/render/stroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "kx/render/abort_error.h"
#include "kx/render/coverage.h"
#include "kx/testing/heap_hooks.h"
#include "../raster/edge_list_checks.h"

namespace kx {
namespace {

constexpr float kPi = 3.14159265358979f;
const Rect kView{-1000, -1000, 1000, 1000};

StrokeStyle style_of(float width, LineCap cap = LineCap::Butt, LineJoin join = LineJoin::Miter) {
  StrokeStyle s;
  s.line_width = width;
  s.cap = cap;
  s.join = join;
  return s;
}

Path polyline(std::initializer_list<Point> pts, bool closed = false) {
  Path p;
  bool first = true;
  for (Point q : pts) {
    if (first) {
      p.move_to(q.x, q.y);
    } else {
      p.line_to(q.x, q.y);
    }
    first = false;
  }
  if (closed) p.close();
  return p;
}

StrokeShape stroke(const StrokeStyle& style, const Path& path, const Matrix& m = Matrix::identity()) {
  Result<StrokeShape> r = stroke_path(style, path.segments(), m, kView);
  EXPECT_TRUE(r.ok());
  return r.ok() ? *r : StrokeShape{};
}

// Coverage of a path-shaped stroke: the mask, and its area in pixels.
struct Covered {
  CoverageMask mask;
  double area = 0;
  uint8_t at(int x, int y) const {
    const int64_t cx = int64_t{x} - mask.x0, cy = int64_t{y} - mask.y0;
    if (cx < 0 || cy < 0 || cx >= mask.width || cy >= mask.height) return 0;
    return mask.bytes[static_cast<size_t>(cy * mask.width + cx)];
  }
};

Covered cover(const StrokeShape& shape) {
  Covered c;
  if (shape.kind != StrokeShape::Kind::Path) {
    ADD_FAILURE() << "not a path shape";
    return c;
  }
  Result<CoverageMask> m = rasterize_mask(*shape.path);
  EXPECT_TRUE(m.ok());
  if (!m.ok()) return c;
  c.mask = std::move(m).value();
  c.area = std::accumulate(c.mask.bytes.begin(), c.mask.bytes.end(), 0.0) / 255.0;
  return c;
}

TEST(StrokePath, AxisAlignedLineIsADeviceRectangle) {
  struct Case {
    const char* why;
    StrokeStyle style;
    Path path;
    Matrix m;
    Rect rect;
  };
  const Case cases[] = {
      {"butt caps", style_of(2), polyline({{0, 10}, {100, 10}}), Matrix::identity(), {0, 9, 100, 11}},
      {"square caps", style_of(2, LineCap::Square), polyline({{0, 10}, {100, 10}}), Matrix::identity(),
       {-1, 9, 101, 11}},
      {"vertical, drawn upwards", style_of(4), polyline({{5, 20}, {5, 0}}), Matrix::identity(), {3, 0, 7, 20}},
      {"width 0 under scale 2: one device pixel", style_of(0), polyline({{0, 10}, {100, 10}}), Matrix::scale(2, 2),
       {0, 19.5f, 200, 20.5f}},
      {"width 0.01 under scale 1: an eighth of a pixel", style_of(0.01f), polyline({{0, 10}, {100, 10}}),
       Matrix::identity(), {0, 10 - 0.0625f, 100, 10 + 0.0625f}},
      {"negative width is a hairline", style_of(-3), polyline({{0, 10}, {100, 10}}), Matrix::identity(),
       {0, 9.5f, 100, 10.5f}},
      {"rotated a quarter turn", style_of(2), polyline({{0, 10}, {100, 10}}), Matrix{0, 1, -1, 0, 0, 0},
       {-11, 0, -9, 100}},
  };
  for (const Case& c : cases) {
    const StrokeShape s = stroke(c.style, c.path, c.m);
    ASSERT_EQ(s.kind, StrokeShape::Kind::Rect) << c.why;
    EXPECT_EQ(s.rect, c.rect) << c.why;
  }
  // Round caps, a diagonal and a zero-length line take the general way.
  EXPECT_EQ(stroke(style_of(2, LineCap::Round), polyline({{0, 10}, {100, 10}})).kind, StrokeShape::Kind::Path);
  EXPECT_EQ(stroke(style_of(2), polyline({{0, 0}, {10, 10}})).kind, StrokeShape::Kind::Path);
  EXPECT_EQ(stroke(style_of(2), polyline({{5, 5}, {5, 5}})).kind, StrokeShape::Kind::Empty);
}

// The covered area of open strokes matches the geometry of their caps.
TEST(StrokePath, CapsAddTheirArea) {
  struct Case {
    const char* why;
    LineCap cap;
    double area;
    Rect bounds;
  };
  // Two segments so that no shortcut applies: 20 x 2 plus the caps. Round
  // caps are polygons within 0.05 pixel of the circle (5 pieces each here).
  const Case cases[] = {
      {"butt", LineCap::Butt, 40, {0, 9, 20, 11}},
      {"square", LineCap::Square, 44, {-1, 9, 21, 11}},
      {"round", LineCap::Round, 40 + 5 * std::sin(kPi / 5), {-0.951f, 9, 20.951f, 11}},
  };
  for (const Case& c : cases) {
    const StrokeShape s = stroke(style_of(2, c.cap), polyline({{0, 10}, {10, 10}, {20, 10}}));
    const Covered cov = cover(s);
    EXPECT_NEAR(cov.area, c.area, 0.05) << c.why;
    EXPECT_NEAR(s.path->bounds.x0, c.bounds.x0, 1e-3) << c.why;
    EXPECT_NEAR(s.path->bounds.x1, c.bounds.x1, 1e-3) << c.why;
    EXPECT_NEAR(s.path->bounds.y0, c.bounds.y0, 1e-3) << c.why;
  }
}

// A right-angle corner: the miter fills the outer corner pixel, a bevel
// half of it, a round join the part inside the circle.
TEST(StrokePath, JoinsShapeTheOuterCorner) {
  struct Case {
    const char* why;
    LineJoin join;
    float miter_limit;
    uint8_t corner;  // pixel (10, -1), outside the corner at (10, 0)
  };
  const Case cases[] = {
      {"miter within the default limit (ratio 1.414)", LineJoin::Miter, 10, 255},
      {"miter past a limit of 1.4: bevelled", LineJoin::Miter, 1.4f, 128},
      {"bevel", LineJoin::Bevel, 10, 128},
      {"round: a quarter disc as a polygon (0.785 of the pixel less 0.035)", LineJoin::Round, 10, 191},
  };
  const Path corner = polyline({{0, 0}, {10, 0}, {10, 10}});
  for (const Case& c : cases) {
    StrokeStyle st = style_of(2, LineCap::Butt, c.join);
    st.miter_limit = c.miter_limit;
    const Covered cov = cover(stroke(st, corner));
    EXPECT_NEAR(cov.at(10, -1), c.corner, 1) << c.why;
    EXPECT_EQ(cov.at(9, -1), 255) << c.why;    // the straight parts are full
    EXPECT_EQ(cov.at(10, 0), 255) << c.why;
    EXPECT_EQ(cov.at(8, 1), 0) << c.why;       // inside the corner nothing
  }
}

TEST(StrokePath, SharpCornersGetATipOnlyWithinTheMiterLimit) {
  // A 10 degree corner at (20, 0): the miter ratio is 1/sin(5 degrees) = 11.47.
  const float a = 10 * kPi / 180;
  const Path sharp = polyline({{0, 0}, {20, 0}, {20 - 20 * std::cos(a), 20 * std::sin(a)}});
  struct Case {
    float miter_limit;
    float min_x1, max_x1;
  };
  const Case cases[] = {{10, 20, 20.2f}, {12, 20 + 11.4f, 20 + 11.5f}};
  for (const Case& c : cases) {
    StrokeStyle st = style_of(2);
    st.miter_limit = c.miter_limit;
    const StrokeShape s = stroke(st, sharp);
    ASSERT_EQ(s.kind, StrokeShape::Kind::Path);
    EXPECT_GE(s.path->bounds.x1, c.min_x1) << c.miter_limit;
    EXPECT_LE(s.path->bounds.x1, c.max_x1) << c.miter_limit;
  }
  // A path that reverses gets no tip at all (1 + cos = 0); a round join
  // gets its half circle.
  const Path back = polyline({{0, 0}, {10, 0}, {0, 0}});
  EXPECT_EQ(stroke(style_of(2), back).path->bounds.x1, 10);
  EXPECT_NEAR(stroke(style_of(2, LineCap::Butt, LineJoin::Round), back).path->bounds.x1, 11, 0.05);
}

TEST(StrokePath, ZeroLengthLineIsADotOnlyWithRoundCaps) {
  const Path p = polyline({{5, 5}, {5, 5}});
  const Covered round = cover(stroke(style_of(4, LineCap::Round), p));
  // A circle of diameter 4, as a 15-gon within 0.05 pixel of it.
  EXPECT_NEAR(round.area, 0.5 * 15 * 4 * std::sin(2 * kPi / 15), 0.02);
  EXPECT_EQ(round.at(5, 5), 255);
  EXPECT_EQ(stroke(style_of(4, LineCap::Butt), p).kind, StrokeShape::Kind::Empty);
  EXPECT_EQ(stroke(style_of(4, LineCap::Square), p).kind, StrokeShape::Kind::Empty);
}

TEST(StrokePath, ClosedSquareIsARingWithItsInsideUnpainted) {
  const Covered ring = cover(stroke(style_of(2), polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true)));
  EXPECT_NEAR(ring.area, 12 * 12 - 8 * 8, 0.05);
  EXPECT_EQ(ring.at(5, 5), 0);
  EXPECT_EQ(ring.at(0, 5), 255);
  EXPECT_EQ(ring.at(-1, -1), 255);  // mitred corners
}

TEST(StrokePath, NothingToStroke) {
  struct Case {
    const char* why;
    StrokeStyle style;
    Path path;
    Matrix m;
    Rect visible;
  };
  Path moves;
  moves.move_to(0, 0);
  moves.move_to(10, 10);
  const Path diagonal = polyline({{0, 0}, {10, 10}});
  const Case cases[] = {
      {"moves only", style_of(1), moves, Matrix::identity(), kView},
      {"singular matrix", style_of(1), diagonal, Matrix::scale(0, 1), kView},
      {"NaN matrix", style_of(1), diagonal, Matrix{std::numeric_limits<float>::quiet_NaN(), 0, 0, 1, 0, 0}, kView},
      {"nothing visible", style_of(1), diagonal, Matrix::identity(), Rect::zero()},
      {"infinite width", style_of(std::numeric_limits<float>::infinity()), diagonal, Matrix::scale(1e-30f, 1e-30f),
       kView},
  };
  for (const Case& c : cases) {
    Result<StrokeShape> r = stroke_path(c.style, c.path.segments(), c.m, c.visible);
    ASSERT_TRUE(r.ok()) << c.why;
    EXPECT_EQ(r->kind, StrokeShape::Kind::Empty) << c.why;
  }
}

TEST(StrokePath, NonFinitePointsAreSkipped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Path p;
  p.move_to(0, 10);
  p.line_to(nan, 3);
  p.curve_to(1, std::numeric_limits<float>::infinity(), 2, 2, 3, 3);
  p.line_to(10, 10);
  p.line_to(20, 10);
  const Covered c = cover(stroke(style_of(2), p));
  EXPECT_NEAR(c.area, 40, 0.05);
}

TEST(StrokePath, DashesCutTheStroke) {
  StrokeStyle st = style_of(2);
  st.dash = {3};
  // Two segments: no shortcut. Pieces 0-3, 6-9, 12-15, 18-20.
  const Covered c = cover(stroke(st, polyline({{0, 10}, {10, 10}, {20, 10}})));
  EXPECT_NEAR(c.area, 2 * (3 + 3 + 3 + 2), 0.05);
  EXPECT_EQ(c.at(1, 10), 255);
  EXPECT_EQ(c.at(4, 10), 0);

  st.dash = {0, 2};  // dots every 2 units with round caps, nothing with butt caps
  st.cap = LineCap::Round;
  // Five dots of radius 1, each a 10-gon.
  EXPECT_NEAR(cover(stroke(st, polyline({{0, 10}, {10, 10}}))).area, 5 * 5 * std::sin(2 * kPi / 10), 0.05);
  st.cap = LineCap::Butt;
  EXPECT_EQ(stroke(st, polyline({{0, 10}, {10, 10}})).kind, StrokeShape::Kind::Empty);

  st.dash = {2, -1};  // unusable: solid
  EXPECT_NEAR(cover(stroke(st, polyline({{0, 10}, {10, 10}, {20, 10}}))).area, 40, 0.05);
}

// A stroke past the document's edge bound fails whole; its dashes and
// polylines are bounded the same way, so memory stays small.
TEST(StrokePath, StrokePastTheEdgeBoundFailsWhole) {
  Limits limits;
  limits.count_limit = 2000;
  Path curves;
  curves.move_to(0, 0);
  for (int i = 0; i < 10; ++i) curves.curve_to(0, 1e5f, 1e5f, -1e5f, 1e5f, 0);
  const StrokeStyle solid = style_of(1);
  // Seen whole: curves out of view are not held at all.
  const Rect everything{-1e6f, -1e6f, 1e6f, 1e6f};
  Result<StrokeShape> r = stroke_path(solid, curves.segments(), Matrix::identity(), everything, limits);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), ErrorKind::LimitExceeded);

  StrokeStyle dashed = style_of(1);
  dashed.dash = {0.1f};
  const Path line = polyline({{0, 0}, {500, 500}});
  r = stroke_path(dashed, line.segments(), Matrix::identity(), kView, limits);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), ErrorKind::LimitExceeded);
  // The same dashes mostly out of view stay within the bound.
  r = stroke_path(dashed, line.segments(), Matrix::identity(), Rect{0, 0, 2, 2}, limits);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->kind, StrokeShape::Kind::Path);
}

// `count` lines zigzagging between x0 and x0 + 100, from y0 down to y1.
void zigzag(Path& p, int count, float x0, float y0, float y1) {
  for (int i = 1; i <= count; ++i) {
    p.line_to(x0 + static_cast<float>(i % 2) * 100, y0 + (y1 - y0) * static_cast<float>(i) / static_cast<float>(count));
  }
}

StrokeStyle heavy_style(bool dashed) {
  StrokeStyle s = style_of(20, LineCap::Round, LineJoin::Round);
  if (dashed) s.dash = {3, 1};
  return s;
}

// A million lines, all but two far right of the 200 x 100 view.
Path mostly_off_view() {
  Path p;
  p.move_to(10, 10);
  p.line_to(5000, 10);
  zigzag(p, 1'000'000, 5000, 10, 90);
  p.line_to(10, 90);
  return p;
}

TEST(StrokePath, LongStrokesEndAtTheStop) {
  Path on_view;
  on_view.move_to(10, 10);
  zigzag(on_view, 1'000'000, 10, 10, 90);
  StrokeStyle fine = style_of(20, LineCap::Round, LineJoin::Round);
  fine.dash = {0.01f, 0.01f};
  struct Case {
    const char* why;
    StrokeStyle style;
    Path path;
  };
  const Case cases[] = {
      {"a million round-joined lines", heavy_style(false), on_view},
      {"the same dashed", heavy_style(true), on_view},
      {"a fine dash along two lines", fine, polyline({{10, 10}, {190, 90}, {10, 90}})},
  };
  for (const Case& c : cases) {
    for (int at : {1, 3}) {
      int asked = 0;
      const std::function<bool()> stop = [&] { return ++asked >= at; };
      Result<StrokeShape> r = stroke_path(c.style, c.path.segments(), Matrix::identity(), Rect{0, 0, 200, 100},
                                          Limits::defaults(), stop);
      ASSERT_FALSE(r.ok()) << c.why << ", stop at " << at;
      EXPECT_EQ(r.error().message(), abort_error().message()) << c.why;
      EXPECT_EQ(asked, at) << c.why << ": asked again after it said stop";
    }
  }
}

// Lines wholly out of view are cut away before they are outlined or
// dashed: the heap follows what the view shows, not the path's length.
TEST(StrokePath, AStrokeMostlyOutOfViewHoldsWhatTheViewShows) {
  const Path path = mostly_off_view();
  for (bool dashed : {false, true}) {
    testing::reset_heap_peak();
    const int64_t before = testing::heap_live_bytes();
    Result<StrokeShape> r =
        stroke_path(heavy_style(dashed), path.segments(), Matrix::identity(), Rect{0, 0, 200, 100});
    const int64_t peak = testing::heap_peak_bytes() - before;
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    ASSERT_EQ(r->kind, StrokeShape::Kind::Path);
    // A million points in user space alone would take 8 MB.
    EXPECT_LT(peak, int64_t{1} << 20) << (dashed ? "dashed" : "solid") << ": peak heap " << peak;
  }
}

// Culling changes no pixel in view: a closed ring cut at both sides keeps
// its join where it starts, and a dash keeps its step across the stretch
// cut away.
TEST(StrokePath, CullingKeepsThePixelsInView) {
  const Rect view{0, 0, 60, 60};
  Path ring = polyline({{30, 30}, {2000, 30}, {2000, 50}, {-2000, 50}, {-2000, 10}, {30, 10}}, true);
  Path wander = polyline({{5, 20}, {5, 3000}, {50, 3000}, {50, 20}, {20, 40}});
  Path second_starts_far = polyline({{5, 20}, {55, 22}});
  second_starts_far.move_to(5, 3000);
  second_starts_far.line_to(50, 3000);
  second_starts_far.line_to(50, 20);
  second_starts_far.line_to(20, 40);
  // Curves reaching far out of view between points in it, and one from
  // far above to far below whose few lines each cross the whole view.
  Path loops;
  loops.move_to(10, 30);
  loops.curve_to(10, 9000, 50, -9000, 50, 30);
  loops.curve_to(60, 40, -3000, 45, 20, 50);
  Path through;
  through.move_to(30, -1e9f);
  through.curve_to(-10, -3.3e8f, 70, 3.3e8f, 30, 1e9f);
  StrokeStyle dashed = style_of(3, LineCap::Butt, LineJoin::Miter);
  dashed.dash = {7, 3};
  dashed.dash_phase = 2;
  struct Case {
    const char* why;
    StrokeStyle style;
    const Path& path;
  };
  const Case cases[] = {
      {"closed, mitred", style_of(6), ring},
      {"closed, round", style_of(6, LineCap::Round, LineJoin::Round), ring},
      {"closed, dashed", dashed, ring},
      {"open, dashed, leaving and coming back", dashed, wander},
      {"dashed, a second subpath starting far out", dashed, second_starts_far},
      {"open, square caps", style_of(4, LineCap::Square, LineJoin::Bevel), wander},
      {"curves leaving and coming back", style_of(3, LineCap::Round, LineJoin::Round), loops},
      {"curves leaving and coming back, dashed", dashed, loops},
      {"a curve through the view from a billion out", style_of(2), through},
  };
  const IRect area{0, 0, 60, 60};
  for (const Case& c : cases) {
    Result<StrokeShape> cut = stroke_path(c.style, c.path.segments(), Matrix::identity(), view);
    Result<StrokeShape> whole = stroke_path(c.style, c.path.segments(), Matrix::identity(), Rect{-1e5f, -1e5f, 1e5f, 1e5f});
    ASSERT_TRUE(cut.ok() && whole.ok()) << c.why;
    ASSERT_EQ(cut->kind, StrokeShape::Kind::Path) << c.why;
    const CoverageMask a = rasterize_mask_in(*cut->path, area).value();
    const CoverageMask b = rasterize_mask_in(*whole->path, area).value();
    int worst = 0;
    for (size_t i = 0; i < a.bytes.size(); ++i) worst = std::max(worst, std::abs(a.bytes[i] - b.bytes[i]));
    EXPECT_LE(worst, 1) << c.why;
  }
}

// Outlines whose device edges broke the list's rules: side edges joined
// past the view's rows, a view reaching past the square the coordinates
// are clamped to.
TEST(StrokePath, OutlinesCutToTheViewKeepTheListSound) {
  Path quad;
  quad.move_to(0, 0);
  quad.quad_to(3, -25, -25, -25);
  struct Case {
    const char* why;
    StrokeStyle style;
    Path path;
    Rect view;
    bool in_view;  // else its edges beside the view cancel: nothing is left
  };
  const Case cases[] = {
      {"a view past the clamp square", style_of(2), polyline({{0, -5e6f}, {50, 50}}), Rect{0, -1e10f, 100, 100}, true},
      {"beside the view, crossing its rows", style_of(1), polyline({{5, 0}, {0, 15}, {5, 5}}), Rect{10, 10, 20, 20},
       false},
      {"a round cap beside a thin view", style_of(6, LineCap::Round), quad, Rect{-25, -25, -24.75f, -24.75f}, true},
  };
  for (const Case& c : cases) {
    Result<StrokeShape> r = stroke_path(c.style, c.path.segments(), Matrix::identity(), c.view);
    ASSERT_TRUE(r.ok()) << c.why;
    ASSERT_EQ(r->kind, c.in_view ? StrokeShape::Kind::Path : StrokeShape::Kind::Empty) << c.why;
    if (c.in_view) {
      EXPECT_EQ(testing::broken_edge_rule(*r->path, true), "") << c.why;
    }
  }
}

}  // namespace
}  // namespace kx
