// Matrices and transforms through the C interface: construction, the order
// of concatenation, inversion of singular and overflowing matrices, and the
// bounding boxes of mapped rectangles.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

// Checks the matrix and transform functions against tables of inputs and expected results, calling
// plain functions that share no state. A matrix {a, b, c, d, e, f} maps a point to (a*x + c*y + e,
// b*x + d*y + f), and the expected values follow from that. Results that must be exact are
// compared with same(), rounded ones with near() or EXPECT_NEAR. The tables also pin the edges:
// NULL arguments, NaN and infinity, matrices with no usable inverse and empty rectangles.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr KxMatrix kIdentity{1, 0, 0, 1, 0, 0};

// Exact comparison, field by field. -0 equals 0, so the sign of a zero in a rotated or inverted
// matrix does not matter, but a NaN in either matrix makes this false, even against itself.
bool same(const KxMatrix& x, const KxMatrix& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.e == y.e && x.f == y.f;
}
bool same(const KxRect& x, const KxRect& y) { return x.x0 == y.x0 && x.y0 == y.y0 && x.x1 == y.x1 && x.y1 == y.y1; }
// The tolerance is relative to the second argument, which should be the expected matrix, and never
// drops below 1e-6: an expected 0 allows 1e-6 and an expected 1e20 allows 1e14.
bool near(const KxMatrix& x, const KxMatrix& y) {
  auto close = [](float p, float q) { return std::fabs(p - q) <= 1e-6f * std::fmax(1.0f, std::fabs(q)); };
  return close(x.a, y.a) && close(x.b, y.b) && close(x.c, y.c) && close(x.d, y.d) && close(x.e, y.e) &&
         close(x.f, y.f);
}

}  // namespace

// Kept in the global namespace, beside the type it prints. GoogleTest's templates find it through
// the argument's namespace, and that lookup would not see it inside the unnamed one.
std::ostream& operator<<(std::ostream& os, const KxMatrix& m) {
  return os << "(" << m.a << ", " << m.b << ", " << m.c << ", " << m.d << ", " << m.e << ", " << m.f << ")";
}
std::ostream& operator<<(std::ostream& os, const KxRect& r) {
  return os << "(" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << ")";
}

namespace {

TEST(MatrixConstruction, SimpleMatrices) {
  EXPECT_TRUE(same(kx_matrix_identity(), kIdentity));
  EXPECT_TRUE(same(kx_matrix_translate(3, -4), KxMatrix{1, 0, 0, 1, 3, -4}));
  EXPECT_TRUE(same(kx_matrix_scale(2, 0.5f), KxMatrix{2, 0, 0, 0.5f, 0, 0}));
}

TEST(MatrixRotate, QuarterTurnsAreExactAndOtherAnglesAreSinglePrecision) {
  struct Case {
    float degrees;
    KxMatrix expected;
    bool exact;
  };
  // The sine and cosine of 45 degrees as a float.
  const float h = 0.70710677f;
  // Turns outside 0 to 360 must match their reduced angle: 450 - 360 = 90, -630 + 720 = 90 and 390
  // - 360 = 30. Quarter turns are marked exact because a cosine of pi/2 computed in floats comes
  // out near -4e-8 and not as 0, which same() would refuse.
  const Case cases[] = {
      {0, kIdentity, true},
      {-0.0f, kIdentity, true},
      {90, {0, 1, -1, 0, 0, 0}, true},
      {180, {-1, 0, 0, -1, 0, 0}, true},
      {270, {0, -1, 1, 0, 0, 0}, true},
      {-90, {0, -1, 1, 0, 0, 0}, true},  // reduced into 0..360 first
      {450, {0, 1, -1, 0, 0, 0}, true},
      {-630, {0, 1, -1, 0, 0, 0}, true},
      {360, kIdentity, true},
      {720, kIdentity, true},
      {-360, kIdentity, true},
      {45, {h, h, -h, h, 0, 0}, false},
      {-45, {h, -h, h, h, 0, 0}, false},
      {30, {0.8660254f, 0.5f, -0.5f, 0.8660254f, 0, 0}, false},
      {390, {0.8660254f, 0.5f, -0.5f, 0.8660254f, 0, 0}, false},
  };
  for (const Case& c : cases) {
    const KxMatrix m = kx_matrix_rotate(c.degrees);
    if (c.exact) {
      EXPECT_TRUE(same(m, c.expected)) << c.degrees << " gave " << m;
    } else {
      EXPECT_TRUE(near(m, c.expected)) << c.degrees << " gave " << m;
    }
  }
}

TEST(MatrixRotate, NonFiniteAnglesGiveNaN) {
  for (float degrees : {kNaN, kInf, -kInf}) {
    const KxMatrix m = kx_matrix_rotate(degrees);
    // NaN equals nothing, so the four coefficients need isnan. The translation does not depend on
    // the angle and stays 0.
    EXPECT_TRUE(std::isnan(m.a) && std::isnan(m.b) && std::isnan(m.c) && std::isnan(m.d)) << degrees;
    EXPECT_EQ(m.e, 0);
    EXPECT_EQ(m.f, 0);
  }
}

TEST(MatrixConcat, AppliesTheFirstThenTheSecond) {
  const KxMatrix translate = kx_matrix_translate(10, 0);
  const KxMatrix scale = kx_matrix_scale(2, 2);
  const KxMatrix rotate = kx_matrix_rotate(90);
  const KxMatrix general{1.5f, 0.25f, -0.75f, 2, 7, -3};
  // No symmetry and no zero entries, so swapped factors or mixed-up coefficients would show in the
  // result.
  struct Case {
    const KxMatrix* a;
    const KxMatrix* b;
    KxMatrix expected;
    const char* why;
  };
  // The two cases with translate and scale differ only in order: moving by 10 and then doubling
  // gives 20, doubling first leaves 10.
  const Case cases[] = {
      {nullptr, nullptr, kIdentity, "NULL is the identity on both sides"},
      {&general, nullptr, general, "NULL second"},
      {nullptr, &general, general, "NULL first"},
      {&translate, &scale, {2, 0, 0, 2, 20, 0}, "the translation is scaled too"},
      {&scale, &translate, {2, 0, 0, 2, 10, 0}, "the translation comes after the scale"},
      {&translate, &rotate, {0, 1, -1, 0, 0, 10}, "rotating a translated point"},
      {&rotate, &rotate, {-1, 0, 0, -1, 0, 0}, "two quarter turns make a half turn exactly"},
  };
  for (const Case& c : cases) {
    const KxMatrix m = kx_matrix_concat(c.a, c.b);
    EXPECT_TRUE(same(m, c.expected)) << c.why << ": " << m;
  }

  // Mapping by the product lands where mapping by a, then by b, does.
  const KxMatrix other{0.5f, -1, 2, 0.25f, -4, 9};
  // Worked for the point (1, 2): general gives (7, 1.25), and other turns that into (2, 2.3125),
  // which is also what the product gives directly. The tolerance is needed because the two ways
  // round at different steps.
  const KxMatrix product = kx_matrix_concat(&general, &other);
  for (KxPoint p : {KxPoint{0, 0}, KxPoint{1, 2}, KxPoint{-30, 12.5f}}) {
    const KxPoint direct = kx_transform_point(&product, p);
    const KxPoint stepwise = kx_transform_point(&other, kx_transform_point(&general, p));
    EXPECT_NEAR(direct.x, stepwise.x, 1e-4);
    EXPECT_NEAR(direct.y, stepwise.y, 1e-4);
  }
}

TEST(MatrixInvert, InversesAndTheIdentityForWhatCannotBeInverted) {
  struct Case {
    KxMatrix m;
    KxMatrix expected;
    const char* why;
  };
  // The identity stands for failure, with nothing else in the result to set it apart from a real
  // inverse. {1, 2, 2, 4} is singular as 1*4 - 2*2 = 0. 1 / 1e-39 is 1e39, above the largest float
  // of about 3.4e38; in the last case 1e20 fits as a coefficient, but the translation would be
  // 1e20 * 1e20 = 1e40.
  const Case cases[] = {
      {{2, 0, 0, 4, 0, 0}, {0.5f, 0, 0, 0.25f, 0, 0}, "scale"},
      {{1, 0, 0, 1, 3, 4}, {1, 0, 0, 1, -3, -4}, "translation"},
      {{0, 1, -1, 0, 0, 0}, {0, -1, 1, 0, 0, 0}, "a quarter turn undoes exactly"},
      {{1, 0, 0, -1, 50, 800}, {1, 0, 0, -1, -50, 800}, "page flip"},
      {{0, 0, 0, 0, 5, 5}, kIdentity, "all-zero linear part"},
      {{1, 2, 2, 4, 0, 0}, kIdentity, "singular: the rows are parallel"},
      {{kNaN, 0, 0, 1, 0, 0}, kIdentity, "NaN coefficient"},
      {{kInf, 0, 0, 1, 0, 0}, kIdentity, "infinite coefficient"},
      {{1e-39f, 0, 0, 1, 0, 0}, kIdentity, "the inverse's a overflows a float"},
      {{1e-20f, 0, 0, 1e-20f, 1e20f, 0}, kIdentity, "the inverse's translation overflows a float"},
  };
  for (const Case& c : cases) {
    const KxMatrix inv = kx_matrix_invert(&c.m);
    EXPECT_TRUE(same(inv, c.expected)) << c.why << ": " << inv;
  }
  EXPECT_TRUE(same(kx_matrix_invert(nullptr), kIdentity));

  // A general matrix times its inverse is the identity, within float precision.
  const KxMatrix m{1.5f, 0.25f, -0.75f, 2, 7, -3};
  const KxMatrix inv = kx_matrix_invert(&m);
  EXPECT_TRUE(near(kx_matrix_concat(&m, &inv), kIdentity)) << kx_matrix_concat(&m, &inv);
  // A tiny but invertible matrix keeps its inverse.
  const KxMatrix tiny{1e-20f, 0, 0, 1e-20f, 0, 0};
  EXPECT_TRUE(near(kx_matrix_invert(&tiny), KxMatrix{1e20f, 0, 0, 1e20f, 0, 0}));
}

TEST(TransformPoint, MapsAndTreatsNullAsIdentity) {
  const KxPoint p = kx_transform_point(nullptr, KxPoint{3, 4});
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 4);
  const KxMatrix m{1, 2, 3, 4, 5, 6};
  // Six different coefficients make each one visible: x is 1 + 3 + 5 = 9 and y is 2 + 4 + 6 = 12.
  const KxPoint q = kx_transform_point(&m, KxPoint{1, 1});
  EXPECT_EQ(q.x, 1 + 3 + 5);
  EXPECT_EQ(q.y, 2 + 4 + 6);
}

TEST(TransformRect, BoundingBoxOfTheMappedCorners) {
  const KxMatrix rotate90 = kx_matrix_rotate(90);
  const KxMatrix rotate180 = kx_matrix_rotate(180);
  const KxMatrix rotate45 = kx_matrix_rotate(45);
  const KxMatrix flip{1, 0, 0, -1, 0, 792};
  const KxMatrix squash = kx_matrix_scale(0, 1);
  const KxMatrix scale2 = kx_matrix_scale(2, 2);
  // Half the diagonal of a square with side 10, about 7.07, for the 45 degree case after the
  // table.
  const float s = 10 * 0.70710677f;
  struct Case {
    const KxMatrix* m;
    KxRect r;
    KxRect expected;
    const char* why;
  };
  // A quarter turn maps (x, y) to (-y, x), so a 10 by 20 rectangle covers x from -20 to 0 and y
  // from 0 to 10. Empty input gives all zeros whatever the matrix is. In the last case the two
  // corners at infinity give 0 * inf = NaN and only the corners (0, 0) and (0, 1) count, so a
  // result of zero width is kept as it is.
  const Case cases[] = {
      {nullptr, {1, 2, 3, 4}, {1, 2, 3, 4}, "NULL matrix"},
      {&rotate90, {0, 0, 10, 20}, {-20, 0, 0, 10}, "quarter turn"},
      {&rotate180, {0, 0, 10, 20}, {-10, -20, 0, 0}, "half turn"},
      {&flip, {0, 0, 612, 792}, {0, 0, 612, 792}, "y flip keeps the corners ordered"},
      {&scale2, {5, 5, 5, 9}, {0, 0, 0, 0}, "zero width is empty"},
      {&scale2, {5, 9, 6, 3}, {0, 0, 0, 0}, "reversed corners are empty"},
      {&scale2, {kNaN, 0, 1, 1}, {0, 0, 0, 0}, "a NaN corner is empty"},
      {&rotate45, {-kInf, -kInf, kInf, kInf}, {-kInf, -kInf, kInf, kInf}, "infinite stays infinite"},
      {&squash, {0, 0, kInf, 1}, {0, 0, 0, 1}, "0 * inf corners are NaN and skipped"},
  };
  for (const Case& c : cases) {
    const KxRect out = kx_transform_rect(c.m, &c.r);
    EXPECT_TRUE(same(out, c.expected)) << c.why << ": " << out;
  }
  const KxRect square{0, 0, 10, 10};
  // The corners land at (0, 0), (7.07, 7.07), (-7.07, 7.07) and (0, 14.14), so the box is wider
  // and taller than the square.
  const KxRect turned = kx_transform_rect(&rotate45, &square);
  EXPECT_NEAR(turned.x0, -s, 1e-4);
  EXPECT_NEAR(turned.y0, 0, 1e-4);
  EXPECT_NEAR(turned.x1, s, 1e-4);
  EXPECT_NEAR(turned.y1, 2 * s, 1e-4);
  // A missing rectangle gives zeros, whereas a missing matrix stands for the identity.
  EXPECT_TRUE(same(kx_transform_rect(&rotate90, nullptr), KxRect{0, 0, 0, 0}));
}

TEST(TransformQuad, MapsEachPointInPlaceAndNullGivesZeros) {
  const KxMatrix rotate90 = kx_matrix_rotate(90);
  // Order of a QuadPoints entry: the points are never sorted.
  const KxQuad q{{0, 10}, {5, 10}, {0, 0}, {5, 0}};
  const KxQuad out = kx_transform_quad(&rotate90, &q);
  // Each point goes from (x, y) to (-y, x) and stays in its slot: the first, (0, 10), becomes
  // (-10, 0).
  const KxPoint expected[4] = {{-10, 0}, {-10, 5}, {0, 0}, {0, 5}};
  const KxPoint got[4] = {out.p1, out.p2, out.p3, out.p4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(got[i].x, expected[i].x) << i;
    EXPECT_EQ(got[i].y, expected[i].y) << i;
  }
  // With no matrix the quad comes back as it was; p2 is looked at because both its coordinates are
  // nonzero.
  const KxQuad same_quad = kx_transform_quad(nullptr, &q);
  EXPECT_EQ(same_quad.p2.x, 5);
  EXPECT_EQ(same_quad.p2.y, 10);
  const KxQuad zero = kx_transform_quad(&rotate90, nullptr);
  for (KxPoint p : {zero.p1, zero.p2, zero.p3, zero.p4}) {
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
  }
}

}  // namespace
