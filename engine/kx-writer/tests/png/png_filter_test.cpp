#include "kx/writer/png_filter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace kx {
namespace {

using Row = std::vector<uint8_t>;

Row filter(uint8_t mode, uint64_t bpp, const Row& row, const Row& previous) {
  PngFilterScratch scratch(row.size());
  Row out;
  png_filter_row(mode, bpp, row, previous, &scratch, out);
  return out;
}

// The filters as the PNG format defines them, byte by byte.
Row reference(uint8_t type, size_t bpp, const Row& x, const Row& b) {
  Row d(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    const int a = i >= bpp ? x[i - bpp] : 0;
    const int up = b[i];
    const int c = i >= bpp ? b[i - bpp] : 0;
    int pred = 0;
    switch (type) {
      case 1: pred = a; break;
      case 2: pred = up; break;
      case 3: pred = (a + up) / 2; break;
      case 4: {
        const int p = a + up - c;
        const int pa = std::abs(p - a), pb = std::abs(p - up), pc = std::abs(p - c);
        pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? up : c);
        break;
      }
      default: break;
    }
    d[i] = static_cast<uint8_t>(x[i] - pred);
  }
  return d;
}

TEST(PngFilter, KernelsMatchTheFormatsDefinitionForEveryDistanceAndLength) {
  std::mt19937 rng(7);
  for (size_t bpp = 1; bpp <= 4; ++bpp) {
    for (size_t n : {0u, 1u, 3u, 4u, 15u, 16u, 17u, 31u, 33u, 64u, 100u, 257u}) {
      Row x(n), b(n);
      // Extremes as well as noise: the vector forms must not overflow.
      for (size_t i = 0; i < n; ++i) {
        x[i] = static_cast<uint8_t>(i % 5 == 0 ? 255 : rng());
        b[i] = static_cast<uint8_t>(i % 7 == 0 ? 255 : rng());
      }
      for (uint8_t type = 0; type <= 4; ++type) {
        const Row got = filter(type, bpp, x, b);
        ASSERT_EQ(got.size(), n + 1);
        EXPECT_EQ(got[0], type);
        EXPECT_EQ(Row(got.begin() + 1, got.end()), reference(type, bpp, x, b))
            << "bpp " << bpp << " length " << n << " type " << int(type);
      }
    }
  }
}

TEST(PngFilter, AdaptiveChoosesTheLowestScoreWithTiesToTheLowerType) {
  // All zeros: every filter scores 0, None wins.
  EXPECT_EQ(filter(5, 3, Row(12, 0), Row(12, 0))[0], 0);
  // 1 2 3 4 over zeros: None 10, Sub 4, Up 10, Average 8, Paeth 4: Sub.
  const Row chosen = filter(5, 1, {1, 2, 3, 4}, {0, 0, 0, 0});
  EXPECT_EQ(chosen, (Row{1, 1, 1, 1, 1}));
  EXPECT_EQ(png_filter_score(Row{1, 2, 3, 4}.data(), 4), 10u);
  EXPECT_EQ(png_filter_score(Row{1, 2, 2, 3}.data(), 4), 8u);
  // The adaptive choice over a random row equals the best of the five.
  std::mt19937 rng(3);
  for (size_t bpp = 1; bpp <= 4; ++bpp) {
    Row x(50), b(50);
    for (auto& v : x) v = static_cast<uint8_t>(rng() % 16);
    for (auto& v : b) v = static_cast<uint8_t>(rng() % 16);
    uint64_t best = ~uint64_t{0};
    uint8_t best_type = 0;
    for (uint8_t t = 0; t <= 4; ++t) {
      const Row r = reference(t, bpp, x, b);
      const uint64_t s = png_filter_score(r.data(), r.size());
      if (s < best) best = s, best_type = t;
    }
    const Row got = filter(5, bpp, x, b);
    EXPECT_EQ(got[0], best_type);
    EXPECT_EQ(Row(got.begin() + 1, got.end()), reference(best_type, bpp, x, b));
  }
}

TEST(PngFilter, ScoresCountBytesAsSignedMagnitudes) {
  EXPECT_EQ(png_filter_score(Row(40, 0x80).data(), 40), 40u * 128);
  EXPECT_EQ(png_filter_score(Row(33, 0xFF).data(), 33), 33u);
  EXPECT_EQ(png_filter_score(Row(70000, 0x7F).data(), 70000), 70000u * 127);
}

TEST(PngFilter, PredictionEdgeCases) {
  // First row with Up: the row itself.
  EXPECT_EQ(filter(2, 3, {9, 8, 7}, {0, 0, 0}), (Row{2, 9, 8, 7}));
  // Average of a = 255 and b = 255 predicts 255 (not 127): 255 - 255 = 0.
  EXPECT_EQ(filter(3, 1, {255, 255}, {255, 255}), (Row{3, 255 - 127, 0}));
  // Paeth: a 10, b 20, c 15 predicts c; a 10, b 10, c 0 predicts a.
  EXPECT_EQ(filter(4, 1, {10, 100}, {15, 20})[2], 100 - 15);
  EXPECT_EQ(filter(4, 1, {10, 100}, {0, 10})[2], 100 - 10);
  // Six bytes per pixel: written unfiltered whatever the mode.
  EXPECT_EQ(filter(4, 6, {1, 2, 3, 4, 5, 6, 7}, Row(7, 9)), (Row{0, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
}  // namespace kx
