// jpeg_paint_blocks: blocks the cover misses decode exactly as before,
// covered pixels decode as the fill, in each coding (gray, YCbCr with and
// without subsampling, YCCK); a grid or fill that does not fit is refused.
#include "kx/writer/jpeg_blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kx/testing/jpeg_writer.h"
#include "kx/writer/jpeg_pixmap.h"
#include "jpeg_decoded.h"

namespace kx {
namespace jpeg_blocks_test {
namespace {

constexpr uint32_t kW = 96;
constexpr uint32_t kH = 64;
// Covered: x 13..52, y 9..40, no block edge on either side; the blocks of
// 16 pixels x 16..47, y 16..31 lie wholly inside.
bool in_cover(uint32_t x, uint32_t y) { return x >= 13 && x < 53 && y >= 9 && y < 41; }

std::vector<uint8_t> picture(int n) {
  std::vector<uint8_t> out;
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x)
      for (int c = 0; c < n; ++c) {
        const double v = 128 + 90 * std::sin(x * 0.2 + c) * std::cos(y * 0.15 - c) + ((x * 7 + y * 13 + c) % 11);
        out.push_back(static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)));
      }
  return out;
}

using jpeg_test::Decoded;

Decoded decode(const std::vector<uint8_t>& file) { return jpeg_test::decode(file, size_t{kW} * kH * 4); }

// Whether the file has an Adobe (APP14) segment before its scan.
bool has_adobe_segment(const std::vector<uint8_t>& file) {
  for (size_t at = 2; at + 4 <= file.size() && file[at] == 0xFF && file[at + 1] != 0xDA;
       at += 2 + (size_t{file[at + 2]} << 8 | file[at + 3])) {
    if (file[at + 1] == 0xEE) return true;
  }
  return false;
}

TEST(JpegBlocks, BlocksOutsideTheCoverDecodeAsBeforeAndTheCoverAsTheFill) {
  struct Case {
    const char* name;
    int components;
    bool full_chroma;
    std::vector<uint8_t> fill;
    int reach;  // pixels beyond a touched block that may change: chroma upsampling
  };
  const Case cases[] = {
      {"gray", 1, false, {20}, 0},
      {"YCbCr 4:2:0", 3, false, {255, 128, 0}, 1},
      {"YCbCr 4:4:4", 3, true, {0, 0, 0}, 0},
      {"YCCK", 4, false, {0, 0, 0, 255}, 1},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> samples = picture(c.components);
    const std::string made =
        testing::jpeg_of_samples(std::string_view(reinterpret_cast<const char*>(samples.data()), samples.size()), kW,
                                 kH, c.components, 80, c.full_chroma);
    const std::vector<uint8_t> file(made.begin(), made.end());
    std::vector<uint8_t> covered(size_t{kW} * kH);
    for (uint32_t y = 0; y < kH; ++y)
      for (uint32_t x = 0; x < kW; ++x) covered[size_t{y} * kW + x] = in_cover(x, y) ? 1 : 0;

    Result<std::vector<uint8_t>> painted = jpeg_paint_blocks(file, kW, kH, covered, c.fill);
    ASSERT_TRUE(painted.ok()) << c.name << ": " << painted.error().message();
    const Decoded before = decode(file);
    const Decoded after = decode(*painted);
    ASSERT_EQ(after.width, kW) << c.name;
    ASSERT_EQ(after.height, kH) << c.name;
    ASSERT_EQ(after.components, c.components) << c.name;
    // The blocks the cover touches: x 0..63, y 0..47 in blocks of 16 (8 or
    // 16 pixels of the picture), and as far again as upsampling reaches.
    const int reach = c.reach;
    int worst_outside = 0, worst_whole = 0;
    double inside_sum = 0;
    int inside_count = 0;
    for (uint32_t y = 0; y < kH; ++y) {
      for (uint32_t x = 0; x < kW; ++x) {
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        const bool touched = px < 64 + reach && py < 48 + reach;
        // In a block of 16 wholly covered, away from its neighbours' reach.
        const bool whole = px >= 16 + reach && px < 48 - reach && py >= 16 + reach && py < 32 - reach;
        for (int k = 0; k < c.components; ++k) {
          const size_t at = (size_t{y} * kW + x) * static_cast<size_t>(c.components) + static_cast<size_t>(k);
          const int to_fill = std::abs(after.pixels[at] - c.fill[static_cast<size_t>(k)]);
          if (in_cover(x, y)) {
            inside_sum += to_fill;
            ++inside_count;
            if (whole) worst_whole = std::max(worst_whole, to_fill);
          } else if (!touched) {
            worst_outside = std::max(worst_outside, std::abs(after.pixels[at] - before.pixels[at]));
          }
        }
      }
    }
    EXPECT_EQ(worst_outside, 0) << c.name;
    EXPECT_LE(worst_whole, 2) << c.name;
    // Blocks the cover cuts ring along the cut, a few levels on average.
    EXPECT_LE(inside_sum / inside_count, 4) << c.name;
    // The same tables and frame: about the same size.
    EXPECT_LT(painted->size(), file.size() * 5 / 4) << c.name;
  }
}

TEST(JpegBlocks, AGridOrFillThatDoesNotFitIsRefused) {
  const std::vector<uint8_t> samples = picture(3);
  const std::string made = testing::jpeg_of_samples(
      std::string_view(reinterpret_cast<const char*>(samples.data()), samples.size()), kW, kH, 3);
  const std::vector<uint8_t> file(made.begin(), made.end());
  const std::vector<uint8_t> covered(size_t{kW} * kH, 1);
  const std::vector<uint8_t> taller(size_t{kW} * (kH + 1), 1);
  const std::vector<uint8_t> black{0, 0, 0};
  struct Case {
    const char* why;
    uint32_t height;
    const std::vector<uint8_t>& cover;
    std::vector<uint8_t> fill;
    const char* message;
  };
  const Case cases[] = {
      {"another height", kH + 1, taller, black, "cover of 96x65 pixels or fill of 3 values does not fit the JPEG"},
      {"a gray fill", kH, covered, {0}, "cover of 96x64 pixels or fill of 1 values does not fit the JPEG"},
      {"a cover of the wrong size", kH, taller, black,
       "cover of 96x64 pixels or fill of 3 values does not fit the JPEG"},
  };
  for (const Case& c : cases) {
    Result<std::vector<uint8_t>> r = jpeg_paint_blocks(file, kW, c.height, c.cover, c.fill);
    ASSERT_FALSE(r.ok()) << c.why;
    EXPECT_EQ(r.error().message(), c.message) << c.why;
  }
  Result<std::vector<uint8_t>> broken =
      jpeg_paint_blocks(std::vector<uint8_t>(file.begin(), file.begin() + 20), kW, kH, covered, black);
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().kind(), ErrorKind::Codec);
}

TEST(JpegBlocks, ACmykPixmapIsWrittenAsFourComponentsAsGiven) {
  Result<Pixmap> p = Pixmap::create(kW, kH, ColorKind::cmyk(), false);
  ASSERT_TRUE(p.ok());
  for (size_t i = 0; i < p->data.size(); ++i) p->data[i] = static_cast<uint8_t>((i % 4) * 60 + 10);
  Result<std::vector<uint8_t>> file = encode_pixmap_jpeg(*p, 95);
  ASSERT_TRUE(file.ok()) << file.error().message();
  EXPECT_TRUE(has_adobe_segment(*file));
  const Decoded back = decode(*file);
  ASSERT_EQ(back.components, 4);
  for (size_t i = 0; i < back.pixels.size(); ++i) {
    ASSERT_NEAR(back.pixels[i], p->data[i], 2) << "sample " << i;
  }
}

}  // namespace
}  // namespace jpeg_blocks_test
}  // namespace kx
