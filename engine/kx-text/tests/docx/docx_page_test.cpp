// The WordprocessingML of a page: paragraphs and their runs, fonts and
// sizes, East Asian settings, escaping, Word tables and the section.
#include <gtest/gtest.h>

#include <cmath>

#include "kx/text/docx_page.h"
#include "../tables/page_builder.h"

namespace kx::text {
namespace {

using testing::PageBuilder;

// The text of every <w:t> of the markup, in order.
std::vector<std::string> run_texts(const std::string& body) {
  // Collects the texts as they stand in the markup, with entities such as &amp; still escaped.
  std::vector<std::string> out;
  for (size_t at = 0; (at = body.find("<w:t xml:space=\"preserve\">", at)) != std::string::npos;) {
    // 26 is the length of the opening tag searched for above. The next search starts from the text
    // itself, which holds no raw "<" because the writer escapes it.
    at += 26;
    out.push_back(body.substr(at, body.find("</w:t>", at) - at));
  }
  return out;
}
// Counts matches that don't overlap. `what` must not be empty, or the position would never
// advance. Searching for "<w:p>" with its closing bracket leaves "<w:pPr>" out.
size_t count(const std::string& s, std::string_view what) {
  size_t n = 0;
  for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

TEST(DocxBody, EmptyPage) {
  PageBuilder p;
  const DocxPage page = docx_page_body(p.layout);
  EXPECT_EQ(page.body, "");
  EXPECT_FALSE(page.has_content);
  // The width is carried over from the layout even though nothing was written; 612 is the
  // builder's default.
  EXPECT_EQ(page.page_width, 612);
}

TEST(DocxBody, LineJoins) {
  struct Case {
    std::u32string first, second;
    std::string joined;
    const char* why;
  };
  const Case cases[] = {
      {U"Hello", U"world", "Hello world", "a space between lines"},
      {U"exam-", U"ple", "exam-ple", "no space after a hyphen"},
      {U"\u4e2d\u6587", U"\u6587\u5b57", "\u4e2d\u6587\u6587\u5b57", "CJK joined without a space"},
      {U"\ud55c\uad6d", U"\uc5b4", "\ud55c\uad6d \uc5b4", "Hangul is not CJK here"},
  };
  for (const Case& c : cases) {
    PageBuilder p;
    p.text(c.first, 100, 100);
    // The second line is added to the block that text() began. Another text() call would start a
    // paragraph of its own, as the two-column page further down shows.
    p.more(c.second, 100, 112);
    const DocxPage page = docx_page_body(p.layout);
    EXPECT_TRUE(page.has_content);
    EXPECT_EQ(count(page.body, "<w:p>"), 1u) << c.why;
    EXPECT_EQ(run_texts(page.body), std::vector<std::string>{c.joined}) << c.why;
  }
}

TEST(DocxBody, RunsFollowFonts) {
  PageBuilder p;
  // The reference points into the layout, so changing its characters changes what docx_page_body
  // reads.
  TextLine& line = p.text(U"ab cd", 100, 100);
  auto other = std::make_shared<const std::string>("Times-Bold");
  line.chars[2].font_name = other;  // the space
  line.chars[2].font = 1;
  // The c between the space and d keeps the first font. The space therefore differs from both
  // neighbours but joins the run already open, and the only break comes before d.
  line.chars[4].font_name = other;  // d
  line.chars[4].font = 1;
  const std::string body = docx_page_body(p.layout).body;
  EXPECT_EQ(run_texts(body), (std::vector<std::string>{"ab c", "d"})) << "a space never starts a run";
  EXPECT_NE(body.find("w:ascii=\"Times New Roman\""), std::string::npos);
  EXPECT_NE(body.find("<w:b/><w:bCs/>"), std::string::npos);
}

TEST(DocxBody, RunProperties) {
  struct Case {
    const char* name;
    float size;
    uint8_t style;
    // Family, size in half points, bold, italic.
    RunProps want;
  };
  // Sizes double and round: 11.3 points are 22.6 half points, written as 23. They are held between
  // 2 and 3276, and NaN becomes 22, which is 11 points. Bold and italic come from words in the
  // font name or from the style flags, as the nameless font with style 3 shows; that one also
  // falls back to Arial. A family without a known replacement, such as MyOwnFace, keeps its name.
  const Case cases[] = {
      {"Arial-BoldMT", 10, 0, {"Arial", 20, true, false}},
      {"TimesNewRomanPS-ItalicMT", 10, 0, {"Times New Roman", 20, false, true}},
      {"Helvetica,Oblique", 10, 0, {"Arial", 20, false, true}},
      {"MyOwnFace", 10, 0, {"MyOwnFace", 20, false, false}},
      {"ABCDEF+Garamond-Semibold", 10, 0, {"ABCDEF", 20, true, false}},
      {"", 10, 3, {"Arial", 20, true, true}},
      {"ZapfDingbats", 10, 0, {"Wingdings", 20, false, false}},
      {"Arial", 11.3f, 0, {"Arial", 23, false, false}},
      {"Arial", 0.4f, 0, {"Arial", 2, false, false}},
      {"Arial", 5000, 0, {"Arial", 3276, false, false}},
      {"Arial", NAN, 0, {"Arial", 22, false, false}},
  };
  for (const Case& c : cases) {
    TextChar ch;
    ch.font_name = std::make_shared<const std::string>(c.name);
    ch.size = c.size;
    EXPECT_EQ(run_props_for_char(ch, c.style), c.want) << c.name << " " << c.size;
  }
}

TEST(DocxBody, EastAsianRunsAndEscaping) {
  struct Case {
    const char* font;
    const char* text;
    const char* fonts;
    bool ko;
  };
  // The hint depends on the text and not on the font: Batang with Latin letters has none, and its
  // expected string ends right after eastAsia to prove it. Arial is replaced by Malgun Gothic for
  // the Korean text only in the eastAsia slot. The Chinese text gets the hint but no Korean
  // language tag.
  const Case cases[] = {
      {"Batang", "Latin", "w:ascii=\"Batang\" w:hAnsi=\"Batang\" w:cs=\"Batang\" w:eastAsia=\"Batang\"/>", false},
      {"Batang", "\u4e2d\u6587", "w:eastAsia=\"Batang\" w:hint=\"eastAsia\"/>", false},
      {"Arial", "\ud55c\uad6d\uc5b4", "w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\" w:eastAsia=\"Malgun Gothic\" w:hint=\"eastAsia\"/>", true},
  };
  for (const Case& c : cases) {
    std::string out;
    write_docx_run(out, {c.font, 20, false, false}, c.text);
    EXPECT_NE(out.find(c.fonts), std::string::npos) << out;
    // Comparing presence with the flag also catches a language tag written where none belongs.
    EXPECT_EQ(out.find("<w:lang w:eastAsia=\"ko-KR\"/>") != std::string::npos, c.ko) << out;
  }
  std::string none;
  write_docx_run(none, {"Arial", 20, false, false}, "");
  EXPECT_EQ(none, "");
  std::string out;
  // A tab becomes a space. The control character 0x07 and the code points U+FFFE and U+FFFF are
  // dropped, since XML 1.0 doesn't allow them even when escaped. The apostrophe can stay as it is.
  xml_escape_text("a<b&c>d\"e'f\tg\x07h\xef\xbf\xbei\xef\xbf\xbfj", out);
  EXPECT_EQ(out, "a&lt;b&amp;c&gt;d&quot;e'f gh" "ij");
  std::string run;
  write_docx_run(run, {"A&B", 20, true, true}, "x");
  // The whole run is compared because the order of the properties matters: the WordprocessingML
  // schema fixes their sequence. The font name needs escaping too, as it lands in attributes.
  EXPECT_EQ(run,
            "<w:r><w:rPr><w:rFonts w:ascii=\"A&amp;B\" w:hAnsi=\"A&amp;B\" w:cs=\"A&amp;B\" w:eastAsia=\"A&amp;B\"/>"
            "<w:b/><w:bCs/><w:i/><w:iCs/><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr>"
            "<w:t xml:space=\"preserve\">x</w:t></w:r>");
}

TEST(DocxBody, TablesThatAreWritten) {
  // Three aligned columns, every cell filled: a Word table in place of the text.
  PageBuilder p;
  // Before and After stand well clear of the grid's rows at 100, 114 and 128, so they stay
  // paragraphs on either side of the table.
  p.text(U"Before", 100, 60);
  const char32_t* cells[3][3] = {{U"Apple", U"12", U"Red"}, {U"Pear", U"7", U"Green"}, {U"Plum", U"30", U"Blue"}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) p.text(cells[r][c], 100.0f + 100.0f * static_cast<float>(c), 100 + 14.0f * static_cast<float>(r));
  }
  p.text(U"After", 100, 200);
  const std::string body = docx_page_body(p.layout).body;
  EXPECT_EQ(count(body, "<w:tbl>"), 1u);
  EXPECT_EQ(count(body, "<w:tr>"), 3u);
  EXPECT_EQ(count(body, "<w:tc>"), 9u);
  // Each cell's text appears once and in reading order, so the table replaces the paragraphs and
  // doesn't repeat them.
  EXPECT_EQ(run_texts(body), (std::vector<std::string>{"Before", "Apple", "12", "Red", "Pear", "7", "Green", "Plum", "30",
                                                      "Blue", "After"}));

  // Two aligned columns: not written as a table; the text stays in paragraphs.
  PageBuilder two;
  for (int r = 0; r < 3; ++r) {
    two.text(cells[r][0], 100, 100 + 14.0f * static_cast<float>(r));
    two.text(cells[r][1], 200, 100 + 14.0f * static_cast<float>(r));
  }
  // The layout does find a table here. Without this check, the zero below could just as well mean
  // that none was detected.
  ASSERT_EQ(two.layout.tables().size(), 1u);
  const std::string body2 = docx_page_body(two.layout).body;
  EXPECT_EQ(count(body2, "<w:tbl>"), 0u);
  // One paragraph for each of the six text() calls.
  EXPECT_EQ(count(body2, "<w:p>"), 6u);
}

TEST(DocxBody, MergedCellsAndGrid) {
  // A hand-made table: a cell over two columns and two rows, on a page
  // 612 wide whose columns add up to 600 points.
  PageBuilder p;
  p.text(U"x", 10, 10);
  Table t;
  t.ruled = true;
  t.rows = 3;
  t.cols = 3;
  t.bbox = {0, 0, 600, 60};
  // A cell is its text, row, column, two spans and box. Row 1 lists only "d", because "big"
  // already covers its first two columns.
  t.cells = {{"big", 0, 0, 2, 2, {0, 0, 400, 40}}, {"c", 0, 2, 1, 1, {400, 0, 600, 20}}, {"d", 1, 2, 1, 1, {400, 20, 600, 40}},
             {"e", 2, 0, 1, 1, {0, 40, 200, 60}},   {"f", 2, 1, 1, 1, {200, 40, 400, 60}}, {"g\nh", 2, 2, 1, 1, {400, 40, 600, 60}}};
  // With no drain given, the markup stays in memory and text() returns it.
  MarkupOut out;
  // The columns are scaled to the space between the margins: 612 points are 12240 twips, less 1134
  // on each side leaves 9972, while the table's own 600 points would take 12000.
  write_docx_table(p.layout, t, out);
  const std::string& body = out.text();
  // 9972 twips over three columns of 200 points: 3324 each.
  EXPECT_NE(body.find("<w:tblGrid><w:gridCol w:w=\"3324\"/><w:gridCol w:w=\"3324\"/><w:gridCol w:w=\"3324\"/></w:tblGrid>"),
            std::string::npos)
      << body;
  // The width covers both spanned columns, 2 * 3324 = 6648, and "restart" opens the vertical
  // merge.
  EXPECT_NE(body.find("<w:tc><w:tcPr><w:tcW w:w=\"6648\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/><w:vMerge w:val=\"restart\"/></w:tcPr>"),
            std::string::npos);
  // The row below must repeat the cell with the same width and gridSpan so that its columns still
  // line up. It holds an empty paragraph because Word requires one in every cell.
  EXPECT_NE(body.find("<w:tc><w:tcPr><w:tcW w:w=\"6648\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/><w:vMerge/></w:tcPr>"
                      "<w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr></w:p></w:tc>"),
            std::string::npos);
  // The line break in "g\nh" splits that cell into two runs. The page's own "x" is absent, since
  // only the table is written.
  EXPECT_EQ(run_texts(body), (std::vector<std::string>{"big", "c", "d", "e", "f", "g", "h"}));
  // The empty paragraph at the end keeps a following table apart; Word joins tables that touch.
  EXPECT_TRUE(body.ends_with("</w:tbl><w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr></w:p>"));
  // Cells without characters take the default font Arial 10.
  EXPECT_NE(body.find("w:ascii=\"Arial\""), std::string::npos);
  EXPECT_NE(body.find("<w:sz w:val=\"20\"/>"), std::string::npos);
}

TEST(DocxBody, SectionProperties) {
  struct Case {
    std::optional<std::pair<float, float>> size;
    const char* want;
  };
  // Sides are written in twips, 20 to the point: 842 gives 16840. One unusable side discards both,
  // so the width 10 beside a NaN height becomes the default 11900 and isn't raised to a minimum.
  // Sides stop at 31680 twips, which is 22 inches, and landscape is marked when the width is
  // greater than the height.
  const Case cases[] = {
      {std::pair{842.0f, 595.0f}, "<w:pgSz w:w=\"16840\" w:h=\"11900\" w:orient=\"landscape\"/>"},
      {std::pair{0.0f, 0.0f}, "<w:pgSz w:w=\"11900\" w:h=\"16840\"/>"},
      {std::nullopt, "<w:pgSz w:w=\"11900\" w:h=\"16840\"/>"},
      {std::pair{612.0f, 5000.0f}, "<w:pgSz w:w=\"12240\" w:h=\"31680\"/>"},
      {std::pair{10.0f, NAN}, "<w:pgSz w:w=\"11900\" w:h=\"16840\"/>"},
      // Twenty times the width passes int64: the largest page, not the smallest.
      {std::pair{3e38f, 612.0f}, "<w:pgSz w:w=\"31680\" w:h=\"12240\" w:orient=\"landscape\"/>"},
  };
  for (const Case& c : cases) {
    std::string out;
    write_section_properties(c.size, out);
    EXPECT_EQ(out.rfind(std::string("<w:sectPr>") + c.want, 0), 0u) << out;
    // The section also closes the body and the document, so nothing may be written after it.
    EXPECT_TRUE(out.ends_with("</w:sectPr></w:body></w:document>"));
  }
}

TEST(DocxBody, HugeTablesAreHandedOnInPieces) {
  // A ruled grid of 200 x 200 cells, each with text: the page's markup is
  // drained in pieces as it is made, never held whole.
  PageBuilder p;
  std::vector<float> xs, ys;
  // 200 cells in a row need 201 lines, hence the <=.
  for (int i = 0; i <= 200; ++i) {
    p.vline(10 + 10.0f * static_cast<float>(i), 10, 2010);
    p.hline(10 + 10.0f * static_cast<float>(i), 10, 2010);
  }
  // Two characters of advance 3 take 6 points and start 2 points into a cell 10 wide, so no text
  // crosses a ruling.
  p.advance = 3;
  p.size = 5;
  for (int r = 0; r < 200; ++r) {
    for (int c = 0; c < 200; ++c) p.text(U"ab", 12 + 10.0f * static_cast<float>(c), 17 + 10.0f * static_cast<float>(r));
  }
  ASSERT_EQ(p.layout.tables().size(), 1u);
  size_t pieces = 0, largest = 0, total = 0;
  MarkupOut out([&](std::string_view piece) {
    ++pieces;
    largest = std::max(largest, piece.size());
    total += piece.size();
    return Status{};
  });
  EXPECT_TRUE(write_docx_page(p.layout, out));
  // finish() has to come before the totals are read, as it hands on what is still buffered and
  // reports any drain error.
  ASSERT_TRUE(out.finish());
  // More than 10 MiB over 40,000 cells is upwards of 262 bytes each. With every piece under 128
  // KiB, that alone takes more than 80 pieces.
  EXPECT_GT(total, size_t{10} << 20);
  EXPECT_LT(largest, size_t{128} << 10);
  EXPECT_GT(pieces, 100u);
  // The drain's failure is reported, and later pieces are dropped.
  int calls = 0;
  MarkupOut failing([&](std::string_view) {
    ++calls;
    return Status(Error::io("disk full"));
  });
  // The result isn't looked at here: the drain's error is kept and comes back from finish().
  write_docx_page(p.layout, failing);
  const Status s = failing.finish();
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "disk full");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace kx::text
