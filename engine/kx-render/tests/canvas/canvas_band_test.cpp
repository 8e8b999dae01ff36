// A page drawn in bands must give the pixels of the page drawn whole: the
// band renderer relies on it, and any band height must do.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "canvas_test_util.h"
#include "kx/render/display_item.h"

namespace kx {
namespace {

using canvas_test::path_fill;
using canvas_test::polygon;

constexpr uint32_t kW = 97;
constexpr uint32_t kH = 131;

// Random polygons with fractional corners, some reaching past the page,
// half-transparent fills, and a path clip around part of them.
DisplayItems random_page(uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> coord(-20.0f, 150.0f);
  DisplayItems items;
  for (int i = 0; i < 24; ++i) {
    if (i == 12) {
      PathShape clip = polygon({{3.3f, 5.7f}, {90.1f, 20.4f}, {60.6f, 128.9f}, {1.2f, 100.5f}});
      items.push_back(DisplayItem::clip(clip.edges->bounds.round_out(), clip));
    }
    std::vector<Point> pts;
    for (int k = 0; k < 5; ++k) pts.push_back({coord(rng), coord(rng)});
    FillRecord fill = path_fill(polygon(pts, i % 2 ? FillRule::EvenOdd : FillRule::NonZero),
                                SolidColour{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    fill.opacity = static_cast<uint8_t>(96 + rng() % 160);
    items.push_back(DisplayItem::fill(std::make_shared<const FillRecord>(std::move(fill))));
  }
  items.push_back(DisplayItem::pop_clip());
  return items;
}

std::vector<uint8_t> draw(const DisplayItems& items, int32_t y, uint32_t rows, bool aa) {
  Canvas canvas = Canvas::create(0, y, kW, rows, aa, 0xFFFFFFFF);
  canvas.replay(items);
  return std::move(canvas).into_pixels();
}

TEST(CanvasBands, StackedBandsGiveTheWholePage) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    const DisplayItems items = random_page(seed);
    for (bool aa : {true, false}) {
      const std::vector<uint8_t> whole = draw(items, 0, kH, aa);
      for (uint32_t band : {1u, 7u, 16u, 50u}) {
        std::vector<uint8_t> stacked;
        for (uint32_t y = 0; y < kH; y += band) {
          const std::vector<uint8_t> part = draw(items, static_cast<int32_t>(y), std::min(band, kH - y), aa);
          stacked.insert(stacked.end(), part.begin(), part.end());
        }
        ASSERT_EQ(stacked.size(), whole.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.size(); ++i) differing += stacked[i] != whole[i];
        EXPECT_EQ(differing, 0u) << "seed " << seed << " band " << band << " aa " << aa;
      }
    }
  }
}

}  // namespace
}  // namespace kx
