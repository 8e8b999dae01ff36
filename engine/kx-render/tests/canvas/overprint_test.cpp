/*
 * Checks on small one-row canvases how overprinting ink fills mix with what lies below. Each test
 * creates an opaque canvas, paints fills that carry separations, and then looks at the ink state,
 * the final pixels or both. The state is read before into_pixels, which takes the canvas by move.
 * Expected colours go through the same 8-bit CMYK conversion that the library offers, so the tests
 * hold no colour numbers of their own for process inks.
 */
#include <gtest/gtest.h>

#include "canvas_test_util.h"
#include "kx/render/canvas.h"
#include "kx/render/colour_convert.h"

namespace kx {
namespace {

using namespace canvas_test;

// Packs C into the lowest byte and K into the highest, and unpacks the result with red lowest. K
// is widened to unsigned before its shift, since a value of 128 or more shifted by 24 would not
// fit an int.
Pixel rgb_of_cmyk(uint8_t c, uint8_t m, uint8_t y, uint8_t k) {
  const uint32_t v = cmyk8_to_rgb8(c | m << 8 | y << 16 | uint32_t{k} << 24);
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16), 255};
}

// Each tint is a pair of channel and amount, with channels 0 to 3 being C, M, Y and K. A fill that
// does not overprint sets paints_all, so channels it does not list are cleared. The alpha of rgb
// is dropped.
FillRecord ink_fill(float x0, float x1, std::vector<std::pair<uint8_t, uint8_t>> tints, bool overprint,
                    Pixel rgb) {
  FillRecord f = rect_fill(x0, 0, x1, 1, {rgb[0], rgb[1], rgb[2]});
  auto seps = std::make_shared<Separations>();
  seps->tints = std::move(tints);
  seps->paints_all = !overprint;
  f.separations = seps;
  return f;
}

TEST(OverprintTest, OverprintingFillKeepsTheInksBelow) {
  for (bool overprint : {true, false}) {
    // Three pixels give three cases: pixel 0 gets both fills, pixel 1 magenta alone, pixel 2
    // nothing.
    auto canvas = Canvas::create(0, 0, 3, 1, true, 0xFFFFFFFFu);
    canvas.set_overprint_simulation(true);
    canvas.fill(ink_fill(0, 2, {{1, 255}}, false, rgb_of_cmyk(0, 255, 0, 0)));  // magenta
    canvas.fill(ink_fill(0, 1, {{0, 255}}, overprint, rgb_of_cmyk(255, 0, 0, 0)));  // cyan over it
    const auto px = std::move(canvas).into_pixels();
    EXPECT_EQ(pixel_at(px, 3, 0, 0), overprint ? rgb_of_cmyk(255, 255, 0, 0) : rgb_of_cmyk(255, 0, 0, 0))
        << (overprint ? "overprint: cyan and magenta" : "knock out: cyan alone");
    EXPECT_EQ(pixel_at(px, 3, 1, 0), rgb_of_cmyk(0, 255, 0, 0));
    EXPECT_EQ(pixel_at(px, 3, 2, 0), (Pixel{255, 255, 255, 255})) << "untouched pixels keep their RGB";
  }
}

TEST(OverprintTest, InksAreDerivedOnlyWhereAnInkFillReaches) {
  // Red is in the low byte, so 0xFF336699 is the opaque colour (0x99, 0x66, 0x33).
  auto canvas = Canvas::create(0, 0, 4, 1, true, 0xFF336699u);
  canvas.set_overprint_simulation(true);
  // A plain fill before any ink fill creates no state.
  canvas.fill(rect_fill(3, 0, 4, 1, {0, 0, 0}));
  EXPECT_FALSE(canvas.overprint_state().has_value());
  // The cyan derived from the backdrop is already 0, so a zero tint leaves the derived inks to be
  // read. With K = 102, magenta is (153 - 102) * 255 / 153 = 85.
  canvas.fill(ink_fill(0, 1, {{0, 0}}, true, {0, 0, 0, 255}));  // overprint cyan with a zero tint
  const auto& s = *canvas.overprint_state();
  EXPECT_EQ(s.valid, (std::vector<uint8_t>{1, 0, 0, 0}));
  // The inks of (0x99, 0x66, 0x33): gray removed into K = 255 - 0x99.
  EXPECT_EQ(std::vector<uint8_t>(s.channels.begin(), s.channels.begin() + 4), (std::vector<uint8_t>{0, 85, 170, 102}));
  // A fill without separations makes the pixels it paints forget their inks.
  canvas.fill(rect_fill(0, 0, 2, 1, {1, 2, 3}));
  EXPECT_EQ(canvas.overprint_state()->valid, (std::vector<uint8_t>{0, 0, 0, 0}));
  const auto px = std::move(canvas).into_pixels();
  EXPECT_EQ(pixel_at(px, 4, 2, 0), (Pixel{0x99, 0x66, 0x33, 0xFF}));
}

TEST(OverprintTest, SpotChannelsWidenTheStateAndTintTheColour) {
  auto canvas = Canvas::create(0, 0, 2, 1, true, 0xFFFFFFFFu);
  canvas.set_overprint_simulation(true);
  auto table = std::make_shared<SpotTable>();
  for (int t = 0; t < 256; ++t) table->rgb[t] = {255, static_cast<uint8_t>(255 - t), 255};
  FillRecord f = ink_fill(0, 1, {{5, 255}}, true, {255, 0, 255, 255});
  auto seps = std::make_shared<Separations>(*f.separations);
  seps->spots.push_back({5, table});
  seps->tints.push_back({200, 255});  // beyond the channels a canvas keeps: ignored
  f.separations = seps;
  canvas.fill(f);
  // Channel 5 is the highest one kept, so the state holds channels 0 to 5.
  EXPECT_EQ(canvas.overprint_state()->n, 6u);
  const auto px = std::move(canvas).into_pixels();
  const Pixel white = rgb_of_cmyk(0, 0, 0, 0);
  // No process ink is present, so the base is white; the spot table at tint 255 gives (255, 0,
  // 255) and takes out the green.
  EXPECT_EQ(pixel_at(px, 2, 0, 0), (Pixel{white[0], 0, white[2], 255}));
  EXPECT_EQ(pixel_at(px, 2, 1, 0), (Pixel{255, 255, 255, 255}));
}

TEST(OverprintTest, OffByDefaultAndOnlyOnTheBaseLayer) {
  auto canvas = Canvas::create(0, 0, 1, 1, true, 0xFFFFFFFFu);
  canvas.fill(ink_fill(0, 1, {{0, 255}}, true, {0, 255, 255, 255}));
  EXPECT_FALSE(canvas.overprint_state().has_value());
  canvas.set_overprint_simulation(true);
  // Simulation is now on, but the fill lands in the group's layer, so still no ink state appears.
  canvas.begin_group({{0, 0, 1, 1}, 255, BlendMode::Normal, true, false, false});
  canvas.fill(ink_fill(0, 1, {{0, 255}}, true, {0, 255, 255, 255}));
  EXPECT_FALSE(canvas.overprint_state().has_value());
}

}  // namespace
}  // namespace kx
