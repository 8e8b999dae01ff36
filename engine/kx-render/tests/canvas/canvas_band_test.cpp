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

namespace kx {
namespace {

using canvas_test::rect_fill;

// A fill as the recording makes it: its bounds cut to the clip's.
DisplayItem clipped(FillRecord f, const IRect& clip) {
  f.bounds = IRect::intersect(f.bounds, clip);
  return DisplayItem::fill(std::make_shared<const FillRecord>(std::move(f)));
}

// The columns the drawing items reach, as a band canvas is cut to them.
IRect drawn_columns(const DisplayItems& items) {
  IRect cut;
  for (const DisplayItem& item : items) {
    if (auto b = item.drawing_bounds()) cut = IRect::unite(cut, *b);
  }
  return IRect::intersect({cut.x0, 0, cut.x1, kH}, {0, 0, kW, kH});
}

// What the canvas over `cut`, cut from one over the whole width, draws
// differently from the whole-width canvas in its columns (bytes).
size_t cut_canvas_differences(const DisplayItems& items, const IRect& cut) {
  Canvas whole = Canvas::create(0, 0, kW, kH, true, 0xFFFFFFFF);
  whole.replay(items);
  const std::vector<uint8_t> expected = std::move(whole).into_pixels();
  const auto cw = static_cast<uint32_t>(cut.width());
  Canvas part = Canvas::create(cut.x0, 0, cw, kH, true, 0xFFFFFFFF);
  part.set_frame({0, 0, static_cast<int32_t>(kW), static_cast<int32_t>(kH)});
  part.replay(items);
  const std::vector<uint8_t> got = std::move(part).into_pixels();
  size_t differing = 0;
  for (uint32_t y = 0; y < kH; ++y) {
    for (uint32_t i = 0; i < cw * 4; ++i) {
      differing += got[size_t{y} * cw * 4 + i] != expected[(size_t{y} * kW + static_cast<uint32_t>(cut.x0)) * 4 + i];
    }
  }
  return differing;
}

// A band canvas covers only the columns its items reach, but a clip path
// around them is rasterised over the columns it has on the page: over the
// cut columns instead, its edges are shifted by another amount and summed
// from other cells, which rounds some pixels differently.
TEST(CanvasBands, ACanvasCutToItsItemsGivesTheWholeWidthsPixels) {
  // A clip crossing the cut's left side, and the fill under it.
  {
    PathShape clip = polygon({{11.6323624f, -1.80317783f}, {-7.6629715f, 69.7664337f}, {45.5862236f, 13.2938747f},
                              {76.9920731f, 101.153954f}, {40.4244308f, 2.62101841f}, {48.251255f, 17.0855255f}},
                             FillRule::EvenOdd);
    const IRect cb = IRect::intersect(clip.edges->bounds.round_out(), {0, 0, kW, kH});
    DisplayItems items;
    items.push_back(DisplayItem::clip(cb, clip));
    items.push_back(clipped(rect_fill(30.3834248f, 2.3f, 51.0834248f, 120.1f, {200, 30, 60}), cb));
    items.push_back(DisplayItem::pop_clip());
    EXPECT_EQ(cut_canvas_differences(items, drawn_columns(items)), 0u);
  }
  // A group left of the cut keeps a fill reaching into the cut off the
  // layer below, as on the whole width, where its layer holds none of it.
  {
    GroupRecord g;
    g.bounds = {0, 0, 20, kH};
    g.needs_layer = true;
    DisplayItems items;
    items.push_back(DisplayItem::begin_group(std::make_shared<GroupRecord>(g)));
    items.push_back(DisplayItem::fill(std::make_shared<const FillRecord>(rect_fill(30, 10, 50, 60, {20, 90, 240}))));
    items.push_back(DisplayItem::end_group());
    EXPECT_EQ(cut_canvas_differences(items, drawn_columns(items)), 0u);
  }
  // Random clips crossing either side, nested, with path fills under them
  // and a group whose soft mask and bounds reach past the cut.
  size_t differing = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(-10.0f, 110.0f);
    std::uniform_real_distribution<float> inner(25.0f, 70.0f);
    auto shape = [&](std::uniform_real_distribution<float>& d, int corners) {
      std::vector<Point> pts;
      for (int k = 0; k < corners; ++k) pts.push_back({d(rng), coord(rng)});
      return polygon(pts, rng() % 2 ? FillRule::EvenOdd : FillRule::NonZero);
    };
    DisplayItems items;
    PathShape outer = shape(coord, 6);
    IRect cb = IRect::intersect(outer.edges->bounds.round_out(), {0, 0, kW, kH});
    items.push_back(DisplayItem::clip(cb, outer));
    const bool nested = seed % 3 == 0;
    if (nested) {
      PathShape second = shape(coord, 5);
      cb = IRect::intersect(cb, second.edges->bounds.round_out());
      items.push_back(DisplayItem::clip(cb, second));
    }
    if (seed % 4 == 0) {
      auto mask = std::make_shared<SoftMask>();
      PathShape m = shape(coord, 5);
      mask->draw = [m](Canvas& c) { c.fill(canvas_test::path_fill(m, {255, 255, 255})); };
      GroupRecord g;
      g.bounds = {0, 0, kW, kH};
      g.needs_layer = true;
      g.soft_mask = mask;
      items.push_back(DisplayItem::begin_group(std::make_shared<GroupRecord>(g)));
    }
    const float x0 = inner(rng);
    items.push_back(clipped(rect_fill(x0, 2.3f, x0 + 20.7f, 120.1f, {200, 30, 60}, 200), cb));
    items.push_back(clipped(canvas_test::path_fill(shape(inner, 4), {20, 90, 240}), cb));
    if (seed % 4 == 0) items.push_back(DisplayItem::end_group());
    if (nested) items.push_back(DisplayItem::pop_clip());
    items.push_back(DisplayItem::pop_clip());
    const IRect cut = drawn_columns(items);
    if (cut.is_empty()) continue;
    const size_t d = cut_canvas_differences(items, cut);
    EXPECT_EQ(d, 0u) << "seed " << seed;
    differing += d;
  }
  EXPECT_EQ(differing, 0u);
}

}  // namespace
}  // namespace kx
