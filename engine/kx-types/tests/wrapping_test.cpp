/*
 * Checks the integer and rounding helpers at the edges where plain C++ arithmetic would overflow,
 * truncate toward zero or be undefined. The groups cover wrapping, saturating and flooring
 * operations, then rounding of doubles and conversion of floats to bytes.
 */
#include "kx/wrapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kx/float_to_int.h"

namespace kx {
namespace {

TEST(WrappingTest, SumsWrapInTwosComplement) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(wrapping_add(kMax, 1), kMin);
  EXPECT_EQ(wrapping_sub(kMin, 1), kMax);
  EXPECT_EQ(wrapping_add(-5, 3), -2);
  // The product is 2^32, whose low 32 bits are all zero.
  EXPECT_EQ(wrapping_mul(0x10000, 0x10000), 0);
  // The low 16 bits are 0x8000, which reads as -32768 when signed.
  EXPECT_EQ(low_int16(0x18000), -32768);
  EXPECT_EQ(low_int16(-66), -66);
}

TEST(WrappingTest, SizesSaturateAndRoundUp) {
  EXPECT_EQ(saturating_add(UINT64_MAX - 1, 5), UINT64_MAX);
  // The product would be 2^70, so it stops at the 64-bit maximum.
  EXPECT_EQ(saturating_mul(uint64_t{1} << 40, uint64_t{1} << 30), UINT64_MAX);
  EXPECT_EQ(saturating_mul(3, 4), 12u);
  EXPECT_EQ(ceil_div(100, 8), 13u);
  EXPECT_EQ(ceil_div(96, 8), 12u);
  EXPECT_EQ(ceil_div(0, 8), 0u);
}

TEST(WrappingTest, FloorDivisionAndEuclideanRemainderForNegativeColumns) {
  struct Case {
    int64_t a;
    int64_t div;
    int64_t mod;
  };
  // Truncating / and % give -0 and -3 for -3 / 8: the wrong byte and a
  // negative shift.
  const Case cases[] = {{-3, -1, 5}, {-8, -1, 0}, {-9, -2, 7}, {0, 0, 0}, {13, 1, 5}, {INT64_MIN, INT64_MIN / 8, 0}};
  // Quotient and remainder fit together as a = 8 * div + mod with mod from 0 to 7: -9 = 8 * -2 +
  // 7.
  for (const auto& c : cases) {
    EXPECT_EQ(floor_div(c.a, 8), c.div) << c.a;
    EXPECT_EQ(euclid_mod(c.a, 8), c.mod) << c.a;
  }
  EXPECT_EQ(floor_div(-3, 2), -2);  // floor(RDW / 2) for RDW = -3
}

TEST(WrappingTest, RoundingHalfAwayGivesWhatStdRoundGives) {
  const double inf = std::numeric_limits<double>::infinity();
  // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 to it rounds up to 1.0, so a
  // plain floor(v + 0.5) would fail here.
  const double cases[] = {0.0, -0.0, 0.3, -0.3, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994,
                          -0.49999999999999994, 4503599627370495.5, -4503599627370495.5, 0x1p52, 0x1p53 + 2,
                          1e300, -1e300, inf, -inf, 65536.0 * 0.70710677f, 72.0 * 2.0833333333333335};
  for (double v : cases) {
    const double want = std::round(v);
    const double got = round_half_away(v);
    EXPECT_EQ(got, want) << v;
    // -0.0 equals 0.0, so the comparison above cannot see a lost sign; -0.3 must round to -0.0.
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << v;
  }
  EXPECT_TRUE(std::isnan(round_half_away(std::numeric_limits<double>::quiet_NaN())));
}

TEST(WrappingTest, FloatToByteSaturates) {
  struct Case {
    float in;
    uint8_t out;
  };
  // The fraction is cut off, not rounded: 138.5 gives 138. NaN gives 0.
  const Case cases[] = {{-1e30f, 0},  {-0.5f, 0},     {0.99f, 0},    {138.5f, 138},
                        {255.5f, 255}, {1e30f, 255}, {std::numeric_limits<float>::infinity(), 255},
                        {std::nanf(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(saturate_to_byte(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kx
