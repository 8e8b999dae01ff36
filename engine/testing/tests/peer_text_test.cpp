/*
 * Tests the helpers that read text, fonts and characters out of other PDF tools, and the measures
 * that compare such text with ours. The first tests feed fixed strings and boxes, so they need no
 * tool installed. The last one writes a small PDF and reads it back through pdftotext, pdffonts
 * and mutool, and is skipped unless all three are on PATH.
 */
#include "kx/testing/peer_text.h"

#include <gtest/gtest.h>

#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"
#include "kx/testing/utf8.h"

namespace kx::testing {
namespace {

TEST(Utf8Test, MalformedBytesReadAsReplacementsAndValidTextRoundTrips) {
  // The expected strings fix how many replacements each fault yields: one for each byte that
  // cannot be used, after which decoding resumes at the next byte. In C3 41 the A therefore
  // survives.
  const struct {
    const char* why;
    std::string bytes;
    std::u32string scalars;
  } cases[] = {
      {"one to four bytes", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"a\u00E9\u20AC\U0001F600"},
      {"lone continuation byte", "\x80z", U"\uFFFDz"},
      {"sequence cut by the end", "a\xE2\x82", U"a\uFFFD\uFFFD"},
      {"continuation missing", "\xC3" "A", U"\uFFFDA"},
      {"no such lead byte", "\xF8" "b", U"\uFFFDb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_utf8(c.bytes), c.scalars) << c.why;
  }
  // These are the smallest and largest values of each encoded length: one byte to 7F, two to 7FF,
  // three to FFFF, four to 10FFFF. A wrong limit in encode_utf8 would show here.
  for (char32_t c : {U'\0', U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
    std::string bytes;
    encode_utf8(bytes, c);
    EXPECT_EQ(decode_utf8(bytes), std::u32string(1, c)) << std::hex << uint32_t(c);
  }
}

TEST(PeerTextTest, XmlIsReadInOnePass) {
  // References that cannot be resolved must come back unchanged, including a number just past the
  // last code point, 0x10FFFF.
  const struct {
    const char* text;
    const char* read;
  } cases[] = {
      {"a &amp; b &lt;c&gt; &quot;d&quot; &apos;", "a & b <c> \"d\" '"},
      {"&amp;lt; &amp;#x41;", "&lt; &#x41;"},  // an escaped entity stays text
      {"&#x41;&#66;&#x20AC;", "AB\xE2\x82\xAC"},
      {"& &bogus; &#xZZ; &#; &#x110000;", "& &bogus; &#xZZ; &#; &#x110000;"},
  };
  for (const auto& c : cases) EXPECT_EQ(xml_unescape(c.text), c.read) << c.text;
  const std::string tag = R"(<word xMin="1.5" yMin="2" name="x&amp;y" empty="")";
  EXPECT_EQ(xml_attribute(tag, "xMin"), "1.5");
  // Attribute values are returned still escaped, so a caller that wants the plain text has to
  // apply xml_unescape itself.
  EXPECT_EQ(xml_attribute(tag, "name"), "x&amp;y");
  EXPECT_EQ(xml_attribute(tag, "Min"), "");  // whole names only
  // An empty value and an absent attribute both read as "", so the result does not tell them
  // apart.
  EXPECT_EQ(xml_attribute(tag, "empty"), "");
}

// Reverses the default choice for two characters, as the next test shows: by default U+200B
// separates words and U+1680 does not.
bool splits_at_ogham_not_zero_width(char32_t c) { return c == U'\u1680' || (c != U'\u200B' && is_peer_space(c)); }

TEST(PeerTextTest, WordOptionsChooseTheSpacesAndLigatures) {
  // Holds, in order, the ligatures U+FB06 and U+FB01, a zero-width space, an Ogham space, a hyphen
  // at a line end, a right-to-left mark and a form feed. The last two are dropped without
  // splitting a word, which leaves "xy".
  const std::string text =
      "\xEF\xAC\x86" "ar \xEF\xAC\x81ne a\xE2\x80\x8B" "b c\xE1\x9A\x80" "d co-\noperate \xE2\x80\x8F" "x\x0Cy";
  using Words = std::vector<std::u32string>;
  EXPECT_EQ(words_of(text), (Words{U"star", U"fine", U"a", U"b", U"c\u1680d", U"cooperate", U"xy"}));
  // With false as the second option U+FB06 stays whole, yet U+FB01 is still spelled out as "fi".
  const WordOptions layout{splits_at_ogham_not_zero_width, false};
  EXPECT_EQ(words_of(text, layout), (Words{U"\uFB06ar", U"fine", U"a\u200Bb", U"c", U"d", U"cooperate", U"xy"}));
  // A lone hyphen is a word of its own, not a line-end break.
  EXPECT_EQ(words_of("a -\nb"), (Words{U"a", U"-", U"b"}));

  EXPECT_DOUBLE_EQ(order_similarity({}, {}), 1.0);
  EXPECT_DOUBLE_EQ(order_similarity({U"a"}, {}), 0.0);
  // The expected values equal twice the longest common subsequence over the summed lengths: "a b"
  // is common to both lists, so 2 * 2 / (3 + 3). Two empty lists count as identical.
  EXPECT_DOUBLE_EQ(order_similarity({U"a", U"b", U"c"}, {U"a", U"c", U"b"}), 4.0 / 6.0);
  EXPECT_DOUBLE_EQ(order_similarity({U"a", U"b"}, {U"a", U"b", U"c", U"d"}), 4.0 / 6.0);
}

TEST(PeerTextTest, EachOfOurCharactersCoversOneWordCharacterInsideItsBox) {
  // The box spans x 10 to 30 and y 10 to 20. A centre at (31, 9) is one unit outside on both axes
  // and still counts, while x = 31.5 is too far.
  const PeerBox box{10, 10, 30, 20};
  const struct {
    const char* why;
    std::vector<CharCentre> ours;
    std::vector<PeerWord> words;
    size_t covered;
  } cases[] = {
      {"inside and a point outside", {{U'a', 12, 15}, {U'b', 31, 9}}, {{box, U"ab"}}, 1},
      {"further out", {{U'a', 12, 15}, {U'b', 31.5f, 15}}, {{box, U"ab"}}, 0},
      {"another letter", {{U'a', 12, 15}, {U'c', 20, 15}}, {{box, U"ab"}}, 0},
      {"one character, two words", {{U'a', 12, 15}}, {{box, U"a"}, {box, U"a"}}, 1},
      {"a ligature's letters forgiven", {{U'\uFB01', 12, 15}, {U'n', 20, 15}}, {{box, U"fin"}}, 1},
      {"space and U+FFFD passed over", {{U'a', 12, 15}}, {{box, U"a \uFFFD"}}, 1},
  };
  // A word is covered only when its characters are all accounted for, and one of ours cannot serve
  // two words. In "fin" our single U+FB01 leaves f and i unmatched, but they are forgiven and n is
  // found.
  for (const auto& c : cases) {
    const WordCoverage s = cover_words(c.ours, c.words);
    EXPECT_EQ(s.words, c.words.size()) << c.why;
    EXPECT_EQ(s.covered, c.covered) << c.why;
  }
  // With no words to cover the ratio is 1 rather than a division by zero.
  EXPECT_DOUBLE_EQ(WordCoverage{}.ratio(), 1.0);
  EXPECT_DOUBLE_EQ((WordCoverage{4, 3}.ratio()), 0.75);
}

// One page of "A&B <x>" in Helvetica (object 5) at 100 700.
std::string one_line_page() {
  // The text holds &, < and >, which XML output must escape, so reading it back exercises the
  // unescaping. The red fill, size 20 and position are what the mutool checks expect.
  return PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>\nendobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
             "/Resources << /Font << /F1 5 0 R >> >> >>\nendobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n"
             "BT /F1 20 Tf 1 0 0 rg 100 700 Td (A&B <x>) Tj ET\nendstream\nendobj\n"
             "{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n"
             "{{xref}}{{trailer}}{{startxref}}")
      .bytes;
}

TEST(PeerTextTest, ToolOutputsAreReadWithTheirEscapesBoxesAndFonts) {
  if (!have_tool("pdftotext") || !have_tool("pdffonts") || !have_tool("mutool")) {
    GTEST_SKIP() << "pdftotext, pdffonts and mutool are needed";
  }
  TempDir dir;
  const auto path = dir.path() / "line.pdf";
  write_file(path, one_line_page());

  // Page numbers passed to these helpers start at 0, so 1 asks for a second page that this file
  // does not have.
  const std::vector<PeerWord> words = pdftotext_words(path, 0);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].text, U"A&B");
  EXPECT_EQ(words[1].text, U"<x>");
  // Top-left origin: the baseline at 792 - 700 lies inside the box.
  EXPECT_NEAR(words[0].box.x0, 100, 0.5);
  EXPECT_LT(words[0].box.y0, 92);
  EXPECT_GT(words[0].box.y1, 88);
  EXPECT_LT(words[0].box.x1, words[1].box.x0);
  EXPECT_TRUE(pdftotext_words(path, 1).empty());  // no such page: the tool fails

  EXPECT_EQ(words_of(pdftotext_text(path, 0).value_or("")), (std::vector<std::u32string>{U"A&B", U"<x>"}));
  EXPECT_EQ(words_of(pdftotext_text(path, 0, {true, ""}).value_or("")),
            (std::vector<std::u32string>{U"A&B", U"<x>"}));
  // A failed run gives no value here, whereas pdftotext_words reports it as an empty list.
  EXPECT_FALSE(pdftotext_text(dir.path() / "missing.pdf", 0));

  const std::vector<PeerFont> fonts = pdffonts_of_page(path, 0);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].name, "Helvetica");
  // The number is that of the font's object in the file, which one_line_page writes as 5.
  EXPECT_EQ(fonts[0].object, 5);

  const std::vector<PeerChar> chars = mutool_chars(path, 0);
  std::u32string text;
  for (const PeerChar& c : chars) text += c.c;
  // Unlike the word lists, the characters include the space, so the whole shown string is
  // compared.
  EXPECT_EQ(text, U"A&B <x>");
  // Has to stop the test when the list is empty, since chars[0] is read below.
  ASSERT_FALSE(chars.empty());
  EXPECT_NEAR(chars[0].x, 100, 0.01);
  EXPECT_NEAR(chars[0].y, 92, 0.01);  // mutool's page space has a top-left origin too
  // The colour is packed with red in the high byte, so "1 0 0 rg" reads as 0xFF0000.
  EXPECT_EQ(chars[0].color, 0xFF0000u);
  EXPECT_FLOAT_EQ(chars[0].size, 20);
  EXPECT_TRUE(chars[0].horizontal);
  EXPECT_NE(chars[0].font.find("Helvetica"), std::string::npos) << chars[0].font;
  // The quad starts at the glyph's left edge, the x of 100 set by Td, and its third value lies to
  // the right of that.
  EXPECT_NEAR(chars[0].quad[0], 100, 0.01);
  EXPECT_GT(chars[0].quad[2], chars[0].quad[0]);
}

}  // namespace
}  // namespace kx::testing
