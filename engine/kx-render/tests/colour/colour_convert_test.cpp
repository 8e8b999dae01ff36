#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kx/render/colour_convert.h"

namespace kx {
namespace {

struct Rgb8 {
  int r, g, b;
  bool operator==(const Rgb8&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb8& c) { return os << c.r << "," << c.g << "," << c.b; }

Rgb8 entry(int c, int m, int y, int k) {
  const uint8_t* p = cmyk_lattice + (size_t(c) * 4913 + m * 289 + y * 17 + k) * 3;
  return {p[0], p[1], p[2]};
}
Rgb8 unpack(uint32_t v) { return {int(v & 255), int(v >> 8 & 255), int(v >> 16 & 255)}; }

// The fixed entries of the lattice, and the black ramp.
struct Anchor {
  int c, m, y, k;
  Rgb8 rgb;
};
const Anchor kAnchors[] = {
    {0, 0, 0, 0, {255, 255, 255}},  {16, 0, 0, 0, {0, 159, 228}},  {0, 16, 0, 0, {230, 0, 126}},
    {0, 0, 16, 0, {255, 237, 0}},   {0, 0, 0, 16, {35, 35, 34}},   {16, 16, 0, 0, {51, 44, 132}},
    {16, 0, 16, 0, {0, 151, 67}},   {0, 16, 16, 0, {228, 18, 27}}, {16, 16, 16, 0, {54, 53, 52}},
    {16, 16, 16, 16, {1, 0, 4}},    {8, 0, 0, 0, {128, 206, 241}}, {0, 0, 0, 8, {160, 160, 160}},
    {8, 8, 8, 8, {97, 82, 78}},     {0, 0, 0, 2, {232, 232, 232}}, {0, 0, 0, 4, {209, 209, 209}},
    {0, 0, 0, 6, {185, 185, 185}},  {0, 0, 0, 10, {134, 134, 133}}, {0, 0, 0, 12, {106, 106, 106}},
    {0, 0, 0, 14, {75, 75, 74}},
};

TEST(CmykLattice, AnchorsAreExact) {
  for (const Anchor& a : kAnchors) {
    EXPECT_EQ(entry(a.c, a.m, a.y, a.k), a.rgb) << a.c << " " << a.m << " " << a.y << " " << a.k;
    // The float path lands on the lattice point with nothing mixed in.
    const Rgb f = cmyk_to_rgb(a.c / 16.0f, a.m / 16.0f, a.y / 16.0f, a.k / 16.0f);
    EXPECT_NEAR(f.r * 255, a.rgb.r, 1e-3);
    EXPECT_NEAR(f.g * 255, a.rgb.g, 1e-3);
    EXPECT_NEAR(f.b * 255, a.rgb.b, 1e-3);
  }
}

TEST(CmykConversion, EdgeCases) {
  EXPECT_EQ(cmyk_to_rgb(0, 0, 0, 0), (Rgb{1, 1, 1}));
  EXPECT_EQ(cmyk_to_rgb(0, 0, 0, 1), (Rgb{35 / 255.0f, 35 / 255.0f, 34 / 255.0f}));
  EXPECT_EQ(cmyk_to_rgb(1, 1, 1, 1), (Rgb{1 / 255.0f, 0, 4 / 255.0f}));
  EXPECT_EQ(cmyk_to_rgb(NAN, -3, INFINITY, 0), (Rgb{1, 1, 1}));
  EXPECT_EQ(cmyk_to_rgb(2, 0, 0, 0), cmyk_to_rgb(1, 0, 0, 0));
  // K = 128: x = 2048, level 8 with fraction 8 of 255 toward level 9.
  EXPECT_EQ(unpack(cmyk8_to_rgb8(128u << 24)), (Rgb8{160, 160, 160}));
  EXPECT_EQ(unpack(cmyk8_to_rgb8(0)), (Rgb8{255, 255, 255}));
  EXPECT_EQ(unpack(cmyk8_to_rgb8(0xFFFFFFFF)), (Rgb8{1, 0, 4}));
  EXPECT_EQ(unpack(cmyk8_to_rgb8(0xFF)), (Rgb8{0, 159, 228}));
}

// The simplex interpolation worked by hand: C = 0.5 + 1/32 (level 8,
// fraction 0.5), K = 1/64 (level 0, fraction 0.25); C's larger fraction
// comes first, so the vertices are (8,0,0,0), (9,0,0,0), (9,0,0,1).
TEST(CmykConversion, SimplexInterpolation) {
  const Rgb got = cmyk_to_rgb(0.5f + 1 / 32.0f, 0, 0, 1 / 64.0f);
  const Rgb8 p0 = entry(8, 0, 0, 0), p1 = entry(9, 0, 0, 0), p2 = entry(9, 0, 0, 1);
  EXPECT_NEAR(got.r * 255, 0.5 * p0.r + 0.25 * p1.r + 0.25 * p2.r, 1e-3);
  EXPECT_NEAR(got.g * 255, 0.5 * p0.g + 0.25 * p1.g + 0.25 * p2.g, 1e-3);
  EXPECT_NEAR(got.b * 255, 0.5 * p0.b + 0.25 * p1.b + 0.25 * p2.b, 1e-3);
}

// The integer path agrees with the float path within one step.
TEST(CmykConversion, IntegerPathFollowsFloatPath) {
  std::mt19937 rng(17);
  for (int i = 0; i < 20000; ++i) {
    const uint32_t v = rng();
    const Rgb f = cmyk_to_rgb((v & 255) / 255.0f, (v >> 8 & 255) / 255.0f, (v >> 16 & 255) / 255.0f, (v >> 24) / 255.0f);
    const Rgb8 want = unpack(pack_rgb8(f)), got = unpack(cmyk8_to_rgb8(v));
    ASSERT_LE(std::abs(want.r - got.r), 1) << std::hex << v;
    ASSERT_LE(std::abs(want.g - got.g), 1) << std::hex << v;
    ASSERT_LE(std::abs(want.b - got.b), 1) << std::hex << v;
  }
}

TEST(SrgbEncode, CurveAndPacking) {
  EXPECT_EQ(srgb_encode(NAN), 0);
  EXPECT_EQ(srgb_encode(-1), 0);
  EXPECT_EQ(srgb_encode(2), srgb_encode(1));
  EXPECT_NEAR(srgb_encode(1), 1, 1e-6);
  EXPECT_FLOAT_EQ(srgb_encode(0.002f), 12.92f * 0.002f);
  EXPECT_NEAR(srgb_encode(0.18f), 0.4614f, 1e-4);  // mid gray
  EXPECT_EQ(pack_rgb8(1.5f, -0.2f, NAN), 255u);
  EXPECT_EQ(pack_rgb8(0.5f, 1, 0.002f), 128u | 255u << 8 | 1u << 16);
}

// sRGB's own primaries and D65 white written as CalRGB come back as sRGB;
// the expected values come from a double-precision evaluation of the
// Bradford-adapted chain.
TEST(CalRgb, SrgbPrimariesMapToSrgb) {
  const CalRgbTransform t({0.9505f, 1, 1.089f}, {2.2f, 2.2f, 2.2f},
                          {0.4124f, 0.2126f, 0.0193f, 0.3576f, 0.7152f, 0.1192f, 0.1805f, 0.0722f, 0.9505f});
  struct Case {
    float a, b, c;
    Rgb want;
  } cases[] = {
      {1, 0, 0, {1, 0, 0}},
      {0, 1, 0, {0.0003f, 1, 0}},
      {0, 0, 1, {0.0012f, 0.0001f, 0.9998f}},
      {0.5f, 0.5f, 0.5f, {0.5039f, 0.5039f, 0.5038f}},
      {0.2f, 0.6f, 0.9f, {0.1866f, 0.6056f, 0.9027f}},
  };
  for (const Case& c : cases) {
    const Rgb got = t.to_rgb(c.a, c.b, c.c);
    EXPECT_NEAR(got.r, c.want.r, 2e-4) << c.a << " " << c.b << " " << c.c;
    EXPECT_NEAR(got.g, c.want.g, 2e-4) << c.a << " " << c.b << " " << c.c;
    EXPECT_NEAR(got.b, c.want.b, 2e-4) << c.a << " " << c.b << " " << c.c;
    // The 8-bit table path is within one step of the float path.
    const Rgb8 table = unpack(t.to_rgb8(uint8_t(c.a * 255 + 0.5f), uint8_t(c.b * 255 + 0.5f), uint8_t(c.c * 255 + 0.5f)));
    const Rgb8 precise = unpack(pack_rgb8(t.to_rgb(std::round(c.a * 255) / 255, std::round(c.b * 255) / 255,
                                                   std::round(c.c * 255) / 255)));
    EXPECT_LE(std::abs(table.r - precise.r), 1);
    EXPECT_LE(std::abs(table.g - precise.g), 1);
    EXPECT_LE(std::abs(table.b - precise.b), 1);
  }
}

TEST(CalRgb, DefaultsAndValidation) {
  // Default matrix, D50 white, gamma 1: white maps to white.
  const CalRgbTransform d50({0.9642f, 1, 0.8249f}, {1, 1, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  const Rgb white = d50.to_rgb(1, 1, 1);
  EXPECT_NEAR(white.r, 1, 0.001);
  EXPECT_NEAR(white.g, 1, 0.001);
  EXPECT_NEAR(white.b, 1, 0.001);
  // Unusable values fall back: gammas to 1, white point to D50, matrix to identity.
  const CalRgbTransform bad({NAN, -1, 1}, {0, 100, NAN}, {1, 0, 0, 0, INFINITY, 0, 0, 0, 1});
  EXPECT_EQ(bad.gamma(), (std::array<float, 3>{1, 1, 1}));
  EXPECT_EQ(bad.matrix(), d50.matrix());
  EXPECT_EQ(bad.gamma_table(0)[51], 0.2f);
  const CalRgbTransform two({0.9642f, 1, 0.8249f}, {2, 1, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_FLOAT_EQ(two.gamma_table(0)[51], 0.04f);
  EXPECT_EQ(two.encode_table()[0], 0);
  EXPECT_EQ(two.encode_table()[4095], 255);
}

}  // namespace
}  // namespace kx
