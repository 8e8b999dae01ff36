/*
 * PDF colour spaces are checked by converting component values to RGB and comparing the packed
 * 0xRRGGBB number. The device spaces are taken ready made; the others are parsed from small
 * documents in which one object holds the space's array. The tests fix what happens when a part is
 * absent or unusable, such as a missing component, tint transform or ICC profile, and where
 * parsing must stop. Expected colours are exact, so a change in rounding shows up here.
 */
#include "kx/text/color_space.h"

#include <gtest/gtest.h>

#include "kx/core/document.h"
#include "kx/testing/object_document.h"

namespace kx::text {
namespace {

using kx::testing::hex_stream_object;
using kx::testing::object_document;

uint32_t packed(const TextColorSpacePtr& space, std::vector<float> c) { return pack_rgb(space->to_rgb(c)); }

TEST(TextColorSpace, DeviceColours) {
  // Channels round to the nearest byte: 0.5 * 255 = 127.5 becomes 128 (0x80), and 0.75 * 255 =
  // 191.25 becomes 191 (0xBF).
  EXPECT_EQ(packed(TextColorSpace::gray(), {0.5f}), 0x808080u);
  EXPECT_EQ(packed(TextColorSpace::gray(), {0.75f}), 0xBFBFBFu);
  EXPECT_EQ(packed(TextColorSpace::rgb(), {1, 0, 0}), 0xFF0000u);
  EXPECT_EQ(packed(TextColorSpace::rgb(), {1, 0}), 0xFF0000u) << "a missing component counts as 0";
  EXPECT_EQ(packed(TextColorSpace::cmyk(), {0, 0, 0, 1}), 0x000000u);
  // Full magenta and yellow give exact red, as the plain complement formula does; a conversion
  // through a press profile would give a duller colour.
  EXPECT_EQ(packed(TextColorSpace::cmyk(), {0, 1, 1, 0}), 0xFF0000u);
}

TEST(TextColorSpace, LabWithDefaults) {
  auto doc = object_document("{{object 3 0}} [/Lab << >>] endobj\n");
  auto lab = TextColorSpace::parse(*doc, Object::from_ref(3, 0), Dict());
  ASSERT_TRUE(lab);
  EXPECT_EQ(packed(*lab, {100, 0, 0}), 0xFFFFFFu);
  // L* 50 is a luminance of ((50 + 16) / 116)^3, about 0.184, which the sRGB curve raises to about
  // 0.466, or 119 (0x77).
  EXPECT_EQ(packed(*lab, {50, 0, 0}), 0x777777u);
  EXPECT_EQ(packed(*lab, {0, 0, 0}), 0x000000u);
  // These are the coordinates of sRGB red against a D65 white, used here with no WhitePoint in the
  // dictionary.
  EXPECT_EQ(packed(*lab, {53.24f, 80.09f, 67.2f}), 0xFF0000u);
}

TEST(TextColorSpace, IndexedLooksUpAndRounds) {
  auto doc = object_document(
      "{{object 3 0}} [/Indexed /DeviceRGB 1 <FF000000FF00>] endobj\n"
      "{{object 4 0}} [/Indexed [/Indexed [/Indexed [/Indexed [/Indexed [/Indexed [/Indexed [/Indexed [/Indexed "
      "[/Indexed /DeviceGray 0 <00>] 0 <00>] 0 <00>] 0 <00>] 0 <00>] 0 <00>] 0 <00>] 0 <00>] 0 <00>] 0 <00>] endobj\n");
  // Object 3 has hival 1 and so two RGB entries, red at index 0 and green at index 1.
  auto ix = TextColorSpace::parse(*doc, Object::from_ref(3, 0), Dict());
  ASSERT_TRUE(ix);
  EXPECT_EQ(packed(*ix, {1}), 0x00FF00u);
  EXPECT_EQ(packed(*ix, {5}), 0x00FF00u) << "limited to hival";
  EXPECT_EQ(packed(*ix, {0.4f}), 0xFF0000u) << "rounds to index 0";
  EXPECT_EQ(pack_rgb((*ix)->initial_rgb()), 0xFF0000u);
  // Each base space is parsed inside the one around it and the file chooses the depth, so the
  // nesting needs a bound. Ten levels are already past it.
  EXPECT_FALSE(TextColorSpace::parse(*doc, Object::from_ref(4, 0), Dict())) << "ten levels deep";
}

TEST(TextColorSpace, SeparationAndDeviceN) {
  auto doc = object_document(
      "{{object 3 0}} [/Separation /Spot /DeviceGray 7] endobj\n"
      "{{object 4 0}} [/DeviceN [/None /None] /DeviceRGB << /FunctionType 2 /C0 [0 0 0] /C1 [1 1 1] >>] endobj\n"
      "{{object 5 0}} [/Separation /Red /DeviceRGB << /FunctionType 2 /C0 [1 1 1] /C1 [1 0 0] >>] endobj\n");
  auto spot = TextColorSpace::parse(*doc, Object::from_ref(3, 0), Dict());
  ASSERT_TRUE(spot);
  // The 7 where the tint transform belongs is no function, yet the space still parses. Tint 0.25
  // then gives gray 0.75, which is 0xBF.
  EXPECT_EQ(packed(*spot, {0.25f}), 0xBFBFBFu) << "without a tint transform: 1 - max tint";
  // The initial tint is 1, full ink, hence black.
  EXPECT_EQ(pack_rgb((*spot)->initial_rgb()), 0x000000u);
  auto none = TextColorSpace::parse(*doc, Object::from_ref(4, 0), Dict());
  ASSERT_TRUE(none);
  // Colorants named None leave no mark. The function would have turned the first tint, 0.3, into a
  // dark gray, so white shows that it isn't used.
  EXPECT_EQ(packed(*none, {0.3f, 0.9f}), 0xFFFFFFu);
  auto red = TextColorSpace::parse(*doc, Object::from_ref(5, 0), Dict());
  ASSERT_TRUE(red);
  EXPECT_EQ(packed(*red, {1}), 0xFF0000u);
}

TEST(TextColorSpace, IccBasedByComponentCount) {
  // The stream data "x" is no ICC profile; the component count comes from the dictionary alone.
  auto doc = object_document(hex_stream_object(3, "x", "/N 4") + hex_stream_object(4, "x", "/N 2") +
                             "{{object 5 0}} [/ICCBased 3 0 R] endobj\n{{object 6 0}} [/ICCBased 4 0 R] endobj\n");
  auto cmyk = TextColorSpace::parse(*doc, Object::from_ref(5, 0), Dict());
  ASSERT_TRUE(cmyk);
  EXPECT_EQ((*cmyk)->component_count(), 4u);
  auto rgb = TextColorSpace::parse(*doc, Object::from_ref(6, 0), Dict());
  ASSERT_TRUE(rgb);
  EXPECT_EQ((*rgb)->component_count(), 3u) << "N 2 without Alternate is RGB";
}

// The profile's dictionary decides, wherever it is: a stream (its data is
// never needed), a direct dictionary, a missing object.
TEST(TextColorSpace, IccBasedProfileDictionaryKinds) {
  auto doc = object_document(hex_stream_object(3, std::string(1u << 16, 'x'), "/N 2 /Alternate /DeviceCMYK") +
                             "{{object 4 0}} << /N 1 >> endobj\n"
                             "{{object 5 0}} [/ICCBased 3 0 R] endobj\n{{object 6 0}} [/ICCBased 4 0 R] endobj\n"
                             "{{object 7 0}} [/ICCBased << /N 4 >>] endobj\n{{object 8 0}} [/ICCBased 99 0 R] endobj\n");
  // `space` is the number of the object holding the colour space, and `components` the count it
  // must report.
  struct Case {
    uint32_t space;
    uint32_t components;
    const char* why;
  };
  // N 2 by itself falls back to the 3 components of RGB, as the test above shows, so the 4 in the
  // first case can only come from Alternate. Object 99 doesn't exist, and the space parses all the
  // same.
  const Case cases[] = {
      {5, 4, "a stream's Alternate"},
      {6, 1, "a dictionary object"},
      {7, 4, "a direct dictionary"},
      {8, 3, "a missing profile is RGB"},
  };
  for (const Case& c : cases) {
    auto space = TextColorSpace::parse(*doc, Object::from_ref(c.space, 0), Dict());
    ASSERT_TRUE(space) << c.why;
    EXPECT_EQ((*space)->component_count(), c.components) << c.why;
  }
}

TEST(TextColorSpace, IndexedLookupStreamIsReadOnlyAsFarAsIndexesReach) {
  // hival 0 over RGB needs 3 bytes; the stream holds 8 MiB of zeros.
  const std::string big(8u << 20, '\0');
  auto doc = object_document(hex_stream_object(3, big) + "{{object 4 0}} [/Indexed /DeviceRGB 0 3 0 R] endobj\n");
  auto ix = TextColorSpace::parse(*doc, Object::from_ref(4, 0), Dict());
  ASSERT_TRUE(ix);
  // std::get throws when the space is of another kind, which fails the test.
  const auto& indexed = std::get<TextColorSpace::Indexed>((*ix)->kind());
  // (hival + 1) * 3 components = 3 bytes kept.
  EXPECT_EQ(indexed.lookup.size(), 3u);
}

}  // namespace
}  // namespace kx::text
