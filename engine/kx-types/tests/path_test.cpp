/*
 * Checks path building, copying, transformation, bounds and rectangle recognition. The tests build
 * paths through the drawing calls, then compare the stored segments with values from the PathSeg
 * factories, so they lean on PathSeg equality. Bounds and AsRect run tables of named cases, and
 * the name is printed when a case fails.
 */
#include "kx/path.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

namespace kx {
namespace {
namespace path_test {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(PathTest, SegmentLayoutMatchesTheCInterface) {
  // Checked at compile time, so a changed layout stops the build. With the points starting at byte
  // 4, 24 bytes remain: three x, y pairs of 4-byte floats, as many as a curve_to needs.
  static_assert(sizeof(PathSeg) == 28);
  static_assert(offsetof(PathSeg, pts) == 4);
  static_assert(static_cast<uint32_t>(PathSegKind::Close) == 4);
}

TEST(PathTest, AddRectDrawsFiveSegments) {
  Path p;
  // A negative width is drawn as given, not normalised: x runs from 1 to 1 - 3 = -2, while y runs
  // from 2 to 2 + 4 = 6.
  p.add_rect(1, 2, -3, 4);
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[0], PathSeg::move_to(1, 2));
  EXPECT_EQ(p[1], PathSeg::line_to(-2, 2));
  EXPECT_EQ(p[2], PathSeg::line_to(-2, 6));
  EXPECT_EQ(p[3], PathSeg::line_to(1, 6));
  EXPECT_EQ(p[4], PathSeg::close());
}

TEST(PathTest, TransformMovesEveryUsedPoint) {
  Path p;
  p.move_to(1, 1);
  p.quad_to(2, 0, 3, 1);
  p.curve_to(4, 4, 5, 5, 6, 6);
  p.close();
  // Maps x to 2x + 10 and y to -y, so (3, 1) becomes (16, -1).
  const Matrix m{2, 0, 0, -1, 10, 0};
  const Path t = p.transformed(m);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0], PathSeg::move_to(12, -1));
  EXPECT_EQ(t[1], PathSeg::quad_to(14, 0, 16, -1));
  EXPECT_EQ(t[2], PathSeg::curve_to(18, -4, 20, -5, 22, -6));
  EXPECT_EQ(t[3], PathSeg::close());
  EXPECT_EQ(p[0], PathSeg::move_to(1, 1)) << "the source path is unchanged";
}

TEST(PathTest, ExtendTransformedWithItself) {
  Path p;
  p.move_to(1, 2);
  p.line_to(3, 4);
  // Source and destination are one object. The call must append just the two segments present at
  // the start, and must still read them correctly if the storage grows.
  p.extend_transformed(p, Matrix::translate(10, 0));
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[2], PathSeg::move_to(11, 2));
  EXPECT_EQ(p[3], PathSeg::line_to(13, 4));
}

TEST(PathTest, CopiesAreDeep) {
  Path a;
  a.move_to(0, 0);
  Path b = a;
  b.line_to(1, 1);
  EXPECT_EQ(a.size(), 1u);
  EXPECT_EQ(b.size(), 2u);
}

TEST(PathTest, Bounds) {
  struct Case {
    const char* name;
    Path path;
    Rect out;
  };
  Path curve;
  curve.move_to(0, 0);
  // The bounds take in the control points (10, 10) and (-5, 3), although the curve itself does not
  // reach them.
  curve.curve_to(10, 10, -5, 3, 1, 1);
  Path only_close;
  only_close.close();
  Path nan_later;
  nan_later.move_to(1, 2);
  // NaN is dropped per coordinate, not per point: the y of 5 still counts here, as does the x of
  // -1 below.
  nan_later.line_to(kNaN, 5);
  nan_later.line_to(-1, kNaN);
  Path nan_first;
  nan_first.move_to(kNaN, 2);
  nan_first.line_to(4, 3);
  const Case cases[] = {
      {"control points count", curve, {-5, 0, 10, 10}},
      {"no points", Path(), Rect::zero()},
      {"close only", only_close, Rect::zero()},
      {"later NaN ignored", nan_later, {-1, 2, 1, 5}},
      {"NaN first replaced by a number", nan_first, {4, 2, 4, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.path.bounds(), c.out) << c.name;
}

// MoveTo (0, 0), LineTo (0, 5), (3, 5), (3, 0): a vertical edge first.
Path rect_path() {
  Path p;
  p.move_to(0, 0);
  p.line_to(0, 5);
  p.line_to(3, 5);
  p.line_to(3, 0);
  return p;
}

TEST(PathTest, AsRect) {
  struct Case {
    const char* name;
    Path path;
    std::optional<Rect> out;
  };
  Path closed = rect_path();
  closed.close();
  // Six segments are still accepted when the sixth is a MoveTo after the Close; the seventh added
  // below makes the path fail.
  Path closed_then_move = closed;
  closed_then_move.move_to(9, 9);
  Path seven = closed_then_move;
  seven.line_to(1, 1);
  Path with_curve;
  with_curve.move_to(0, 0);
  with_curve.line_to(0, 5);
  // The curve lands on the right corner with its control points there too, so the segment kind
  // alone must refuse it.
  with_curve.curve_to(3, 5, 3, 5, 3, 5);
  with_curve.line_to(3, 0);
  Path horizontal_first;
  horizontal_first.add_rect(4, 3, -2, -1);
  Path slanted;
  slanted.move_to(0, 0);
  slanted.line_to(1, 5);
  slanted.line_to(3, 5);
  slanted.line_to(3, 0);
  Path with_nan;
  with_nan.move_to(0, 0);
  with_nan.line_to(0, kNaN);
  with_nan.line_to(3, kNaN);
  with_nan.line_to(3, 0);
  Path close_in_wrong_place = rect_path();
  // Returns to the start point, yet a fifth segment counts only if it is a Close.
  close_in_wrong_place.line_to(0, 0);
  const Case cases[] = {
      {"four segments", rect_path(), Rect{0, 0, 3, 5}},
      {"closed", closed, Rect{0, 0, 3, 5}},
      {"closed then MoveTo", closed_then_move, Rect{0, 0, 3, 5}},
      {"horizontal edge first, drawn backwards", horizontal_first, Rect{2, 2, 4, 3}},
      {"seven segments", seven, std::nullopt},
      {"a CurveTo instead of a LineTo", with_curve, std::nullopt},
      {"slanted edge", slanted, std::nullopt},
      {"NaN coordinate", with_nan, std::nullopt},
      {"fifth segment not Close", close_in_wrong_place, std::nullopt},
      {"empty path", Path(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.path.as_rect(), c.out) << c.name;
}

}  // namespace path_test
}  // namespace
}  // namespace kx
