// The DCT entry against djpeg on files made with cjpeg and jpegtran.
#include <gtest/gtest.h>

#include "jpeg_fixtures.h"
#include "kx/codecs/dct.h"
#include "kx/codecs/dct_scaled.h"

namespace kx {
namespace {

using jpeg_test::compare;
using jpeg_test::Image;
using jpeg_test::JpegDir;

// One generated picture and the tool options that turn it into a JPEG. In each case at least one
// side is not a multiple of 8, so partly filled blocks at the edges are covered too.
struct FileCase {
  const char* name;
  uint32_t width, height, components;
  std::vector<std::string> cjpeg;
  std::vector<std::string> jpegtran;  // applied afterwards when not empty
};

// Built once and used by all the tests below, so a new entry must hold for the exact comparison as
// well as for both tolerances. In the restart options, a number with B counts MCUs and a plain
// number counts MCU rows.
const std::vector<FileCase>& file_cases() {
  static const std::vector<FileCase> cases = {
      {"baseline_420", 203, 131, 3, {"-quality", "85", "-sample", "2x2"}, {}},
      {"baseline_422", 96, 57, 3, {"-quality", "90", "-sample", "2x1"}, {}},
      {"baseline_444", 61, 40, 3, {"-quality", "75", "-sample", "1x1"}, {}},
      {"baseline_440", 50, 77, 3, {"-quality", "80", "-sample", "1x2"}, {}},
      {"gray", 129, 65, 1, {"-quality", "80", "-grayscale"}, {}},
      {"restart", 140, 90, 3, {"-quality", "85", "-restart", "2B"}, {}},
      {"optimized", 77, 91, 3, {"-quality", "92", "-optimize"}, {}},
      {"progressive", 203, 131, 3, {"-quality", "85", "-progressive"}, {}},
      {"progressive_gray", 100, 100, 1, {"-grayscale", "-progressive"}, {}},
      {"progressive_restart", 150, 90, 3, {"-quality", "85"}, {"-progressive", "-restart", "3"}},
      {"baseline_from_progressive", 150, 90, 3, {"-quality", "85", "-progressive"}, {"-optimize"}},
  };
  return cases;
}

std::vector<uint8_t> make_file(JpegDir& dir, const FileCase& c) {
  const Image img = jpeg_test::make_picture(c.width, c.height, c.components, 7);
  std::vector<uint8_t> jpeg = dir.cjpeg(img, c.cjpeg, c.name);
  // jpegtran rearranges the stored coefficients without compressing the picture again. The suffix
  // gives this step a name different from that of the cjpeg step.
  if (!c.jpegtran.empty()) jpeg = dir.jpegtran(jpeg, c.jpegtran, std::string(c.name) + "_t");
  return jpeg;
}

// GoogleTest makes a new fixture object for each test, so each test has its own JpegDir. A skip in
// SetUp keeps the test body from running.
class DctFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!JpegDir::tools_present()) GTEST_SKIP() << "cjpeg, djpeg or jpegtran missing";
  }
  JpegDir dir;
};

TEST_F(DctFiles, FullSizeMatchesDjpeg) {
  for (const FileCase& c : file_cases()) {
    const std::vector<uint8_t> jpeg = make_file(dir, c);
    // The byte comparison below needs the same inverse transform on both sides, so the integer one
    // is asked for by name.
    const Image ref = dir.djpeg(jpeg, {"-dct", "int"}, c.name);
    Result<CodecRaster> r = decode_dct(jpeg, DctParams{});
    ASSERT_TRUE(r) << c.name << ": " << r.error().to_string();
    EXPECT_EQ(r->width, c.width) << c.name;
    EXPECT_EQ(r->height, c.height) << c.name;
    EXPECT_EQ(r->components, c.components) << c.name;
    // The first decoder is the library behind djpeg: the same bytes.
    EXPECT_EQ(r->pixels, ref.bytes) << c.name;
  }
}

TEST_F(DctFiles, OwnDecoderAtFullSizeIsCloseToDjpeg) {
  for (const FileCase& c : file_cases()) {
    const std::vector<uint8_t> jpeg = make_file(dir, c);
    const Image ref = dir.djpeg(jpeg, {"-dct", "float"}, c.name);
    DecodeBudget budget(Limits{});
    // The 8 asks for all 8 x 8 samples of a block, which is full size. The call bypasses
    // decode_dct, so this tests the own decoder even for files the library would handle.
    Result<DctPixels> own = decode_scans(8, jpeg, DctParams{}, budget);
    ASSERT_TRUE(own) << c.name << ": " << own.error().to_string();
    std::vector<uint8_t> bytes = own->bytes;
    // decode_scans leaves three-component samples in YCbCr, while djpeg writes RGB. Grey samples
    // need no conversion.
    if (c.components == 3) ycbcr_to_rgb(bytes);
    const auto d = compare(bytes, ref.bytes);
    // The differences mean something only for buffers of equal size, so a mismatch ends the test
    // here.
    ASSERT_TRUE(d.same_size) << c.name;
    // Float IDCT and bilinear upsampling against libjpeg's float IDCT and
    // triangle upsampling.
    EXPECT_LE(d.max, 2) << c.name;
    EXPECT_LE(d.mean, 0.25) << c.name;
  }
}

TEST_F(DctFiles, ReducedSizesAreCloseToDjpegScale) {
  for (const FileCase& c : file_cases()) {
    const std::vector<uint8_t> jpeg = make_file(dir, c);
    // The reduction is a power of two: 1, 2 and 3 stand for 1/2, 1/4 and 1/8.
    for (uint8_t reduction = 1; reduction <= 3; ++reduction) {
      const std::string scale = "1/" + std::to_string(1 << reduction);
      const Image ref = dir.djpeg(jpeg, {"-scale", scale}, c.name);
      DctParams params;
      params.reduction = reduction;
      Result<CodecRaster> r = decode_dct(jpeg, params);
      ASSERT_TRUE(r) << c.name << " " << scale << ": " << r.error().to_string();
      // The expected size is taken from djpeg and not computed here, so the rounding of odd sizes
      // is compared too: 203 x 131 at 1/8 is 26 x 17, rounded up.
      EXPECT_EQ(r->width, ref.width) << c.name << " " << scale;
      EXPECT_EQ(r->height, ref.height) << c.name << " " << scale;
      const auto d = compare(r->pixels, ref.bytes);
      ASSERT_TRUE(d.same_size) << c.name;
      // The reduced transforms differ (ours keeps the N x N lowest
      // frequencies, libjpeg scales its own way): close on average, a few
      // levels more at hard edges.
      EXPECT_LE(d.mean, 4.0) << c.name << " " << scale;
      EXPECT_LE(d.max, 24) << c.name << " " << scale;
    }
  }
}

}  // namespace
}  // namespace kx
