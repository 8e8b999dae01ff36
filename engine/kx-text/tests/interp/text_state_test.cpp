// Text state, positioning and glyph records.
#include <gtest/gtest.h>

#include "interp_fixture.h"

namespace kx::text {
namespace {

using testing::kHelvetica;
using testing::run_text;

// Resources shared by most tests here: /F1 leads to object 10, which the tests with fonts of their
// own define themselves instead of using this string.
const std::string kRes = std::string("{{object 3 0}} << /Font << /F1 10 0 R >> >> endobj\n") + kHelvetica;

TEST(TextState, PositioningOperators) {
  // Td takes its first two operands, so the translation goes from (50, 700) to (60, 720). Counting
  // back from the operator would take 20 and 30 and give (70, 730).
  auto run = run_text(kRes, "BT 1 0 0 1 50 700 Tm 10 20 30 Td ET");
  EXPECT_EQ(run.interp->text_matrix(), (Matrix{1, 0, 0, 1, 60, 720})) << "the third operand of Td is ignored";

  struct Case {
    const char* content;
    float scaling;
    uint8_t mode;
  };
  // Tz is a percentage, so 2 becomes 0.02. Tr is clamped to 0..7, which turns 9 into 7 and -1 into
  // 0, and a fraction is cut off, not rounded: 2.9 gives 2.
  const Case cases[] = {{"2 Tz 9 Tr", 0.02f, 7}, {"150 Tz -1 Tr", 1.5f, 0}, {"100 Tz 2.9 Tr", 1.0f, 2}};
  for (const Case& c : cases) {
    auto r = run_text(kRes, c.content);
    EXPECT_FLOAT_EQ(r.interp->gstate().horizontal_scaling, c.scaling) << c.content;
    EXPECT_EQ(r.interp->gstate().render_mode, c.mode) << c.content;
  }
}

TEST(TextState, TfTakesTheSizeFromTheSecondOperand) {
  // The second Tf has its operands swapped. Its size reads as 0 and replaces the 12 set before,
  // while the font of the first Tf survives because a number names no font.
  auto run = run_text(kRes, "/F1 12 Tf 12 /F1 Tf");
  EXPECT_FLOAT_EQ(run.interp->gstate().font_size, 0.0f) << "op1 is not a number";
  EXPECT_TRUE(run.interp->gstate().font) << "the font stays";
  auto single = run_text(kRes, "/F1 Tf");
  EXPECT_FALSE(single.interp->gstate().font) << "one operand: ignored";
  auto missing = run_text(kRes, "/Nope 9 Tf");
  ASSERT_TRUE(missing.interp->gstate().font) << "a missing font gives the default font";
  EXPECT_EQ(*missing.interp->gstate().font->name, "Helvetica");
}

TEST(TextState, GlyphRecordsOfASimpleFont) {
  auto run = run_text(kRes, "BT /F1 10 Tf 1 0 0 1 100 200 Tm 1 0 0 rg (AB) Tj ET");
  const auto& glyphs = run.interp->glyphs();
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(run.text(), "AB");
  EXPECT_FLOAT_EQ(glyphs[0].origin.x, 100);
  EXPECT_FLOAT_EQ(glyphs[0].origin.y, 200);
  EXPECT_NEAR(glyphs[0].advance, 6.67f, 1e-4) << "Helvetica A is 667 units";
  EXPECT_NEAR(glyphs[1].origin.x, 106.67f, 1e-3);
  EXPECT_FLOAT_EQ(glyphs[0].size, 10);
  // The box is in PDF user space, where y grows upwards: 200 - 0.2 × 10 = 198 at the bottom and
  // 200 + 0.8 × 10 = 208 at the top.
  EXPECT_FLOAT_EQ(glyphs[0].box.y0, 198) << "descent -0.2 in the frame";
  EXPECT_FLOAT_EQ(glyphs[0].box.y1, 208);
  EXPECT_EQ(glyphs[1].sequence, 1u);
  ASSERT_EQ(run.interp->glyph_details().size(), 2u);
  // The detail holds the character code as shown, 0x41, and the fill colour packed as RGB, so 1 0
  // 0 rg gives 0xFF0000.
  EXPECT_EQ(run.interp->glyph_details()[0], (GlyphDetail{0x41, 0, 0xFF0000}));
  EXPECT_EQ(run.interp->fonts().size(), 1u);
}

// A simple font's glyph texts: the ToUnicode entry where it has real text,
// else the identity of an identity map (an unlisted code of one with
// entries too), else the code's own text, U+FFFD for none.
TEST(TextState, SimpleFontTextsFromToUnicode) {
  struct Case {
    const char* cmap;
    const char* shown;
    const char* text;
    size_t chars;
  };
  // In the first case 41 gives two letters, 42 maps to U+0000, which is no real text, and falls
  // back to B, and 43 is unlisted and gives C. In the second the identity range makes 80 into
  // U+0080, while 44 has its own entry, E. In the third 01 has no text at all. The literals are
  // split because a hex escape would swallow a following A or B.
  const Case cases[] = {
      {"2 beginbfchar <41> <00660066> <42> <0000> endbfchar", "<414243>", "ffBC", 4},
      {"1 beginbfrange <0000> <FFFF> <0000> endbfrange 1 beginbfchar <44> <0045> endbfchar", "<448041>",
       "E\xC2\x80" "A", 3},
      {"1 beginbfchar <41> <0042> endbfchar", "<0141>", "\xEF\xBF\xBD" "B", 2},
  };
  for (const Case& c : cases) {
    const std::string objects =
        std::string("{{object 3 0}} << /Font << /F1 10 0 R >> >> endobj\n") +
        "{{object 10 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding"
        " /ToUnicode 11 0 R >> endobj\n" +
        kx::testing::hex_stream_object(
            11, std::string("begincmap 1 begincodespacerange <00> <FF> endcodespacerange ") + c.cmap + " endcmap");
    auto run = run_text(objects, std::string("BT /F1 10 Tf ") + c.shown + " Tj ET");
    EXPECT_EQ(run.text(), c.text) << c.cmap;
    // This counts code points, not UTF-8 bytes: the second case is four bytes long but three
    // characters.
    EXPECT_EQ(run.interp->text().size(), c.chars) << c.cmap;
  }
}

TEST(TextState, TjNumbersAndSpacing) {
  auto run = run_text(kRes, "BT /F1 10 Tf [(A) -500 (B)] TJ ET");
  const auto& g = run.interp->glyphs();
  ASSERT_EQ(g.size(), 2u);
  // A TJ number is subtracted in thousandths of the size, so -500 at size 10 moves the pen 5
  // further on.
  EXPECT_NEAR(g[1].origin.x - g[0].origin.x, 6.67f + 5.0f, 1e-3);

  // Word spacing applies to the one-byte code 32 only; character spacing to every glyph.
  auto spaced = run_text(kRes, "BT /F1 10 Tf 3 Tw 1 Tc (A B) Tj ET");
  const auto& s = spaced.interp->glyphs();
  ASSERT_EQ(s.size(), 3u);
  // From the space to B: 278 units at size 10 make 2.78, plus 1 for Tc and 3 for Tw.
  EXPECT_NEAR(s[2].origin.x - s[1].origin.x, 2.78f + 1 + 3, 1e-3);
}

TEST(TextState, ZeroSizeRecordsWithTheDirectionOfTheTextMatrix) {
  // At size 0 the advance has no length to take a direction from, so the quarter turn in the
  // matrix has to supply it: its x axis points to (0, 1).
  auto run = run_text(kRes, "BT /F1 0 Tf 0 1 -1 0 10 10 Tm (A) Tj ET");
  ASSERT_EQ(run.interp->glyphs().size(), 1u);
  const GlyphRecord& g = run.interp->glyphs()[0];
  EXPECT_FLOAT_EQ(g.along_size, 0);
  EXPECT_FLOAT_EQ(g.advance, 0);
  EXPECT_NEAR(g.direction.x, 0, 1e-6);
  EXPECT_NEAR(g.direction.y, 1, 1e-6);
}

TEST(TextState, InvisibleAndClippedText) {
  auto hidden = run_text(kRes, "BT /F1 10 Tf 3 Tr (A) Tj ET");
  EXPECT_EQ(hidden.interp->glyphs().size(), 1u) << "kept by default";
  hidden.interp->keep_invisible_text = false;
  // The same interpreter runs again and still holds the glyph of the first run, so a count of 1
  // means that nothing was added; a recorded glyph would make it 2.
  hidden.interp->run_page_content_bytes(as_bytes(std::string_view("BT /F1 10 Tf 3 Tr (A) Tj ET")), hidden.resources);
  EXPECT_EQ(hidden.interp->glyphs().size(), 1u) << "not recorded without keep_invisible_text";

  auto clipped = run_text(kRes,
                          "q 0 0 100 100 re W n BT /F1 10 Tf 1 0 0 1 200 200 Tm (A) Tj ET Q "
                          "BT /F1 10 Tf 1 0 0 1 200 200 Tm (B) Tj ET");
  // B stands at the same place as the clipped A. It is recorded because Q brings back the clip
  // from before W.
  EXPECT_EQ(clipped.text(), "B");
  EXPECT_EQ(clipped.interp->glyphs()[0].sequence, 0u) << "a clipped glyph takes no sequence number";

  // The box of A spans x 100.4..107.07 and y 98..108: 0.4 outside the clip is kept, 0.6 is not.
  auto near = run_text(kRes, "0 0 100 100 re W n BT /F1 10 Tf 1 0 0 1 100.4 100 Tm (A) Tj 1 0 0 1 100.6 100 Tm (A) Tj ET");
  EXPECT_EQ(near.interp->glyphs().size(), 1u);

  auto empty = run_text(kRes, "W n BT /F1 10 Tf 1 0 0 1 50 50 Tm (A) Tj ET");
  EXPECT_TRUE(empty.interp->glyphs().empty()) << "an empty path clips to the origin";
}

TEST(TextState, SavedStatesAreBounded) {
  std::string content;
  for (int i = 0; i < 4097; ++i) content += "q ";
  // The width is changed at the deepest level, so the default of 1 can only come back through the
  // Q operators that follow.
  content += "5 w ";
  for (int i = 0; i < 4097; ++i) content += "Q ";
  auto run = run_text(kRes, content);
  EXPECT_FLOAT_EQ(run.interp->gstate().line_width, 1.0f);
}

TEST(TextState, OperatorBudgetStopsThePage) {
  Limits limits;
  limits.operator_limit = 100;
  std::string content;
  for (int i = 0; i < 99; ++i) content += "n ";
  content += "BT /F1 10 Tf (A) Tj (B) Tj ET";
  auto run = run_text(kRes, content, limits);
  EXPECT_EQ(run.text(), "") << "the 100th operator is BT; Tf is the 101st";
  // The flag tells a page cut short from one that has no text; both leave the text empty.
  EXPECT_TRUE(run.interp->aborted());
}

TEST(TextState, VerticalComposite) {
  auto run = run_text(
      "{{object 3 0}} << /Font << /F1 11 0 R >> >> endobj\n"
      "{{object 11 0}} << /Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding /Identity-V"
      " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Mincho /CIDSystemInfo"
      " << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /DW 1000 >> ] >> endobj\n",
      "BT /F1 10 Tf 1 0 0 1 100 100 Tm <0001 0022> Tj [<0001> -500 <0001>] TJ ET");
  const auto& g = run.interp->glyphs();
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(run.text(), " A  ") << "Japan1 CIDs through the collection table";
  // Bit 8 is set on glyphs of vertical text. The two-byte codes 0001 and 0022 are CIDs 1 and 34, a
  // space and A in Japan1.
  EXPECT_EQ(g[0].flags & 8, 8);
  EXPECT_NEAR(g[1].origin.y - g[0].origin.y, -10, 1e-3) << "the default w1y moves down one em";
  // The 5 from -500 is added to the downward step of -10, so the glyphs end up 5 apart: the number
  // that widens a horizontal gap narrows a vertical one.
  EXPECT_NEAR(g[3].origin.y - g[2].origin.y, -10 + 5, 1e-3) << "a TJ number moves along y";
}

}  // namespace
}  // namespace kx::text
