/*
 * Checks the rectangle and matrix arithmetic, mostly through tables that pair an input with its
 * exact expected result. Much of the weight lies on edge values: NaN, infinities, empty
 * rectangles, and numbers at the end of the float or 32-bit range. Points transform as x' = a*x +
 * c*y + e and y' = b*x + d*y + f, which is what the expected matrices and boxes follow from.
 */
#include "kx/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kx {
namespace {
namespace geometry_test {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(RectTest, EmptinessUsesStrictComparisons) {
  EXPECT_FALSE((Rect{0, 0, 1, 1}).is_empty());
  EXPECT_TRUE((Rect{0, 0, 0, 1}).is_empty());
  EXPECT_TRUE((Rect{2, 0, 1, 1}).is_empty());
  // A comparison with NaN is false, so a rectangle with a NaN edge cannot show that its low edge
  // lies below its high edge and counts as empty.
  EXPECT_TRUE((Rect{0, kNaN, 1, 1}).is_empty());
  EXPECT_FALSE(Rect::infinite().is_empty());
}

TEST(RectTest, RoundOut) {
  struct Case {
    const char* name;
    Rect in;
    IRect out;
  };
  // The 2^23 row uses values that a float still holds exactly, since floats just below 2^23 are
  // 0.5 apart. The zero-width row shows that emptiness is decided before rounding: the result is
  // all zeros, not {3, 0, 3, 5}.
  const Case cases[] = {
      {"floor low, ceil high", {0.2f, 0.7f, 10.1f, 10.0f}, {0, 0, 11, 10}},
      {"negative coordinates", {-1.5f, -0.2f, -0.5f, 3.0f}, {-2, -1, 0, 3}},
      {"whole negatives stay", {-3, -7, -1, -2}, {-3, -7, -1, -2}},
      {"halves near 2^23", {-8388607.5f, 0, 8388607.5f, 1}, {-8388608, 0, 8388608, 1}},
      {"clamped to 2^24", {-1e30f, 0, 1e30f, 1}, {-16777216, 0, 16777216, 1}},
      {"infinite clamps too", Rect::infinite(), {-16777216, -16777216, 16777216, 16777216}},
      {"zero width is empty", {3, 0, 3, 5}, {0, 0, 0, 0}},
      {"NaN is empty", {kNaN, 0, 1, 1}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.in.round_out(), c.out) << c.name;
}

TEST(IRectTest, SizesAreSixtyFourBit) {
  const IRect wide{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  // INT32_MAX - INT32_MIN is 2^32 - 1, which would overflow a 32-bit subtraction.
  EXPECT_EQ(wide.width(), 4294967295);
  EXPECT_EQ(wide.height(), 4294967295);
  // Reversed x edges give 0 rather than -4, and the height is still worked out on its own.
  EXPECT_EQ((IRect{5, 5, 1, 9}).width(), 0);
  EXPECT_EQ((IRect{5, 5, 1, 9}).height(), 4);
}

TEST(IRectTest, Intersect) {
  struct Case {
    const char* name;
    IRect a, b, out;
  };
  // Upper edges are exclusive, so rectangles meeting at x = 10 share nothing. An empty overlap
  // comes back as all zeros, not as {10, 0, 10, 10}.
  const Case cases[] = {
      {"overlap", {0, 0, 10, 10}, {5, -5, 20, 7}, {5, 0, 10, 7}},
      {"contained", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
      {"touching edge", {0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}},
      {"disjoint", {0, 0, 1, 1}, {5, 5, 6, 6}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(IRect::intersect(c.a, c.b), c.out) << c.name;
}

TEST(IRectTest, Unite) {
  struct Case {
    const char* name;
    IRect a, b, out;
  };
  // An empty rectangle adds nothing to the box, wherever it lies. The first operand is tested
  // first, so with two empty ones the second is returned as it stands, not reset to zeros.
  const Case cases[] = {
      {"both non-empty", {0, 0, 2, 2}, {5, -1, 6, 1}, {0, -1, 6, 2}},
      {"b empty gives a", {0, 0, 2, 2}, {9, 9, 1, 1}, {0, 0, 2, 2}},
      {"a empty gives b", {0, 0, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"a empty gives b even when b is empty", {0, 0, 0, 0}, {5, 5, 1, 1}, {5, 5, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(IRect::unite(c.a, c.b), c.out) << c.name;
}

TEST(MatrixTest, IdentityAndFiniteness) {
  EXPECT_TRUE(Matrix::identity().is_identity());
  // Negative zero equals zero as a number, so a bitwise comparison would fail here. The next line
  // shows that there is no tolerance either.
  EXPECT_TRUE((Matrix{1, -0.0f, 0, 1, -0.0f, 0}).is_identity());
  EXPECT_FALSE((Matrix{1, 0, 0, 1, 0, 1e-30f}).is_identity());
  EXPECT_TRUE((Matrix{1e30f, 0, 0, -1e30f, 5, 5}).is_finite());
  EXPECT_FALSE((Matrix{1, 0, 0, 1, kInf, 0}).is_finite());
  EXPECT_FALSE((Matrix{1, 0, 0, 1, 0, kNaN}).is_finite());
}

TEST(MatrixTest, ConcatAppliesFirstThenSecond) {
  const Matrix scale = Matrix::scale(2, 3);
  const Matrix move = Matrix::translate(10, 20);
  const Point p{1, 1};
  // Scale first: (2, 3) then moved to (12, 23).
  EXPECT_EQ(Matrix::concat(scale, move).transform_point(p), (Point{12, 23}));
  // Move first: (11, 21) then scaled to (22, 63).
  EXPECT_EQ(Matrix::concat(move, scale).transform_point(p), (Point{22, 63}));
  // Six different coefficients, so that any two being swapped would show.
  const Matrix m{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(Matrix::concat(m, Matrix::identity()), m);
  EXPECT_EQ(Matrix::concat(Matrix::identity(), m), m);
}

TEST(MatrixTest, Invert) {
  struct Case {
    const char* name;
    Matrix in;
    std::optional<Matrix> out;
  };
  // In the first row the inverse must also undo the move: -10 * 0.5 = -5 and -20 * 0.25 = -5. The
  // tiny matrix has determinant 1e-60, which is zero as a float but not as a double. At 1e-39 the
  // inverse would need 1e39, above the float maximum of about 3.4e38, so there is no result.
  const Case cases[] = {
      {"scale and move", {2, 0, 0, 4, 10, 20}, Matrix{0.5f, 0, 0, 0.25f, -5, -5}},
      {"rotation", {0, 1, -1, 0, 3, 4}, Matrix{0, -1, 1, 0, -4, 3}},
      {"singular", {1, 2, 2, 4, 0, 0}, std::nullopt},
      {"tiny but invertible in double", {1e-30f, 0, 0, 1e-30f, 0, 0}, Matrix{1e30f, 0, 0, 1e30f, 0, 0}},
      {"inverse beyond float range", {1e-39f, 0, 0, 1e-39f, 0, 0}, std::nullopt},
      {"large scale", {1e30f, 0, 0, 1e30f, 0, 0},
       Matrix{1e-30f, 0, 0, 1e-30f, 0, 0}},
      {"NaN coefficient", {kNaN, 0, 0, 1, 0, 0}, std::nullopt},
      {"infinite coefficient", {kInf, 0, 0, 1, 0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Matrix> got = c.in.invert();
    // Must be an ASSERT: if only one side held a value, the reads below would dereference an empty
    // optional.
    ASSERT_EQ(got.has_value(), c.out.has_value()) << c.name;
    if (!got) continue;
    EXPECT_FLOAT_EQ(got->a, c.out->a) << c.name;
    EXPECT_FLOAT_EQ(got->b, c.out->b) << c.name;
    EXPECT_FLOAT_EQ(got->c, c.out->c) << c.name;
    EXPECT_FLOAT_EQ(got->d, c.out->d) << c.name;
    EXPECT_FLOAT_EQ(got->e, c.out->e) << c.name;
    EXPECT_FLOAT_EQ(got->f, c.out->f) << c.name;
  }
}

TEST(MatrixTest, InverseUndoesTheMatrix) {
  // The determinant is 0.5 * 2 - 0.25 * -1.5 = 1.375, whose reciprocal is not exact in binary. The
  // round trip is therefore compared with a tolerance.
  const Matrix m{0.5f, 0.25f, -1.5f, 2, 100, -40};
  const std::optional<Matrix> inv = m.invert();
  ASSERT_TRUE(inv);
  const Point p = Matrix::concat(m, *inv).transform_point({7, -3});
  EXPECT_NEAR(p.x, 7, 1e-4);
  EXPECT_NEAR(p.y, -3, 1e-4);
}

TEST(MatrixTest, TransformRect) {
  struct Case {
    const char* name;
    Matrix m;
    Rect in, out;
  };
  // The 90-degree rotation maps (x, y) to (-y, x), so {0, 0, 2, 1} covers x from -1 to 0 and y
  // from 0 to 2. The mirror maps x to 10 - x, turning 1 and 3 into 9 and 7, and the edges must be
  // put back in order.
  const Case cases[] = {
      {"rotation by 90 degrees", {0, 1, -1, 0, 0, 0}, {0, 0, 2, 1}, {-1, 0, 0, 2}},
      {"mirror and move", {-1, 0, 0, 1, 10, 0}, {1, 2, 3, 4}, {7, 2, 9, 4}},
      {"infinite stays infinite", {2, 0, 0, 2, 5, 5}, Rect::infinite(), Rect::infinite()},
      {"infinite survives a zero scale", {0, 0, 0, 0, 0, 0}, Rect::infinite(), Rect::infinite()},
      {"empty becomes zero under identity", Matrix::identity(), {5, 5, 5, 9}, Rect::zero()},
      // 0 x -inf is NaN for two corners; the numbers of the others win.
      {"NaN corners are ignored", {0, 0, 0, 1, 3, 0}, {-kInf, 0, 5, 1}, {3, 0, 3, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.m.transform_rect(c.in), c.out) << c.name;
    // The form that takes the rectangle first must agree with the other on every row.
    EXPECT_EQ(Matrix::transform_rect_rev(c.in, c.m), c.out) << c.name;
  }
}

}  // namespace geometry_test
}  // namespace
}  // namespace kx
