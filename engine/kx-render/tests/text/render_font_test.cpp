/*
 * Loads whole font dictionaries through RenderFont::load and checks what text drawing would get
 * for a code: glyph, advance, CID and horizontal scale. The cases cover simple fonts with an
 * embedded or substituted program, Type3 fonts, and Type0 fonts with their width and vertical
 * tables. Widths go in as thousandths and come out in units of the font size, except in Type3,
 * where the font matrix converts them. Tests that depend on installed fonts first probe for them
 * and skip when they are absent, so expected values are taken from the probe and not fixed in the
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kx/font/cjk_fonts.h"
#include "kx/render/render_font.h"
#include "text_fixture.h"

namespace kx {
namespace {

using text_test::installed_font;
using text_test::load_font;

TEST(RenderFont, LoadFailures) {
  struct Case {
    const char* objects;
    const char* message;
  };
  // A missing, an empty and a non-dictionary descendant must all end in the same error, so callers
  // need not tell them apart.
  const Case cases[] = {
      {"{{object 3 0}} << /Subtype /Type0 /BaseFont /X /Encoding /Identity-H >> endobj\n",
       "Type0 font without descendant"},
      {"{{object 3 0}} << /Subtype /Type0 /DescendantFonts [] >> endobj\n", "Type0 font without descendant"},
      {"{{object 3 0}} << /Subtype /Type0 /DescendantFonts [5] >> endobj\n", "Type0 font without descendant"},
      {"{{object 3 0}} << /Subtype /Type3 /FontMatrix [1 0 0 1 0 0] >> endobj\n", "Type3 font without CharProcs"},
  };
  for (const Case& c : cases) {
    auto loaded = load_font(c.objects);
    ASSERT_FALSE(loaded.font) << c.objects;
    EXPECT_EQ(loaded.font.error().kind(), ErrorKind::Syntax);
    // Matches a part of the message, which leaves room for other text around it.
    EXPECT_NE(loaded.font.error().message().find(c.message), std::string::npos) << loaded.font.error().message();
  }
}

TEST(RenderFont, IdsAreUniquePerLoad) {
  const char* dict = "{{object 3 0}} << /Subtype /Type1 /BaseFont /Times-Roman >> endobj\n";
  auto a = load_font(dict);
  auto b = load_font(dict);
  ASSERT_TRUE(a.font && b.font);
  // Two loads of identical source must still differ, so an id cannot be derived from the contents
  // of the dictionary.
  EXPECT_NE(a.font->id(), b.font->id());
  EXPECT_EQ(a.font->name(), "Times-Roman");
}

TEST(RenderFont, SubstitutedWidthsAndScales) {
  // Loaded without Widths, to learn which glyph the substitute has for A and how wide it is by
  // nature.
  auto probe = load_font("{{object 3 0}} << /Subtype /TrueType /BaseFont /Helvetica >> endobj\n");
  ASSERT_TRUE(probe.font);
  if (!probe.font->program()) GTEST_SKIP() << "no installed substitute";
  const RenderFontSimple& plain = *probe.font->simple();
  ASSERT_NE(plain.glyphs['A'], 0u);
  // The natural advance for font size 1: glyph units times the horizontal scale of the program's
  // matrix.
  const float p = probe.font->program()->glyph_advance(plain.glyphs['A']) *
                  std::fabs(probe.font->program()->font_matrix().a);
  ASSERT_GT(p, 0);

  struct Case {
    float width;  // thousandths
    float scale;
  };
  // The expected scale is the requested width over the natural one, but 1 when the two are nearly
  // equal or the stretch would be too great. Building the widths from p keeps the ratios true for
  // whichever substitute is installed.
  const Case cases[] = {
      {p * 1000 * 1.2f, 1.2f},                      // stretched
      {p * 1000 * 1.015f, 1.0f},                    // within 2 %
      {p * 1000 * 2.4f, 1.0f},                      // beyond double
      {p * 1000 * 0.6f, 0.6f},                      // narrowed
  };
  for (const Case& c : cases) {
    auto loaded = load_font("{{object 3 0}} << /Subtype /TrueType /BaseFont /ABCDEF+Helvetica /FirstChar 65 /Widths [" +
                            std::to_string(c.width) + "] >> endobj\n");
    ASSERT_TRUE(loaded.font);
    EXPECT_TRUE(loaded.font->substituted());
    // The six-letter subset tag and its plus sign are taken off the name.
    EXPECT_EQ(loaded.font->name(), "Helvetica");
    const GlyphChoice a = loaded.font->glyph('A', 'A');
    // The advance follows Widths even where the glyph is left unscaled, so the layout of the line
    // does not depend on the scaling limits.
    EXPECT_NEAR(a.advance, c.width / 1000, 1e-6) << c.width;
    EXPECT_NEAR(loaded.font->simple()->scales['A'], c.scale, 1e-4) << c.width;
    EXPECT_EQ(loaded.font->simple()->scales['B'], 1.0f);  // no width for B: NaN slot, missing width 0
  }
}

TEST(RenderFont, StandardFourteenWidthsOfUnnamedCodes) {
  struct Case {
    const char* name;
    uint8_t code;
    float width;
  };
  // Code 1 has no glyph name in the built-in encoding. In Courier the space and M are both 600
  // wide, so 0.6 is used; in Helvetica they are 278 and 833, and the result is the fixed 0.25.
  const Case cases[] = {
      {"Courier", 1, 0.6f},     // no glyph name: space and M agree
      {"Helvetica", 1, 0.25f},  // they differ
      {"Helvetica", 'A', 0.667f},
      {"Courier", 'A', 0.6f},
  };
  for (const Case& c : cases) {
    auto loaded = load_font(std::string("{{object 3 0}} << /Subtype /Type1 /BaseFont /") + c.name + " >> endobj\n");
    ASSERT_TRUE(loaded.font);
    EXPECT_NEAR(loaded.font->glyph(c.code, c.code).advance, c.width, 1e-6) << c.name << " " << int(c.code);
  }
}

TEST(RenderFont, HelveticaStandsInForNamesTheSubstituteLacks) {
  const char* kSymbol = "{{object 3 0}} << /Subtype /Type1 /BaseFont /Symbol >> endobj\n";
  auto probe = load_font(kSymbol);
  ASSERT_TRUE(probe.font);
  const FontProgramPtr& symbol = probe.font->program();
  if (!symbol || symbol->glyph_for_name("Lslash")) GTEST_SKIP() << "no Symbol substitute without Lslash";
  // A code that the substitute does not map by itself.
  int code = 1;
  while (code < 256 && symbol->glyph_for_code(code).value_or(0) != 0) ++code;
  ASSERT_LT(code, 256);
  auto loaded = load_font("{{object 3 0}} << /Subtype /Type1 /BaseFont /Symbol /Encoding << /Differences [" +
                          std::to_string(code) + " /Lslash] >> >> endobj\n");
  ASSERT_TRUE(loaded.font);
  const RenderFontSimple& s = *loaded.font->simple();
  // The marker bit says that the glyph number belongs to substitute_program() and not to
  // program(); it must be masked off before the number is used as an index.
  EXPECT_EQ(s.glyphs[code] & kSubstituteGlyphBit, kSubstituteGlyphBit);
  ASSERT_TRUE(loaded.font->substitute_program());
  EXPECT_EQ(loaded.font->substitute_program()->glyph_for_name("Lslash"), s.glyphs[code] & ~kSubstituteGlyphBit);
  // Without such a name the stand-in is not kept.
  EXPECT_FALSE(probe.font->substitute_program());
}

TEST(RenderFont, Type3Fields) {
  auto loaded = load_font(
      "{{object 3 0}} << /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FontBBox [0 100 100 500] "
      "/CharProcs << /a 4 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /Widths [50] "
      "/Resources << >> >> endobj\n"
      "{{object 4 0}} << /Length 0 >> stream\n\nendstream endobj\n");
  ASSERT_TRUE(loaded.font);
  const RenderFont& font = *loaded.font;
  ASSERT_TRUE(font.type3());
  // The width 50 goes through the font matrix, 50 x 0.01 = 0.5, and not through a division by
  // 1000. With no font program, the glyph number is the code itself.
  EXPECT_EQ(font.glyph('a', 'a'), (GlyphChoice{'a', 0.5f, 'a'}));
  EXPECT_EQ(font.type3()->glyph_names.get('a'), std::optional<std::string_view>("a"));
  EXPECT_TRUE(font.type3()->resources.has_value());
  EXPECT_FALSE(font.substituted());
  EXPECT_FALSE(font.program());
  EXPECT_FLOAT_EQ(font.ascent(), 0.8f);  // top 5 is implausible
  // The bottom of the box, 100 x 0.01 = 1, is kept although the top was replaced; the two are
  // judged separately.
  EXPECT_FLOAT_EQ(font.descent(), 1.0f);
}

// Builds a Type0 font as object 3 with its descendant as object 4, into which the given entries
// are spliced. The text ends after a complete object, so callers can append more, numbered from 5.
// Identity-H makes each two-byte code its own CID.
std::string type0_with(std::string_view descendant_entries) {
  return "{{object 3 0}} << /Subtype /Type0 /BaseFont /X /Encoding /Identity-H /DescendantFonts [4 0 R] >> endobj\n"
         "{{object 4 0}} << /Subtype /CIDFontType2 /BaseFont /X /CIDSystemInfo << /Registry (Adobe) /Ordering "
         "(Identity) /Supplement 0 >> " +
         std::string(descendant_entries) + " >> endobj\n";
}

TEST(RenderFont, Type0Metrics) {
  struct Case {
    const char* entries;
    float vy;
    float w1y;
  };
  // DW2 counts only as a pair: [900] alone leaves both defaults, 880 and -1000, in place.
  const Case cases[] = {{"/DW2 [900]", 0.88f, -1.0f}, {"/DW2 [900 -1100]", 0.9f, -1.1f}, {"", 0.88f, -1.0f}};
  for (const Case& c : cases) {
    auto loaded = load_font(type0_with(c.entries));
    ASSERT_TRUE(loaded.font);
    EXPECT_FLOAT_EQ(loaded.font->type0()->default_vy, c.vy) << c.entries;
    EXPECT_FLOAT_EQ(loaded.font->type0()->default_w1y, c.w1y) << c.entries;
  }

  // A wide range followed by 69 single ones: a CID beyond the 64 nearest
  // ranges keeps the default width.
  std::string w = "/DW 333 /W [0 1000 777 100 [";
  for (int i = 0; i < 69; ++i) w += "1 ";
  w += "] 300 [ 2 ] ] /W2 [5 5 -1000 500 880]";
  auto loaded = load_font(type0_with(w));
  ASSERT_TRUE(loaded.font);
  const RenderFont& font = *loaded.font;
  EXPECT_FLOAT_EQ(font.glyph(50, 50).advance, 0.777f);
  EXPECT_FLOAT_EQ(font.glyph(120, 120).advance, 0.001f);
  // The single ranges start at 100 to 168. The 64 nearest below 170 are 105 to 168, and none
  // covers it, so the search stops before the range from 0 to 1000 and DW 333 applies.
  EXPECT_FLOAT_EQ(font.glyph(170, 170).advance, 0.333f);
  EXPECT_FLOAT_EQ(font.glyph(300, 300).advance, 0.002f);
  // Code and CID are separate arguments; the result reports the CID, not the code.
  EXPECT_EQ(font.glyph(7, 9).cid, 9u);
  ASSERT_EQ(font.type0()->vertical.size(), 1u);
  // The metrics are divided by 1000 on loading, while the CIDs stay as they are.
  EXPECT_EQ(font.type0()->vertical[0], (CidVerticalMetrics{5, 5, -1, 0.5f, 0.88f}));
}

TEST(RenderFont, EmbeddedTrueTypeSimpleAndComposite) {
  const std::string ttf = installed_font(text_test::kLiberationSans);
  if (ttf.empty()) GTEST_SKIP() << "Liberation Sans is not installed";
  auto simple = load_font(
      "{{object 3 0}} << /Subtype /TrueType /BaseFont /ABCDEF+Lib /FirstChar 65 /Widths [700] "
      "/FontDescriptor 4 0 R >> endobj\n{{object 4 0}} << /Flags 32 /FontFile2 5 0 R >> endobj\n" +
      testing::hex_stream_object(5, ttf));
  ASSERT_TRUE(simple.font);
  EXPECT_FALSE(simple.font->substituted());
  const GlyphChoice a = simple.font->glyph('A', 'A');
  EXPECT_NE(a.glyph, 0u);
  // The width from the dictionary wins over the advance stored in the embedded program.
  EXPECT_FLOAT_EQ(a.advance, 0.7f);
  EXPECT_EQ(simple.font->simple()->scales['A'], 1.0f);  // embedded glyphs are never scaled
  EXPECT_FLOAT_EQ(simple.font->font_matrix().a, simple.font->program()->font_matrix().a);

  // CIDs through a CIDToGIDMap stream: CID 1 shows glyph 36 (A in this font
  // or not, the table decides).
  auto composite = load_font(type0_with("/FontDescriptor 5 0 R /CIDToGIDMap 6 0 R") +
                             "{{object 5 0}} << /Flags 4 /FontFile2 7 0 R >> endobj\n" +
                             testing::hex_stream_object(6, std::string("\0\0\0\x24", 4)) +
                             testing::hex_stream_object(7, ttf));
  ASSERT_TRUE(composite.font);
  // The map holds two bytes per CID, high byte first: bytes 2 and 3 are 00 24, so CID 1 gives
  // 0x24. The string needs its explicit length of 4 because it contains zero bytes.
  EXPECT_EQ(composite.font->glyph(1, 1).glyph, 0x24u);
  EXPECT_EQ(composite.font->glyph(2, 2).glyph, 0u);  // past the table's end
  // An unmapped CID still advances, by the default width of 1000 thousandths.
  EXPECT_FLOAT_EQ(composite.font->glyph(2, 2).advance, 1.0f);
}

TEST(RenderFont, JapaneseWithoutProgramUsesTheFallbackFont) {
  Result<FontProgramPtr> fallback = cjk_fallback_font("ja");
  if (!fallback || !*fallback) GTEST_SKIP() << "no Japanese font installed";
  auto loaded = load_font(
      "{{object 3 0}} << /Subtype /Type0 /BaseFont /MS-Mincho /Encoding /UniJIS-UCS2-H /DescendantFonts [4 0 R] >> "
      "endobj\n{{object 4 0}} << /Subtype /CIDFontType0 /BaseFont /MS-Mincho /CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (Japan1) /Supplement 4 >> >> endobj\n");
  ASSERT_TRUE(loaded.font);
  const RenderFont& font = *loaded.font;
  EXPECT_TRUE(font.substituted());
  // Compares pointers: the font must share the program that the direct call returned, not load a
  // second copy.
  EXPECT_EQ(font.program(), *fallback);
  // With a UCS2 encoding the codes are already Unicode, so the glyph can be looked up by 0x3042
  // without translating the CID.
  EXPECT_TRUE(font.type0()->unicode_codes);
  EXPECT_EQ(font.type0()->ordering, "Japan1");
  // CID 843 of Japan1 is U+3042 (hiragana a).
  EXPECT_EQ(font.glyph(0x3042, 843).glyph, *(*fallback)->glyph_for_char(0x3042));
}

}  // namespace
}  // namespace kx
