// The canvas's fill shortcuts give exactly the pixels of general compositing:
// each case is drawn twice, shortcuts on and off, and compared byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "canvas_test_util.h"
#include "kx/render/canvas.h"

namespace kx {
namespace {

using namespace canvas_test;

constexpr uint32_t kShortcutCanvas = 40;

// Makes one of the two drawings a case needs: a fresh canvas, the same backdrop, then the case's
// steps, with only `shortcuts` telling the two calls apart. The pixels are taken as soon as
// `steps` returns, so a case must pop each clip and end each group it opens.
std::vector<uint8_t> draw_both_ways(bool shortcuts, bool anti_alias, const std::function<void(Canvas&)>& steps) {
  // A backdrop that is not one colour, so that blended edges show.
  Canvas canvas = Canvas::create(0, 0, kShortcutCanvas, kShortcutCanvas, anti_alias, 0xFF3070A0u);
  // Set before the first fill, so the backdrop too is drawn under the setting being tested.
  canvas.set_shortcuts(shortcuts);
  // Half-opaque over columns 0 to 19 only; columns 20 to 39 keep the starting colour, so a fill
  // crossing x = 20 meets two backdrops.
  canvas.fill(rect_fill(0, 0, kShortcutCanvas / 2.0f, kShortcutCanvas, SolidColour{20, 200, 90}, 128));
  steps(canvas);
  return std::move(canvas).into_pixels();
}

TEST(CanvasShortcutTest, PlainRectangleFillsMatchGeneralCompositing) {
  const SolidColour blue{10, 40, 230};
  struct Case {
    const char* why;
    std::function<void(Canvas&)> steps;
  };
  const Case cases[] = {
      {"whole pixels", [&](Canvas& c) { c.fill(rect_fill(4, 5, 30, 33, blue)); }},
      {"fractional edges", [&](Canvas& c) { c.fill(rect_fill(3.3f, 2.6f, 29.4f, 31.75f, blue)); }},
      {"white (every byte the same)",
       [&](Canvas& c) { c.fill(rect_fill(3.3f, 2.6f, 29.4f, 31.75f, SolidColour{255, 255, 255})); }},
      {"thinner than a pixel", [&](Canvas& c) { c.fill(rect_fill(10.2f, 4, 10.7f, 30, blue)); }},
      {"one fractional row", [&](Canvas& c) { c.fill(rect_fill(2, 7.25f, 38, 7.5f, blue)); }},
      {"past the canvas", [&](Canvas& c) { c.fill(rect_fill(-7.5f, -3.2f, 55, 61, blue)); }},
      {"quarter-pixel edges, as a scaled page gives them",
       [&](Canvas& c) { c.fill(rect_fill(6.5f, 8.25f, 34.75f, 35.5f, blue)); }},
      {"inside a rectangle clip",
       [&](Canvas& c) {
         // The second argument is the shape rounded out to whole pixels: 8.5 and 6.25 go down to 8
         // and 6, 25.5 and 28.75 up to 26 and 29. The fill reaches past the clip on all sides, so
         // the edges seen are the clip's fractional ones.
         c.push_clip(RectShape{8.5f, 6.25f, 25.5f, 28.75f}, {8, 6, 26, 29});
         c.fill(rect_fill(2, 2, 36, 36, blue));
         c.pop_clip();
       }},
      {"inside a path clip (blended everywhere)",
       [&](Canvas& c) {
         c.push_clip(polygon({{2, 2}, {38, 10}, {20, 38}}), {2, 2, 38, 38});
         c.fill(rect_fill(4.5f, 3, 36, 35.5f, blue));
         c.pop_clip();
       }},
      {"translucent (blended everywhere)", [&](Canvas& c) { c.fill(rect_fill(4.5f, 3, 36, 35.5f, blue, 90)); }},
      {"another blend mode",
       [&](Canvas& c) { c.fill(rect_fill(4.5f, 3, 36, 35.5f, blue, 255, BlendMode::Multiply)); }},
      {"inside a transparency group",
       [&](Canvas& c) {
         GroupRecord g;
         g.bounds = {0, 0, kShortcutCanvas, kShortcutCanvas};
         g.opacity = 200;
         g.needs_layer = true;
         c.begin_group(g);
         c.fill(rect_fill(5.5f, 5.5f, 30.25f, 30.25f, blue));
         // Overlaps the first fill from 12 to 30.25, so this one lands both on pixels the group
         // already holds and on untouched ones before the group's opacity of 200 applies.
         c.fill(rect_fill(12, 12, 36, 36, SolidColour{250, 250, 0}));
         c.end_group();
       }},
      {"inside a knockout group",
       [&](Canvas& c) {
         GroupRecord g;
         g.bounds = {0, 0, kShortcutCanvas, kShortcutCanvas};
         g.needs_layer = true;
         g.knockout = true;
         c.begin_group(g);
         c.fill(rect_fill(5.5f, 5.5f, 30.25f, 30.25f, blue));
         c.end_group();
       }},
  };
  for (const Case& c : cases) {
    for (const bool anti_alias : {true, false}) {
      // Both sides share one anti-aliasing setting, and no tolerance is allowed. The steps run
      // once per side, so they must not carry state from one run to the next.
      EXPECT_EQ(draw_both_ways(true, anti_alias, c.steps), draw_both_ways(false, anti_alias, c.steps))
          << c.why << (anti_alias ? "" : ", anti-aliasing off");
    }
  }
}

}  // namespace
}  // namespace kx
