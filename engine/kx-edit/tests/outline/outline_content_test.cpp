// Text-showing operators turned into glyph forms and painted paths,
// checked by the operators written, by the glyph's exact outline, and by
// rendering the page before and after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "kx/edit/content_syntax.h"
#include "kx/edit/outline.h"
#include "outline_fixture.h"

namespace kx {
namespace {

using namespace outline_test;

Result<OutlinedContent> outline_page_content(const DocPtr& doc, OutlineContext& context) {
  Result<Page> page = doc->page(0);
  if (!page) return page.error();
  KX_TRY_ASSIGN(std::vector<uint8_t> bytes, doc->page_content_bytes(*page));
  return outline_content(context, bytes, page->resources, 0);
}

// A filled glyph is drawn as its form: q, the glyph's matrix, Do, Q.
constexpr const char* kForm = "q cm Do Q";

TEST(OutlineContent, TextBecomesPathsPaintedAsTheModeAsks) {
  struct Case {
    std::string content;
    std::string want;  // painting and other operators, path building left out
    size_t forms = 0;  // glyph forms the content draws
  };
  const std::string two = std::string(kForm) + " " + kForm;
  const Case cases[] = {
      {"BT /F1 12 Tf 100 200 Td (AB) Tj ET", two, 2},
      {"BT /F1 12 Tf 100 200 Td (ABBA) Tj ET", two + " " + two, 2},  // one form per glyph
      {"BT 1 Tr /F1 12 Tf (A) Tj ET", "S"},
      {"BT 2 Tr /F1 12 Tf (A) Tj ET", "B"},
      {"BT 3 Tr /F1 12 Tf (A) Tj ET", ""},
      {"BT 4 Tr /F1 12 Tf (A) Tj ET", "f W n"},
      {"BT 5 Tr /F1 12 Tf (A) Tj ET", "S W n"},
      {"BT 6 Tr /F1 12 Tf (A) Tj ET", "B W n"},
      {"BT 7 Tr /F1 12 Tf (A) Tj ET", "W n"},
      {"BT 4 Tr /F1 12 Tf (A) Tj (B) Tj ET", "f f W n"},
      {"BT 9 Tr /F1 12 Tf (A) Tj ET", "W n"},   // clamped to 7
      {"BT -2 Tr /F1 12 Tf (A) Tj ET", kForm, 1},  // clamped to 0
      {"BT /F1 12 Tf [(A) -500 (B)] TJ ET", two, 2},
      {"BT /F1 12 Tf 14 TL (A) ' ET", kForm, 1},
      {"BT /F1 12 Tf 1 2 (A) \" ET", kForm, 1},
      {"BT /F1 12 Tf 1 (A) \" ET", ""},         // " needs three operands
      {"/F1 12 Tf 10 10 Td (A) Tj", kForm, 1},   // outside BT/ET
      {"BT 7 Tr /F1 12 Tf (A) Tj", "W n"},      // left open: clipped at the end
      {"7 Tr /F1 12 Tf (A) Tj", ""},            // no text object: no clip
      {"BT /F1 12 Tf [100 -200] TJ ET", ""},
      {"BT /F1 12 Tf ( ) Tj ET", ""},           // a space has no outline
      {"BT /F1 /X Tf (A) Tj ET", ""},           // ignored Tf: no font yet
      {"BT /F1 12 Tf /F1 /X Tf (A) Tj ET", kForm, 1},
      {"BT /F1 12 Tf (F1) 12 Tf (A) Tj ET", kForm, 1},
      {"BT /Missing 12 Tf (A) Tj ET", kForm, 1},  // drawn in the stand-in font, as the renderer does
      {"q 1 0 0 rg 0 0 10 10 re f BT /F1 12 Tf (A) Tj ET Q", "q rg re f " + std::string(kForm) + " Q", 1},
      {"Q BT /F1 12 Tf (A) Tj ET", "Q " + std::string(kForm), 1},
      // A pattern fill stays a path in this content, whatever space the
      // form's content would paint it in.
      {"/Pattern cs /P0 scn BT /F1 12 Tf (A) Tj ET", "cs scn f"},
      {"/CSP cs BT /F1 12 Tf (A) Tj ET", "cs f"},  // a Pattern space by its resource name
      {"/Pattern cs /P0 scn 0 g BT /F1 12 Tf (A) Tj ET", "cs scn g " + std::string(kForm), 1},
      {"/DeviceRGB cs 1 0 0 sc BT /F1 12 Tf (A) Tj ET", "cs sc " + std::string(kForm), 1},
      {"q /Pattern cs /P0 scn Q BT /F1 12 Tf (A) Tj ET", "q cs scn Q " + std::string(kForm), 1},
      {"/DeviceRGB cs /P0 scn BT /F1 12 Tf (A) Tj ET", "cs scn f"},
      {"1000 0 d0 /X Do BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI", "d0 Do BI"},
  };
  for (const Case& c : cases) {
    DocPtr doc = make_doc(c.content, "<< /Font << /F1 5 0 R >> /ColorSpace << /CSP [/Pattern /DeviceRGB] >> >>");
    ASSERT_TRUE(doc);
    OutlineContext context(*doc);
    Result<OutlinedContent> out = outline_page_content(doc, context);
    ASSERT_TRUE(out.ok()) << c.content;
    EXPECT_EQ(painting_ops(out->content), c.want) << c.content << "\n" << out->content;
    EXPECT_EQ(out->xobjects.size(), c.forms) << c.content;
  }
}

TEST(OutlineContent, OneLetterIsItsOutlineUnderTheTextMatrix) {
  DocPtr doc = make_doc("BT /F1 12 Tf 1 0 0 1 100 200 Tm (A) Tj 2 Tr (A) Tj ET");
  ASSERT_TRUE(doc);
  OutlineContext context(*doc);
  Result<OutlinedContent> out = outline_page_content(doc, context);
  ASSERT_TRUE(out.ok());

  RenderFontPtr font = RenderFont::load_shared(*doc, Object::from_ref(5, 0));
  ASSERT_TRUE(font && font->program());
  const GlyphChoice glyph = font->glyph('A', 'A');
  ASSERT_EQ(glyph.glyph & kSubstituteGlyphBit, 0u);
  const std::shared_ptr<const Path> outline = font->program()->glyph_path(glyph.glyph);
  ASSERT_TRUE(outline && !outline->empty());
  const Matrix fm = font->program()->font_matrix();
  ASSERT_EQ(font->simple()->scales['A'], 1.0f);

  // Filled: the glyph's form under the text matrix at 12 units an em.
  ASSERT_EQ(out->xobjects.size(), 1u);
  const OutlineXObject& form = out->xobjects[0];
  EXPECT_EQ(form.name, "KxG_" + std::to_string(form.ref.num) + "_0");
  std::string want = "q\n12 0 0 12 100 200 cm\n/" + form.name + " Do\nQ\n";
  // Stroked and filled: the path in user space, rounded to 1/1000 of the
  // 12-unit em, in steps of 0.01, after the first glyph's advance.
  Path placed;
  const float advance = glyph.advance * 12;
  placed.extend_transformed(*outline, Matrix::concat(fm, Matrix{12, 0, 0, 12, 100 + advance, 200}));
  write_path_ops(want, placed, 0.01);
  want += "B\n";
  EXPECT_EQ(out->content, want);

  // The form holds the outline in the program's units, rounded to 1/1000
  // of their em, and the font matrix as its own.
  const Result<Object> made = doc->object(form.ref.num);
  ASSERT_TRUE(made && made->is_stream());
  const Dict& dict = made->as_stream()->dict;
  EXPECT_EQ(dict.get("Matrix")->as_matrix(), fm);
  const float em = 1 / std::max(std::hypot(fm.a, fm.b), std::hypot(fm.c, fm.d));
  std::string drawn;
  write_path_ops(drawn, *outline, outline_step(em));
  EXPECT_EQ(stream_text(*doc, Object::from_ref(form.ref)), drawn + "f\n");
  // Its box holds the outline with room to spare.
  const std::optional<Rect> bbox = dict.get("BBox")->as_rect();
  ASSERT_TRUE(bbox);
  const Rect bounds = outline->bounds();
  EXPECT_TRUE(bbox->x0 < bounds.x0 && bbox->y0 < bounds.y0 && bbox->x1 > bounds.x1 && bbox->y1 > bounds.y1);
}

// One form per glyph of a font program and width: uses on other strings,
// sizes and pages of one run share it; another font's glyph, or the same
// glyph stretched to other widths, is another form.
TEST(OutlineContent, AGlyphIsOneFormForAllItsUses) {
  DocPtr doc = make_doc("BT /F1 12 Tf 10 10 Td (AAB) Tj /F1 30 Tf 0 40 Td (BA) Tj /F2 12 Tf (A) Tj ET "
                        "q 2 0 0 2 0 0 cm BT /F1 9 Tf 10 100 Td (A) Tj ET Q BT /F3 90 Tf 20 150 Td (AA) Tj ET",
                        "<< /Font << /F1 5 0 R /F2 10 0 R /F3 11 0 R >> >>",
                        "{{object 10 0}} << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >> endobj\n"
                        "{{object 11 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 "
                        "/LastChar 65 /Widths [1100] >> endobj\n");
  ASSERT_TRUE(doc);
  const std::vector<uint8_t> before = render(doc);
  const PageRun run = outline_page(doc);
  // A and B of Helvetica, A of Times, A of Helvetica made wider.
  ASSERT_EQ(run.content.xobjects.size(), 4u);
  const std::vector<std::string> ops = ops_of(run.content.content);
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "Do"), 9);
  const std::string& a = run.content.xobjects[0].name;
  size_t uses = 0;
  for (size_t at = run.content.content.find("/" + a + " Do"); at != std::string::npos;
       at = run.content.content.find("/" + a + " Do", at + 1)) {
    ++uses;
  }
  EXPECT_EQ(uses, 4u);
  for (const OutlineXObject& x : run.content.xobjects) EXPECT_EQ(xobject_ref(*doc, run.resources, x.name), x.ref);
  EXPECT_LE(differing_pixels(before, render(doc), 96), before.size() / 1000) << run.content.content;

  // The page outlined again keeps drawing the same forms, unchanged.
  const PageRun again = outline_page(doc);
  EXPECT_EQ(again.content.content, run.content.content);
}

TEST(OutlineContent, GlyphsPastTheRunBudgetAreNotDrawn) {
  DocPtr doc = make_doc("BT /F1 12 Tf (A) Tj (B) Tj (C) Tj ET");
  ASSERT_TRUE(doc);
  OutlineContext context(*doc);
  context.glyphs = kMaxOutlineGlyphs - 1;
  Result<OutlinedContent> out = outline_page_content(doc, context);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(painting_ops(out->content), kForm);
  EXPECT_EQ(context.glyphs, kMaxOutlineGlyphs + 2);
}

TEST(OutlineContent, EachFontDictionaryLoadsOncePerRun) {
  DocPtr doc = make_doc("BT /F1 12 Tf (A) Tj /F1 20 Tf (B) Tj /Missing 9 Tf ET");
  ASSERT_TRUE(doc);
  OutlineContext context(*doc);
  const TextFont first = resolve_text_font(context, doc->page(0)->resources, "F1");
  const TextFont again = resolve_text_font(context, doc->page(0)->resources, "F1");
  ASSERT_TRUE(first.font);
  EXPECT_EQ(first.font, again.font);
  EXPECT_TRUE(first.entry && first.entry->is_ref());
  const TextFont missing = resolve_text_font(context, doc->page(0)->resources, "Missing");
  EXPECT_FALSE(missing.font);
  EXPECT_FALSE(missing.entry);
}

// The page drawn from outlines looks as it did with its text: each case
// moves glyphs through one part of the text state.
TEST(OutlineContent, OutlinesLandWhereTheRendererDrawsTheText) {
  struct Case {
    std::string content;
    const char* why;
  };
  std::string deep_q;
  for (int i = 0; i < 300; ++i) deep_q += "q ";
  deep_q += "/F1 60 Tf ";
  for (int i = 0; i < 300; ++i) deep_q += "Q ";
  const Case cases[] = {
      {"BT /F1 12 Tf 20 200 Td q /F1 30 Tf " + deep_q + "(Hello) Tj ET",
       "q nested past the saved states: levels below still restore"},
      {"BT /F1 24 Tf 20 200 Td (Hello) Tj ET", "plain"},
      {"BT /F1 24 Tf 5 Tc 20 200 Td (Hello) Tj ET", "Tc"},
      {"BT /F1 24 Tf 15 Tw 20 200 Td (a b c d) Tj ET", "Tw on spaces only"},
      {"BT /F1 24 Tf 150 Tz 20 200 Td (Hello) Tj ET", "Tz"},
      {"BT /F1 24 Tf 20 200 Td (a) Tj 12 Ts (b) Tj -8 Ts (c) Tj ET", "Ts"},
      {"BT /F1 24 Tf 30 TL 20 250 Td (one) Tj T* (two) Tj (three) ' ET", "TL, T* and '"},
      {"BT /F1 24 Tf 20 250 Td 10 -40 TD (one) Tj T* (two) Tj ET", "TD sets the leading"},
      {"BT /F1 24 Tf 30 TL 20 250 Td 6 3 (a b) \" ET", "\" sets Tw and Tc"},
      {"BT /F1 24 Tf 20 200 Td [(A) 120 (V) -300 (A)] TJ ET", "TJ kerning"},
      {"BT /F1 24 Tf 0.8 0.6 -0.6 0.8 100 100 Tm (Turned) Tj ET", "Tm"},
      {"BT /F1 24 Tf 20 200 Td q /F1 60 Tf 40 Tc Q (Hello) Tj ET", "Q restores size and spacing"},
      {"q 2 0 0 2 10 10 cm BT /F1 12 Tf 10 80 Td (Scaled) Tj ET Q", "under the CTM"},
      {"BT 1 Tr 2 w /F1 40 Tf 20 200 Td (Ho) Tj ET", "stroked"},
      {"BT 2 Tr 1 w 0.5 g /F1 40 Tf 20 200 Td (Ho) Tj ET", "filled and stroked"},
      {"BT 7 Tr /F1 90 Tf 20 150 Td (WM) Tj ET 0 0 300 300 re f", "clip only"},
      {"BT 4 Tr 0.5 g /F1 90 Tf 20 150 Td (W) Tj ET 0 g 0 0 300 170 re f", "fill then clip"},
      {"BT /T3 20 Tf 20 200 Td (aaa) Tj 5 Tc (aa) Tj ET", "Type 3 without resources"},
      {"BT /T3R 30 Tf 150 Tz 20 100 Td (aa) Tj ET", "Type 3 with its own resources and colour"},
  };
  for (const Case& c : cases) {
    DocPtr doc = make_doc(c.content);
    ASSERT_TRUE(doc);
    const std::vector<uint8_t> before = render(doc);
    ASSERT_GT(dark_pixels(before), 50u) << c.why;
    const PageRun run = outline_page(doc);
    EXPECT_EQ(run.content.content.find("BT"), std::string::npos) << c.why;
    const std::vector<uint8_t> after = render(doc);
    // Glyph masks and filled paths differ only in anti-aliasing at edges.
    EXPECT_LE(differing_pixels(before, after, 96), before.size() / 1000) << c.why << "\n" << run.content.content;
  }
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

using namespace outline_test;

std::string composite_font(int num, std::string_view encoding, std::string_view metrics) {
  const std::string n = std::to_string(num);
  return "{{object " + n + " 0}} << /Type /Font /Subtype /Type0 /BaseFont /NanumGothic /Encoding /" +
         std::string(encoding) + " /DescendantFonts [" + std::to_string(num + 1) + " 0 R] >> endobj\n" +
         "{{object " + std::to_string(num + 1) +
         " 0}} << /Type /Font /Subtype /CIDFontType2 /BaseFont /NanumGothic /CIDSystemInfo << /Registry (Adobe) "
         "/Ordering (Identity) /Supplement 0 >> /FontDescriptor " + std::to_string(num + 2) +
         " 0 R /CIDToGIDMap /Identity " + std::string(metrics) + " >> endobj\n" + "{{object " +
         std::to_string(num + 2) +
         " 0}} << /Type /FontDescriptor /FontName /NanumGothic /Flags 4 /FontBBox [0 -200 1000 900] /ItalicAngle 0 "
         "/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >> endobj\n";
}

// Two-byte codes through the CMap; vertical writing moves down by each
// glyph's vertical metrics and centres it on the pen.
TEST(OutlineContent, CompositeFontsHorizontalAndVertical) {
  struct Case {
    const char* content;
    const char* why;
  };
  const Case cases[] = {
      {"BT /H 30 Tf 20 150 Td <002400250026> Tj 4 Tc [<0027> -300 <0028>] TJ ET", "horizontal"},
      {"BT /V 30 Tf 150 280 Td <002400250026> Tj 4 Tc [<0027> -300 <0028>] TJ ET", "vertical, default metrics"},
      {"BT /VW 30 Tf 150 280 Td <002400250026> Tj ET", "vertical, metrics for some CIDs"},
  };
  const std::string fonts = composite_font(10, "Identity-H", "/DW 600") +
                            composite_font(13, "Identity-V", "/DW 600 /DW2 [880 -1000]") +
                            composite_font(16, "Identity-V", "/DW 600 /W2 [37 [-1200 300 900] 38 38 -600 250 700]");
  for (const Case& c : cases) {
    DocPtr doc = make_doc(c.content, "<< /Font << /H 10 0 R /V 13 0 R /VW 16 0 R >> >>", fonts);
    ASSERT_TRUE(doc);
    const std::vector<uint8_t> before = render(doc);
    ASSERT_GT(dark_pixels(before), 50u) << c.why;
    const PageRun run = outline_page(doc);
    const std::vector<uint8_t> after = render(doc);
    EXPECT_LE(differing_pixels(before, after, 96), before.size() / 1000) << c.why << "\n" << run.content.content;
  }
}

}  // namespace
}  // namespace kx
