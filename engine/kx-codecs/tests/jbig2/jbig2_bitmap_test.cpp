// JBIG2 bitmaps: creation under limits, extraction, page growth, and
// composition with every operator at every offset against a per-pixel
// reference.
#include <gtest/gtest.h>

#include <random>

#include "../../src/jbig2/jbig2_bitmap.h"

namespace kx::jbig2 {
namespace {
namespace jbig2_bitmap_test {

// Composition is compared bit by bit with a plain one-pixel formula over random sizes, offsets and
// operators, and creation, extraction and growth are checked on small fixed bitmaps. Padding bits
// at the row ends count as well: composing must leave them as they were.
constexpr uint64_t kMax = uint64_t{1} << 30;

// The fill covers whole bytes, so the padding bits are random too and an unwanted write to them
// can show up.
Jbig2Bitmap random_bitmap(uint32_t w, uint32_t h, std::mt19937& rng) {
  Jbig2Bitmap b = *Jbig2Bitmap::create(w, h, rng() % 2 != 0, kMax, kMax);
  for (uint8_t& v : b.data) v = static_cast<uint8_t>(rng());
  return b;
}

int reference(int d, int s, uint8_t op) {
  switch (op) {
    case kAnd: return d & s;
    case kXor: return d ^ s;
    // 1 - (d ^ s) stays 0 or 1, where ~ would also set the higher bits of the int.
    case kXnor: return 1 - (d ^ s);
    case kReplace: return s;
    // The test draws operators 0 to 7, so values without a case of their own are expected to act
    // as OR.
    default: return d | s;
  }
}

TEST(Jbig2Bitmap, ComposeMatchesAPixelReferenceAndKeepsPadding) {
  std::mt19937 rng(3);
  // Narrow bitmaps at any offset, then wide ones at offsets that are often
  // whole bytes, so that runs of aligned bytes meet the 32- and 4-byte blocks.
  for (int round = 0; round < 600; ++round) {
    const bool wide = round >= 400;
    const uint32_t span = wide ? 600 : 40;
    const Jbig2Bitmap dst0 = random_bitmap(1 + rng() % span, 1 + rng() % 6, rng);
    const Jbig2Bitmap src = random_bitmap(1 + rng() % span, 1 + rng() % 6, rng);
    // A span of 40 gives x from -50 to 49, so a source can hang over either edge or miss the
    // target altogether.
    int64_t x = static_cast<int64_t>(rng() % (span * 5 / 2)) - span * 5 / 4;
    // The remainder takes the sign of x, so this rounds towards zero: -13 becomes -8.
    if (wide && rng() % 2 == 0) x -= x % 8;
    const int64_t y = static_cast<int64_t>(rng() % 12) - 6;
    const uint8_t op = static_cast<uint8_t>(rng() % 8);
    Jbig2Bitmap dst = dst0;
    dst.compose(src, x, y, op);
    for (uint32_t v = 0; v < dst.height; ++v) {
      // Runs to the end of the stride, past the width, to take in the padding.
      for (uint32_t u = 0; u < dst.stride * 8; ++u) {
        const int before = (dst0.data[v * dst.stride + u / 8] >> (7 - u % 8)) & 1;
        const int after = (dst.data[v * dst.stride + u / 8] >> (7 - u % 8)) & 1;
        const int64_t sx = int64_t{u} - x, sy = int64_t{v} - y;
        const bool inside = u < dst.width && sx >= 0 && sx < src.width && sy >= 0 && sy < src.height;
        const int want = inside ? reference(before, src.pixel(uint32_t(sx), uint32_t(sy)), op) : before;
        ASSERT_EQ(after, want) << "round " << round << " op " << int(op) << " at " << u << "," << v;
      }
    }
  }
}

TEST(Jbig2Bitmap, CreateExtractAndGrow) {
  Result<Jbig2Bitmap> empty = Jbig2Bitmap::create(0, 5, true, kMax, kMax);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->data.empty());
  Result<Jbig2Bitmap> nine = Jbig2Bitmap::create(9, 2, true, kMax, kMax);
  ASSERT_TRUE(nine);
  EXPECT_EQ(nine->stride, 2u);
  EXPECT_EQ(nine->data, std::vector<uint8_t>(4, 0xFF));
  // 10,000 pixels are one more than the limit of 9,999.
  Result<Jbig2Bitmap> big = Jbig2Bitmap::create(100, 100, false, 9999, kMax);
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(big.error().message(), "JBIG2: bitmap 100x100 exceeds limits");

  Jbig2Bitmap src = *Jbig2Bitmap::create(10, 3, true, kMax, kMax);
  // From (6, 1) the 10x3 source has only 4 columns and 2 rows left; the rest of the 8x4 result is
  // white.
  Result<Jbig2Bitmap> part = src.extract(6, 1, 8, 4, kMax, kMax);
  ASSERT_TRUE(part);
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(part->pixel(x, y), x < 4 && y < 2 ? 1 : 0) << x << "," << y;
  }

  Jbig2Bitmap page = *Jbig2Bitmap::create(16, 1, false, kMax, kMax);
  // A height below the present one leaves the page as it is; it does not shrink.
  ASSERT_TRUE(page.grow_height(0, true, kMax, kMax).ok());
  EXPECT_EQ(page.height, 1u);
  ASSERT_TRUE(page.grow_height(3, true, kMax, kMax).ok());
  EXPECT_EQ(page.data, (std::vector<uint8_t>{0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  Status refused = page.grow_height(100, false, kMax, 100);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "JBIG2: page exceeds limits");
  // The refused growth must leave the page at its old height.
  EXPECT_EQ(page.height, 3u);
}

}  // namespace jbig2_bitmap_test
}  // namespace
}  // namespace kx::jbig2
