/*
 * Checks that box_weights gives each output sample a first source index and fixed-point weights
 * totalling 65536, and that those indexes stay inside the source.
 */
#include "kx/render/box_weights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace kx {
namespace {

TEST(BoxWeightsTest, Tables) {
  struct Entry {
    uint64_t first;
    std::vector<uint32_t> weights;
  };
  struct Case {
    const char* why;
    uint32_t a, count;
    double x, b;
    std::vector<Entry> expect;
  };
  // For 3 to 2, the first output spans 0 to 1.5: source 0 gets 1 / 1.5 of 65536, rounded to 43691,
  // and source 1 the remaining 21845. An interval wholly outside the source puts the full weight
  // on the nearest end sample.
  const Case cases[] = {
      {"4 to 2", 4, 2, 0, 2, {{0, {32768, 32768}}, {2, {32768, 32768}}}},
      {"3 to 2", 3, 2, 0, 1.5, {{0, {43691, 21845}}, {1, {21845, 43691}}}},
      {"left of the source", 4, 1, -5, 1, {{0, {65536}}}},
      {"right of the source", 4, 1, 9, 1, {{3, {65536}}}},
      {"negative step reads the interval in order", 4, 1, 4, -2, {{2, {32768, 32768}}}},
      {"no output", 4, 0, 0, 2, {}},
      {"NaN start", 4, 1, std::nan(""), 1, {{0, {65536}}}},
  };
  for (const Case& c : cases) {
    const auto got = box_weights(c.a, c.count, c.x, c.b);
    ASSERT_EQ(got.size(), c.expect.size()) << c.why;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, c.expect[i].first) << c.why << " entry " << i;
      EXPECT_EQ(got[i].weights, c.expect[i].weights) << c.why << " entry " << i;
    }
  }
}

// These starts and steps push intervals past both ends of the 37 sources, where clipping must
// neither lose weight nor index beyond the last one.
TEST(BoxWeightsTest, EveryEntrySumsToOne) {
  for (double b : {0.3, 1.0, 1.7, 2.5, 7.25, 13.0}) {
    for (double x : {-3.2, 0.0, 0.4, 5.9}) {
      for (const BoxWeights& e : box_weights(37, 29, x, b)) {
        EXPECT_EQ(std::accumulate(e.weights.begin(), e.weights.end(), uint64_t{0}), 65536u) << x << " " << b;
        EXPECT_LE(e.first + e.weights.size(), 37u);
      }
    }
  }
}

}  // namespace
}  // namespace kx
