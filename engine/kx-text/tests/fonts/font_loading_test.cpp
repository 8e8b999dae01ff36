/*
 * Builds small PDF documents in memory, loads the fonts they describe and checks the resulting
 * text, widths, style flags and glyph maps. Several tests walk a table of cases: a PDF fragment
 * goes into object 3, is resolved back through the document and read by one loader function, and a
 * failure message carries the fragment that caused it. Other tests look at sharing, asking twice
 * for a font or program and comparing the pointers that come back. The last test works on whole
 * documents instead, checking a fast glyph lookup against a brute-force one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/text_string.h"
#include "kx/font/font_program.h"
#include "kx/font/type1.h"
#include "kx/testing/corpus.h"
#include "kx/testing/korean_tex_pdf.h"
#include "kx/testing/object_document.h"
#include "kx/text/font_cache.h"
#include "kx/text/font_descriptor.h"

namespace kx::text {
namespace {

using kx::testing::hex_stream_object;
using kx::testing::object_document;

// Expects the font dictionary to be object 3 of the document. The same number goes to load_font as
// the font's reference, so a test that puts its font elsewhere has to call load_font itself.
std::shared_ptr<LoadedFont> load3(const DocPtr& doc) {
  FontReader reader(*doc);
  Result<Object> dict = doc->resolve(Object::from_ref(3, 0));
  EXPECT_TRUE(dict && dict->dict_like());
  return load_font(reader, *dict->dict_like(), ObjRef{3, 0});
}

// Reduces the two stored forms of a code's text to one UTF-8 string: a single character is encoded
// here, a longer text is copied. Any other kind gives an empty string, which is how the tables
// below express a code without text. Works on simple fonts only, as it reads font.simple()
// directly.
std::string code_text(const LoadedFont& font, uint8_t code) {
  const CodeText& t = font.simple()->code_texts[code];
  std::string out;
  if (t.kind == CodeText::Kind::Char) append_utf8(out, static_cast<char32_t>(t.ch));
  if (t.kind == CodeText::Kind::Text) out = *t.text;
  return out;
}

TEST(CidWidths, RangesOrderedAndDisjoint) {
  struct Case {
    const char* w;
    std::vector<WidthRange> ranges;
  };
  // Widths come in thousandths, so 500 is stored as 0.5. In the second case 10-20 and 15-25
  // overlap: the earlier range keeps 15-20 and the later one shrinks to 21-25. The name /x still
  // uses up CID 6, so 300 lands on CID 7. The out-of-range 200000 becomes 0 but keeps its entry,
  // and a leading name is skipped without losing what follows.
  const Case cases[] = {
      {"[1 [500 600] 3 5 700]", {{1, 1, 0.5f}, {2, 2, 0.6f}, {3, 5, 0.7f}}},
      {"[10 20 300 15 25 400]", {{10, 20, 0.3f}, {21, 25, 0.4f}}},
      {"[5 [100 /x 300]]", {{5, 5, 0.1f}, {7, 7, 0.3f}}},
      {"[1 [200000]]", {{1, 1, 0.0f}}},
      {"[/junk 4 4 250]", {{4, 4, 0.25f}}},
  };
  for (const Case& c : cases) {
    auto doc = object_document(std::string("{{object 3 0}} ") + c.w + " endobj\n");
    FontReader reader(*doc);
    Result<Object> w = doc->resolve(Object::from_ref(3, 0));
    // Stops the test before as_array() is dereferenced on something that is not an array.
    ASSERT_TRUE(w && w->is_array());
    EXPECT_EQ(read_cid_widths(reader, *w->as_array()), c.ranges) << c.w;
  }
}

TEST(CompositeFonts, EncodingsDefaultsAndSources) {
  struct Case {
    const char* font;
    CidUnicodeSource::Kind source;
    uint8_t vertical;
    float default_width;
  };
  // The character source follows the encoding name when it is a Unicode one, and otherwise the
  // descendant's /Ordering, where Identity offers none. The -V suffix makes the font vertical. A
  // missing /DW means 1000, stored as 1, while 120000 is out of range and gives 0. The last case
  // has no descendant at all and must still load as a composite font with the defaults.
  const Case cases[] = {
      {"/Encoding /UniGB-UCS2-H /DescendantFonts [<< /Subtype /CIDFontType0 >>]", CidUnicodeSource::Kind::Utf16, 0, 1},
      {"/Encoding /UniJIS-UTF32-V /DescendantFonts [<< /Subtype /CIDFontType0 >>]", CidUnicodeSource::Kind::Utf32, 1, 1},
      {"/Encoding /Identity-H /DescendantFonts [<< /CIDSystemInfo << /Ordering (Japan1) >> >>]",
       CidUnicodeSource::Kind::Collection, 0, 1},
      {"/Encoding /Identity-H /DescendantFonts [<< /CIDSystemInfo << /Ordering (Identity) >> /DW 120000 >>]",
       CidUnicodeSource::Kind::None, 0, 0},
      {"/Encoding /Identity-H", CidUnicodeSource::Kind::None, 0, 1},
  };
  for (const Case& c : cases) {
    auto doc = object_document(std::string("{{object 3 0}} << /Type /Font /Subtype /Type0 /BaseFont /X ") + c.font +
                               " >> endobj\n");
    auto font = load3(doc);
    const CompositeFontData* comp = font->composite();
    ASSERT_TRUE(comp) << c.font;
    EXPECT_EQ(comp->unicode.kind, c.source) << c.font;
    EXPECT_EQ(font->vertical, c.vertical) << c.font;
    EXPECT_FLOAT_EQ(comp->default_width, c.default_width) << c.font;
    // None of the cases has a font descriptor, so these are the fallback values.
    EXPECT_FLOAT_EQ(font->ascent, 0.8f);
    EXPECT_FLOAT_EQ(font->descent, -0.2f);
  }
  // /DW2 needs two numbers; with only 900 present it is ignored as a whole, so default_vy stays
  // 0.88 and does not become 0.9. /W2 gives CID 1 one triple, whose first number, -500, is the
  // vertical advance -0.5.
  auto doc = object_document(
      "{{object 3 0}} << /Subtype /Type0 /Encoding /Identity-V /DescendantFonts [<< /DW2 [900] /W2 [1 [-500 250 400]] >>] >> endobj\n");
  auto font = load3(doc);
  EXPECT_FLOAT_EQ(font->composite()->default_vy, 0.88f) << "DW2 of one element";
  ASSERT_EQ(font->composite()->vertical_widths.size(), 1u);
  EXPECT_FLOAT_EQ(font->composite()->vertical_widths[0].w1y, -0.5f);
}

TEST(FontStyle, DescriptorAndNameRules) {
  struct Case {
    const char* descriptor;
    const char* name;
    uint8_t style;
  };
  // 262150 is 262144 + 4 + 2: the force-bold and serif bits set styles, the symbolic bit 4 sets
  // none. A weight of 500 is not bold by itself, so /StemV decides: 140 is bold, 80 is not. Among
  // the names, Myungjo means serif unless Sans also appears, and style words count even when
  // joined to the family name, as in ConsolasBold.
  const Case cases[] = {
      {"<< /Flags 262150 >>", "X", kStyleBold | kStyleSerif},
      {"<< /ItalicAngle -12 >>", "X", kStyleItalic},
      {"<< /ItalicAngle 0 >>", "X", 0},
      {"<< /FontWeight 500 /StemV 140 >>", "X", kStyleBold},
      {"<< /FontWeight 500 /StemV 80 >>", "X", 0},
      {nullptr, "NotoSansMyungjo", 0},
      {nullptr, "Myungjo", kStyleSerif},
      {nullptr, "ConsolasBold", kStyleBold | kStyleMonospace},
      {nullptr, "Arial-BoldItalicMT", kStyleBold | kStyleItalic},
      {nullptr, "TimesNewRomanPS", kStyleSerif},
  };
  for (const Case& c : cases) {
    auto doc = object_document(std::string("{{object 3 0}} ") + (c.descriptor ? c.descriptor : "<< >>") + " endobj\n");
    FontReader reader(*doc);
    Result<Object> d = doc->resolve(Object::from_ref(3, 0));
    // A null descriptor leaves the name as the only evidence. The descriptor cases use the name X,
    // which adds no style, so each group tests one source alone.
    EXPECT_EQ(font_style_flags(reader, c.descriptor ? d->dict_like() : nullptr, c.name), c.style)
        << (c.descriptor ? c.descriptor : "") << " " << c.name;
  }
}

TEST(FontDescriptor, AscentDescentAndFontFiles) {
  auto doc = object_document(
      "{{object 3 0}} << /Ascent 2500 /Descent 0 >> endobj\n{{object 4 0}} << /Descent -250 >> endobj\n" +
      hex_stream_object(5, "ff2") + hex_stream_object(6, "ff1") + hex_stream_object(7, "ff3", "/Subtype /OpenType") +
      "{{object 8 0}} << /FontFile 6 0 R /FontFile2 5 0 R >> endobj\n{{object 9 0}} << /FontFile3 7 0 R >> endobj\n");
  FontReader reader(*doc);
  // Returns a copy, because the resolved object is a temporary that ends with the return statement
  // and a pointer into it would dangle.
  const auto dict = [&](uint32_t n) { return *doc->resolve(Object::from_ref(n, 0))->dict_like(); };
  const Dict d3 = dict(3), d4 = dict(4), d8 = dict(8), d9 = dict(9);
  // An ascent of 2500 and a descent of 0 are both rejected as implausible and replaced by the
  // defaults. The plausible -250 in object 4 is kept as -0.25.
  EXPECT_EQ(descriptor_ascent_descent(reader, &d3), std::make_pair(0.8f, -0.2f));
  EXPECT_FLOAT_EQ(descriptor_ascent_descent(reader, &d4).second, -0.25f);
  // Object 8 names both /FontFile and /FontFile2. The latter wins although it is written second,
  // so the source is object 5 and not 6.
  const auto ff2 = find_font_file(reader, d8);
  ASSERT_TRUE(ff2);
  EXPECT_EQ(ff2->kind, 0);
  EXPECT_EQ(std::get<ObjRef>(ff2->source), (ObjRef{5, 0}));
  EXPECT_EQ(find_font_file(reader, d9)->kind, 2);
}

TEST(SimpleFonts, CodeTextCascade) {
  struct Case {
    const char* font;
    uint8_t code;
    const char* text;
  };
  // Glyph names resolve in steps. A size suffix is dropped, so parenleftbigg gives "(". Names like
  // a12 mean something only in ZapfDingbats. G65, g66 and cid065 carry a decimal character code,
  // but 300 does not fit in a byte and gives nothing. In the run from 250, /f falls on 255 and /g
  // is dropped; a run starting at 300 is dropped entirely, leaving 0x41 with its base encoding.
  const Case cases[] = {
      {"/Subtype /TrueType /BaseFont /Arial /Encoding /WinAnsiEncoding", 0x41, "A"},
      {"/Subtype /TrueType /BaseFont /Arial /Encoding /WinAnsiEncoding", 0x80, "\xE2\x82\xAC"},
      {"/Subtype /Type1 /BaseFont /Symbol", 0x61, "\xCE\xB1"},
      {"/Subtype /Type1 /BaseFont /X /Encoding << /Differences [65 /parenleftbigg] >>", 65, "("},
      {"/Subtype /Type1 /BaseFont /X /Encoding << /Differences [65 /summationdisplay] >>", 65, "\xE2\x88\x91"},
      {"/Subtype /Type1 /BaseFont /X /Encoding << /Differences [65 /a12] >>", 65, ""},
      {"/Subtype /Type1 /BaseFont /ZapfDingbats /Encoding << /Differences [65 /a12] >>", 65, "\xE2\x98\x9E"},
      {"/Subtype /Type1 /BaseFont /X /Encoding << /Differences [65 /G65] >>", 65, "A"},
      {"/Subtype /Type1 /BaseFont /X /Encoding << /Differences [65 /cid065] >>", 65, "A"},
      {"/Subtype /Type1 /BaseFont /X /Encoding << /Differences [65 /G300] >>", 65, ""},
      {"/Subtype /Type1 /BaseFont /X /Encoding << /Differences [65 /g66] >>", 65, "B"},
      {"/Subtype /Type1 /BaseFont /X /Encoding << /Differences [65 /pi1big] >>", 65, "\xCF\x96"},
      {"/Subtype /Type1 /BaseFont /X /Encoding << /Differences [65 /pi2big] >>", 65, ""},
      {"/Subtype /Type1 /BaseFont /X /Encoding << /Differences [250 /a /b /c /d /e /f /g] >>", 255, "f"},
      {"/Subtype /Type1 /BaseFont /X /Encoding << /Differences [300 /A /B] >>", 0x41, "A"},
      {"/Subtype /Type3 /Encoding << /Differences [] >>", 0x42, "B"},
  };
  for (const Case& c : cases) {
    auto doc = object_document(std::string("{{object 3 0}} << /Type /Font ") + c.font + " >> endobj\n");
    auto font = load3(doc);
    ASSERT_TRUE(font->simple());
    EXPECT_EQ(code_text(*font, c.code), c.text) << c.font << " code " << int(c.code);
  }
}

// Differences items reached through references name their codes as
// direct ones do, among direct names and numbers.
TEST(SimpleFonts, DifferencesThroughReferences) {
  auto doc = object_document(
      "{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /X /Encoding << /Differences [65 4 0 R /B 5 0 R 6 0 R /E] >> >> endobj\n"
      "{{object 4 0}} /C endobj\n{{object 5 0}} /D endobj\n{{object 6 0}} 90 endobj\n");
  auto font = load3(doc);
  ASSERT_TRUE(font->simple());
  // Traced: 65 takes /C through object 4, 66 the direct /B, 67 takes /D through object 5. Object 6
  // is the number 90, which moves the position, so /E goes to 90 and not 68.
  const std::pair<uint8_t, const char*> want[] = {{65, "C"}, {66, "B"}, {67, "D"}, {90, "E"}};
  for (const auto& [code, text] : want) EXPECT_EQ(code_text(*font, code), text) << int(code);
}

// An embedded Type 1 program is parsed once, by the load, for its glyph
// names: later callers get that program, its charstrings still encrypted
// (text extraction never draws them).
TEST(SimpleFonts, EmbeddedType1ProgramParsedOnceByTheLoad) {
  // The list is indexed by character code: the program's own encoding puts gA at code 4 and gB at
  // code 5, the two codes that /FirstChar and /LastChar cover.
  const kx::testing::Type1Program program = kx::testing::tiny_type1_program("KTFont", {"", "", "", "", "gA", "gB"});
  for (const char* encoding : {"", "/Encoding << /Differences [4 /gB /gA] >>"}) {
    auto doc = object_document(
        std::string("{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /KTFont /FirstChar 4 /LastChar 5 /Widths [1000 1000] "
                    "/FontDescriptor 4 0 R ") +
        encoding + " >> endobj\n{{object 4 0}} << /Type /FontDescriptor /FontName /KTFont /Flags 4 /FontFile 5 0 R >> endobj\n" +
        hex_stream_object(5, program.data,
                          "/Length1 " + std::to_string(program.length1) + " /Length2 " +
                              std::to_string(program.length2) + " /Length3 0"));
    auto font = load3(doc);
    ASSERT_TRUE(font->code_to_glyph) << encoding;
    // Has to come before the call to program() below, which could load the program itself and hide
    // that the font load had not kept it.
    const FontProgramPtr parsed = font->program_if_loaded();
    ASSERT_TRUE(parsed) << encoding;
    EXPECT_EQ(font->program(*doc), parsed) << encoding;
    ASSERT_TRUE(parsed->type1()) << encoding;
    EXPECT_FALSE(parsed->type1()->charstrings_decrypted()) << encoding;
    // Glyph ids in CharStrings order: .notdef, gA, gB.
    EXPECT_EQ((*font->code_to_glyph)[4], *encoding ? 2u : 1u) << encoding;
    // With /Differences [4 /gB /gA] the order is reversed against the program's encoding: code 4
    // gives gB, glyph 2, and code 5 gives gA, glyph 1.
    EXPECT_EQ((*font->code_to_glyph)[5], *encoding ? 1u : 2u) << encoding;
  }
}

TEST(SimpleFonts, Widths) {
  struct Case {
    const char* font;
    uint8_t code;
    float width;
  };
  // Type 3 widths are scaled by the font matrix, 50 x 0.01 = 0.5, others by a thousandth, 50 /
  // 1000 = 0.05. Helvetica without /Widths uses its built-in metrics, and 150000 is out of range
  // and becomes 0. Three widths from 32 cover 32 to 34, so 31 and 35 test both sides of the range,
  // where /MissingWidth applies.
  const Case cases[] = {
      {"/Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FirstChar 32 /Widths [50]", 32, 0.5f},
      {"/Subtype /Type1 /BaseFont /X /FirstChar 32 /Widths [50]", 32, 0.05f},
      {"/Subtype /Type1 /BaseFont /Helvetica", 0x41, 0.667f},
      {"/Subtype /Type1 /BaseFont /X /FirstChar 0 /Widths [150000]", 0, 0.0f},
      {"/Subtype /Type1 /BaseFont /X /FirstChar 32 /Widths [1 2 3] /FontDescriptor << /MissingWidth 400 >>", 31, 0.4f},
      {"/Subtype /Type1 /BaseFont /X /FirstChar 32 /Widths [1 2 3] /FontDescriptor << /MissingWidth 400 >>", 35, 0.4f},
  };
  for (const Case& c : cases) {
    auto doc = object_document(std::string("{{object 3 0}} << /Type /Font ") + c.font + " >> endobj\n");
    auto font = load3(doc);
    EXPECT_NEAR(font->simple()->widths[c.code], c.width, 1e-6) << c.font;
  }
}

TEST(FontCache, SharedByReferenceAndReloadedAfterEdits) {
  auto doc = object_document(
      "{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 4 0 R >> endobj\n" +
      hex_stream_object(4, "begincmap 1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <41> <0042> endbfchar endcmap") +
      "{{object 5 0}} 7 endobj\n");
  FontCache cache;
  auto a = cache.font_for_object(*doc, Object::from_ref(3, 0));
  auto b = cache.font_for_object(*doc, Object::from_ref(3, 0));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->get(), b->get());
  // Two requests, one load: the second was answered from the cache.
  EXPECT_EQ(cache.load_count(), 1u);
  EXPECT_FALSE(cache.font_for_object(*doc, Object::from_ref(5, 0))) << "an integer is no font";
  EXPECT_FALSE(cache.font_for_object(*doc, Object::from_ref(77, 0))) << "a missing object";

  // Rewriting only the ToUnicode stream must give a fresh font.
  const std::string cmap =
      "begincmap 1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <41> <0043> endbfchar endcmap";
  // Only object 4 changes; the font dictionary in object 3 is untouched. A cache that watched the
  // font object alone would return the old map here.
  ASSERT_TRUE(doc->set_object(4, 0, Object::new_stream(Dict(), as_bytes(std::string_view(cmap)), false)).ok());
  auto c = cache.font_for_object(*doc, Object::from_ref(3, 0));
  ASSERT_TRUE(c);
  EXPECT_NE(c->get(), a->get());
  EXPECT_EQ((*c)->to_unicode->text_for_code(0x41), std::optional<std::string_view>("C"));
  // The caller's pointer keeps the old font alive and unchanged, so text already being read with
  // it does not shift under an edit.
  EXPECT_EQ((*a)->to_unicode->text_for_code(0x41), std::optional<std::string_view>("B")) << "handed-out fonts stay";
}

TEST(FontCache, SharedWidthTablesAndInlineDictionaries) {
  auto doc = object_document(
      "{{object 3 0}} << /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< /W 5 0 R >>] >> endobj\n"
      "{{object 4 0}} << /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< /W 5 0 R >>] >> endobj\n"
      "{{object 5 0}} [1 [500 600]] endobj\n");
  FontCache cache;
  auto a = cache.font_for_object(*doc, Object::from_ref(3, 0));
  auto b = cache.font_for_object(*doc, Object::from_ref(4, 0));
  ASSERT_TRUE(a && b);
  // Objects 3 and 4 are separate fonts that both refer to object 5, so the table is shared by its
  // own reference, not by the font's. Comparing pointers proves this; equal contents would not.
  EXPECT_EQ((*a)->composite()->widths.get(), (*b)->composite()->widths.get()) << "one parse of the shared /W";
  EXPECT_FLOAT_EQ((*a)->composite()->width_for(2), 0.6f);

  // A dictionary built in place has no object number to serve as a cache key, yet asking again
  // with the same object must return the same font.
  Dict inline_dict;
  inline_dict.set("Subtype", Object::new_name("Type1"));
  inline_dict.set("BaseFont", Object::new_name("Courier"));
  const Object obj = Object::from_dict(inline_dict);
  auto first = cache.font_for_object(*doc, obj);
  auto second = cache.font_for_object(*doc, obj);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->get(), second->get());
  EXPECT_EQ(*cache.default_font(*doc)->name, "Helvetica");
}

// The glyph-to-character table that answers codes a ToUnicode map lacks is
// built once per program from the ranges its cmap covers; for every glyph
// it must give what asking every BMP character gives (the lowest character
// of each glyph). Corpus fonts and the subsets of a generated Korean
// document that keep a whole face of 17,000 glyphs without glyph names.
TEST(GlyphChars, CoveredCodesGiveWhatEveryCharacterGives) {
  struct Source {
    const char* what;
    DocPtr doc;
  };
  std::vector<Source> sources;
  const char* const files[] = {
      "pyhanko/layout-tests/arabic-box.pdf",                            // CID TrueType, ToUnicode misses codes
      "py-pdf-samples/015-arabic/habibi.pdf",                           // the same shape
      "py-pdf-samples/011-google-doc-document/google-doc-document.pdf",  // simple TrueType subsets
  };
  for (const char* rel : files) {
    const auto path = kx::testing::corpus_dir() / rel;
    // Corpus files are optional, so a missing one is passed over and the test still runs on the
    // generated document.
    if (std::filesystem::exists(path)) sources.push_back({rel, kx::testing::document_of_file(path)});
  }
  kx::testing::KoreanTexOptions options;
  options.pages = 1;
  options.fonts = kx::testing::KoreanTexOptions::Fonts::TrueType;
  options.face_subsets = true;
  options.to_unicode = false;
  const kx::testing::KoreanTexPdf korean = kx::testing::korean_tex_pdf(options);
  // Must stay the last source added: the count of generated fonts below recognises this document
  // as sources.back().
  sources.push_back({"Korean face subsets", kx::testing::document_of_bytes(korean.bytes)});
  size_t fonts = 0, generated = 0;
  for (const Source& source : sources) {
    const DocPtr& doc = source.doc;
    ASSERT_TRUE(doc) << source.what;
    FontReader reader(*doc);
    // Starts at 1 because object 0 is reserved in PDF and never holds a font.
    for (uint32_t num = 1; num < doc->object_count(); ++num) {
      Result<Object> obj = doc->resolve(Object::from_ref(num, 0));
      const Dict* dict = obj ? obj->dict_like() : nullptr;
      if (!dict || dict->get_name("Type") != "Font") continue;
      std::shared_ptr<LoadedFont> font = load_font(reader, *dict, ObjRef{num, 0});
      FontProgramPtr program = font ? font->program(*doc) : nullptr;
      if (!program || !program->has_unicode_cmap()) continue;
      // The slow reference answer, from glyph to character. Characters are tried in ascending
      // order and emplace keeps an existing entry, so the lowest character wins: if 0x20 and 0xA0
      // share a glyph, 0x20 stays.
      std::unordered_map<uint32_t, char32_t> every;
      for (uint32_t c = 0x20; c <= 0xFFFF; ++c) {
        // Surrogates are not characters, so they are left out of the reference.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (auto g = program->glyph_for_char(c); g && *g != 0) every.emplace(*g, c);
      }
      // Without this, an empty reference would agree with a table that finds nothing, and the
      // comparison would prove nothing.
      EXPECT_FALSE(every.empty()) << source.what << " object " << num;
      size_t differ = 0;
      // Goes one past the last glyph id on purpose, so that an id outside the font is looked up
      // too.
      for (uint32_t g = 0; g <= program->glyph_count(); ++g) {
        const auto it = every.find(g);
        const std::optional<char32_t> want = it == every.end() ? std::nullopt : std::optional<char32_t>(it->second);
        const std::optional<char32_t> got = program->char_for_glyph(g);
        // The increment runs for each mismatch, but only the first three are printed; the total is
        // checked after the loop. This keeps a broken table over thousands of glyphs from flooding
        // the log.
        if (got != want && differ++ < 3) {
          ADD_FAILURE() << source.what << " object " << num << " glyph " << g << ": "
                        << (got ? std::to_string(uint32_t(*got)) : "none") << ", every character gives "
                        << (want ? std::to_string(uint32_t(*want)) : "none");
        }
      }
      EXPECT_EQ(differ, 0u) << source.what << " object " << num;
      ++fonts;
      generated += source.doc == sources.back().doc ? 1 : 0;
    }
  }
  // Both families of subfonts: 2 x 44.
  EXPECT_EQ(generated, 88u);
  // Equal counts mean that no corpus font was compared. The skip comes last, so the checks on the
  // generated fonts have already run.
  if (fonts == generated) GTEST_SKIP() << "corpus fonts not found (the generated ones were compared)";
}

}  // namespace
}  // namespace kx::text
