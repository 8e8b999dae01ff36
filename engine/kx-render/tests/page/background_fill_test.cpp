#include "kx/render/background_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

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

// In place, over an older page, the parts are written on several threads
// and the fill is completed however soon it is stopped, also with more
// threads than bands and with one thread.
TEST(BackgroundFill, InPlaceWritesEveryByteOnceStopped) {
  constexpr size_t kBand = 3 * 1000 * 16;
  constexpr size_t kTotal = kBand * 40 + kBand / 3;
  for (size_t threads : {size_t{1}, size_t{4}, size_t{64}}) {
    for (int run = 0; run < 20; ++run) {
      Pixmap pixmap = Pixmap::create(1000, 0, ColorKind::rgb(), false).value();
      pixmap.data.assign(kTotal, 7);
      {
        BackgroundFill fill(pixmap, 255, kBand, kTotal, threads);
        std::this_thread::sleep_for(std::chrono::microseconds(run * 5));
        if (run % 2 == 0) fill.stop();
      }  // the destructor stops the other half
      ASSERT_EQ(pixmap.data.size(), kTotal);
      EXPECT_TRUE(std::all_of(pixmap.data.begin(), pixmap.data.end(), [](uint8_t b) { return b == 255; }))
          << threads << " threads, run " << run;
    }
  }
}

}  // namespace
}  // namespace kx
