// Whole decodes of codestreams and JP2 files made by opj_compress, against
// opj_decompress at the same reduction.
#include <gtest/gtest.h>

#include <algorithm>

#include "jpx_fixtures.h"
#include "kx/codecs/jpx.h"

namespace kx {
namespace {

using jpx_test::JpxDir;

TEST(JpxDecodeTest, AgreesWithOpjDecompress) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress/opj_decompress missing";
  struct Case {
    const char* name;
    uint32_t width, height, components;
    std::vector<std::string> options;
    const char* ext;
    const char* sampling;
    uint8_t reduction;
    ColorKind colour;
  };
  const Case cases[] = {
      {"gray_lossless", 67, 45, 1, {}, "j2k", "", 0, ColorKind::gray()},
      {"gray_lossless_half", 67, 45, 1, {}, "j2k", "", 1, ColorKind::gray()},
      {"rgb_lossy_tiled", 130, 97, 3, {"-r", "20", "-t", "32,32"}, "j2k", "", 0, ColorKind::rgb()},
      {"rgb_lossy_tiled_quarter", 130, 97, 3, {"-r", "20", "-t", "32,32"}, "j2k", "", 2, ColorKind::rgb()},
      {"rgb_jp2", 80, 60, 3, {}, "jp2", "", 0, ColorKind::rgb()},
      {"four_components", 50, 40, 4, {"-r", "10"}, "j2k", "", 0, ColorKind::cmyk()},
  };
  JpxDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto picture = jpx_test::make_picture(c.width, c.height, c.components, 7);
    const auto file = dir.compress(picture, c.options, c.name, c.ext, c.sampling);
    const auto reference = dir.decompress(file, c.reduction, c.name, c.ext);
    JpxParams params;
    params.reduction = c.reduction;
    auto image = decode_jpx(file, params);
    ASSERT_TRUE(image) << image.error().to_string();
    EXPECT_EQ(image->width, (c.width + (1u << c.reduction) - 1) >> c.reduction);
    EXPECT_EQ(image->height, (c.height + (1u << c.reduction) - 1) >> c.reduction);
    EXPECT_EQ(image->colour, c.colour);
    EXPECT_EQ(image->components, c.components);
    const auto planar = jpx_test::to_planar(image->pixels, c.components);
    ASSERT_EQ(planar.size(), reference.size());
    size_t differing = 0;
    for (size_t i = 0; i < planar.size(); ++i) differing += planar[i] != reference[i];
    EXPECT_EQ(differing, 0u) << "first at " << (std::mismatch(planar.begin(), planar.end(), reference.begin()).first - planar.begin());
  }
}

// opj_decompress turns three components with subsampled chroma into RGB as
// if they were sYCC whatever the file says; the engine follows the file.
// Lossless 4:2:0 data is therefore checked against the source: every pixel
// takes the chroma sample of the top-left pixel of its 2x2 block.
TEST(JpxDecodeTest, SubsampledChromaIsResampledToTheFirstComponent) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  JpxDir dir;
  // opj_compress's raw reader takes whole 2x2 blocks only: even sizes.
  for (uint32_t size : {64u, 46u}) {
    SCOPED_TRACE(size);
    const auto picture = jpx_test::make_picture(size, size - 16, 3, 11);
    const auto file = dir.compress(picture, {"-n", "3"}, "chroma_420", "j2k", "1x1:2x2:2x2");
    auto image = decode_jpx(file, {});
    ASSERT_TRUE(image) << image.error().to_string();
    ASSERT_EQ(image->width, picture.width);
    ASSERT_EQ(image->height, picture.height);
    EXPECT_EQ(image->colour, ColorKind::rgb());
    EXPECT_FALSE(image->colour_stated);
    size_t differing = 0;
    for (uint32_t y = 0; y < picture.height; ++y) {
      for (uint32_t x = 0; x < picture.width; ++x) {
        for (uint32_t c = 0; c < 3; ++c) {
          const uint32_t sx = c == 0 ? x : x & ~1u, sy = c == 0 ? y : y & ~1u;
          differing += image->pixels[(size_t{y} * picture.width + x) * 3 + c] !=
                       picture.bytes[(size_t{sy} * picture.width + sx) * 3 + c];
        }
      }
    }
    EXPECT_EQ(differing, 0u);
  }
}

// A bare codestream of 800x800 in an image declared 200x200. Writing the
// declared size into SIZ, as one might to clamp the canvas, changes the
// tile, sub-band and code-block geometry the packets were coded for: the
// result is not even the top-left corner of the image. The entry decodes
// the whole image at the reduction that brings it within four times the
// declared area instead.
TEST(JpxDecodeTest, CanvasFarLargerThanDeclaredIsReducedNotPatched) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  JpxDir dir;
  const auto picture = jpx_test::make_picture(800, 800, 1, 5);
  const auto file = dir.compress(picture, {}, "large");

  std::vector<uint8_t> patched = file;
  for (size_t at : {8u, 12u}) {
    patched[at] = 0, patched[at + 1] = 0, patched[at + 2] = 200 >> 8, patched[at + 3] = 200 & 0xFF;
  }
  auto cut = decode_jpx(patched, {});
  if (cut) {
    ASSERT_EQ(cut->width, 200u);
    size_t differing = 0;
    for (uint32_t y = 0; y < 200; ++y) {
      for (uint32_t x = 0; x < 200; ++x) differing += cut->pixels[y * 200 + x] != picture.bytes[y * 800 + x];
    }
    EXPECT_GT(differing, 200u * 200 / 2) << "the patched canvas decodes as the image's corner";
  }

  JpxParams params;
  params.declared_size = std::pair{200u, 200u};
  auto image = decode_jpx(file, params);
  ASSERT_TRUE(image) << image.error().to_string();
  EXPECT_EQ(image->width, 400u) << "reduced once: 400x400 is four times the declared area";
  EXPECT_EQ(image->pixels, dir.decompress(file, 1, "large"));
  params.declared_size = std::pair{100u, 100u};
  image = decode_jpx(file, params);
  ASSERT_TRUE(image) << image.error().to_string();
  EXPECT_EQ(image->width, 200u);
  EXPECT_EQ(image->pixels, dir.decompress(file, 2, "large"));
}

}  // namespace
}  // namespace kx
