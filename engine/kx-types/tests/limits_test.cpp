/*
 * Pins the default limits and checks that a request exactly at a limit passes, one beyond it
 * fails, and a huge size cannot slip through by wrapping.
 */
#include "kx/limits.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(LimitsTest, Defaults) {
  const Limits l = Limits::defaults();
  // These are powers of two: 2^31, 2^30, 2^32 and, for the count, 2^23.
  EXPECT_EQ(l.byte_limit, 2147483648u);
  EXPECT_EQ(l.pixel_limit, 1073741824u);
  EXPECT_EQ(l.alloc_limit, 4294967296u);
  EXPECT_EQ(l.operator_limit, 0u);
  EXPECT_EQ(l.nesting_limit, 64u);
  EXPECT_EQ(l.count_limit, 8388608u);
}

TEST(LimitsTest, AllocBoundaryIsInclusive) {
  const Limits l;
  EXPECT_TRUE(l.check_alloc(l.alloc_limit).ok());
  Status s = l.check_alloc(l.alloc_limit + 1);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().to_string(),
            "limit exceeded: allocation of 4294967297 bytes exceeds limit 4294967296");
}

TEST(LimitsTest, PixelBoundaryAndOverflow) {
  const Limits l;
  EXPECT_TRUE(l.check_pixels(32768, 32768).ok());  // exactly 2^30
  EXPECT_EQ(l.check_pixels(32768, 32769).error().code(), 5);
  // The product is 2^64, which wraps to 0 in 64 bits and would then pass as a tiny image.
  Status s = l.check_pixels(4294967296ull, 4294967296ull);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().to_string(),
            "limit exceeded: image 4294967296x4294967296 exceeds pixel limit 1073741824");
  EXPECT_FALSE(l.check_pixels(UINT64_MAX, 2).ok());
}

}  // namespace
}  // namespace kx
