// deskew: refused angles, the copy at 0, the direction and exactness of a
// quarter turn on the worker pool, and what comes from outside the page.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "kx/core/worker_pool.h"
#include "kx/edit/pixops.h"
#include "pixmap_fixtures.h"

namespace kx::pixops_test {
namespace {

TEST(Deskew, RefusesAnglesThatAreNotFinite) {
  const Pixmap page = filled(4, 4, {9});
  for (const float angle : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
    Result<Pixmap> turned = deskew(page, angle);
    ASSERT_FALSE(turned) << angle;
    EXPECT_EQ(turned.error().kind(), ErrorKind::InvalidArgument);
    EXPECT_EQ(turned.error().message(), "skew angle is not finite");
  }
}

TEST(Deskew, ZeroIsAnIdenticalCopy) {
  Pixmap page = filled(5, 3, {1, 2, 3, 4}, 3);
  page.xres = page.yres = 300;
  for (size_t i = 0; i < page.data.size(); ++i) page.data[i] = static_cast<uint8_t>(i * 7);
  for (const float zero : {0.0f, -0.0f}) {
    Result<Pixmap> copy = deskew(page, zero);
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, page);
  }
}

// A square of noise: a quarter turn is a pure permutation of its pixels.
Pixmap noise(uint32_t side, uint8_t channels) {
  Pixmap p = filled(side, side, std::vector<uint8_t>(channels, 0), 2);
  uint32_t state = 12345;
  for (uint8_t& v : p.data) {
    state = state * 1103515245u + 12345u;
    v = static_cast<uint8_t>(state >> 24);
  }
  return p;
}

TEST(Deskew, QuarterTurnIsClockwiseAndExactOnThePool) {
  // 640 x 640 goes over the pool in row chunks; the turn must come out the
  // same however the rows are shared, and run on its own or beside others.
  const Pixmap in = noise(640, 3);
  Result<Pixmap> alone = deskew(in, 90.0f);
  ASSERT_TRUE(alone);
  // Clockwise: the top row becomes the right column.
  for (uint32_t i = 0; i < in.height; ++i) {
    for (uint32_t j = 0; j < in.width; ++j) {
      const uint8_t* want = at(in, i, in.height - 1 - j);
      const uint8_t* got = at(*alone, j, i);
      ASSERT_EQ(std::vector<uint8_t>(got, got + 3), std::vector<uint8_t>(want, want + 3)) << j << "," << i;
    }
  }
  EXPECT_EQ(alone->stride, in.stride);
  for (uint32_t y = 0; y < in.height; ++y) {
    ASSERT_EQ(alone->data[y * in.stride + 640 * 3], in.data[y * in.stride + 640 * 3]) << "padding kept";
  }

  std::vector<Pixmap> nested(6);
  parallel_for(nested.size(), [&](size_t i) { nested[i] = *deskew(in, 90.0f); });
  std::vector<Pixmap> threads(3);
  std::vector<std::thread> running;
  for (Pixmap& out : threads) running.emplace_back([&] { out = *deskew(in, 90.0f); });
  for (std::thread& t : running) t.join();
  for (const Pixmap& p : nested) EXPECT_EQ(p, *alone) << "from inside a pool item";
  for (const Pixmap& p : threads) EXPECT_EQ(p, *alone) << "beside other turns";

  Result<Pixmap> slanted = deskew(in, 7.3f);
  ASSERT_TRUE(slanted);
  for (int run = 0; run < 3; ++run) EXPECT_EQ(*deskew(in, 7.3f), *slanted) << "a slant is as repeatable";
}

TEST(Deskew, OutsideIsWhitePaperOrTransparent) {
  // A black 60 x 40 page turned a quarter: its corners come from outside.
  struct Case {
    std::vector<uint8_t> black;
    std::vector<uint8_t> outside;
    const char* why;
  };
  const Case cases[] = {
      {{0}, {255}, "gray: white paper"},
      {{0, 0, 0}, {255, 255, 255}, "RGB: white paper"},
      {{0, 255}, {0, 0}, "gray and alpha: transparent"},
      {{0, 0, 0, 255}, {0, 0, 0, 0}, "RGBA: transparent"},
  };
  for (const Case& c : cases) {
    const Pixmap page = filled(60, 40, c.black, 1);
    Result<Pixmap> turned = deskew(page, 90.0f);
    ASSERT_TRUE(turned) << c.why;
    EXPECT_EQ(turned->width, 60u) << c.why;
    EXPECT_EQ(turned->height, 40u) << c.why;
    const size_t n = c.black.size();
    for (const auto& [x, y] : {std::pair{0u, 0u}, {59u, 0u}, {0u, 39u}, {59u, 39u}}) {
      EXPECT_EQ(std::vector<uint8_t>(at(*turned, x, y), at(*turned, x, y) + n), c.outside) << c.why;
    }
    EXPECT_EQ(std::vector<uint8_t>(at(*turned, 30, 20), at(*turned, 30, 20) + n), c.black) << c.why << ": middle";
    EXPECT_EQ(turned->data[turned->stride - 1], 0xAB) << c.why << ": padding";
  }
}

}  // namespace
}  // namespace kx::pixops_test
