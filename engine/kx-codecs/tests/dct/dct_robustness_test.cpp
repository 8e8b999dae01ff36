// Truncated data, the parallel split, the decode budget, the stop flag and
// Adobe four-component files.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <atomic>
#include <cstdio>

#include "../../src/scaled/scan_plan.h"
#include "jpeg_fixtures.h"
#include "libjpeg_io.h"
#include "kx/codecs/dct.h"
#include "kx/codecs/dct_scaled.h"

namespace kx {
namespace {

using jpeg_test::compare;
using jpeg_test::Image;
using jpeg_test::JpegDir;

class DctRobustness : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!JpegDir::tools_present()) GTEST_SKIP() << "cjpeg, djpeg or jpegtran missing";
  }
  JpegDir dir;
};

// Rows [from, to) of two images of the same size.
jpeg_test::Diff compare_rows(const CodecRaster& a, const CodecRaster& b, uint32_t from, uint32_t to) {
  const size_t stride = size_t{a.width} * a.components;
  return compare(std::vector<uint8_t>(a.pixels.begin() + static_cast<long>(from * stride),
                                      a.pixels.begin() + static_cast<long>(to * stride)),
                 std::vector<uint8_t>(b.pixels.begin() + static_cast<long>(from * stride),
                                      b.pixels.begin() + static_cast<long>(to * stride)));
}

TEST_F(DctRobustness, TruncatedFilesKeepTheRowsBeforeTheEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    uint8_t reduction;
  };
  const Case cases[] = {
      {"baseline", {"-quality", "90"}, 0},
      {"baseline_half", {"-quality", "90"}, 1},
      {"baseline_eighth", {"-quality", "90"}, 3},
      {"restart", {"-quality", "90", "-restart", "1"}, 0},
  };
  const Image img = jpeg_test::make_picture(160, 160, 3, 3);
  for (const Case& c : cases) {
    const std::vector<uint8_t> jpeg = dir.cjpeg(img, c.options, c.name);
    DctParams params;
    params.reduction = c.reduction;
    Result<CodecRaster> whole = decode_dct(jpeg, params);
    ASSERT_TRUE(whole) << c.name;
    if (c.reduction == 0) {
      // A truncated file is decoded by the own decoder (the library stops
      // at the end of the data): compare with its decode of the whole file.
      DecodeBudget budget(Limits{});
      Result<DctPixels> own = decode_scans(8, jpeg, params, budget);
      ASSERT_TRUE(own);
      ycbcr_to_rgb(own->bytes);
      whole->pixels = own->bytes;
    }
    const std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
    Result<CodecRaster> part = decode_dct(cut, params);
    ASSERT_TRUE(part) << c.name << ": " << part.error().to_string();
    ASSERT_EQ(part->width, whole->width) << c.name;
    ASSERT_EQ(part->height, whole->height) << c.name;
    // The first quarter of the rows lies well before the cut; the last rows
    // after it are mid-grey.
    EXPECT_EQ(compare_rows(*part, *whole, 0, whole->height / 4).max, 0) << c.name;
    const uint32_t h = whole->height;
    for (size_t i = (h - std::max<uint32_t>(h / 8, 1)) * size_t{whole->width} * 3; i < part->pixels.size(); ++i) {
      ASSERT_EQ(part->pixels[i], 128) << c.name << " byte " << i;
    }
  }
}

// A progressive file cut inside its scans: the library stops at the cut,
// and the own decoder gives what the scans before it hold, as the library
// reads them when told to go on: the unit the data ends in finished with
// zero bits, nothing later, the missing scans adding nothing.
TEST_F(DctRobustness, TruncatedProgressiveFilesKeepTheScansBeforeTheEnd) {
  const Image img = jpeg_test::make_picture(160, 120, 3, 5);
  const std::vector<uint8_t> jpeg = dir.cjpeg(img, {"-quality", "90", "-sample", "1x1", "-progressive"}, "progressive");
  for (const size_t percent : {15, 40, 75}) {
    SCOPED_TRACE(percent);
    const std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() * percent / 100));
    Result<CodecRaster> part = decode_dct(cut, DctParams{});
    ASSERT_TRUE(part) << part.error().to_string();
    const jpeg_test::LibjpegImage ref = jpeg_test::read_jpeg(cut, 1, true);
    ASSERT_EQ(part->width, ref.width);
    ASSERT_EQ(part->height, ref.height);
    const auto d = compare(part->pixels, ref.bytes);
    ASSERT_TRUE(d.same_size);
    // Float IDCT and colour conversion against the library's.
    EXPECT_LE(d.max, 3);
    EXPECT_LE(d.mean, 0.25);
  }
}

// Large scans are split into jobs (at restart intervals or at sync points
// found by speculative decoding); the pixels must not depend on it.
TEST_F(DctRobustness, SamePixelsForOneTwoAndEightThreads) {
  const Image img = jpeg_test::make_picture(1280, 960, 3, 11, 60);
  struct Case {
    const char* name;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"sync_444", {"-quality", "98", "-sample", "1x1"}},
      {"sync_420", {"-quality", "100", "-sample", "2x2"}},
      {"restart_444", {"-quality", "98", "-sample", "1x1", "-restart", "3B"}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> jpeg = dir.cjpeg(img, c.options, c.name);
    ASSERT_GT(jpeg.size(), 1u << 20) << c.name << ": too small to be split";
    for (int n : {8, 2}) {
      std::vector<uint8_t> reference;
      for (size_t threads : {1, 2, 8}) {
        DecodeBudget budget(Limits{});
        dct::PlanStats stats;
        Result<DctPixels> r = dct::decode_scans_planned(n, jpeg, DctParams{}, budget, threads, &stats);
        ASSERT_TRUE(r) << c.name;
        if (threads == 1) {
          EXPECT_EQ(stats.split_scans, 0u) << c.name;
          reference = r->bytes;
        } else {
          EXPECT_EQ(stats.split_scans, stats.scans) << c.name << " threads " << threads;
          EXPECT_EQ(stats.jobs, threads == 2 ? 2u : 4u) << c.name;
          EXPECT_TRUE(r->bytes == reference) << c.name << " N " << n << " threads " << threads;
        }
      }
    }
  }
}

TEST(DctLimits, AFewBytesCannotClaimAHugeImage) {
  // A valid header for 32768 x 32768 (exactly the default pixel limit; 3 GiB
  // of output, within the allocation limit) followed by a few bytes of
  // scan: refused before anything large is allocated.
  std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x80, 0x00, 0x80, 0x00, 0x03,
                               0x01, 0x11, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00, 0xFF, 0xDA, 0x00,
                               0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00};
  jpeg.resize(jpeg.size() + 300, 0x55);
  Result<CodecRaster> r = decode_dct(jpeg, DctParams{});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(r.error().message(), "DCT: a 32768x32768 image cannot come from 335 bytes of data");
}

TEST_F(DctRobustness, BuffersOfOneDecodeShareOneBudget) {
  // Every buffer of this progressive decode fits the allocation limit by
  // itself; all of them together do not.
  const Image img = jpeg_test::make_picture(512, 512, 3, 5);
  const std::vector<uint8_t> jpeg = dir.cjpeg(img, {"-progressive", "-sample", "1x1"}, "budget");
  DctParams params;
  params.limits.alloc_limit = 1 << 20;
  DecodeBudget budget(params.limits);
  Result<DctPixels> own = decode_scans(8, jpeg, params, budget);
  ASSERT_FALSE(own);
  EXPECT_EQ(own.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_NE(own.error().message().find("beyond the allocation limit 1048576"), std::string::npos)
      << own.error().message();
  Result<CodecRaster> r = decode_dct(jpeg, params);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::LimitExceeded);
  // With room for all of them it decodes.
  params.limits.alloc_limit = 8 << 20;
  EXPECT_TRUE(decode_dct(jpeg, params));
}

TEST_F(DctRobustness, StopFlagEndsTheDecode) {
  const Image img = jpeg_test::make_picture(256, 256, 3, 5);
  for (const char* mode : {"-baseline", "-progressive"}) {
    const std::vector<uint8_t> jpeg = dir.cjpeg(img, {mode}, "cancel");
    std::atomic<bool> stop{true};
    for (uint8_t reduction : {0, 2}) {
      DctParams params;
      params.reduction = reduction;
      params.cancel = &stop;
      Result<CodecRaster> r = decode_dct(jpeg, params);
      ASSERT_FALSE(r) << mode;
      EXPECT_EQ(r.error().to_string(), Error::other("DCT: decode stopped by the caller").to_string()) << mode;
    }
  }
}

TEST(DctAdobe, CmykAndYcckDecodeAsStoredOrInverted) {
  const Image cmyk = jpeg_test::make_picture(70, 45, 4, 9);
  for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
    const std::vector<uint8_t> jpeg =
        jpeg_test::write_jpeg(cmyk.bytes, {cmyk.width, cmyk.height, 4, stored, 90, false, 0});
    const std::vector<uint8_t> ref = jpeg_test::read_jpeg(jpeg).bytes;
    Result<DctHeader> header = read_dct_header(jpeg);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->adobe);
    EXPECT_EQ(header->adobe_transform, stored == JCS_YCCK ? 2 : 0);
    DctParams keep;
    Result<CodecRaster> r = decode_dct(jpeg, keep);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->components, 4);
    EXPECT_EQ(r->colour, ColorKind::cmyk());
    // The library converts YCCK with the same fixed-point arithmetic.
    EXPECT_LE(compare(r->pixels, ref).max, stored == JCS_YCCK ? 1 : 0);
    DctParams invert;
    invert.keep_adobe_cmyk = false;
    Result<CodecRaster> inv = decode_dct(jpeg, invert);
    ASSERT_TRUE(inv);
    for (size_t i = 0; i < inv->pixels.size(); ++i) ASSERT_EQ(inv->pixels[i], 255 - r->pixels[i]) << i;
    // The own decoder, through the reduced path, at 1/8.
    DctParams eighth;
    eighth.reduction = 3;
    Result<CodecRaster> small = decode_dct(jpeg, eighth);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 9u);
    EXPECT_EQ(small->height, 6u);
  }
}

}  // namespace
}  // namespace kx
