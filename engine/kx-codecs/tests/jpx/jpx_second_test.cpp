// The second back end (libavcodec) against the first on opj_compress
// fixtures, and its own refusals.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../../src/jpx/second_backend.h"
#include "jpx_fixtures.h"

namespace kx::jpx {
namespace {

using jpx_test::JpxDir;

TEST(JpxSecondTest, AgreesWithOpenJpegWithinAFewLevels) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  struct Case {
    const char* name;
    uint32_t components;
    std::vector<std::string> options;
    const char* ext;
    uint8_t reduction;
  };
  const Case cases[] = {
      {"gray", 1, {}, "j2k", 0},
      {"rgb_lossy_tiled", 3, {"-r", "20", "-t", "32,32"}, "j2k", 0},
      {"rgb_half", 3, {}, "j2k", 1},
      {"rgb_jp2", 3, {"-r", "10"}, "jp2", 0},
  };
  JpxDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With 32 x 32 tiles a 90 x 70 picture splits into 3 x 3, the last column 26 wide and the last
    // row 6 high, so the tiled case also covers tiles cut by the image edge.
    const auto file = dir.compress(jpx_test::make_picture(90, 70, c.components, 4), c.options, c.name, c.ext);
    JpxParams params;
    params.reduction = c.reduction;
    auto first = decode_jpx(file, params);
    auto second = decode_jpx_second_with_retry(file, params);
    ASSERT_TRUE(first) << first.error().to_string();
    ASSERT_TRUE(second) << second.error().to_string();
    // Sizes are compared before any pixel: at reduction 1 both must give 45 x 35.
    ASSERT_EQ(second->width, first->width);
    ASSERT_EQ(second->height, first->height);
    EXPECT_EQ(second->components, first->components);
    // Must stop the test on a mismatch, since the loop below indexes both buffers by the first
    // one's size.
    ASSERT_EQ(second->pixels.size(), first->pixels.size());
    int worst = 0;
    for (size_t i = 0; i < first->pixels.size(); ++i) {
      worst = std::max(worst, std::abs(int(first->pixels[i]) - int(second->pixels[i])));
    }
    // The bound holds for the largest single difference, not an average, so one stray sample fails
    // the case.
    EXPECT_LE(worst, 3);
  }
}

// libavcodec reads a fourth component as opacity: three colour channels and
// the fourth as the opacity bytes when asked for.
TEST(JpxSecondTest, FourthComponentIsOpacity) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  JpxDir dir;
  const auto file = dir.compress(jpx_test::make_picture(90, 70, 4, 4), {}, "four");
  // Decoded without SMaskInData, the first image keeps all four components interleaved and serves
  // as reference for colour and opacity alike.
  auto first = decode_jpx(file, {});
  JpxParams params;
  params.smask_in_data = true;
  auto second = decode_jpx_second_with_retry(file, params);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->colour, ColorKind::rgb());
  ASSERT_TRUE(second->alpha);
  ASSERT_EQ(second->pixels.size(), size_t{90} * 70 * 3);
  int worst = 0;
  for (size_t i = 0; i < size_t{90} * 70; ++i) {
    for (size_t c = 0; c < 3; ++c) {
      // The strides differ: pixel 1 has its colours at bytes 4 to 6 of the first image but 3 to 5
      // of the second, and its opacity at byte 7 against alpha[1].
      worst = std::max(worst, std::abs(int(first->pixels[i * 4 + c]) - int(second->pixels[i * 3 + c])));
    }
    worst = std::max(worst, std::abs(int(first->pixels[i * 4 + 3]) - int((*second->alpha)[i])));
  }
  EXPECT_LE(worst, 3);
}

TEST(JpxSecondTest, Refusals) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  JpxDir dir;
  const auto file = dir.compress(jpx_test::make_picture(90, 70, 1, 4), {}, "gray");
  JpxParams params;
  params.declared_size = std::pair{10u, 10u};
  auto clamped = decode_jpx_second_with_retry(file, params);
  ASSERT_FALSE(clamped);
  EXPECT_EQ(clamped.error().message(), "JPX: codestream canvas larger than the declared image size");
  // Clears the declared size, leaving the pixel limit as the reason to refuse: 90 x 70 is 6,300
  // pixels against 100.
  params = {};
  params.limits.pixel_limit = 100;
  auto over = decode_jpx_second_with_retry(file, params);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().kind(), ErrorKind::LimitExceeded);
  // For one component SOC and SIZ take 45 bytes, so 60 keep the image size but end before any tile
  // data.
  std::vector<uint8_t> cut(file.begin(), file.begin() + 60);
  EXPECT_FALSE(decode_jpx_second_with_retry(cut, {}));
}

}  // namespace
}  // namespace kx::jpx
