#include "../../src/raster/sweep.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace kx::raster {
namespace {

// The four-at-a-time sum adds in another order than the plain loop, so a
// byte may differ by one level where a sum lies on a rounding boundary;
// nothing more.
TEST(SweepCells, FastFormAgreesWithThePlainLoop) {
  std::mt19937 rng(16);
  std::uniform_real_distribution<float> deposit(-0.7f, 0.7f);
  size_t differing = 0, total = 0;
  for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
    for (size_t n : {0, 1, 3, 4, 5, 17, 64, 1001}) {
      std::vector<float> a(n);
      for (float& v : a) v = deposit(rng);
      std::vector<float> b = a;
      std::vector<uint8_t> out_a(n, 7), out_b(n, 9);
      const SweepResult ra = sweep_cells(a.data(), n, out_a.data(), rule, 0.25f);
      const SweepResult rb = sweep_cells_scalar(b.data(), n, out_b.data(), rule, 0.25f);
      EXPECT_NEAR(ra.sum, rb.sum, 1e-3f) << n;
      EXPECT_EQ(ra.any, rb.any) << n;
      for (size_t k = 0; k < n; ++k) {
        EXPECT_EQ(a[k], 0.0f);
        EXPECT_LE(std::abs(int{out_a[k]} - int{out_b[k]}), 1) << "cell " << k << " of " << n;
        differing += out_a[k] != out_b[k];
        ++total;
      }
    }
  }
  EXPECT_LE(differing * 100, total) << "more than 1% of bytes differ";
}

TEST(SweepCells, RulesFoldTheWinding) {
  struct Case {
    FillRule rule;
    float sum;
    uint8_t byte;
  };
  const Case cases[] = {
      {FillRule::NonZero, 0.5f, 128}, {FillRule::NonZero, -2.0f, 255}, {FillRule::NonZero, -0.25f, 64},
      {FillRule::EvenOdd, 1.0f, 255}, {FillRule::EvenOdd, 2.0f, 0},   {FillRule::EvenOdd, -1.5f, 128},
      {FillRule::EvenOdd, 3.25f, 191}, {FillRule::EvenOdd, 0.0f, 0},
  };
  for (const Case& c : cases) {
    // The same sum through both forms: in the fourth cell of four.
    std::vector<float> cells = {c.sum, 0, 0, 0};
    std::vector<uint8_t> out(4);
    sweep_cells(cells.data(), 4, out.data(), c.rule);
    EXPECT_EQ(out[3], c.byte) << c.sum;
    cells = {c.sum};
    sweep_cells_scalar(cells.data(), 1, out.data(), c.rule);
    EXPECT_EQ(out[0], c.byte) << c.sum;
  }
}

}  // namespace
}  // namespace kx::raster
