/*
 * Checks how the inks of Separation and DeviceN colour spaces are mapped to channels, and follows
 * that map from the graphics state through the recorded fills to replayed pixels. Each test writes
 * a document with named colour spaces, turns overprint simulation on before running content, and
 * selects the spaces with cs. Process inks have the fixed channels 0 to 3; a spot colorant gets
 * the next channel from 4 on when it is first met, and keeps it for the life of the interpreter.
 * The order in which spaces are selected therefore decides the expected numbers. The pixel test
 * needs the simulation turned on in the canvas as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../canvas/canvas_test_util.h"
#include "interp_fixture.h"
#include "kx/render/canvas.h"
#include "kx/render/colour_convert.h"

namespace kx {
namespace {

using interp_test::fill_of;
using interp_test::InterpRun;
using interp_test::item_kinds;

// Exponent 1 makes these functions linear from C0 at tint 0 to C1 at tint 1. The number of
// components must match the alternate space: four for CMYK, three for RGB, one for gray.
constexpr const char* kToCyan = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0 0 0] /N 1 >>";
constexpr const char* kToYellow = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0 1 0] /N 1 >>";
// Full tint is (1, 0.8, 0), or 255, 204, 0 in bytes, the colour the tests below look for.
constexpr const char* kGoldRgb = "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0.8 0] /N 1 >>";
constexpr const char* kGray = "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>";

// Resources whose /ColorSpace entries are the given spaces (by name), with
// /Op an ExtGState that sets fill overprint. Object 8 is a calculator that
// maps three components to CMYK (the second component as cyan).
std::string spaces_document(const std::vector<std::pair<std::string, std::string>>& spaces) {
  std::string objects = "{{object 3 0}} << /ExtGState << /Op << /op true >> >> /ColorSpace <<";
  for (const auto& [name, space] : spaces) objects += " /" + name + " " + space;
  objects += " >> >> endobj\n";
  // With a b c on the stack, pop leaves a b, exch gives b a, pop leaves b, and three zeros follow:
  // b 0 0 0.
  objects += "{{object 8 0}} << /FunctionType 4 /Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1 0 1] "
             "/Length {{streamlen}} >>\nstream\n{ pop exch pop 0 0 0 }\nendstream\nendobj\n";
  return objects;
}

// The name is written directly after the slash, so it must hold only characters that may stand in
// a PDF name unescaped.
std::string separation(std::string_view name, std::string_view alternate, std::string_view function) {
  return "[/Separation /" + std::string(name) + " /" + std::string(alternate) + " " + std::string(function) + "]";
}

// The (painted, channel) pairs of a map as text: "P0 P4 U".
std::string components_text(const ColorantMap& map) {
  std::string out;
  for (const ColorantComponent& c : map.components) {
    if (!out.empty()) out += ' ';
    // A colorant that is not painted has no channel worth printing.
    out += c.painted ? "P" + std::to_string(c.channel) : "U";
  }
  return out;
}

// The channels that have a spot table, in the map's order. Process inks do not appear here.
std::string spot_channels(const ColorantMap& map) {
  std::string out;
  for (const auto& [channel, table] : map.spots) out += (out.empty() ? "" : " ") + std::to_string(channel);
  return out;
}

TEST(ColorantRegistry, MapsOfSeparationAndDeviceNSpaces) {
  // One name more than the 32 that a map may have.
  std::string names33 = "[";
  for (int i = 0; i < 33; ++i) names33 += " /Ink" + std::to_string(i);
  names33 += "]";
  const std::vector<std::pair<std::string, std::string>> spaces = {
      {"Cyan", separation("Cyan", "DeviceCMYK", kToCyan)},
      {"All", separation("All", "DeviceGray", kGray)},
      {"None", separation("None", "DeviceGray", kGray)},
      {"CyanGoldNone", "[/DeviceN [/Cyan /Gold /None] /DeviceCMYK 8 0 R]"},
      {"Gold", separation("Gold", "DeviceRGB", kGoldRgb)},
      {"GoldTwice", "[/DeviceN [/Gold /Gold] /DeviceCMYK 8 0 R]"},
      {"LowerCyan", separation("cyan", "DeviceCMYK", kToCyan)},
      {"Many", "[/DeviceN " + names33 + " /DeviceGray " + kGray + "]"},
      {"Number", "[/DeviceN [/Cyan 5] /DeviceCMYK 8 0 R]"},
      {"Rgb", "/DeviceRGB"},
  };
  // The rows run in this order in one interpreter. Gold is first met in CyanGoldNone and takes
  // channel 4, so the later rows find it there, and the lower-case cyan, a spot and not the
  // process ink, gets 5.
  const struct {
    const char* name;
    const char* components;  // empty: no map
    const char* spots;
    const char* why;
  } cases[] = {
      {"Cyan", "P0", "", "a process ink"},
      {"All", "", "", "All has no map"},
      {"None", "U", "", "None paints nothing"},
      {"CyanGoldNone", "P0 P4 U", "4", "a spot colorant gets channel 4"},
      {"Gold", "P4", "4", "a registered spot keeps its channel"},
      {"GoldTwice", "P4 P4", "4", "one spot entry for a name given twice"},
      {"LowerCyan", "P5", "5", "names compare byte for byte"},
      {"Many", "", "", "more than 32 colorants"},
      {"Number", "", "", "a colorant that is no name"},
      {"Rgb", "", "", "not a Separation or DeviceN space"},
  };
  InterpRun r(spaces_document(spaces));
  r.interp->set_overprint_simulation(true);
  std::shared_ptr<const SpotTable> gold;
  for (const auto& c : cases) {
    // The 0 g drops the map of the row before, so a map found afterwards comes from this row's cs.
    r.run(std::string("0 g /") + c.name + " cs");
    const ColorantMapPtr& map = r.interp->state().fill.colorants;
    if (std::string_view(c.components).empty()) {
      EXPECT_EQ(map, nullptr) << c.why;
      continue;
    }
    ASSERT_NE(map, nullptr) << c.why;
    EXPECT_EQ(components_text(*map), c.components) << c.why;
    EXPECT_EQ(spot_channels(*map), c.spots) << c.why;
    if (std::string_view(c.spots) == "4") {
      // The first row with Gold supplies the table; the later ones must point to the same object,
      // not to an equal copy.
      if (!gold) gold = map->spots[0].second;
      EXPECT_EQ(map->spots[0].second, gold) << c.why << ": the first space's table is kept";
    }
  }
  // Refused spaces register nothing: neither the 33 inks of Many nor the parts of Number are
  // listed.
  ASSERT_EQ(r.interp->spot_colorants().size(), 2u);
  EXPECT_EQ(r.interp->spot_colorants()[0].name, "Gold");
  EXPECT_EQ(r.interp->spot_colorants()[1].name, "cyan");
  // The Gold table came from the DeviceN space: its tint is that space's
  // cyan, not the Separation's own gold.
  EXPECT_EQ(gold->rgb[0], (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_NE(gold->rgb[255], (std::array<uint8_t, 3>{255, 204, 0}));
}

// Here Gold is first met in its own Separation space, so the table holds its own colours, one for
// each of the tints 0 to 255.
TEST(ColorantRegistry, SpotTableRunsTheTintTransform) {
  InterpRun r(spaces_document({{"Gold", separation("Gold", "DeviceRGB", kGoldRgb)}}));
  r.interp->set_overprint_simulation(true);
  r.run("/Gold cs");
  ASSERT_NE(r.interp->state().fill.colorants, nullptr);
  const SpotTable& table = *r.interp->state().fill.colorants->spots.at(0).second;
  EXPECT_EQ(table.rgb[0], (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(table.rgb[255], (std::array<uint8_t, 3>{255, 204, 0}));
  // Tint 128/255 is about 0.502: green is 255 x (1 - 0.2 x 0.502) = 229.4, cut to 229, and blue is
  // 255 - 128 = 127.
  EXPECT_EQ(table.rgb[128], (std::array<uint8_t, 3>{255, 229, 127}));
}

// The 28 spots take channels 4 to 31, which makes 32 channels with the four process inks. A space
// that needs one more gets no map at all, even if its other colorants are known.
TEST(ColorantRegistry, TwentyEightSpotColorantsAtMost) {
  std::vector<std::pair<std::string, std::string>> spaces;
  for (int i = 0; i < 29; ++i) spaces.emplace_back("S" + std::to_string(i), separation("Spot" + std::to_string(i), "DeviceGray", kGray));
  spaces.emplace_back("Cyan", separation("Cyan", "DeviceCMYK", kToCyan));
  spaces.emplace_back("Old", "[/DeviceN [/Spot3 /Black] /DeviceCMYK 8 0 R]");
  spaces.emplace_back("OldAndNew", "[/DeviceN [/Spot3 /Spot28] /DeviceCMYK 8 0 R]");
  InterpRun r(spaces_document(spaces));
  r.interp->set_overprint_simulation(true);
  // The loop stops before S28, so that the limit is reached but not passed.
  for (int i = 0; i < 28; ++i) {
    r.run("/S" + std::to_string(i) + " cs");
    ASSERT_NE(r.interp->state().fill.colorants, nullptr) << i;
    EXPECT_EQ(components_text(*r.interp->state().fill.colorants), "P" + std::to_string(4 + i));
  }
  r.run("/S28 cs");
  EXPECT_EQ(r.interp->state().fill.colorants, nullptr) << "a 29th spot colorant";
  r.run("/Cyan cs");
  ASSERT_NE(r.interp->state().fill.colorants, nullptr) << "process inks still map";
  r.run("/Old cs");
  ASSERT_NE(r.interp->state().fill.colorants, nullptr) << "registered spots still map";
  // Spot3 was the fourth spot met, so its channel is 4 + 3 = 7; Black is process channel 3.
  EXPECT_EQ(components_text(*r.interp->state().fill.colorants), "P7 P3");
  r.run("/OldAndNew cs");
  // Spot3 is registered but Spot28 is not, and no partial map is made.
  EXPECT_EQ(r.interp->state().fill.colorants, nullptr);
  EXPECT_EQ(r.interp->spot_colorants().size(), 28u);
}

TEST(ColorantRegistry, RememberedPerSpaceAndOnlyWhileSimulating) {
  InterpRun r(spaces_document({{"Gold", separation("Gold", "DeviceRGB", kGoldRgb)},
                               {"All", separation("All", "DeviceGray", kGray)}}));
  r.interp->set_overprint_simulation(true);
  r.run("/Gold cs");
  // A copy of the pointer, so the comparisons below are by identity and still hold after the state
  // has dropped its own.
  const ColorantMapPtr first = r.interp->state().fill.colorants;
  r.run("0 g /Gold cs");
  EXPECT_EQ(r.interp->state().fill.colorants, first) << "the same map for the same space";
  r.run("0.5 scn");
  EXPECT_EQ(r.interp->state().fill.colorants, first) << "scn keeps the map";
  // The map is part of the saved graphics state: 0 g drops it inside the pair, and Q brings it
  // back.
  r.run("q 0 g Q");
  EXPECT_EQ(r.interp->state().fill.colorants, first) << "Q restores it";
  r.run("0 g");
  EXPECT_EQ(r.interp->state().fill.colorants, nullptr) << "g drops it";
  // Selected twice, so that the answer of no map is checked for a space already seen as well.
  r.run("/All cs /All cs");
  EXPECT_EQ(r.interp->state().fill.colorants, nullptr);

  // The simulation is left off here, as it is by default. Fills are still recorded, but without
  // separations, and no spot is registered.
  InterpRun off(spaces_document({{"Gold", separation("Gold", "DeviceRGB", kGoldRgb)}}));
  off.run("/Gold cs 1 scn 0 0 10 10 re f");
  EXPECT_EQ(off.interp->state().fill.colorants, nullptr) << "no simulation, no map";
  ASSERT_EQ(item_kinds(off.interp->items()), "F");
  EXPECT_EQ(fill_of(off.interp->items()[0]).separations, nullptr);
  EXPECT_TRUE(off.interp->spot_colorants().empty());
}

TEST(ColorantRegistry, FillsCarryTheInksOfTheirMap) {
  InterpRun r(spaces_document({{"CyanGoldNone", "[/DeviceN [/Cyan /Gold /None] /DeviceCMYK 8 0 R]"}}));
  r.interp->set_overprint_simulation(true);
  // Both fills have the same colour; only the second runs with the fill overprint of Op.
  r.run("/CyanGoldNone cs 0 0.5 1 scn 0 0 10 10 re f /Op gs 0 0 10 10 re f");
  ASSERT_EQ(item_kinds(r.interp->items()), "FF");
  const Separations& plain = *fill_of(r.interp->items()[0]).separations;
  // Cyan has tint 0 on channel 0 and Gold 0.5 on channel 4, stored as 128; None has no entry even
  // at full tint. The zero for cyan matters: an overprinting fill with it sets cyan to 0, while an
  // ink that is not listed is left as it was.
  EXPECT_EQ(plain.tints, (std::vector<std::pair<uint8_t, uint8_t>>{{0, 0}, {4, 128}})) << "zero tints stay";
  ASSERT_EQ(plain.spots.size(), 1u);
  EXPECT_EQ(plain.spots[0].first, 4);
  EXPECT_TRUE(plain.paints_all);
  EXPECT_FALSE(fill_of(r.interp->items()[1]).separations->paints_all) << "op set: only its own inks";
}

// The overprint preview of the recording: a fill that overprints leaves
// the inks under it.
TEST(ColorantRegistry, OverprintPreviewPixels) {
  using canvas_test::pixel_at;
  using canvas_test::Pixel;
  // Packs cyan into the lowest byte and black into the highest, and converts with the library's
  // own function, so the expected pixels follow its conversion and not fixed RGB values.
  const auto cmyk_pixel = [](uint8_t c, uint8_t m, uint8_t y, uint8_t k) {
    const uint32_t v = cmyk8_to_rgb8(c | m << 8 | y << 16 | uint32_t{k} << 24);
    return Pixel{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16), 255};
  };
  const std::string doc = spaces_document({{"Cyan", separation("Cyan", "DeviceCMYK", kToCyan)},
                                           {"Yellow", separation("Yellow", "DeviceCMYK", kToYellow)},
                                           {"Gold", separation("Gold", "DeviceRGB", kGoldRgb)}});
  // Records the content, then replays it on a canvas of 4 x 1 pixels. Both sides need the
  // simulation: the interpreter to attach inks to the fills, the canvas to mix them.
  const auto preview = [&](std::string_view content) {
    InterpRun r(doc);
    r.interp->set_overprint_simulation(true);
    r.run(content);
    auto canvas = Canvas::create(0, 0, 4, 1, true, 0xFFFFFFFFu);
    canvas.set_overprint_simulation(true);
    canvas.replay(r.interp->items());
    return std::move(canvas).into_pixels();
  };
  // Yellow covers x 0 to 2 and cyan the full width, so pixel 0 has both inks and pixel 3 cyan
  // alone.
  const auto over = preview("/Cyan cs 1 scn 0 0 4 1 re f /Op gs /Yellow cs 1 scn 0 0 2 1 re f");
  EXPECT_EQ(pixel_at(over, 4, 0, 0), cmyk_pixel(255, 0, 255, 0)) << "yellow over cyan: green";
  EXPECT_EQ(pixel_at(over, 4, 3, 0), cmyk_pixel(255, 0, 0, 0));
  // The same fills without Op, so the yellow fill also clears the cyan under it.
  const auto knockout = preview("/Cyan cs 1 scn 0 0 4 1 re f /Yellow cs 1 scn 0 0 2 1 re f");
  EXPECT_EQ(pixel_at(knockout, 4, 0, 0), cmyk_pixel(0, 0, 255, 0)) << "without op the yellow knocks out";
  // Gold covers pixels 0 and 1, cyan 1 to 3, so pixel 1 is the one with both. The checks only
  // demand that it shows neither ink alone, not an exact mixture.
  const auto gold = preview("/Gold cs 1 scn 0 0 2 1 re f /Op gs /Cyan cs 1 scn 1 0 3 1 re f");
  EXPECT_EQ(pixel_at(gold, 4, 0, 0), (Pixel{255, 204, 0, 255})) << "the spot alone shows its table colour";
  EXPECT_NE(pixel_at(gold, 4, 1, 0), (Pixel{255, 204, 0, 255})) << "cyan over gold mixes";
  EXPECT_NE(pixel_at(gold, 4, 1, 0), cmyk_pixel(255, 0, 0, 0)) << "cyan over gold mixes";
}

}  // namespace
}  // namespace kx
