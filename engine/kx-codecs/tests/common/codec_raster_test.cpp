/*
 * Checks the helpers a codec uses before and around decoding: the size of an image buffer under
 * the limits, allocation that reports failure, a budget shared by several buffers, and a guard
 * around decoder code. Each failure must come back as an error value with its exact message or
 * kind. The heap test installs an allocation gate and has to remove it again before anything else
 * runs.
 */
#include "kx/codecs/codec_raster.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "kx/testing/heap_hooks.h"

namespace kx {
namespace {

TEST(CodecRasterTest, ImageBufferSize) {
  struct Case {
    uint64_t w, h, num, div;
    Limits limits;
    uint64_t bytes;  // 0: error
    const char* error;
  };
  Limits small;
  small.pixel_limit = 1000;
  Limits tight;
  tight.alloc_limit = 2999;
  // Rows are rounded up to whole bytes before the height is applied: 100 * 1 / 8 gives 13 bytes,
  // times 10 rows is 130. The tight limit is one byte below the 3000 needed.
  const Case cases[] = {
      {100, 10, 1, 8, {}, 130, nullptr},
      {100, 10, 3, 1, {}, 3000, nullptr},
      {0, 5, 1, 1, small, 0, "empty image 0x5"},
      {100, 11, 1, 1, small, 0, "image 100x11 exceeds pixel limit 1000"},
      {100, 10, 3, 1, tight, 0, "allocation of 3000 bytes exceeds limit 2999"},
      {1 << 20, 1, uint64_t{1} << 60, 1, {}, 0, "image row size overflow"},
  };
  for (const Case& c : cases) {
    Result<uint64_t> r = image_buffer_size(c.limits, c.w, c.h, c.num, c.div);
    if (c.error == nullptr) {
      ASSERT_TRUE(r);
      EXPECT_EQ(*r, c.bytes);
    } else {
      ASSERT_FALSE(r) << c.error;
      EXPECT_EQ(r.error().message(), c.error);
    }
  }
}

TEST(CodecRasterTest, AllocFilled) {
  auto empty = alloc_filled(0, 7);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  auto some = alloc_filled(5, 128);
  ASSERT_TRUE(some);
  EXPECT_EQ(*some, std::vector<uint8_t>(5, 128));
  // A request the heap refuses is an error, not the end of the process.
  testing::set_allocation_gate([](size_t bytes) { return bytes < (1u << 20); });
  auto huge = alloc_filled(uint64_t{1} << 21, 0);
  // Removed before the assertions, because a failing ASSERT returns at once and would leave the
  // gate in place.
  testing::set_allocation_gate(nullptr);
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().message(), "cannot allocate 2097152 bytes");
}

TEST(CodecRasterTest, BudgetCountsEveryBuffer) {
  Limits limits;
  limits.alloc_limit = 100;
  DecodeBudget budget(limits);
  EXPECT_TRUE(budget.charge(60));
  EXPECT_TRUE(budget.charge(40));
  Status over = budget.charge(1);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().kind(), ErrorKind::LimitExceeded);
  // 60 + 40 filled the budget exactly. That 50 remain after this shows the refused byte was not
  // counted, otherwise it would be 49.
  budget.release(50);
  EXPECT_EQ(budget.remaining(), 50u);
}

TEST(CodecRasterTest, GuardTurnsExceptionsIntoTheCodecError) {
  Result<int> r = run_guarded<int>("JBIG2", []() -> Result<int> { throw std::out_of_range("index"); });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::Codec);
  EXPECT_EQ(r.error().message(), "JBIG2: internal decoder failure");
  EXPECT_EQ(*run_guarded<int>("DCT", [] { return Result<int>(4); }), 4);
}

}  // namespace
}  // namespace kx
