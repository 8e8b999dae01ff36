#include "kx/convert/pdfa/pdfa_font_embedding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_embedding_support.h"
#include "kx/font/doc_font.h"
#include "kx/font/font_index.h"
#include "kx/font/installed_fonts.h"
#include "kx/font/to_unicode.h"

namespace kx::conversion {
namespace {

using test::dict_at;
using test::embedded_program;
using test::expect_tools_accept;
using test::object_dict;
using test::page_document;
using test::stream_bytes;

// A ToUnicode stream object: `codespace` ("<00> <FF>" or "<0000> <FFFF>")
// and its bfchar pairs.
std::string to_unicode_object(uint32_t num, std::string_view codespace, std::string_view bfchars, int count) {
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /T def\n"
      "/CMapType 2 def 1 begincodespacerange " +
      std::string(codespace) + " endcodespacerange\n" + std::to_string(count) + " beginbfchar " + std::string(bfchars) +
      " endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end";
  return "{{object " + std::to_string(num) + " 0}} << /Length {{streamlen}} >>\nstream\n" + cmap +
         "\nendstream\nendobj\n";
}

float advance_in_thousandths(const FontProgram& program, uint32_t glyph) {
  return program.glyph_advance(glyph) * 1000.0f / program.units_per_em();
}

// Arial (TrueType, own widths, own ToUnicode), Helvetica (standard 14, no
// widths) and a Korean Type 0 font with its descendant written in the array.
TEST(PdfaFontEmbedding, EmbedsSimpleAndCompositeFontsKeepingCodesWidthsAndText) {
  DocPtr doc =
      page_document("/F1 10 0 R /F2 11 0 R /F3 12 0 R",
                    "BT /F1 12 Tf 10 150 Td (ABC) Tj /F2 12 Tf 0 -20 Td (Hi) Tj /F3 12 Tf 0 -20 Td <0064012C> Tj ET",
                    R"({{object 10 0}} << /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 65 /LastChar 67
  /Widths [700 600 650] /Encoding /WinAnsiEncoding /ToUnicode 15 0 R
  /FontDescriptor << /Type /FontDescriptor /FontName /Arial /Flags 32 >> >> endobj
{{object 11 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj
{{object 12 0}} << /Type /Font /Subtype /Type0 /BaseFont /Batang-Identity-H /Encoding /Identity-H
  /ToUnicode 13 0 R /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Batang
  /CIDSystemInfo << /Registry (Adobe) /Ordering (Korea1) /Supplement 2 >> /W [100 [900] 300 [800]]
  /CIDSet 14 0 R >>] >> endobj
{{object 14 0}} << /Length 1 >>
stream
x
endstream
endobj
)" + to_unicode_object(13, "<0000> <FFFF>", "<0064> <D55C> <012C> <AE00>", 2) +
                        to_unicode_object(15, "<00> <FF>", "<41> <0041> <42> <0042> <43> <0043>", 3));
  ASSERT_TRUE(doc);
  std::vector<std::string> fonts;
  Status done = embed_missing_fonts(*doc, fonts);
  ASSERT_TRUE(done.ok()) << done.error().to_string();
  EXPECT_EQ(fonts, (std::vector<std::string>{"Arial", "Helvetica", "Batang-Identity-H"}));

  // Simple fonts: symbolic TrueType subsets, codes reaching their glyphs
  // through the subset's own cmap, the declared widths in both the font
  // dictionary and the program.
  struct Simple {
    uint32_t num;
    const char* name;
    uint32_t first, last;
    std::vector<double> widths;
  };
  const Simple simple[] = {
      {10, "BDIBAA+Arial", 65, 67, {700, 600, 650}},
      // Helvetica's own metrics: H 722, I..h, i 222.
      {11, "CDIBAA+Helvetica", 'H', 'i', {}},
  };
  for (const Simple& s : simple) {
    SCOPED_TRACE(s.name);
    const Dict font = object_dict(*doc, s.num);
    EXPECT_EQ(font.get_name("Subtype"), "TrueType");
    EXPECT_EQ(font.get_name("BaseFont"), s.name);
    EXPECT_EQ(font.get("Encoding"), nullptr);
    EXPECT_EQ(font.get_int("FirstChar"), s.first);
    EXPECT_EQ(font.get_int("LastChar"), s.last);
    const Array* widths = font.get_array("Widths");
    ASSERT_NE(widths, nullptr);
    ASSERT_EQ(widths->size(), s.last - s.first + 1);
    for (size_t i = 0; i < s.widths.size(); ++i) EXPECT_EQ((*widths)[i].as_number(), s.widths[i]);
    const Dict descriptor = dict_at(*doc, *font.get("FontDescriptor"));
    EXPECT_EQ(descriptor.get_name("FontName"), s.name);
    EXPECT_EQ(descriptor.get_int("Flags").value_or(0) & 0x24, 0x4) << "symbolic, not nonsymbolic";
    FontProgramPtr program = embedded_program(*doc, descriptor);
    ASSERT_TRUE(program);
    Result<DocFont> reloaded = DocFont::from_dict(*doc, font);
    ASSERT_TRUE(reloaded.ok());
    EXPECT_FALSE(reloaded->substituted());
    for (uint32_t code = s.first; code <= s.last; code += s.last - s.first) {
      const uint32_t glyph = program->glyph_for_code(code).value_or(0);
      ASSERT_NE(glyph, 0u) << code;
      EXPECT_NEAR(advance_in_thousandths(*program, glyph), *(*widths)[code - s.first].as_number(), 1.0) << code;
      EXPECT_EQ(reloaded->unicode_for_code(code, code), std::string(1, char(code)));
    }
  }
  EXPECT_EQ(*(*object_dict(*doc, 11).get_array("Widths"))[0].as_number(), 722);
  // A ToUnicode stream stays; a font without one gets a new map.
  EXPECT_EQ(object_dict(*doc, 10).get_ref("ToUnicode"), (ObjRef{15, 0}));
  EXPECT_TRUE(object_dict(*doc, 11).get_ref("ToUnicode"));

  // The composite font: one direct descendant, rewritten; a 602-byte
  // CIDToGIDMap for the largest CID 300; the program's advances follow /W.
  const Dict type0 = object_dict(*doc, 12);
  EXPECT_EQ(type0.get_name("BaseFont"), "DDIBAA+Batang");
  EXPECT_EQ(type0.get_name("Encoding"), "Identity-H");
  EXPECT_EQ(type0.get_ref("ToUnicode"), (ObjRef{13, 0}));
  const Array* descendants = type0.get_array("DescendantFonts");
  ASSERT_TRUE(descendants && descendants->size() == 1 && (*descendants)[0].is_dict());
  const Dict& cid_font = *(*descendants)[0].as_dict();
  EXPECT_EQ(cid_font.get_name("Subtype"), "CIDFontType2");
  EXPECT_EQ(cid_font.get_name("BaseFont"), "DDIBAA+Batang");
  EXPECT_EQ(cid_font.get("CIDSet"), nullptr);
  EXPECT_NE(cid_font.get_array("W"), nullptr);
  const std::vector<uint8_t> map = stream_bytes(*doc, cid_font.get("CIDToGIDMap"));
  ASSERT_EQ(map.size(), 602u);
  const uint32_t glyph_100 = map[200] << 8 | map[201];
  const uint32_t glyph_300 = map[600] << 8 | map[601];
  EXPECT_NE(glyph_100, 0u);
  EXPECT_NE(glyph_300, 0u);
  size_t nonzero = 0;
  for (uint8_t b : map) nonzero += b != 0;
  EXPECT_LE(nonzero, 4u) << "only CIDs 100 and 300 are mapped";
  FontProgramPtr korean = embedded_program(*doc, dict_at(*doc, *cid_font.get("FontDescriptor")));
  ASSERT_TRUE(korean);
  EXPECT_EQ(korean->font_name().value_or(""), "NanumGothic");
  EXPECT_EQ(korean->glyph_for_char(U'\uD55C').value_or(0), glyph_100);
  EXPECT_NEAR(advance_in_thousandths(*korean, glyph_100), 900, 1.0);
  EXPECT_NEAR(advance_in_thousandths(*korean, glyph_300), 800, 1.0);

  expect_tools_accept(*doc, 3, {"ABC", "Hi", "\xED\x95\x9C\xEA\xB8\x80"});  // 한글
}

// The installed ZapfDingbats, Symbol and Japanese substitutes have CFF
// outlines: an installed TrueType face covering the characters shown
// stands in, its glyphs reached through Unicode.
TEST(PdfaFontEmbedding, TrueTypeFacesStandInForSubstitutesWithCffOutlines) {
  DocPtr doc =
      page_document("/F1 10 0 R /F2 11 0 R /F3 12 0 R",
                    "BT /F1 12 Tf 10 150 Td (4) Tj /F2 12 Tf 0 -20 Td (a) Tj /F3 12 Tf 0 -20 Td <00010002> Tj ET",
                    R"({{object 10 0}} << /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >> endobj
{{object 11 0}} << /Type /Font /Subtype /Type1 /BaseFont /Symbol >> endobj
{{object 12 0}} << /Type /Font /Subtype /Type0 /BaseFont /MS-Mincho /Encoding /Identity-H
  /ToUnicode 13 0 R /DescendantFonts [14 0 R] >> endobj
{{object 14 0}} << /Type /Font /Subtype /CIDFontType0 /BaseFont /MS-Mincho
  /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 4 >> /DW 1000
  /FontDescriptor << /Type /FontDescriptor /FontName /MS-Mincho /Flags 6 >> >> endobj
)" + to_unicode_object(13, "<0000> <FFFF>", "<0001> <65E5> <0002> <672C>", 2));
  ASSERT_TRUE(doc);
  std::vector<std::string> fonts;
  Status done = embed_missing_fonts(*doc, fonts);
  ASSERT_TRUE(done.ok()) << done.error().to_string();
  EXPECT_EQ(fonts, (std::vector<std::string>{"ZapfDingbats", "Symbol", "MS-Mincho"}));

  struct Case {
    uint32_t num;        // the font dictionary holding the descriptor
    char32_t character;  // what the document shows
    const char* family;  // the stand-in
    const char* face;    // its PostScript name
  };
  const Case cases[] = {
      {10, U'\u2714', "DejaVu Sans", "DejaVuSans"},
      {11, U'\u03B1', "DejaVu Sans", "DejaVuSans"},
      {14, U'\u65E5', "Droid Sans Fallback", "DroidSansFallback"},
  };
  const std::shared_ptr<const FontIndex> index = installed_font_index();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    const IndexedFace* installed = index_face_by_name(*index, c.family, false, false);
    if (!installed) GTEST_SKIP() << c.family << " is not installed";
    FontProgramPtr original = load_font_program_cached(installed->path, installed->face_index);
    ASSERT_TRUE(original);
    // Glyph ids survive the subset: the installed face's glyph is the one.
    const uint32_t glyph = original->glyph_for_char(c.character).value_or(0);
    ASSERT_NE(glyph, 0u);

    const Dict font = object_dict(*doc, c.num);
    FontProgramPtr program = embedded_program(*doc, dict_at(*doc, *font.get("FontDescriptor")));
    ASSERT_TRUE(program);
    EXPECT_EQ(program->font_name().value_or(""), c.face);
    if (c.num == 14) {
      // The descendant given by reference is rewritten under its number.
      EXPECT_EQ(font.get_name("Subtype"), "CIDFontType2");
      EXPECT_EQ(object_dict(*doc, 12).get_array("DescendantFonts")->front().as_ref(), (ObjRef{14, 0}));
      const std::vector<uint8_t> map = stream_bytes(*doc, font.get("CIDToGIDMap"));
      ASSERT_EQ(map.size(), 6u);
      EXPECT_EQ(uint32_t(map[2] << 8 | map[3]), glyph);
      EXPECT_EQ(dict_at(*doc, *font.get("FontDescriptor")).get_int("Flags"), 6);
    } else {
      // The code the document shows reaches the stand-in's glyph.
      EXPECT_EQ(program->glyph_for_code(c.num == 10 ? '4' : 'a').value_or(0), glyph);
    }
  }
  // The check mark, alpha and 日本.
  expect_tools_accept(*doc, 3, {"\xE2\x9C\x94", "\xCE\xB1", "\xE6\x97\xA5\xE6\x9C\xAC"});
}

// When the preferred face lacks a character, any installed TrueType face
// that has it serves.
TEST(PdfaFontEmbedding, AnyInstalledFaceCoveringTheCharactersStandsIn) {
  DocPtr doc = page_document(
      "/F1 10 0 R", "BT /F1 12 Tf 10 150 Td (4) Tj ET",
      "{{object 10 0}} << /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats /ToUnicode 11 0 R >> endobj\n" +
          to_unicode_object(11, "<00> <FF>", "<34> <D55C>", 1));
  ASSERT_TRUE(doc);
  std::vector<std::string> fonts;
  Status done = embed_missing_fonts(*doc, fonts);
  ASSERT_TRUE(done.ok()) << done.error().to_string();
  FontProgramPtr program = embedded_program(*doc, dict_at(*doc, *object_dict(*doc, 10).get("FontDescriptor")));
  ASSERT_TRUE(program);
  EXPECT_NE(program->font_name().value_or(""), "DejaVuSans");
  EXPECT_NE(program->glyph_for_code('4').value_or(0), 0);
  expect_tools_accept(*doc, 1, {"\xED\x95\x9C"});  // 한
}

// Fonts written directly in resource dictionaries (a page's, and a form's
// drawn by it) are stored apart first, then embedded like any other.
TEST(PdfaFontEmbedding, DirectFontsInResourcesAreStoredApartAndEmbedded) {
  DocPtr doc =
      page_document("/F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> /XObject << /X1 10 0 R",
                    "BT /F1 12 Tf 10 150 Td (Page) Tj ET /X1 Do",
                    R"({{object 10 0}} << /Type /XObject /Subtype /Form /BBox [0 0 300 200] /Length {{streamlen}}
  /Resources << /Font << /F9 << /Type /Font /Subtype /TrueType /BaseFont /Arial >> >> >> >>
stream
BT /F9 12 Tf 10 100 Td (Form) Tj ET
endstream
endobj
)");
  ASSERT_TRUE(doc);
  std::vector<std::string> fonts;
  Status done = embed_missing_fonts(*doc, fonts);
  ASSERT_TRUE(done.ok()) << done.error().to_string();
  EXPECT_EQ(fonts.size(), 2u);

  struct Holder {
    uint32_t num;
    const char* key;
  };
  for (const Holder& h : {Holder{3, "F1"}, Holder{10, "F9"}}) {
    const Dict resources = dict_at(*doc, *object_dict(*doc, h.num).get("Resources"));
    const Object* font_entry = resources.get_dict("Font")->get(h.key);
    ASSERT_TRUE(font_entry && font_entry->is_ref()) << h.key;
    const Dict font = dict_at(*doc, *font_entry);
    EXPECT_EQ(font.get_name("Subtype"), "TrueType") << h.key;
    EXPECT_TRUE(dict_at(*doc, *font.get("FontDescriptor")).get("FontFile2")) << h.key;
  }
  expect_tools_accept(*doc, 2, {"Page", "Form"});
}

// Every font is tried: the failures are named together in candidate order
// with their own errors, and the fonts between them are still embedded
// under the tags of their positions.
TEST(PdfaFontEmbedding, FailuresAreNamedTogetherWhileTheOthersAreEmbedded) {
  // Symbol's code 7F stands for no character: no face can be said to cover it.
  DocPtr doc = page_document("/F1 10 0 R /F2 11 0 R /F3 12 0 R /F4 13 0 R",
                             "BT /F1 12 Tf (Hi) Tj /F2 12 Tf <7F> Tj /F3 12 Tf (Hi) Tj /F4 12 Tf <0001> Tj ET",
                             R"({{object 10 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj
{{object 11 0}} << /Type /Font /Subtype /Type1 /BaseFont /Symbol >> endobj
{{object 12 0}} << /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Arial >> endobj
{{object 13 0}} << /Type /Font /Subtype /Type0 /BaseFont /Broken /Encoding /Identity-H /DescendantFonts [] >> endobj
)");
  ASSERT_TRUE(doc);
  std::vector<std::string> fonts;
  Status done = embed_missing_fonts(*doc, fonts);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().kind(), ErrorKind::Font);
  EXPECT_EQ(done.error().message(),
            "these fonts cannot be embedded: Symbol (font error: the substitute font has no TrueType outlines), "
            "Broken (syntax error: Type0 font without descendant)");
  EXPECT_EQ(fonts, (std::vector<std::string>{"Helvetica", "Arial"}));
  EXPECT_EQ(object_dict(*doc, 10).get_name("BaseFont"), "BDIBAA+Helvetica");
  EXPECT_EQ(object_dict(*doc, 12).get_name("BaseFont"), "DDIBAA+Arial");
  EXPECT_EQ(object_dict(*doc, 11).get_name("Subtype"), "Type1");
  EXPECT_EQ(object_dict(*doc, 13).get_name("BaseFont"), "Broken");
}

// Fonts that carry a program and Type 3 fonts are not the step's business.
TEST(PdfaFontEmbedding, EmbeddedAndType3FontsAreLeftAlone) {
  DocPtr doc = page_document("/F1 10 0 R /F2 12 0 R", "BT /F1 12 Tf (a) Tj /F2 12 Tf (a) Tj ET",
                             R"({{object 10 0}} << /Type /Font /Subtype /TrueType /BaseFont /Kept
  /FontDescriptor << /Type /FontDescriptor /FontFile2 11 0 R >> >> endobj
{{object 11 0}} << /Length 4 >>
stream
true
endstream
endobj
{{object 12 0}} << /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0]
  /CharProcs << /a 13 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1]
  /Resources << /Font << /G << /Type /Font /Subtype /Type1 /BaseFont /Kept3
  /FontDescriptor << /FontFile3 11 0 R >> >> >> >> >> endobj
{{object 13 0}} << /Length 0 >>
stream

endstream
endobj
)");
  ASSERT_TRUE(doc);
  std::vector<std::string> fonts;
  EXPECT_TRUE(embed_missing_fonts(*doc, fonts).ok());
  EXPECT_TRUE(fonts.empty());
  EXPECT_FALSE(doc->is_modified());
}

}  // namespace
}  // namespace kx::conversion
