/*
 * Checks the shrinking of large images while their rows are still being read. reduction_factors
 * and its codec variants choose how far to shrink from the drawn size and the byte count; a
 * RowReducer is then created with those factors, fed rows from top to bottom through push_row, and
 * emptied with finish. feed_stream runs the same sequence from an ImageStreamReader. Samples pass
 * through the decode tables before they are averaged, so most tests use an identity table and show
 * the averaging alone.
 */
#include "kx/render/row_reducer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "image_fixture.h"
#include "kx/render/image_stream.h"

namespace kx {
namespace {
namespace row_reducer_test {

const ColorSpace kGray{DeviceGraySpace{}};
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ReductionFactorsTest, HugeImagesAimAtTwiceTheDeviceSizeOrAtIt) {
  using F = ReductionFactors;
  struct Case {
    const char* why;
    // Target size on the device, then image size and total bytes. A factor is a power of two:
    // 20000 / 1000 = 20, halved for the margin is 10, and the largest power not above it is 8. An
    // axis without a usable target keeps factor 1 while the other is still reduced: 30000 / 100 =
    // 300, halved 150, gives 128.
    float tx, ty;
    uint64_t w, h, bytes;
    F want;
  } cases[] = {
      {"20000x30000 gray at 1000x1500: 8 each, 9375000 bytes left", 1000, 1500, 20000, 30000, 600000000, {8, 8}},
      {"at 5000x7500 twice the size leaves 150 MB, so the device size", 5000, 7500, 20000, 30000, 600000000, {4, 4}},
      {"images under the floor are never reduced", 1, 1, 2000, 2000, kImageReduceFloor - 1, {1, 1}},
      {"a 3 MB strip of a 600 dpi scan drawn at 150 dpi is halved", 1200, 50, 4958, 207, 3078918, {2, 2}},
      {"an 8 MB picture drawn at a quarter of its size is halved", 339, 454, 1473, 1854, 8191 * 1000, {2, 2}},
      {"infinite targets", kInf, kInf, 20000, 30000, 600000000, {1, 1}},
      {"zero and NaN targets", 0, kNaN, 20000, 30000, 600000000, {1, 1}},
      {"negative target, the other axis alone", -5, 100, 20000, 30000, 600000000, {1, 128}},
      {"a factor is at most 65536", 1, 1, 16777216, 16777216, uint64_t{1} << 48, {65536, 65536}},
  };
  for (const Case& c : cases) EXPECT_EQ(reduction_factors(c.tx, c.ty, c.w, c.h, c.bytes), c.want) << c.why;
}

TEST(ReductionFactorsTest, CodecFactors) {
  // JPX: the larger of the level both axes allow (margin 2, at most 32) and the row reducer's factor.
  EXPECT_EQ(jpx_reduction_factor(1000, 1500, 20000, 30000, 600000000), 8u);
  // Here the row reducer's rule gives 64 across (200 halved is 100) and 128 down (300 halved is
  // 150). The smaller, 64, exceeds the 32 that the level rule can reach on its own.
  EXPECT_EQ(jpx_reduction_factor(100, 100, 20000, 30000, 600000000), 64u);  // min(fx, fy) of the plain rule
  EXPECT_EQ(jpx_reduction_factor(1000, 1500, 20000, 30000, 1000), 1u);
  // One axis without a finite target is enough to switch the reduction off, because a codec scales
  // both axes together.
  EXPECT_EQ(jpx_reduction_factor(1000, kInf, 20000, 30000, 600000000), 1u);
  // DCT: the device size without margin, at most 1/8.
  EXPECT_EQ(dct_scale_exponent(1000, 750, 4000, 3000, 36000000), 2u);
  // The result is an exponent: 3 means 1/8, the cap, although the image is 30 times too large.
  EXPECT_EQ(dct_scale_exponent(100, 100, 4000, 3000, 36000000), 3u);
  // The axis needing less reduction decides: 4000 / 2000 allows 1/2, and the 30 times of the
  // height is ignored.
  EXPECT_EQ(dct_scale_exponent(2000, 100, 4000, 3000, 36000000), 1u);
  EXPECT_EQ(dct_scale_exponent(1000, 750, 4000, 3000, kImageReduceFloor - 1), 0u);
  EXPECT_EQ(dct_scale_exponent(1200, 50, 4958, 207, 3078918), 2u);
  EXPECT_EQ(dct_scale_exponent(1000, kNaN, 4000, 3000, 36000000), 0u);
}

// An 8-bit gray table without a Decode maps a byte to itself, so the expected values below are
// plain means.
DecodeTables identity() { return build_decode_tables(kGray, 1, 8, std::nullopt); }

// Pushes a whole image through a new reducer. Rows are cut at whole bytes, as in packed image
// data, so 64 one-bit samples take 8 bytes.
std::vector<uint8_t> reduce(const std::vector<uint8_t>& img, uint32_t w, uint32_t h, uint32_t comps, uint32_t bits,
                            uint32_t fx, uint32_t fy, DecodeTables tables,
                            RowReducer::Mode mode = RowReducer::Mode::Averaging) {
  auto r = RowReducer::create(w, h, comps, bits, fx, fy, std::move(tables), mode);
  EXPECT_TRUE(r.ok());
  const uint64_t row = (uint64_t{w} * comps * bits + 7) / 8;
  for (uint32_t y = 0; y < h; ++y) r->push_row(std::span<const uint8_t>(img).subspan(y * row, row));
  return r->finish();
}

TEST(RowReducerTest, EdgeGroupsAreSmaller) {
  // 10 x 10 by 4: 3 x 3 outputs, the last column and row from 2.
  std::vector<uint8_t> img(100);
  for (uint32_t y = 0; y < 10; ++y)
    for (uint32_t x = 0; x < 10; ++x) img[y * 10 + x] = static_cast<uint8_t>(x * 10 + y);
  auto r = RowReducer::create(10, 10, 1, 8, 4, 4, identity(), RowReducer::Mode::Averaging);
  ASSERT_TRUE(r.ok());
  // 10 columns fall into groups of 4, 4 and 2, so the size is rounded up. The corner is divided by
  // its own 4 samples; dividing its sum of 374 by a full 16 would give 23 instead of 94.
  EXPECT_EQ(r->output_size(), (std::pair<uint32_t, uint32_t>{3, 3}));
  const auto out = reduce(img, 10, 10, 1, 8, 4, 4, identity());
  // Column group 8..9 (mean x 85), row group 8..9 (mean y 8.5): 85 + 8.5 = 93.5 -> 94.
  EXPECT_EQ(out[8], 94);
  // First block: x 0..3 (15), y 0..3 (1.5): 16.5 -> 17.
  EXPECT_EQ(out[0], 17);
}

TEST(RowReducerTest, SixteenWideGroupsSampleEveryOtherColumnAndRow) {
  // Odd columns and even rows hold 200, the rest 0: averaging by 16 samples only those.
  std::vector<uint8_t> img(32 * 16);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 32; ++x) img[y * 32 + x] = (x % 2 == 1 && y % 2 == 0) ? 200 : 0;
  // A mean over all 256 samples of a block would be 50, as a quarter of them hold 200. The result
  // of 200 proves which columns and rows are read, so changing the sampling pattern breaks this
  // test first.
  EXPECT_EQ(reduce(img, 32, 16, 1, 8, 16, 16, identity()), (std::vector<uint8_t>{200, 200}));
}

TEST(RowReducerTest, SixteenBitUsesTheHighByteAndTablesApply) {
  const std::vector<uint8_t> img{0x10, 0xFF, 0x30, 0x00, 0xFF, 0xFF, 0x00, 0x00};  // 2 x 2 gray, 16 bits
  // The four high bytes add up to 319; adding half the divisor before dividing rounds to nearest,
  // giving 321 / 4 = 80.
  EXPECT_EQ(reduce(img, 2, 2, 1, 16, 2, 2, build_decode_tables(kGray, 1, 16, std::nullopt)),
            (std::vector<uint8_t>{(0x10 + 0x30 + 0xFF + 0 + 2) / 4}));
  // A Decode of [1 0] goes through the tables while reducing.
  EXPECT_EQ(reduce(std::vector<uint8_t>{0, 255, 255, 255}, 2, 2, 1, 8, 2, 2,
                   build_decode_tables(kGray, 1, 8, std::vector<float>{1, 0})),
            (std::vector<uint8_t>{64}));
}

TEST(RowReducerTest, OneBitCountsEqualTheGeneralRule) {
  std::mt19937 rng(7);
  const uint32_t w = 64, h = 24;
  std::vector<uint8_t> bits(w / 8 * h);
  for (auto& b : bits) b = static_cast<uint8_t>(rng());
  std::vector<uint8_t> bytes(size_t{w} * h);
  // One running bit index works because a row of 64 bits has no padding. Each bit becomes 0 or
  // 255, the bytes its default table would give.
  for (uint32_t i = 0; i < w * h; ++i) bytes[i] = (bits[i / 8] >> (7 - i % 8)) & 1 ? 255 : 0;
  // Factor 1 reduces nothing, and 16 leaves a short last group, since 24 rows split into 16 and 8.
  for (uint32_t f : {1u, 2u, 4u, 8u, 16u}) {
    EXPECT_EQ(reduce(bits, w, h, 1, 1, f, f, build_decode_tables(kGray, 1, 1, std::nullopt)),
              reduce(bytes, w, h, 1, 8, f, f, identity()))
        << "factor " << f;
  }
}

TEST(RowReducerTest, IndexedFirstSampleKeepsTheCornerAndPaletteAveraging) {
  // 2 x 2 indices 1 0 / 0 0 reduced by 2.
  const std::vector<uint8_t> img{1, 0, 0, 0};
  const auto ix = build_decode_tables(ColorSpace(IndexedSpace{1, {0, 0, 0, 200, 100, 40}}), 1, 8, std::nullopt);
  // Indices cannot be averaged, as the mean of two palette positions is an unrelated colour.
  // FirstSample therefore keeps the top left index of the block, which is 1.
  EXPECT_EQ(reduce(img, 2, 2, 1, 8, 2, 2, ix, RowReducer::Mode::FirstSample), (std::vector<uint8_t>{1}));
  auto pal = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{0, 0, 0, 200, 100, 40});
  auto r = RowReducer::create_indexed(2, 2, 8, 2, 2, ix, pal);
  ASSERT_TRUE(r.ok());
  r->push_row(std::span<const uint8_t>(img).first(2));
  r->push_row(std::span<const uint8_t>(img).subspan(2, 2));
  // With a palette the colours are averaged and the output is RGB: one entry of (200, 100, 40) and
  // three black ones give (50, 25, 10). Without the palette, create_indexed fails.
  EXPECT_EQ(r->finish(), (std::vector<uint8_t>{50, 25, 10}));
  EXPECT_FALSE(RowReducer::create_indexed(2, 2, 8, 2, 2, ix, nullptr).ok());
}

TEST(RowReducerTest, MissingRowsAndSamplesReadAsZero) {
  auto r = RowReducer::create(4, 4, 1, 8, 2, 2, identity(), RowReducer::Mode::Averaging);
  ASSERT_TRUE(r.ok());
  const std::vector<uint8_t> full{100, 100, 100, 100};
  r->push_row(full);
  // The first block is then 100, 100, 100 and 0, a mean of 75, and the second 100, 100, 0 and 0, a
  // mean of 50. The fourth row is never pushed, yet finish returns both output rows.
  r->push_row(std::span<const uint8_t>(full).first(1));  // short: three zero samples
  r->push_row({});
  EXPECT_EQ(r->finish(), (std::vector<uint8_t>{75, 50, 0, 0}));  // the last row group from one empty row
}

TEST(ReduceBuffersTest, GrayAndMask) {
  auto g = reduce_gray_buffer(std::vector<uint8_t>{0, 255, 10, 20, 30, 40}, 3, 2, 2, 2);
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g->width, 2u);
  EXPECT_EQ(g->height, 1u);
  // The last column is a group one pixel wide, so its mean is (10 + 40) / 2 = 25.
  EXPECT_EQ(g->bytes, (std::vector<uint8_t>{(0 + 255 + 20 + 30 + 2) / 4, 25}));
  // Three bytes cannot fill a 2 x 2 mask, so no result is returned, where RowReducer would take
  // the missing sample as zero.
  EXPECT_FALSE(reduce_mask_buffer(std::vector<uint8_t>{1, 2, 3}, 2, 2, {2, 2}));
  EXPECT_TRUE(reduce_mask_buffer(std::vector<uint8_t>{1, 2, 3, 4}, 2, 2, {2, 2}));
}

TEST(FeedStreamTest, ShortStreamsEndInZeroRowsOrFailWhenFarTooShort) {
  auto doc = image_test::empty_document();
  // 4 rows of 4 bytes, only 6 bytes stored: row 1 half read, rows 2 and 3 zero.
  const Stream s = image_test::raw_stream("<< >>", std::string("\x64\x64\x64\x64\x64\x64", 6));
  auto reader = ImageStreamReader::open(*doc, s, s.data.span());
  ASSERT_TRUE(reader);
  // Factor 1 across and 2 down: the four columns stay apart, and rows 0 and 1 average to 100, 100,
  // 50, 50.
  auto r = RowReducer::create(4, 4, 1, 8, 1, 2, identity(), RowReducer::Mode::Averaging);
  ASSERT_TRUE(r.ok());
  auto out = RowReducer::feed_stream(*reader, 4, *r);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out->width, 4u);
  EXPECT_EQ(out->height, 2u);
  EXPECT_EQ(out->bytes, (std::vector<uint8_t>{100, 100, 50, 50, 0, 0, 0, 0}));

  // 8192 rows of 4096 bytes (32 MiB) from 1 MiB of data: far too short.
  const Stream big = image_test::flate_stream("<< >>", std::string(1 << 20, '\x01'));
  auto big_reader = ImageStreamReader::open(*doc, big, big.data.span());
  ASSERT_TRUE(big_reader);
  auto big_r = RowReducer::create(4096, 8192, 1, 8, 8, 8, identity(), RowReducer::Mode::Averaging);
  ASSERT_TRUE(big_r.ok());
  // 1 MiB stands against 32 MiB of rows, so feeding fails with the same message as
  // read_image_data, instead of returning an image that is almost all zeros.
  auto failed = RowReducer::feed_stream(*big_reader, 4096, *big_r);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "image data far shorter than its size");
}

}  // namespace row_reducer_test
}  // namespace
}  // namespace kx
