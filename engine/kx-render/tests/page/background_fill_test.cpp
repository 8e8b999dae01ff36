#include "kx/render/background_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace kx {
namespace {

// However early it is stopped, the fill leaves whole bands of its value
// (or the whole buffer), never a part band or another byte.
TEST(BackgroundFill, StopsAfterAWholeBand) {
  constexpr size_t kBand = 3 * 1000 * 16;
  constexpr size_t kTotal = kBand * 40 + kBand / 3;
  for (int run = 0; run < 40; ++run) {
    Pixmap pixmap = Pixmap::create(1000, 0, ColorKind::rgb(), false).value();
    pixmap.data.reserve(kTotal);
    {
      BackgroundFill fill(pixmap, 255, kBand, kTotal);
      if (run % 2 == 0) fill.stop();
    }  // the destructor stops the other half
    const size_t size = pixmap.data.size();
    EXPECT_TRUE(size % kBand == 0 || size == kTotal) << size;
    EXPECT_LE(size, kTotal);
    EXPECT_TRUE(std::all_of(pixmap.data.begin(), pixmap.data.end(), [](uint8_t b) { return b == 255; }));
  }
}

// In place, over an older page, the bands are written on several threads
// and stopped at any moment: a band flagged holds the value throughout, one
// not flagged was not touched at all.
TEST(BackgroundFill, InPlaceFlagsExactlyTheBandsItWrote) {
  constexpr size_t kBand = 3 * 1000 * 16;
  constexpr size_t kTotal = kBand * 40 + kBand / 3;
  constexpr size_t kBands = 41;
  for (int run = 0; run < 40; ++run) {
    Pixmap pixmap = Pixmap::create(1000, 0, ColorKind::rgb(), false).value();
    pixmap.data.assign(kTotal, 7);
    std::vector<uint8_t> flags;
    {
      BackgroundFill fill(pixmap, 255, kBand, kTotal, 4);
      std::this_thread::sleep_for(std::chrono::microseconds(run * 5));
      fill.stop();
      flags = fill.filled_bands();
    }
    ASSERT_EQ(pixmap.data.size(), kTotal);
    ASSERT_EQ(flags.size(), kBands);
    for (size_t b = 0; b < kBands; ++b) {
      const auto first = pixmap.data.begin() + static_cast<std::ptrdiff_t>(b * kBand);
      const auto last = pixmap.data.begin() + static_cast<std::ptrdiff_t>(std::min(kTotal, (b + 1) * kBand));
      const uint8_t want = flags[b] ? 255 : 7;
      EXPECT_TRUE(std::all_of(first, last, [&](uint8_t v) { return v == want; })) << "run " << run << " band " << b;
    }
  }
}

}  // namespace
}  // namespace kx
