/*
 * Checks blending at three levels: the per-channel formulas on floats, the colour functions that
 * work on luminosity and hue, and whole pixels of 8-bit premultiplied RGBA with coverage. The
 * float tests aim at the points where a formula changes branch, while the pixel tests compare
 * every mode with precomputed bytes and then try zero coverage, zero alpha and neutral colours.
 */
#include "kx/render/blend_mode.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kx {
namespace {

using Pixel = std::array<uint8_t, 4>;

// Red goes in the lowest byte and alpha in the highest. The colours must already be multiplied by
// alpha.
constexpr uint32_t pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return r | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
}

// The backdrop is taken by value, so blend_pixel writes to a copy and one backdrop can serve many
// calls.
Pixel blended(BlendMode mode, Pixel dst, uint32_t src, uint8_t coverage) {
  blend_pixel(mode, dst.data(), src, coverage);
  return dst;
}

TEST(BlendChannelTest, FormulasAtTheirBranchPoints) {
  // Every comparison with NaN is false, so these cases hold the operand order of the darken and
  // lighten comparisons in place: turned round, NaN could come out instead of the backdrop.
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* why;
    BlendMode mode;
    float cb, cs, out;
  };
  // Soft light at cb 0.25 and cs 1 uses ((16 * 0.25 - 12) * 0.25 + 4) * 0.25 = 0.5, which the
  // square root also gives there, so the two branches meet. At cb 0.64 the root gives 0.8. Burn of
  // 0.75 by 0.5 is 1 - 0.25 / 0.5 = 0.5.
  const Case cases[] = {
      {"multiply", BlendMode::Multiply, 0.5f, 0.5f, 0.25f},
      {"screen", BlendMode::Screen, 0.5f, 0.5f, 0.75f},
      {"overlay, dark backdrop", BlendMode::Overlay, 0.25f, 0.5f, 0.25f},
      {"overlay, light backdrop", BlendMode::Overlay, 0.75f, 0.5f, 0.75f},
      {"darken", BlendMode::Darken, 0.3f, 0.6f, 0.3f},
      {"darken, NaN source keeps backdrop", BlendMode::Darken, 0.3f, kNaN, 0.3f},
      {"lighten", BlendMode::Lighten, 0.3f, 0.6f, 0.6f},
      {"lighten, NaN source keeps backdrop", BlendMode::Lighten, 0.3f, kNaN, 0.3f},
      {"dodge of black is black even at cs 1", BlendMode::ColorDodge, 0.0f, 1.0f, 0.0f},
      {"dodge at cs 1", BlendMode::ColorDodge, 0.2f, 1.0f, 1.0f},
      {"dodge", BlendMode::ColorDodge, 0.25f, 0.5f, 0.5f},
      {"burn of white is white even at cs 0", BlendMode::ColorBurn, 1.0f, 0.0f, 1.0f},
      {"burn at cs 0", BlendMode::ColorBurn, 0.5f, 0.0f, 0.0f},
      {"burn", BlendMode::ColorBurn, 0.75f, 0.5f, 0.5f},
      {"hard light, dark source", BlendMode::HardLight, 0.5f, 0.25f, 0.25f},
      {"hard light, light source", BlendMode::HardLight, 0.5f, 0.75f, 0.75f},
      {"soft light at cs 0.5 takes the lower formula", BlendMode::SoftLight, 0.3f, 0.5f, 0.3f},
      {"soft light, lower formula", BlendMode::SoftLight, 0.5f, 0.25f, 0.375f},
      {"soft light, polynomial at cb 0.25", BlendMode::SoftLight, 0.25f, 1.0f, 0.5f},
      {"soft light, root above cb 0.25", BlendMode::SoftLight, 0.64f, 1.0f, 0.8f},
      {"difference", BlendMode::Difference, 0.25f, 0.75f, 0.5f},
      {"exclusion", BlendMode::Exclusion, 0.5f, 0.5f, 0.5f},
      {"normal gives the source", BlendMode::Normal, 0.1f, 0.7f, 0.7f},
      {"non-separable gives the source", BlendMode::Hue, 0.1f, 0.7f, 0.7f},
      {"unknown code gives the source", BlendMode{40}, 0.1f, 0.7f, 0.7f},
  };
  for (const Case& c : cases) EXPECT_NEAR(blend_channel(c.mode, c.cb, c.cs), c.out, 1e-6f) << c.why;
}

TEST(SetLumTest, ClipColorKeepsLuminosityInRange) {
  // Luminosity of a red backdrop under a source of luminosity 0.9: adding
  // 0.6 pushes red above 1, so ClipColor pulls it back keeping 0.9.
  const BlendColour out = blend_rgb(BlendMode::Luminosity, {1, 0, 0}, {0.9f, 0.9f, 0.9f});
  // Red has luminosity 0.3, so the shift gives (1.6, 0.6, 0.6). Shrinking the distances from 0.9
  // by 0.1 / 0.7 brings red to 1 and the others to about 0.857, with the luminosity still 0.9.
  EXPECT_NEAR(0.3f * out[0] + 0.59f * out[1] + 0.11f * out[2], 0.9f, 1e-5f);
  for (float v : out) {
    EXPECT_LE(v, 1.0f + 1e-6f);
    EXPECT_GE(v, 0.0f);
  }
  // Below zero: (0, 1, 1) darkened to luminosity 0.1.
  const BlendColour dark = set_lum({0, 1, 1}, 0.1f);
  // The colour starts at luminosity 0.7, so the shift of -0.6 gives (-0.6, 0.4, 0.4). Scaling
  // about 0.1 by 0.1 / 0.7 lifts red to 0 and leaves the others near 0.143.
  EXPECT_NEAR(0.3f * dark[0] + 0.59f * dark[1] + 0.11f * dark[2], 0.1f, 1e-5f);
  EXPECT_NEAR(dark[0], 0.0f, 1e-6f);
}

TEST(BlendRgbTest, HueOfGraySourceIsGrayWithBackdropLuminosity) {
  const BlendColour out = blend_rgb(BlendMode::Hue, {0.8f, 0.2f, 0.4f}, {0.5f, 0.5f, 0.5f});
  // A gray source has no spread between its channels, so it has no hue to take the backdrop's
  // saturation. What remains is gray at the backdrop's luminosity, 0.24 + 0.118 + 0.044 = 0.402.
  const float l = 0.3f * 0.8f + 0.59f * 0.2f + 0.11f * 0.4f;
  for (float v : out) EXPECT_NEAR(v, l, 1e-6f);
}

// Every mode over an opaque backdrop (204, 102, 51) with the opaque source
// (51, 153, 230), at full and at half coverage. The expected bytes come from
// the ISO 32000 formulas evaluated in double precision.
TEST(BlendPixelTest, EveryModeAgainstItsFormula) {
  struct Case {
    BlendMode mode;
    std::array<int, 3> full, half;
  };
  // For Multiply the red channel is 204 * 51 / 255 = 40.8, stored as 41. At coverage 128 the
  // result goes 128 / 255 of the way from 204 to 40.8, about 122.
  const Case cases[] = {
      {BlendMode::Normal, {51, 153, 230}, {127, 128, 141}},
      {BlendMode::Multiply, {41, 61, 46}, {122, 82, 48}},
      {BlendMode::Screen, {214, 194, 235}, {209, 148, 143}},
      {BlendMode::Overlay, {173, 122, 92}, {189, 112, 72}},
      {BlendMode::Darken, {51, 102, 51}, {127, 102, 51}},
      {BlendMode::Lighten, {204, 153, 230}, {204, 128, 141}},
      {BlendMode::ColorDodge, {255, 255, 255}, {230, 179, 153}},
      {BlendMode::ColorBurn, {0, 0, 29}, {102, 51, 40}},
      {BlendMode::HardLight, {82, 133, 215}, {143, 117, 133}},
      {BlendMode::SoftLight, {180, 114, 102}, {192, 108, 77}},
      {BlendMode::Difference, {153, 51, 179}, {178, 76, 115}},
      {BlendMode::Exclusion, {173, 133, 189}, {189, 117, 120}},
      {BlendMode::Hue, {59, 146, 212}, {131, 124, 132}},
      {BlendMode::Saturation, {217, 98, 38}, {211, 100, 45}},
      {BlendMode::Color, {47, 149, 226}, {125, 126, 139}},
      {BlendMode::Luminosity, {208, 106, 55}, {206, 104, 53}},
  };
  const Pixel backdrop{204, 102, 51, 255};
  const uint32_t source = pack(51, 153, 230, 255);
  for (const Case& c : cases) {
    const Pixel full = blended(c.mode, backdrop, source, 255);
    const Pixel half = blended(c.mode, backdrop, source, 128);
    for (int k = 0; k < 3; ++k) {
      // Float against double: a rounding step apart at most.
      EXPECT_LE(std::abs(full[k] - c.full[k]), 1) << int(c.mode) << " channel " << k;
      EXPECT_LE(std::abs(half[k] - c.half[k]), 1) << int(c.mode) << " channel " << k;
    }
    // An opaque backdrop must stay opaque at partial coverage too, and here no rounding step is
    // allowed.
    EXPECT_EQ(full[3], 255);
    EXPECT_EQ(half[3], 255);
  }
}

TEST(BlendPixelTest, EdgeCasesInEveryMode) {
  // The backdrop is translucent on purpose: dividing by its alpha and multiplying back could shift
  // a byte, which the exact comparisons below would show.
  const Pixel backdrop{30, 60, 90, 200};
  // Codes 0 to 15 are the named modes; 16 takes an unknown code through the same checks.
  for (int m = 0; m <= 16; ++m) {
    const BlendMode mode{static_cast<uint8_t>(m)};
    EXPECT_EQ(blended(mode, backdrop, pack(10, 20, 30, 255), 0), backdrop) << "coverage 0, mode " << m;
    EXPECT_EQ(blended(mode, backdrop, pack(0, 0, 0, 0), 255), backdrop) << "source alpha 0, mode " << m;
    // Over a transparent pixel the source arrives scaled by its alpha.
    EXPECT_EQ(blended(mode, Pixel{0, 0, 0, 0}, pack(100, 50, 200, 255), 128), (Pixel{50, 25, 100, 128}))
        << "transparent backdrop, mode " << m;
  }
  // An opaque source at full coverage replaces even a translucent backdrop, alpha included.
  EXPECT_EQ(blended(BlendMode::Normal, backdrop, pack(1, 2, 3, 255), 255), (Pixel{1, 2, 3, 255}));
  // White is neutral for Multiply and black for Screen, so the source must come through byte for
  // byte, while Difference of equal colours cancels to black with alpha kept.
  EXPECT_EQ(blended(BlendMode::Multiply, Pixel{255, 255, 255, 255}, pack(10, 100, 200, 255), 255),
            (Pixel{10, 100, 200, 255}));
  EXPECT_EQ(blended(BlendMode::Screen, Pixel{0, 0, 0, 255}, pack(10, 100, 200, 255), 255), (Pixel{10, 100, 200, 255}));
  EXPECT_EQ(blended(BlendMode::Difference, Pixel{77, 88, 99, 255}, pack(77, 88, 99, 255), 255), (Pixel{0, 0, 0, 255}));
  // Code 16 and above are Normal.
  EXPECT_EQ(blended(BlendMode{16}, backdrop, pack(60, 40, 20, 128), 200),
            blended(BlendMode::Normal, backdrop, pack(60, 40, 20, 128), 200));
}

}  // namespace
}  // namespace kx
