/*
 * Builds small PDF documents from template text, analyses the font in object 3 and checks how
 * codes become bytes, CIDs, glyphs, advances and text, and how characters become codes again. Most
 * tests walk a table of cases and print the reason of the failing row. The builder functions fix
 * the object numbers, and a test that adds a CMap or a glyph map must use the number its reference
 * names. Fonts are either left without a program, embedded from the installed Liberation Sans, or
 * built as a tiny CFF program; tests that need an installed font skip when it is absent.
 */
#include <gtest/gtest.h>

#include <thread>

#include "../cff/cff_builder.h"
#include "doc_font_test_support.h"
#include "kx/font/doc_font.h"

namespace kx {
namespace {

using test::analyse;
using test::font_document;
using test::hex_stream_object;
using test::installed_font;
using test::object_dict;

// Takes the bytes in the order they stand in a string, high byte first. The length counts leading
// zeros, so {0x00, 0x41} is a different code from {0x41}. The list has to fit the data array; the
// callers here pass one or two bytes.
CodeBytes code_of(std::initializer_list<uint8_t> bytes) {
  CodeBytes out;
  for (uint8_t b : bytes) out.data[out.length++] = b;
  return out;
}

// The encoding is pasted in as it stands, so it may be a name such as /Identity-H or a reference
// such as 5 0 R; in the second case the caller appends object 5. The descendant has no font
// descriptor unless descendant_entries adds one, so no program is embedded.
std::string type0_font(std::string_view encoding, std::string_view descendant_entries) {
  return std::string("{{object 3 0}} << /Type /Font /Subtype /Type0 /BaseFont /F /Encoding ") +
         std::string(encoding) + " /DescendantFonts [4 0 R] >> endobj\n" +
         "{{object 4 0}} << /Type /Font /Subtype /CIDFontType2 /BaseFont /F " + std::string(descendant_entries) +
         " >> endobj\n";
}

// Serves as object 5 behind type0_font("5 0 R", ...). One-byte codes 0x20 to 0x7E map to CIDs 1 to
// 95, and two-byte codes 0x8140 to 0x817E to CIDs 633 to 695. The CIDs between the two runs belong
// to no code.
constexpr const char* kMixedCMap =
    "{{object 5 0}} << /Type /CMap /Length {{streamlen}} >>\nstream\n"
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
    "/CMapName /Test-Mixed def\n"
    "2 begincodespacerange <00> <80> <8140> <FEFE> endcodespacerange\n"
    "2 begincidrange <20> <7E> 1 <8140> <817E> 633 endcidrange\n"
    "endcmap CMapName currentdict /CMap defineresource pop end end\n"
    "endstream\nendobj\n";

// Goes both ways: code_bytes writes a code with the length its encoding demands, and decode_code
// has to read the same code back and consume as many bytes.
TEST(DocFontText, CodeBytesFollowTheCMap) {
  struct Case {
    std::string objects;
    uint32_t code;
    std::optional<CodeBytes> want;
    const char* why;
  };
  const std::string identity = type0_font("/Identity-H", "");
  const std::string mixed = type0_font("5 0 R", "") + kMixedCMap;
  const std::string simple = "{{object 3 0}} << /Type /Font /Subtype /Type3 >> endobj\n";
  // The mixed CMap picks the length by codespace range: 0x41 lies in the one-byte range, 0x8140 in
  // the two-byte range, and 0x12345 in neither.
  const Case cases[] = {
      {identity, 0x4E2D, code_of({0x4E, 0x2D}), "identity: two bytes"},
      {identity, 0x41, code_of({0x00, 0x41}), "identity: small codes still take two bytes"},
      {identity, 0x12345, std::nullopt, "identity has no 4-byte codes"},
      {mixed, 0x41, code_of({0x41}), "one-byte range"},
      {mixed, 0x8140, code_of({0x81, 0x40}), "two-byte range"},
      {mixed, 0x12345, std::nullopt, "no length holds it"},
      {simple, 0xFF, code_of({0xFF}), "simple: one byte"},
      {simple, 0x100, std::nullopt, "simple: above 255"},
  };
  for (const auto& c : cases) {
    auto font = analyse(c.objects);
    ASSERT_TRUE(font.ok()) << c.why;
    EXPECT_EQ(font->code_bytes(c.code), c.want) << c.why;
    if (c.want) {
      const CodeRead read = font->decode_code(c.want->bytes());
      EXPECT_EQ(read.code, c.code) << c.why;
      EXPECT_EQ(read.bytes, c.want->length) << c.why;
    }
  }
  auto font = analyse(simple);
  // Empty input reads as code 0 with 0 bytes consumed, so a loop that advances by the byte count
  // has to check for the end of the string itself.
  EXPECT_EQ(font->decode_code({}), (CodeRead{0, 0, 0}));
  EXPECT_EQ(font->code_lengths(), std::vector<uint8_t>{1});
}

// /W ranges may overlap, and the lookup walks back from the last range that starts at or before
// the CID, for a limited number of steps.
TEST(DocFontText, Type0AdvanceLooksBackOverOverlappingRanges) {
  // Single-CID ranges after one wide range: behind 70 of them the wide
  // range is more than 64 steps back and is no longer seen; behind 60 it is.
  auto singles_after_wide = [](int count) {
    // For count 3 this gives [0 1000 333 1 [10 10 10 ]]: CIDs 0 to 1000 are 333 wide, and CIDs 1,
    // 2 and 3 have a range of their own with width 10.
    std::string w = "[0 1000 333 1 [";
    for (int i = 0; i < count; ++i) w += "10 ";
    return w + "]]";
  };
  // These strings have to outlive the table, which keeps only their c_str pointers.
  const std::string far = singles_after_wide(70);
  const std::string near = singles_after_wide(60);
  struct Case {
    const char* w;
    uint32_t code;
    float want;
    const char* why;
  };
  // CID 1 lies in both ranges of the first row, and the one written later wins: 700, or 500 once
  // the two are swapped. For CID 900 the search starts at the last single range, so 70 singles
  // hide the wide range and 60 do not.
  const Case cases[] = {
      {"[1 1 500 1 10 700]", 1, 700, "equal first CIDs: the later range first"},
      {"[1 1 500 1 10 700]", 5, 700, "inside the wider range"},
      {"[1 1 500 1 10 700]", 11, 432, "beyond every range: /DW"},
      {"[1 1 500 1 10 700]", 0, 432, "before every range"},
      {"[1 10 700 1 1 500]", 1, 500, "order of /W decides"},
      {far.c_str(), 30, 10, "a single range"},
      {far.c_str(), 900, 432, "the covering range is too far back"},
      {near.c_str(), 900, 333, "the covering range within reach"},
  };
  for (const auto& c : cases) {
    // No range uses 432, so that result can only be the default width.
    auto font = analyse(type0_font("/Identity-H", std::string("/DW 432 /W ") + c.w));
    ASSERT_TRUE(font.ok()) << c.why;
    EXPECT_EQ(font->code_advance(c.code), c.want) << c.why << " (code " << c.code << ")";
  }
}

// /Widths counts from /FirstChar: code 65 takes the first entry, 500, and code 66 the second, 250.
// A code above 255 has advance 0.
TEST(DocFontText, SimpleAndType3Advances) {
  DocPtr doc = font_document(
      "{{object 3 0}} << /Type /Font /Subtype /Type3 /FirstChar 65 /Widths [500 250] >> endobj\n"
      "{{object 4 0}} 5 endobj\n");
  ASSERT_TRUE(doc);
  auto font = DocFont::from_dict(*doc, object_dict(*doc, 3));
  ASSERT_TRUE(font.ok());
  EXPECT_EQ(font->code_advance('A'), 500);
  EXPECT_EQ(font->code_advance(300), 0);
  auto advance = doc_font_code_advance(*doc, Object::from_ref(3, 0), 'A');
  ASSERT_TRUE(advance.ok());
  // The document-level call returns em, so the 500 above becomes 0.5.
  EXPECT_FLOAT_EQ(*advance, 0.5f);
  EXPECT_FLOAT_EQ(*doc_font_code_advance(*doc, Object::from_ref(3, 0), 'B'), 0.25f);

  // Object 4 is the integer 5. The reference resolves, but what it holds is no dictionary, and
  // that is reported as an invalid argument.
  auto not_font = doc_font_code_advance(*doc, Object::from_ref(4, 0), 'A');
  ASSERT_FALSE(not_font.ok());
  EXPECT_EQ(not_font.error().kind(), ErrorKind::InvalidArgument);
  EXPECT_EQ(not_font.error().message(), "not a font dictionary");
}

TEST(DocFontText, Type3FontsAreNeverEncodedAndHaveNoProgram) {
  DocPtr doc = font_document(
      "{{object 3 0}} << /Type /Font /Subtype /Type3 /BaseFont /Stamp /ToUnicode 5 0 R >> endobj\n"
      "{{object 5 0}} << /Length {{streamlen}} >>\nstream\n"
      "1 beginbfchar <41> <0041> endbfchar\nendstream\nendobj\n");
  ASSERT_TRUE(doc);
  auto font = DocFont::from_dict(*doc, object_dict(*doc, 3));
  ASSERT_TRUE(font.ok());
  // The ToUnicode map does pair code 0x41 with A, yet it serves only the direction from code to
  // text.
  EXPECT_FALSE(font->encode(U'A'));
  EXPECT_EQ(font->unicode_for_code('A', 'A'), "A");
  EXPECT_FALSE(font->unicode_for_code('B', 'B'));
  // The glyph number of a Type 3 font is the low byte of the code: 0x141 gives 0x41. In the other
  // direction a glyph is its own code, and 300 has none because it does not fit a byte.
  EXPECT_EQ(font->glyph_for(0x141, 0x141), 0x41u);
  EXPECT_EQ(font->codes_for_glyph(0x42), std::vector<CodeBytes>{CodeBytes::single(0x42)});
  EXPECT_TRUE(font->codes_for_glyph(300).empty());

  auto loaded = doc_load_font(*doc, Object::from_ref(3, 0));
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().kind(), ErrorKind::Font);
  EXPECT_EQ(loaded.error().message(), "no font program for Stamp");
  // Loading fails with an error, but encoding succeeds with an empty result. Callers can thus tell
  // a font that cannot be loaded from a character that has no code.
  auto encoded = doc_font_encode(*doc, Object::from_ref(3, 0), U'A');
  ASSERT_TRUE(encoded.ok());
  EXPECT_FALSE(*encoded);
}

TEST(DocFontText, CodeForCidSearchesTheCMapRanges) {
  auto font = analyse(type0_font("5 0 R", "") + kMixedCMap);
  ASSERT_TRUE(font.ok());
  // The reference points into the font, so the font has to stay alive while the cases run.
  const CMap& cmap = *font->type0()->encoding;
  struct Case {
    uint32_t cid;
    std::optional<uint32_t> want;
  };
  // A CID is found by its offset in a range: CID 34 is 33 past CID 1, so its code is 0x20 + 33 =
  // 0x41, and CID 695 is 62 past 633, which gives 0x817E. CID 96 falls into the gap and CID 0 lies
  // before the first range.
  const Case cases[] = {{1, 0x20}, {34, 0x41}, {95, 0x7E}, {96, std::nullopt}, {633, 0x8140}, {695, 0x817E},
                        {0, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(cmap_code_for_cid(cmap, c.cid), c.want) << c.cid;
  EXPECT_EQ(cmap_code_for_cid(*CMap::identity(false), 0xFFFF), 0xFFFFu);
  // Identity codes have two bytes, so 0xFFFF is the last CID with a code.
  EXPECT_EQ(cmap_code_for_cid(*CMap::identity(false), 0x10000), std::nullopt);
}

// With no ToUnicode map the text comes from the character collection for composite fonts and from
// glyph names for simple ones.
TEST(DocFontText, UnicodeOfCodesWithoutToUnicode) {
  struct Case {
    std::string objects;
    uint32_t code;
    uint32_t cid;
    std::optional<std::string> want;
    const char* why;
  };
  // /Identity-H names no collection, so /CIDSystemInfo is what gives these CIDs a meaning.
  const std::string japan1 =
      type0_font("/Identity-H", "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >>");
  // CID 0 yields U+FFFD, not an empty result; an empty result means that nothing at all is known
  // about the code. A name may also stand for several characters, as f_i does for "fi".
  const Case cases[] = {
      {japan1, 843, 843, "\u3042", "collection value of the CID"},
      {japan1, 0, 0, "\uFFFD", "CID 0"},
      {type0_font("/UniJIS-UCS2-H", ""), 0x3042, 843, "\u3042", "ordering from the CMap"},
      {type0_font("/Identity-H", ""), 0x3042, 0x3042, std::nullopt, "identity: no ordering, no text"},
      {"{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> endobj\n",
       0x80, 0x80, "\u20AC", "glyph name of the encoding"},
      {"{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /f_i] >> "
       ">> endobj\n",
       0x41, 0x41, "fi", "ligature name"},
  };
  for (const auto& c : cases) {
    auto font = analyse(c.objects);
    ASSERT_TRUE(font.ok()) << c.why;
    EXPECT_EQ(font->unicode_for_code(c.code, c.cid), c.want) << c.why;
  }
}

// Liberation Sans embedded as a simple TrueType font, with a ToUnicode map
// that gives code 0x80 the euro sign. With `symbol_cmap` its cmap subtables
// are all declared (3,0), so that codes 0x80 and up find no glyph by code.
std::string liberation_simple(std::string_view encoding, bool symbol_cmap = false) {
  // The font text is empty when the file is not installed, and as_symbol_cmap_font reads the table
  // directory straight away, so a test has to check for the file and skip before it asks for the
  // symbolic variant.
  std::string font = installed_font(test::kLiberationSans);
  if (symbol_cmap) font = test::as_symbol_cmap_font(std::move(font));
  return std::string("{{object 3 0}} << /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSans "
                     "/Encoding ") +
         std::string(encoding) + " /FontDescriptor 4 0 R /ToUnicode 6 0 R >> endobj\n" +
         "{{object 4 0}} << /Type /FontDescriptor /FontName /ABCDEF+LiberationSans /Flags 32 /FontFile2 5 0 R "
         ">> endobj\n" +
         hex_stream_object(5, font) +
         "{{object 6 0}} << /Length {{streamlen}} >>\nstream\n1 beginbfchar <80> <20AC> endbfchar\n"
         "endstream\nendobj\n";
}

// encode tries the ToUnicode pairs first and the glyph names after them, and takes a code only if
// it shows a glyph.
TEST(DocFontText, EncodeInAnEmbeddedSimpleFont) {
  if (installed_font(test::kLiberationSans).empty()) GTEST_SKIP() << "Liberation Sans is not installed";
  struct Case {
    const char* encoding;
    bool symbol_cmap;
    char32_t u;
    std::optional<uint8_t> code;
    const char* why;
  };
  // Names in /Differences fill consecutive codes: [128 /nosuchglyph /Euro] puts /Euro at 129,
  // which is 0x81. It also replaces the euro that WinAnsi has at 0x80, so the pair has to stand on
  // its own there.
  const Case cases[] = {
      {"/WinAnsiEncoding", false, U'\u20AC', 0x80, "ToUnicode pair with a glyph"},
      {"<< /BaseEncoding /WinAnsiEncoding /Differences [65 /Euro] >>", false, U'\u20AC', 0x80,
       "the ToUnicode pair comes before a glyph name at a lower code"},
      {"<< /BaseEncoding /WinAnsiEncoding /Differences [128 /nosuchglyph] >>", false, U'\u20AC', 0x80,
       "the pair's code shows a glyph by code (Mac Roman Adieresis): the pair is trusted"},
      {"<< /BaseEncoding /WinAnsiEncoding /Differences [128 /nosuchglyph] >>", true, U'\u20AC', std::nullopt,
       "the pair's glyph is 0 and no other code shows the euro"},
      {"<< /BaseEncoding /WinAnsiEncoding /Differences [128 /nosuchglyph /Euro] >>", true, U'\u20AC', 0x81,
       "the pair's glyph is 0; the glyph name at 0x81 matches"},
      {"/WinAnsiEncoding", false, U'A', 0x41, "glyph name"},
      {"/WinAnsiEncoding", false, U'\u0416', std::nullopt, "Cyrillic Zhe has a glyph but no code"},
      {"<< /BaseEncoding /WinAnsiEncoding /Differences [200 /afii10024] >>", false, U'\u0416', 200,
       "a Differences name gives it a code"},
      {"/WinAnsiEncoding", false, 0xD800, std::nullopt, "a surrogate is no character"},
  };
  for (const auto& c : cases) {
    auto font = analyse(liberation_simple(c.encoding, c.symbol_cmap));
    ASSERT_TRUE(font.ok()) << c.why;
    ASSERT_TRUE(font->program()) << c.why;
    // A substitute would bring its own cmap and glyph numbers, and the rows about the altered cmap
    // would then test nothing.
    ASSERT_FALSE(font->substituted()) << c.why;
    const std::optional<EncodedChar> got = font->encode(c.u);
    if (!c.code) {
      // The message is evaluated only when the check fails, which means got holds a value and may
      // be dereferenced.
      EXPECT_FALSE(got) << c.why << ": code " << int(got->code.data[0]);
      continue;
    }
    ASSERT_TRUE(got) << c.why;
    EXPECT_EQ(got->code, CodeBytes::single(*c.code)) << c.why;
    EXPECT_NE(got->glyph, 0u) << c.why;
    // The glyph returned with the code must be the one the font shows for that code, otherwise
    // encoded text would draw differently from what encode promised.
    EXPECT_EQ(got->glyph, font->simple()->glyphs[*c.code]) << c.why;
  }
}

TEST(DocFontText, EmbeddedTrueTypeGlyphsAndWidths) {
  if (installed_font(test::kLiberationSans).empty()) GTEST_SKIP() << "Liberation Sans is not installed";
  auto font = analyse(liberation_simple("/WinAnsiEncoding"));
  ASSERT_TRUE(font.ok());
  const DocFontSimple* s = font->simple();
  const FontProgram& program = *font->program();
  // The subset tag "ABCDEF+" is dropped from the name.
  EXPECT_EQ(font->base_font(), "LiberationSans");
  EXPECT_EQ(s->glyphs['A'], *program.glyph_for_char(U'A'));
  EXPECT_EQ(s->glyphs[0x80], *program.glyph_for_char(U'\u20AC'));
  // No /Widths: the program's advances (Liberation Sans: A is 1366 of 2048 units).
  EXPECT_NEAR(s->widths['A'], 1366.0f * 1000 / 2048, 0.01);
  // Only code 0x41 leads to this glyph, so the reverse lookup returns a single one-byte code.
  EXPECT_EQ(font->codes_for_glyph(s->glyphs['A']), std::vector<CodeBytes>{CodeBytes::single('A')});

  FontPtr loaded = font->to_font();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->name(), "LiberationSans");
  EXPECT_FALSE(loaded->substitute());
}

TEST(DocFontText, SymbolicTrueTypeIsLookedUpByCode) {
  const std::string liberation = installed_font(test::kLiberationSans);
  if (liberation.empty()) GTEST_SKIP() << "Liberation Sans is not installed";
  // An empty encoding argument leaves the /Encoding entry out altogether, which is a case of its
  // own below.
  auto make = [&](const std::string& program, std::string_view encoding) {
    return std::string("{{object 3 0}} << /Type /Font /Subtype /TrueType /BaseFont /Sym ") + std::string(encoding) +
           " /FontDescriptor 4 0 R >> endobj\n"
           "{{object 4 0}} << /Type /FontDescriptor /Flags 4 /FontFile2 5 0 R >> endobj\n" +
           hex_stream_object(5, program);
  };
  const std::string symbol_only = test::as_symbol_cmap_font(liberation);

  // (3,0) only, no /Encoding: an empty encoding, every code by its code.
  auto font = analyse(make(symbol_only, ""));
  ASSERT_TRUE(font.ok());
  ASSERT_TRUE(font->program());
  const DocFontSimple* s = font->simple();
  EXPECT_EQ(s->encoding.named_count(), 0);
  // Expected glyphs are read from the program itself, so the test does not depend on the glyph
  // order of the installed font. They also hold for the unaltered font further down, since
  // as_symbol_cmap_font rewrites only cmap records and no glyphs.
  const uint32_t glyph_a = *font->program()->glyph_for_code('A');
  const uint32_t glyph_b = *font->program()->glyph_for_code('B');
  EXPECT_EQ(s->glyphs['A'], glyph_a);

  // Explicit names on a (3,0)-only font: the code still decides; the name's
  // glyph is the alternate.
  auto coded = analyse(make(symbol_only, "/Encoding << /Differences [65 /B] >>"));
  // Code 65 is named B on purpose: name and code then point to different glyphs, and the result
  // shows which of the two decided.
  ASSERT_TRUE(coded.ok());
  EXPECT_EQ(coded->simple()->glyphs['A'], glyph_a);
  EXPECT_EQ(coded->simple()->alternates['A'], glyph_b);

  // The same font with its Unicode subtables: explicit names come first.
  auto named = analyse(make(liberation, "/Encoding << /Differences [65 /B] >>"));
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(named->simple()->glyphs['A'], glyph_b);
  EXPECT_EQ(named->simple()->alternates['A'], glyph_a);
  // Without an explicit encoding the codes decide there too.
  auto implicit = analyse(make(liberation, ""));
  ASSERT_TRUE(implicit.ok());
  EXPECT_EQ(implicit->simple()->encoding.named_count(), 0);
  EXPECT_EQ(implicit->simple()->glyphs['B'], glyph_b);
}

// The first argument goes inside the descendant's dictionary, the second behind the last object.
// Objects 3 to 6 are taken, so added objects start at 7.
std::string liberation_cid(std::string_view extra_descendant, std::string_view more_objects = "") {
  const std::string font = installed_font(test::kLiberationSans);
  return std::string("{{object 3 0}} << /Type /Font /Subtype /Type0 /BaseFont /LiberationSans /Encoding /Identity-H "
                     "/DescendantFonts [4 0 R] >> endobj\n"
                     "{{object 4 0}} << /Type /Font /Subtype /CIDFontType2 /BaseFont /LiberationSans "
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                     "/FontDescriptor 6 0 R ") +
         std::string(extra_descendant) + " >> endobj\n" + hex_stream_object(5, font) +
         "{{object 6 0}} << /Type /FontDescriptor /Flags 32 /FontFile2 5 0 R >> endobj\n" + std::string(more_objects);
}

TEST(DocFontText, CidToGidMapDecidesCodesAndEncoding) {
  if (installed_font(test::kLiberationSans).empty()) GTEST_SKIP() << "Liberation Sans is not installed";
  auto probe = analyse(liberation_cid(""));
  ASSERT_TRUE(probe.ok());
  // The glyph number depends on the installed font, so a first font without a map is analysed just
  // to learn it.
  const uint16_t glyph_a = *probe->program()->glyph_for_char(U'A');
  ASSERT_GT(glyph_a, 0);
  // Identity map: the CID is the glyph id.
  EXPECT_EQ(probe->encode(U'A'), (EncodedChar{code_of({uint8_t(glyph_a >> 8), uint8_t(glyph_a)}), glyph_a}));
  EXPECT_EQ(probe->glyph_for(glyph_a, glyph_a), glyph_a);
  EXPECT_EQ(probe->codes_for_glyph(glyph_a).size(), 1u);

  // CIDs 3 and 9 show glyph A; a trailing odd byte is ignored.
  std::string map(21, '\0');
  map[6] = char(glyph_a >> 8);
  map[7] = char(glyph_a);
  map[18] = char(glyph_a >> 8);
  map[19] = char(glyph_a);
  map[20] = 'x';
  auto font = analyse(liberation_cid("/CIDToGIDMap 7 0 R", hex_stream_object(7, map)));
  ASSERT_TRUE(font.ok());
  const DocFontType0* t0 = font->type0();
  ASSERT_TRUE(t0->cid_to_gid);
  EXPECT_EQ(t0->cid_to_gid->size(), 10u);
  // Both codes are listed in ascending order, and encode picks the lowest, CID 3.
  EXPECT_EQ(font->codes_for_glyph(glyph_a), (std::vector<CodeBytes>{code_of({0, 3}), code_of({0, 9})}));
  EXPECT_EQ(font->encode(U'A'), (EncodedChar{code_of({0, 3}), glyph_a}));
  EXPECT_EQ(font->glyph_for(9, 9), glyph_a);
  EXPECT_EQ(font->glyph_for(10, 10), 0u) << "beyond the map";
  // The program does have a glyph for B, but no entry of the map leads to it.
  EXPECT_FALSE(font->encode(U'B')) << "no CID shows B";
}

// A bare CFF program of three glyphs besides .notdef: name-keyed (A, B, C)
// or CID-keyed (CIDs 7, 8 and 9).
std::string three_glyph_cff(bool cid_keyed) {
  using testing::T2;
  testing::CffFontRecipe recipe;
  recipe.charstrings = {T2().op(14), T2().op(14), T2().op(14), T2().op(14)};
  if (cid_keyed) {
    recipe.cid = true;
    recipe.fds = {testing::CffFontRecipe::Fd{}};
    // In this charset CIDs 7, 8 and 9 belong to glyphs 1, 2 and 3, so a CID is never equal to its
    // glyph number and a mix-up of the two shows.
    recipe.charset = {0, 0, 7, 0, 8, 0, 9};
    recipe.fd_select = {0, 0, 0, 0, 0};
  } else {
    recipe.charset = {0, 0, 34, 0, 35, 0, 36};
  }
  const testing::ByteString bytes = recipe.build();
  return std::string(bytes.begin(), bytes.end());
}

// The glyph of a CID in a CIDFontType0 whose descendant names a
// CIDToGIDMap: a name-keyed program's charset knows no CIDs, so the map
// decides; a CID-keyed program maps CIDs through its own charset.
TEST(DocFontText, CffCidFontsTakeTheCidToGidMapOnlyWithoutCidsOfTheirOwn) {
  // CID 1 shows glyph 3, CID 2 glyph 1; nothing beyond.
  const std::string map("\0\0\0\3\0\1", 6);
  struct Case {
    const char* name;
    bool cid_keyed;
    const char* map_entry;
    std::vector<std::pair<uint32_t, uint32_t>> cid_glyphs;
  };
  // The map stream ends after CID 2, so CID 3 gives glyph 0. Without a map the CID itself is the
  // glyph number, and CID 4 is past the last glyph. In the CID-keyed row CIDs 1 and 2 have entries
  // in the map but still give 0, which shows that the map is not consulted.
  const Case cases[] = {
      {"name-keyed, map stream", false, "/CIDToGIDMap 7 0 R", {{1, 3}, {2, 1}, {3, 0}}},
      {"name-keyed, Identity", false, "/CIDToGIDMap /Identity", {{1, 1}, {2, 2}, {3, 3}}},
      {"name-keyed, no map", false, "", {{1, 1}, {3, 3}, {4, 0}}},
      {"CID-keyed, map stream", true, "/CIDToGIDMap 7 0 R", {{7, 1}, {9, 3}, {1, 0}, {2, 0}}},
  };
  for (const Case& c : cases) {
    // Object 7 is written in every case, but only the rows with a map stream refer to it.
    const std::string cff = hex_stream_object(5, three_glyph_cff(c.cid_keyed), "/Subtype /CIDFontType0C");
    auto font = analyse(
        "{{object 3 0}} << /Type /Font /Subtype /Type0 /BaseFont /F /Encoding /Identity-H /DescendantFonts [4 0 R] "
        ">> endobj\n{{object 4 0}} << /Type /Font /Subtype /CIDFontType0 /BaseFont /F /CIDSystemInfo << /Registry "
        "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 6 0 R " + std::string(c.map_entry) +
        " >> endobj\n" + cff + "{{object 6 0}} << /Type /FontDescriptor /Flags 4 /FontFile3 5 0 R >> endobj\n" +
        hex_stream_object(7, map));
    ASSERT_TRUE(font.ok()) << c.name;
    ASSERT_TRUE(font->program()) << c.name;
    EXPECT_EQ(font->program()->cid_keyed(), c.cid_keyed) << c.name;
    for (const auto& [cid, glyph] : c.cid_glyphs) EXPECT_EQ(font->glyph_for(cid, cid), glyph) << c.name << ", CID " << cid;
  }
}

// Nothing is embedded, so a fallback font draws the text. Its glyph numbers are not CIDs, and the
// way from character to code leads through the CIDs of the collection.
TEST(DocFontText, SubstitutedCidFontEncodesThroughTheCollection) {
  struct Case {
    const char* encoding;
    char32_t u;
    std::optional<CodeBytes> want;
    const char* why;
  };
  // Under /Identity-H the code is the CID: 526 is 0x020E. Under the Unicode CMap the same
  // character keeps its own value, 0x3042, as the code.
  const Case cases[] = {
      {"/Identity-H", U'\u3042', code_of({0x02, 0x0E}), "lowest Japan1 CID of U+3042 is 526"},
      {"/UniJIS-UCS2-H", U'\u3042', code_of({0x30, 0x42}), "Unicode CMap: the code is the character"},
      {"/Identity-H", U'\uAC00', std::nullopt, "no Japan1 CID for a Hangul syllable"},
  };
  for (const auto& c : cases) {
    auto font = analyse(type0_font(c.encoding, "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) >>"));
    ASSERT_TRUE(font.ok()) << c.why;
    if (!font->program()) GTEST_SKIP() << "no Japanese fallback font installed";
    EXPECT_TRUE(font->substituted());
    const auto got = font->encode(c.u);
    // Reduces the result to its code, so one comparison covers both a wrong code and an unexpected
    // or missing one.
    EXPECT_EQ(got ? std::optional<CodeBytes>(got->code) : std::nullopt, c.want) << c.why;
    if (got) {
      EXPECT_EQ(got->glyph, *font->program()->glyph_for_char(c.u)) << c.why;
      // The way back has to agree: the code is decoded to its CID, which must lead to the same
      // glyph and the same text.
      const CodeRead read = font->decode_code(got->code.bytes());
      EXPECT_EQ(font->glyph_for(read.code, read.cid), got->glyph) << c.why;
      // The text can be fixed here because the Hangul row yields no code and does not get this
      // far.
      EXPECT_EQ(font->unicode_for_code(read.code, read.cid), "\u3042") << c.why;
    }
  }
}

TEST(DocFontText, UnicodeCidMapIsBuiltOnceForAllThreads) {
  auto font = analyse(type0_font("/Identity-H", "/CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) >>"));
  ASSERT_TRUE(font.ok());
  // Sized before the threads start: each thread writes its own element, so no lock is needed as
  // long as the vector does not grow.
  std::vector<const void*> seen(6);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    // The index is captured by value, since the loop changes it while the threads run.
    threads.emplace_back([&, i] { seen[i] = &font->unicode_cid_map(); });
  }
  for (auto& t : threads) t.join();
  // Equal addresses show that all the threads were given the same map. They are compared only
  // after the joins, when each slot has been written.
  for (const void* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_EQ(font->unicode_cid_map().at(0x41), 34u);
  // U+FFFD is the text of CIDs without a character. As a key it would make the replacement
  // character encode to one of them.
  EXPECT_EQ(font->unicode_cid_map().count(0xFFFD), 0u);
}

TEST(DocFontText, FontDictOf) {
  DocPtr doc = font_document(
      "{{object 3 0}} << /Type /Font /Subtype /Type3 >> endobj\n"
      "{{object 4 0}} << /Type /Font /Length {{streamlen}} >>\nstream\nxx\nendstream\nendobj\n"
      "{{object 5 0}} [1 2] endobj\n");
  ASSERT_TRUE(doc);
  // A stream is accepted through its dictionary, as object 4 shows.
  EXPECT_EQ(font_dict_of(*doc, Object::from_ref(3, 0))->get_name("Subtype"), "Type3");
  EXPECT_EQ(font_dict_of(*doc, Object::from_ref(4, 0))->get_name("Type"), "Font");
  // An array, a direct integer and a reference to an object the document does not define all end
  // in the same error.
  for (const Object& bad : {Object::from_ref(5, 0), Object::from_int(3), Object::from_ref(77, 0)}) {
    auto r = font_dict_of(*doc, bad);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "not a font dictionary");
  }
}

}  // namespace
}  // namespace kx
