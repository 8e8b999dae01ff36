// Sample kinds made by opj_compress: deep and signed components, an opacity
// channel named by a cdef box, sYCC data, and the component count limit.
#include <gtest/gtest.h>

#include "../../src/jpx/openjpeg_backend.h"
#include "../../src/jpx/second_backend.h"
#include "jpx_fixtures.h"
#include "kx/codecs/jpx.h"

namespace kx {
namespace {

using jpx_test::box;
using jpx_test::Bytes;

constexpr uint32_t kWidth = 64, kHeight = 40;

// Lossless data must come out exactly as its samples brought to 8 bits.
TEST(JpxSamplesTest, DeepAndSignedComponentsBecomeEightBits) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  struct Case {
    const char* name;
    int bits;
    bool is_signed;
  };
  const Case cases[] = {{"sixteen_bit", 16, false}, {"twelve_bit", 12, false}, {"signed_eight", 8, true},
                        {"signed_sixteen", 16, true}};
  jpx_test::JpxDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes raw, expected;
    for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
      const uint32_t range = 1u << c.bits;
      const uint32_t code = (i * 2654435761u) % range;  // the sample as stored: two's complement when signed
      if (c.bits > 8) raw.push_back(static_cast<uint8_t>(code >> 8));
      raw.push_back(static_cast<uint8_t>(code));
      // Signed samples are offset by half the range before scaling.
      const uint32_t offset = c.is_signed ? (code + range / 2) % range : code;
      expected.push_back(static_cast<uint8_t>(offset >> (c.bits - 8)));
    }
    const std::string format = std::to_string(kWidth) + "," + std::to_string(kHeight) + ",1," +
                               std::to_string(c.bits) + (c.is_signed ? ",s" : ",u");
    const Bytes file = dir.compress_raw(raw, format, {}, c.name);
    auto image = decode_jpx(file, {});
    ASSERT_TRUE(image) << image.error().to_string();
    EXPECT_EQ(image->pixels, expected);
    auto tiles = jpx::openjpeg_decode(file, {}, 0, true);
    ASSERT_TRUE(tiles) << tiles.error().to_string();
    EXPECT_EQ(tiles->pixels, expected) << "tile by tile";
  }
}

// Four components with the last one defined as opacity: with SMaskInData
// the opacity comes apart from the colour, by both back ends.
TEST(JpxSamplesTest, OpacityChannelOfACdefBox) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  jpx_test::JpxDir dir;
  const auto picture = jpx_test::make_picture(kWidth, kHeight, 4, 3);
  const Bytes cs = dir.compress(picture, {}, "rgba");
  // Channels 0-2 colour (type 0) for colours 1-3; channel 3 opacity (type 1) for the whole image.
  const Bytes cdef{0, 4, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 3, 0, 3, 0, 1, 0, 0};
  const Bytes file = jpx_test::jp2_file(cs, kWidth, kHeight, 4, 8, 16, {box("cdef", cdef)});
  Bytes rgb, opacity;
  for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
    rgb.insert(rgb.end(), picture.bytes.begin() + i * 4, picture.bytes.begin() + i * 4 + 3);
    opacity.push_back(picture.bytes[i * 4 + 3]);
  }
  JpxParams params;
  params.smask_in_data = true;
  for (bool second : {false, true}) {
    SCOPED_TRACE(second ? "second back end" : "OpenJPEG");
    auto image = second ? jpx::decode_jpx_second_with_retry(file, params) : decode_jpx(file, params);
    ASSERT_TRUE(image) << image.error().to_string();
    EXPECT_EQ(image->components, 3u);
    EXPECT_EQ(image->pixels, rgb);
    ASSERT_TRUE(image->alpha.has_value());
    EXPECT_EQ(*image->alpha, opacity);
  }
  auto plain = decode_jpx(file, {});
  ASSERT_TRUE(plain) << plain.error().to_string();
  EXPECT_EQ(plain->pixels, rgb) << "without SMaskInData the opacity is dropped";
  EXPECT_FALSE(plain->alpha.has_value());
}

// Data that says it is sYCC is turned into RGB as opj_decompress turns it.
TEST(JpxSamplesTest, SyccBecomesRgbAsOpjDecompressMakesIt) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  jpx_test::JpxDir dir;
  const auto picture = jpx_test::make_picture(kWidth, kHeight, 3, 9);
  const Bytes cs = dir.compress(picture, {"-mct", "0"}, "sycc");
  const Bytes file = jpx_test::jp2_file(cs, kWidth, kHeight, 3, 8, 18);
  auto image = decode_jpx(file, {});
  ASSERT_TRUE(image) << image.error().to_string();
  EXPECT_EQ(image->colour, ColorKind::rgb());
  const Bytes reference = dir.decompress(file, 0, "sycc", "jp2");
  const Bytes planar = jpx_test::to_planar(image->pixels, 3);
  ASSERT_EQ(planar.size(), reference.size());
  size_t far = 0;
  for (size_t i = 0; i < planar.size(); ++i) far += std::abs(planar[i] - reference[i]) > 1;
  EXPECT_EQ(far, 0u);
  EXPECT_NE(planar, jpx_test::to_planar(picture.bytes, 3)) << "the samples were converted";
}

TEST(JpxSamplesTest, MoreThanSixtyFourComponentsAreRefused) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  jpx_test::JpxDir dir;
  for (uint32_t count : {64u, 65u}) {
    SCOPED_TRACE(count);
    Bytes raw(size_t{32} * 32 * count);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 7);
    const Bytes file = dir.compress_raw(raw, "32,32," + std::to_string(count) + ",8,u", {"-n", "3"}, "many");
    for (bool tiled : {false, true}) {
      auto image = jpx::openjpeg_decode(file, {}, 0, tiled);
      if (count == 64) {
        EXPECT_TRUE(image) << image.error().to_string();
      } else {
        ASSERT_FALSE(image);
        EXPECT_EQ(image.error().to_string(), "codec error: JPX: unsupported component count 65");
      }
    }
  }
}

}  // namespace
}  // namespace kx
