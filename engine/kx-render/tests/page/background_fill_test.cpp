#include "kx/render/background_fill.h"

#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
}  // namespace kx
