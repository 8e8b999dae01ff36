/*
 * Drives a Jbig2Work budget directly, with no page decoded: charges count it down, one that
 * overdraws fails and leaves nothing for later ones, and a raised cancel flag fails the next.
 * for_limits sizes the budget from the pixel limit.
 */
#include "../../src/jbig2/jbig2_work.h"

#include <gtest/gtest.h>

#include <atomic>

namespace kx::jbig2 {
namespace {

TEST(Jbig2WorkTest, SpentBudgetIsALimitErrorAndStaysSpent) {
  Jbig2Work work(100);
  EXPECT_TRUE(work.charge(60).ok());
  EXPECT_TRUE(work.charge(40).ok());
  EXPECT_EQ(work.remaining(), 0u);
  Status over = work.charge(1);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(over.error().message(), "JBIG2: work limit exceeded");

  Jbig2Work big(100);
  EXPECT_FALSE(big.charge(101).ok());
  EXPECT_FALSE(big.charge(1).ok());  // a refused charge spends the rest
}

TEST(Jbig2WorkTest, BudgetScalesWithThePixelLimitAndSaturates) {
  Limits limits;
  limits.pixel_limit = 1000;
  EXPECT_EQ(Jbig2Work::for_limits(limits).remaining(), 1000 * Jbig2Work::kUnitsPerPixel);
  // The product with kUnitsPerPixel no longer fits 64 bits here, so the budget must clamp at the
  // top rather than wrap.
  limits.pixel_limit = UINT64_MAX / 2;
  EXPECT_EQ(Jbig2Work::for_limits(limits).remaining(), UINT64_MAX);
}

TEST(Jbig2WorkTest, RaisedCancelFlagStopsTheNextCharge) {
  std::atomic<bool> stop{false};
  Jbig2Work work = Jbig2Work::for_limits(Limits{}, &stop);
  EXPECT_TRUE(work.charge(10).ok());
  stop = true;
  Status s = work.charge(10);
  ASSERT_FALSE(s.ok());
  // Kind Other tells a caller's stop from LimitExceeded.
  EXPECT_EQ(s.error().kind(), ErrorKind::Other);
  EXPECT_EQ(s.error().message(), "JBIG2: decode stopped by the caller");
}

}  // namespace
}  // namespace kx::jbig2
