#include "kx/render/band_item_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace {
namespace band_item_index_test {

DisplayItem fill_at(const IRect& bounds) {
  auto record = std::make_shared<FillRecord>();
  record->bounds = bounds;
  record->shape = RectShape{float(bounds.x0), float(bounds.y0), float(bounds.x1), float(bounds.y1)};
  return DisplayItem::fill(std::move(record));
}
DisplayItem clip() { return DisplayItem::clip({0, 0, 4000, 4000}, RectShape{0, 0, 4000, 4000}); }
DisplayItem group() { return DisplayItem::begin_group(std::make_shared<GroupRecord>()); }

std::vector<uint32_t> selected(const BandItemIndex& index, const IRect& band) {
  std::vector<uint32_t> out{99};  // select clears what was there
  index.select(band, out);
  return out;
}

// The items chosen for bands of a recording of clip and group scopes: what
// meets the band, in order, and the scopes around it; scopes that draw
// nothing in the band are left out whole, unless they do not pair up.
TEST(BandItemIndex, ChoosesTheItemsAndScopesThatMeetABand) {
  const DisplayItems items = {
      fill_at({0, 0, 100, 10}),    // 0: a row at the top
      clip(),                      // 1: a scope drawing at the bottom
      fill_at({10, 500, 20, 510}),  // 2
      DisplayItem::pop_clip(),     // 3
      group(),                     // 4: a group around a nested clip at the top right
      clip(),                      // 5
      fill_at({300, 5, 310, 15}),  // 6
      DisplayItem::pop_clip(),     // 7
      DisplayItem::end_group(),    // 8
      fill_at({5, 5, 6, 6}),        // 9
      fill_at({50, 50, 50, 60}),   // 10: empty, never drawn
      fill_at({-5000, -5000, 5000, 5000}),  // 11: reaches every band
  };
  const BandItemIndex index(items);
  struct Case {
    IRect band;
    std::vector<uint32_t> want;
    const char* what;
  };
  const Case cases[] = {
      {{0, 0, 400, 20}, {0, 4, 5, 6, 7, 8, 9, 11}, "the top: the bottom scope is passed over"},
      {{0, 490, 400, 520}, {1, 2, 3, 11}, "the bottom: the group is passed over"},
      {{200, 0, 250, 4}, {11}, "between the items: only the page-sized one"},
      {{40, 45, 60, 65}, {11}, "an empty item is never chosen"},
      {{5, 5, 6, 6}, {0, 9, 11}, "one pixel"},
      {{10, 10, 10, 20}, {}, "an empty band"},
  };
  for (const Case& c : cases) EXPECT_EQ(selected(index, c.band), c.want) << c.what;

  // Without the page-sized item a band that meets nothing gets nothing.
  const DisplayItems few(items.begin(), items.begin() + 10);
  EXPECT_EQ(selected(BandItemIndex(few), {200, 0, 250, 4}), std::vector<uint32_t>{});
}

// A scope whose inside does not pair up (a group closed before the clip
// opened in it, a clip never closed) is walked into whatever it draws, so
// that the canvas sees every push and pop it would see without the index.
TEST(BandItemIndex, ScopesThatDoNotPairUpAreWalkedInto) {
  const DisplayItems items = {
      clip(),                      // 0: never closed
      group(),                     // 1
      clip(),                      // 2: tangled: the group ends first
      fill_at({0, 0, 10, 10}),     // 3
      DisplayItem::end_group(),    // 4
      DisplayItem::pop_clip(),     // 5
      clip(),                      // 6: pairs up, draws far away
      fill_at({900, 900, 910, 910}),  // 7
      DisplayItem::pop_clip(),     // 8
      DisplayItem::pop_clip(),     // 9: a clip closed while the group is innermost
      DisplayItem::end_group(),    // 10
      fill_at({0, 100, 10, 110}),  // 11
  };
  const BandItemIndex index(items);
  EXPECT_EQ(selected(index, {0, 95, 20, 120}), (std::vector<uint32_t>{0, 1, 2, 4, 5, 9, 10, 11}));
  EXPECT_EQ(selected(index, {0, 0, 20, 20}), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 9, 10}));
}

// Many items over a large page: each band gets exactly the items that meet
// it, in order, whether filed in the grid's cells or kept aside as wide.
TEST(BandItemIndex, GridFindsEveryItemOfALargePage) {
  DisplayItems items;
  std::vector<IRect> bounds;
  for (int i = 0; i < 3000; ++i) {
    const int32_t x = (i * 7919) % 20000 - 300, y = (i * 104729) % 30000 - 200;
    // Every 500th item spreads over most of the page.
    const int32_t w = i % 500 == 0 ? 15000 : 1 + (i * 31) % 700, h = i % 500 == 0 ? 9000 : 1 + (i * 17) % 300;
    bounds.push_back({x, y, x + w, y + h});
    items.push_back(fill_at(bounds.back()));
  }
  const BandItemIndex index(items);
  const IRect bands[] = {{0, 0, 256, 256}, {9000, 15000, 9097, 15061}, {-1000, -1000, 30000, 5}, {19990, 29990, 20400, 30400}};
  for (const IRect& band : bands) {
    std::vector<uint32_t> want;
    for (uint32_t i = 0; i < bounds.size(); ++i) {
      if (!IRect::intersect(bounds[i], band).is_empty()) want.push_back(i);
    }
    EXPECT_EQ(selected(index, band), want) << band.x0 << "," << band.y0;
  }
}

}  // namespace band_item_index_test
}  // namespace
}  // namespace kx
