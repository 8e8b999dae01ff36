// Components to pixels: the 8-bit conversion of every precision and
// signedness, resampling through the canvas grid, colour and opacity.
#include "../../src/jpx/jpx_planes.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::jpx {
namespace {

ComponentPlane plane(const std::vector<int32_t>& samples, uint64_t width, uint32_t precision = 8,
                     bool is_signed = false) {
  ComponentPlane p;
  p.samples = samples.data();
  p.width = width;
  p.height = samples.size() / width;
  p.sample_count = samples.size();
  p.precision = precision;
  p.is_signed = is_signed;
  return p;
}

TEST(JpxPlanesTest, EightBit) {
  struct Case {
    uint32_t precision;
    bool is_signed;
    int32_t value;
    uint8_t expected;
  };
  const Case cases[] = {
      {16, false, 0xFFFF, 255}, {16, false, 0x00FF, 0},     {8, true, -128, 0},        {8, true, 127, 255},
      {12, false, 4095, 255},   {12, false, 2048, 128},     {1, false, 0, 0},          {1, false, 1, 255},
      {2, false, 2, 170},       {4, false, 7, 119},         {8, false, 300, 255},      {8, false, -5, 0},
      // At precision 31 the signed offset 2^30 must not overflow.
      {31, true, 0x3FFFFFFF, 255}, {31, true, -0x40000000, 0}, {31, false, 0x7FFFFFFF, 255},
  };
  for (const Case& c : cases) {
    ComponentPlane p;
    p.precision = c.precision;
    p.is_signed = c.is_signed;
    EXPECT_EQ(eight_bit(p, c.value), c.expected) << c.precision << " " << c.value;
  }
}

TEST(JpxPlanesTest, ResamplingThroughTheCanvasGrid) {
  // A 5x5 reference at origin 0 and a 3x3 chroma plane subsampled by 2:
  // output pixel (4, 4) takes chroma sample (2, 2).
  std::vector<int32_t> luma(25, 0), chroma(9);
  for (int i = 0; i < 9; ++i) chroma[i] = i * 10;
  ComponentPlane y = plane(luma, 5), c = plane(chroma, 3);
  c.dx = c.dy = 2;
  const ComponentPlane* planes[] = {&y, &c};
  std::vector<uint8_t> row(10);
  write_output_row(row.data(), row.size(), 4, planes, y);
  EXPECT_EQ((std::vector<uint8_t>{0, 60, 0, 60, 0, 70, 0, 70, 0, 80}), row);

  // An odd origin: the reference starts at canvas column 1, the chroma
  // plane at its own column 1 (canvas column 2). Output column 0 falls
  // before the chroma plane's first sample and takes it, not the last one.
  y.x0 = 1;
  c.x0 = 1;
  write_output_row(row.data(), row.size(), 0, planes, y);
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 10, 0, 10}), row);
}

TEST(JpxPlanesTest, ColourAndOpacity) {
  const std::vector<int32_t> a{10, 20}, b{30, 40}, c{50, 60}, d{255, 0};
  struct Case {
    std::vector<ComponentPlane> planes;
    JpxColourSpace space;
    bool smask;
    ColorKind colour;
    bool stated;
    bool alpha;
  };
  ComponentPlane alpha_plane = plane(d, 2);
  alpha_plane.alpha = true;
  ComponentPlane alpha_a = plane(a, 2);
  alpha_a.alpha = true;
  const Case cases[] = {
      {{plane(a, 2), plane(b, 2), plane(c, 2)}, JpxColourSpace::Unknown, false, ColorKind::rgb(), false, false},
      {{plane(a, 2), plane(b, 2), plane(c, 2)}, JpxColourSpace::Srgb, false, ColorKind::rgb(), true, false},
      {{plane(a, 2), plane(b, 2), plane(c, 2), alpha_plane}, JpxColourSpace::Srgb, true, ColorKind::rgb(), true, true},
      {{plane(a, 2), plane(b, 2), plane(c, 2), alpha_plane}, JpxColourSpace::Srgb, false, ColorKind::rgb(), true,
       false},
      {{plane(a, 2), plane(b, 2), plane(c, 2), plane(d, 2)}, JpxColourSpace::Cmyk, false, ColorKind::cmyk(), true,
       false},
      {{plane(a, 2), plane(d, 2)}, JpxColourSpace::Unspecified, false, ColorKind::other(2), false, false},
      {{alpha_a}, JpxColourSpace::Gray, true, ColorKind::gray(), true, false},
  };
  for (const Case& k : cases) {
    JpxParams params;
    params.smask_in_data = k.smask;
    auto image = assemble_planes(k.planes, k.space, 0, params);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->colour, k.colour);
    EXPECT_EQ(image->colour_stated, k.stated);
    EXPECT_EQ(image->alpha.has_value(), k.alpha);
    if (k.alpha) {
      EXPECT_EQ(*image->alpha, (std::vector<uint8_t>{255, 0}));
    }
  }
  // sYCC: neutral chroma keeps the luma.
  const std::vector<int32_t> luma{100, 200}, neutral{128, 128};
  const std::vector<ComponentPlane> ycc{plane(luma, 2), plane(neutral, 2), plane(neutral, 2)};
  auto image = assemble_planes(ycc, JpxColourSpace::Sycc, 0, {});
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels, (std::vector<uint8_t>{100, 100, 100, 200, 200, 200}));
  EXPECT_TRUE(image->colour_stated);
}

}  // namespace
}  // namespace kx::jpx
