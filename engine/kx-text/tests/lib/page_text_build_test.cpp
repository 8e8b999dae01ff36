// The page text build: pages of small documents into text layouts, with
// annotation appearances, rotation, glyph details and right-to-left lines.
#include <gtest/gtest.h>

#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/core/text_string.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/text/page_text_build.h"

namespace kx::text {
namespace {

using kx::testing::hex_stream_object;

// Object 10 is the font that the page's resources call /F1; the annotation appearances below refer
// to it as well.
const char kFont[] =
    "{{object 10 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> endobj\n";

// One page (object 3) of 600 × 800 showing `content`, with extra page
// entries and objects.
DocPtr page_document(std::string_view content, std::string_view page_extra = "", std::string_view objects = "") {
  // page_extra goes inside the page dictionary, for entries such as /Rotate or /Annots, while
  // objects are whole objects placed after the font. They must use numbers other than 1 to 4 and
  // 10.
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                     "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                     "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents 4 0 R"
                     " /Resources << /Font << /F1 10 0 R >> >> " +
                     std::string(page_extra) + " >> endobj\n" + hex_stream_object(4, content) + kFont +
                     std::string(objects) + "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return kx::testing::document_of_bytes(kx::testing::PdfFixture::from_template(text).bytes);
}

TextLayout build(const DocPtr& doc, TextOptions options = {}) {
  // The hidden set is computed from the document and the font cache is new on each call, so no
  // build can lean on an earlier one.
  auto hidden = std::make_shared<const HiddenOcgSet>(compute_hidden_ocgs(*doc));
  Result<TextLayout> layout = build_text_layout(doc, std::make_shared<FontCache>(), hidden, 0, options);
  EXPECT_TRUE(layout.ok());
  // EXPECT_TRUE does not stop the test. After a failure the caller gets an empty layout, so tests
  // that index into blocks should check the count first.
  return layout.ok() ? std::move(layout).value() : TextLayout{};
}

// Puts the blank line between blocks only, unlike TextExtractor::page_text, which also ends the
// last block with one.
std::string page_text(const TextLayout& layout) {
  std::string out;
  for (size_t i = 0; i < layout.blocks.size(); ++i) {
    if (i) out += "\n\n";
    out += layout.blocks[i].text();
  }
  return out;
}

TEST(PageTextBuild, WordsLinesAndCharacterRecords) {
  auto doc = page_document("BT /F1 10 Tf 1 0 0 1 100 700 Tm (Hello World) Tj 0 -12 Td 1 0 0 rg (again) Tj ET");
  const TextLayout layout = build(doc);
  EXPECT_EQ(page_text(layout), "Hello World\nagain");
  EXPECT_FLOAT_EQ(layout.page_width, 600);
  EXPECT_FLOAT_EQ(layout.page_height, 800);
  ASSERT_EQ(layout.fonts.size(), 1u);
  EXPECT_EQ(*layout.fonts[0].name, "Helvetica");
  const TextLine& first = layout.blocks[0].lines[0];
  const TextChar& h = first.chars[0];
  EXPECT_NEAR(h.origin.x, 100, 1e-3);
  // The baseline is at 700 in PDF space on a page 800 high: 800 - 700 = 100.
  EXPECT_NEAR(h.origin.y, 100, 1e-3) << "page space: y down from the top";
  EXPECT_EQ(h.code, uint32_t('H'));
  // Compares the pointers, not the strings: characters of one font share a single name object.
  EXPECT_EQ(h.font_name.get(), first.chars[1].font_name.get()) << "one shared name";
  // 722 thousandths of the 10 unit font size make 7.22.
  EXPECT_NEAR(h.bbox.x1 - h.bbox.x0, 7.22, 0.01) << "H is 722 units wide";
  const TextLine& second = layout.blocks[0].lines[1];
  // The fill colour was set to 1 0 0 between the two strings, so only the second line is red,
  // packed as RRGGBB.
  EXPECT_EQ(second.chars[0].color, 0xFF0000u);
  EXPECT_EQ(first.wmode, 0);
  // The block's box holds its lines'.
  EXPECT_LE(layout.blocks[0].bbox.x0, first.bbox.x0);
  EXPECT_GE(layout.blocks[0].bbox.y1, second.bbox.y1);

  TextOptions no_details;
  no_details.record_details = 0;
  // Helvetica's a is 5.56 wide at this size and ends near 105.6, while b starts at 120. The gap is
  // wide enough for a space that the content never draws.
  const TextLayout bare = build(page_document("BT /F1 10 Tf 1 0 0 1 100 700 Tm (a) Tj 20 0 Td (b) Tj ET"), no_details);
  ASSERT_EQ(bare.blocks.size(), 1u);
  const auto& chars = bare.blocks[0].lines[0].chars;
  ASSERT_EQ(chars.size(), 3u);
  // Without details the code of a drawn character stays 0. The inserted space has its code 32 all
  // the same, and the lowest flag bit tells it from a drawn one.
  EXPECT_EQ(chars[0].code, 0u);
  EXPECT_EQ(chars[1].code, 32u) << "a synthetic space";
  EXPECT_EQ(chars[1].flags & 1, 1);
  EXPECT_EQ(chars[1].gid, 0u);
}

TEST(PageTextBuild, RotatedAndInvertedPages) {
  // The 600 by 800 page becomes 800 by 600. A point at (100, 700) in PDF space lands on x = 700,
  // its old height, and y = 100, its old distance from the left edge.
  const TextLayout rotated = build(page_document("BT /F1 10 Tf 1 0 0 1 100 700 Tm (x) Tj ET", "/Rotate 90"));
  EXPECT_FLOAT_EQ(rotated.page_width, 800);
  EXPECT_FLOAT_EQ(rotated.page_height, 600);
  ASSERT_EQ(rotated.blocks.size(), 1u);
  const TextChar& x = rotated.blocks[0].lines[0].chars[0];
  // Turned clockwise: the left edge becomes the top, the bottom the left.
  EXPECT_NEAR(x.origin.x, 700, 1e-3);
  EXPECT_NEAR(x.origin.y, 100, 1e-3);
}

TEST(PageTextBuild, AnnotationAppearances) {
  // The form's box is 100 by 20, the same size as /Rect, so it is moved but not scaled: the text
  // at (2, 2) lands on (102, 102) in PDF space.
  const std::string appearance = "BT /F1 10 Tf 2 2 Td (field) Tj ET";
  const auto annot = [&](std::string_view entries) {
    return "{{object 20 0}} << /Type /Annot " + std::string(entries) + " /Rect [100 100 200 120] >> endobj\n" +
           hex_stream_object(21, appearance, "/Type /XObject /Subtype /Form /BBox [0 0 100 20] /Resources << /Font << /F1 10 0 R >> >>");
  };
  struct Case {
    const char* entries;
    bool shown;
    const char* why;
  };
  // /N is either the appearance stream itself or a dictionary of streams by state, where /AS names
  // the one to show. /F is a bit set: 2 and 32 keep the annotation off the screen, 4 concerns
  // printing only.
  const Case cases[] = {
      {"/Subtype /Widget /AP << /N 21 0 R >>", true, "a widget"},
      {"/Subtype /FreeText /F 4 /AP << /N 21 0 R >>", true, "Print alone does not hide"},
      {"/Subtype /Link /AP << /N 21 0 R >>", false, "links are skipped"},
      {"/Subtype /Popup /AP << /N 21 0 R >>", false, "popups are skipped"},
      {"/Subtype /Widget /F 2 /AP << /N 21 0 R >>", false, "Hidden"},
      {"/Subtype /Widget /F 32 /AP << /N 21 0 R >>", false, "NoView"},
      {"/Subtype /Widget /F 2.9 /AP << /N 21 0 R >>", false, "a real flag truncated to 2"},
      {"/Subtype /Widget /AP << /N << /On 21 0 R >> >>", false, "state dictionary without /AS"},
      {"/Subtype /Widget /AS /On /AP << /N << /On 21 0 R >> >>", true, "state chosen by /AS"},
  };
  TextOptions with_annots;
  with_annots.annotations = 1;
  for (const Case& c : cases) {
    auto doc = page_document("BT /F1 10 Tf 1 0 0 1 100 700 Tm (page) Tj ET", "/Annots [20 0 R]", annot(c.entries));
    const TextLayout layout = build(doc, with_annots);
    const std::string text = page_text(layout);
    EXPECT_EQ(text.find("field") != std::string::npos, c.shown) << c.why << ": " << text;
    if (c.shown) {
      // After the page content, marked as annotation text, placed on /Rect.
      const TextLine& line = layout.blocks.back().lines.back();
      // Flag bit 4 is what lets a consumer tell annotation text from page text once both are in
      // the same layout.
      EXPECT_EQ(line.chars[0].flags & 4, 4) << c.why;
      EXPECT_NEAR(line.chars[0].origin.x, 102, 1e-3) << c.why;
      EXPECT_NEAR(line.chars[0].origin.y, 800 - 102, 1e-3) << c.why;
    }
    // The same document built with default options, so it is the option and not the annotation
    // that decides.
    EXPECT_EQ(page_text(build(doc)).find("field"), std::string::npos) << "annotations off";
  }
  // The page's own content is empty, so any block in the layout could come only from the
  // appearance. The widget and its text match the shown case; what the form lacks is /BBox.
  auto no_bbox = page_document("", "/Annots [20 0 R]",
                               "{{object 20 0}} << /Subtype /Widget /Rect [100 100 200 120] /AP << /N 21 0 R >> >> endobj\n" +
                                   hex_stream_object(21, appearance, "/Subtype /Form /Resources << /Font << /F1 10 0 R >> >>"));
  EXPECT_TRUE(build(no_bbox, with_annots).blocks.empty()) << "an appearance without a box shows nothing";
}

TEST(RightToLeft, LinesIntoLogicalOrder) {
  // Takes the string by value because fix_rtl_order rearranges its span in place. The function
  // reaches the code point through the accessor it is given, so bare characters can stand in for
  // full character records here.
  const auto reorder = [](std::u32string s) {
    fix_rtl_order(std::span<char32_t>(s), [](char32_t& c) -> uint32_t& { return reinterpret_cast<uint32_t&>(c); });
    return s;
  };
  // Shown as 1 2 space gimel bet alef: logical alef bet gimel space 1 2.
  EXPECT_EQ(reorder(U"12 \u05D2\u05D1\u05D0"), U"\u05D0\u05D1\u05D2 12");
  EXPECT_EQ(reorder(U"ab\u05D0\u05D1"), U"ab\u05D0\u05D1") << "as many of each: unchanged";
  // The bracket moves from the first place to the last, and there "(" has to become ")" to face
  // the letters as before.
  EXPECT_EQ(reorder(U"(\u05D0\u05D1\u05D2"), U"\u05D2\u05D1\u05D0)") << "a bracket outside a run is mirrored";
  EXPECT_EQ(reorder(U"\u05D0\u05D1\u05D2\u05D3 (a)"), U"(a) \u05D3\u05D2\u05D1\u05D0") << "inside a run it stays";
  // Digits of the Arabic script count as left-to-right too, since numbers are written with the
  // highest digit first even within right-to-left text.
  EXPECT_EQ(bidi_class(0x0661), BidiClass::LtrLike) << "Arabic-Indic digits";
  EXPECT_EQ(bidi_class(0x00E9), BidiClass::LtrLike) << "alphabetic";
  EXPECT_EQ(bidi_class(0x00BD), BidiClass::LtrLike) << "numeric (No)";
  EXPECT_EQ(bidi_class(U'-'), BidiClass::Neutral);
}

TEST(PageTextBuild, PageIndexBeyondTheDocumentIsAnError) {
  // The document has one page, index 0. The build is called directly here because the build helper
  // above expects success.
  auto doc = page_document("");
  Result<TextLayout> layout = build_text_layout(doc, std::make_shared<FontCache>(),
                                                std::make_shared<const HiddenOcgSet>(), 5, TextOptions{});
  EXPECT_FALSE(layout.ok());
}

}  // namespace
}  // namespace kx::text
