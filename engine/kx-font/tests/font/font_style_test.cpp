// Style flags of fonts: name keywords, the OS/2, head and post tables of
// sfnt programs, and PDF flags, and how they combine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../sfnt/test_font_builder.h"
#include "kx/font/font.h"

namespace kx {
namespace {

using testing::put_u16;
using testing::put_u32;
using testing::TestFont;

constexpr uint8_t B = kFontBold, I = kFontItalic, S = kFontSerif, F = kFontFixedPitch;

// What the font's tables say; 0 leaves a field unset.
struct Tables {
  // Gates the OS/2 fields: version, weight, selection, family class and PANOSE reach the font only
  // when this is true. The head and post fields are written either way.
  bool os2 = false;
  uint16_t os2_version = 4;
  uint16_t weight = 400;
  uint16_t fs_selection = 0;
  uint16_t family_class = 0;  // sFamilyClass: class in the high byte
  uint8_t panose_family = 0, panose_serif = 0, panose_proportion = 0;
  uint16_t mac_style = 0;
  int32_t italic_angle = 0;  // 16.16
  uint32_t fixed_pitch = 0;
};

// Patches a small valid font at fixed big-endian table offsets instead of building each table from
// its parts, so a test case changes just the fields that matter to it.
FontProgramPtr program_with(const Tables& t) {
  TestFont font = testing::make_small_font();
  if (t.os2) {
    // 96 zero bytes hold a whole version 2 to 4 table, so fields that are not written below read
    // as 0.
    std::vector<uint8_t> os2(96, 0);
    put_u16(os2, 0, t.os2_version);
    put_u16(os2, 4, t.weight);
    put_u16(os2, 30, t.family_class);
    os2[32] = t.panose_family;
    os2[33] = t.panose_serif;
    os2[35] = t.panose_proportion;
    put_u16(os2, 62, t.fs_selection);
    font.set(sfnt_tag("OS/2"), os2);
  }
  // The head and post tables are edited in place, which relies on the small font already having
  // both; the pointers are used without a null check.
  put_u16(*font.find(sfnt_tag("head")), 44, t.mac_style);
  std::vector<uint8_t>* post = font.find(sfnt_tag("post"));
  // The cast keeps the two's complement bits, so -12 degrees, or -786432 in 16.16, is stored as
  // 0xFFF40000.
  put_u32(*post, 4, uint32_t(t.italic_angle));
  put_u32(*post, 12, t.fixed_pitch);
  auto bytes = font.bytes();
  auto p = FontProgram::from_bytes(SharedBytes::copy_of(Bytes(bytes)), FontFormat::Sfnt, 0);
  EXPECT_TRUE(p.ok());
  return *p;
}

// The key is what keywords are searched in: letters are lowered, and hyphens, spaces, commas and
// underscores disappear.
TEST(FontStyle, Key) {
  EXPECT_EQ(font_style_key("Arial-BoldItalicMT"), "arialbolditalicmt");
  EXPECT_EQ(font_style_key("Courier New, Bold_x"), "couriernewboldx");
  // U+00DC keeps its bytes instead of becoming U+00FC. The literal is split because the B and E
  // after \x9C would be read as more hex digits.
  EXPECT_EQ(font_style_key("\xC3\x9C" "BER Sans"), "\xC3\x9C" "bersans");  // other letters are kept
  // U+212A, the Kelvin sign, lowers to a plain ASCII k, unlike the letter above.
  EXPECT_EQ(font_style_key("\xE2\x84\xAA" "ELVIN"), "kelvin");
  // U+0130 lowers to two code points, i and the combining dot U+0307, so a key can have more
  // characters than its name.
  EXPECT_EQ(font_style_key("\xC4\xB0T"), "i\xCC\x87t");
}

TEST(FontStyle, Flags) {
  struct Case {
    const char* name;
    Tables tables;
    std::optional<uint32_t> pdf_flags;
    uint8_t expected;
  };
  Tables serif_class;
  serif_class.os2 = true;
  // Class 1 in the high byte is a serif class; class 8 below is sans serif.
  serif_class.family_class = 0x0100;
  Tables sans_class = serif_class;
  sans_class.family_class = 0x0800;
  // The two weights enclose the bold threshold: 600 sets the flag and 500 does not.
  Tables weight600, weight500;
  weight600.os2 = weight500.os2 = true;
  weight600.weight = 600;
  weight500.weight = 500;
  Tables slanted;
  slanted.italic_angle = -12 * 65536;
  Tables selection_italic, selection_bold, oblique4, oblique3;
  selection_italic.os2 = selection_bold.os2 = oblique4.os2 = oblique3.os2 = true;
  // Bit 0 of fsSelection is italic, bit 5 bold and bit 9 oblique. Bit 9 is defined from OS/2
  // version 4 on, so the same bit in a version 3 table must be ignored.
  selection_italic.fs_selection = 1;
  selection_bold.fs_selection = 1 << 5;
  oblique4.fs_selection = oblique3.fs_selection = 1 << 9;
  oblique3.os2_version = 3;
  Tables mac_bold, mac_italic;
  mac_bold.mac_style = 1;
  mac_italic.mac_style = 2;
  Tables post_fixed;
  post_fixed.fixed_pitch = 1;
  Tables panose_mono, panose_not_latin;
  panose_mono.os2 = panose_not_latin.os2 = true;
  // PANOSE family 2 is Latin text, where proportion 9 means monospaced. Under family 3 the digits
  // have other meanings, so the same 9 must not set fixed pitch.
  panose_mono.panose_family = 2;
  panose_mono.panose_proportion = 9;
  panose_not_latin.panose_family = 3;
  panose_not_latin.panose_proportion = 9;
  Tables panose_serif = panose_mono, panose_sans = panose_mono;
  // The copies keep family 2 but clear the proportion, leaving the serif digit alone to decide: 10
  // still counts as serif, 11 is the first sans value.
  panose_serif.panose_proportion = panose_sans.panose_proportion = 0;
  panose_serif.panose_serif = 10;
  panose_sans.panose_serif = 11;
  Tables class_beats_panose = panose_serif;
  class_beats_panose.family_class = 0x0800;
  Tables unknown_class_then_panose = panose_serif;
  // Class 10 is neither serif nor sans, so the decision passes on to PANOSE serif style 10, giving
  // S.
  unknown_class_then_panose.family_class = 0x0A00;

  // "Plain" holds no style keyword, so those rows test the tables or the PDF flags alone.
  const Case cases[] = {
      {"Arial-BoldItalicMT", {}, {}, B | I},
      {"Courier New", serif_class, {}, F | S},  // no class keyword: OS/2 decides
      {"Courier New", sans_class, {}, F},
      {"DejaVu Sans Mono", serif_class, {}, F},  // the keyword decides before OS/2
      {"MinionPro-It", {}, {}, I | S},
      {"Plain", weight600, {}, B},
      {"Plain", weight500, {}, 0},
      {"Plain", slanted, {}, I},
      {"Plain", selection_italic, {}, I},
      {"Plain", selection_bold, {}, B},
      {"Plain", oblique4, {}, I},
      {"Plain", oblique3, {}, 0},
      {"Plain", mac_bold, {}, B},
      {"Plain", mac_italic, {}, I},
      {"Plain", post_fixed, {}, F},
      {"Plain", panose_mono, {}, F},
      {"Plain", panose_not_latin, {}, 0},
      {"Plain", panose_serif, {}, S},
      {"Plain", panose_sans, {}, 0},
      {"Plain", class_beats_panose, {}, 0},
      {"Plain", unknown_class_then_panose, {}, S},
      {"Century Gothic", serif_class, {}, 0},  // sans keywords are tested first
      {"Times New Roman", sans_class, {}, S},
      {"Font-SemiBold", {}, {}, B},
      {"HeavyFont", {}, {}, B},
      {"SomeOblique", {}, {}, I},
      {"Orbit", {}, {}, I},  // ends with "it"
      {"Consolas", {}, {}, F},
      {"SourceCodePro", {}, {}, F},
      {"NanumMyeongjo", {}, {}, S},
      {"NanumGothic", serif_class, {}, 0},
      {"Plain", {}, kPdfFlagForceBold | kPdfFlagItalic, B | I},
      {"Plain", {}, kPdfFlagSerif | kPdfFlagFixedPitch, S | F},
      {"Helvetica", {}, kPdfFlagSerif, S},  // the PDF flags add to any class
      {"Plain", {}, 1u << 5, 0},            // the symbolic flag carries nothing
  };
  for (const Case& c : cases) {
    FontPtr font = Font::make(program_with(c.tables), std::string(c.name), false, c.pdf_flags);
    EXPECT_EQ(int(font->flags()), int(c.expected)) << c.name;
  }
}

TEST(FontStyle, ItalicAngleAndName) {
  Tables slanted;
  // -12 * 65536 - 32768 is -819200, and divided by 65536 that is -12.5, so the fraction must
  // survive the conversion.
  slanted.italic_angle = -12 * 65536 - 32768;
  FontPtr font = Font::make(program_with(slanted));
  EXPECT_FLOAT_EQ(font->italic_angle(), -12.5f);
  EXPECT_EQ(font->name(), "Unnamed");  // no name given, none in the program
  EXPECT_FALSE(font->substitute());
  EXPECT_TRUE(Font::make(program_with({}), "X", true)->substitute());
}

}  // namespace
}  // namespace kx
