// Wrapping text to widths: break opportunities after spaces and hyphens,
// around CJK characters with the line-start and line-end prohibitions,
// forced breaks, paragraphs and their first-line widths. A built font with
// round advances makes every break exact; installed Korean and Japanese
// fonts check that wrapped lines fit and lose no text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "../sfnt/test_font_builder.h"
#include "kx/font/font.h"

namespace kx {
namespace {

using testing::TestGlyph;

// At size 10: Latin letters and digits 5, space 2.5, hyphens 3, CJK 10.
FontPtr wrap_font() {
  // Glyph 0 is taken by an empty glyph without width, so the added characters are numbered from 1
  // and none of them looks like a missing one.
  std::vector<TestGlyph> glyphs{TestGlyph{{}, 0}};
  std::vector<std::pair<uint16_t, uint16_t>> cmap;
  auto add = [&](char32_t c, uint16_t advance) {
    glyphs.push_back(TestGlyph{{}, advance});
    // The new glyph is already in the list, so its number is the size minus 1. The cast limits the
    // font to characters up to U+FFFF.
    cmap.push_back({uint16_t(c), uint16_t(glyphs.size() - 1)});
  };
  for (char32_t c = '!'; c <= '~'; ++c) add(c, c == '-' ? 300 : 500);
  add(' ', 250);
  add(0x2010, 300);
  add(0x2013, 300);
  // Each character appears once in this string; a repeated one would give the cmap two entries for
  // the same code. A character used in a case but absent here and from the lines above would
  // measure 0.
  for (char32_t c : std::u32string(U"日本語待のテキストです。、「」ちょっと한국어텍스트줄바꿈ー")) add(c, 1000);
  auto bytes = testing::make_truetype_font(glyphs, cmap).bytes();
  auto program = FontProgram::from_bytes(SharedBytes::copy_of(Bytes(bytes)), FontFormat::Sfnt, 0);
  EXPECT_TRUE(program.ok());
  return Font::make(*program);
}

// The first width applies to the first line of each paragraph and the other to the lines after it,
// both in the same units as the size of 10. The flag allows breaks between CJK characters.
struct WrapCase {
  const char* what;
  const char* text;
  float first_width;
  float other_width;
  bool cjk;
  const char* expected;
};

// Builds the font once for the whole table; a failing case prints its description and the loop
// goes on.
void run(const std::vector<WrapCase>& cases) {
  FontPtr font = wrap_font();
  for (const WrapCase& c : cases) {
    EXPECT_EQ(font->wrap_text(c.text, 10, c.first_width, c.other_width, c.cjk), c.expected) << c.what;
  }
}

// For "hello world" at 30, the word and the space take 27.5 and the w would reach 32.5, so the
// line breaks after the space, which is dropped. In "aaa-5bbb" the text up to the first b takes 28
// and the next b overflows; since the hyphen before a digit offers no break, the word is cut
// there.
TEST(TextWrap, LatinBreaks) {
  run({
      {"empty text", "", 30, 30, false, ""},
      {"a final line feed is kept", "abc\n", 30, 30, false, "abc\n"},
      {"a carriage return before a line feed is dropped", "ab\r\ncd\r", 30, 30, false, "ab\ncd"},
      {"break after the space", "hello world", 30, 30, false, "hello\nworld"},
      {"exactly at the limit fits", "ab cd", 22.5, 22.5, false, "ab cd"},
      {"a space never causes a break", "ab cd", 12, 12, false, "ab\ncd"},
      {"a long word is cut before the overflowing letter", "abcdefgh", 22, 22, false, "abcd\nefgh"},
      {"a character wider than the limit stands alone", "abc", 3, 3, false, "a\nb\nc"},
      {"after a hyphen", "well-known", 30, 30, false, "well-\nknown"},
      {"after U+2010 and U+2013", "ab\xE2\x80\x90" "cd\xE2\x80\x93" "ef", 15, 15, false,
       "ab\xE2\x80\x90\ncd\xE2\x80\x93\nef"},
      {"never between a hyphen and a digit", "aaa-5bbb", 30, 30, false, "aaa-5b\nbb"},
      {"the same word with a letter", "aaa-xbbb", 30, 30, false, "aaa-\nxbbb"},
      {"a minus sign stays with its number", "-5 x-2", 14, 14, false, "-5\nx-2"},
      {"the last opportunity on the line wins", "ab cd ef gh", 30, 30, false, "ab cd\nef gh"},
      {"one space dropped, the others trimmed", "aa   bb", 20, 20, false, "aa\nbb"},
      {"a leading space can leave an empty line", " abcd", 20, 20, false, "\nabcd"},
      {"first-line width per paragraph", "aa bb cc dd\naa bb cc dd", 15, 40, false, "aa\nbb cc dd\naa\nbb cc dd"},
      {"the carried-over word is measured again", "aa bbbb cc", 30, 30, false, "aa\nbbbb\ncc"},
      {"characters without a glyph are 0 wide", "a\xE2\x98\x83\xE2\x98\x83\xE2\x98\x83" "b", 10, 10, false,
       "a\xE2\x98\x83\xE2\x98\x83\xE2\x98\x83" "b"},
  });
}

TEST(TextWrap, NoLimit) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Zero, negative, infinite and NaN widths all mean no limit. Spaces at the end of a paragraph
  // are trimmed even then, and existing line feeds stay.
  for (float width : {0.0f, -5.0f, inf, nan}) {
    run({{"no limit", "aaaa bbbb  \ncccc dddd ", width, width, true, "aaaa bbbb\ncccc dddd"},
         {"CJK without limit", "日本語日本語", width, width, true, "日本語日本語"}});
  }
  // Only the first line has no limit.
  run({{"limit on later lines only", "aa bb cc dd ee", 0, 20, false, "aa bb cc dd ee"},
       {"limit on the first line only", "aa bb cc\ndd ee ff", 15, 0, false, "aa\nbb cc\ndd\nee ff"}});
}

// In "日本。日本" at 25 the full stop would reach 30, but it may not start a line, so the break moves
// back one character and 本 goes down with it. For "日本ab" at 25 the b overflows: with the flag the
// line ends at the last opportunity, before the a, and without it the cut falls right before the
// b.
TEST(TextWrap, CjkBreaks) {
  run({
      {"ideographs break anywhere when allowed", "日本語日本語", 35, 35, true, "日本語\n日本語"},
      {"an opportunity between ideograph and letter", "日本ab", 25, 25, true, "日本\nab"},
      {"without the flag only at the overflow", "日本ab", 25, 25, false, "日本a\nb"},
      {"never before the full stop", "日本。日本", 25, 25, true, "日\n本。\n日本"},
      {"never before the comma", "日本、日本", 25, 25, true, "日\n本、\n日本"},
      {"never after an opening bracket", "日本「日本」", 35, 35, true, "日本\n「日\n本」"},
      {"small kana and the long mark do not start a line", "待ちょっとテーキ", 35, 35, true, "待\nちょっ\nとテー\nキ"},
      {"Japanese sentence", "日本語のテキストです。", 45, 45, true, "日本語の\nテキスト\nです。"},
      {"Korean words at spaces", "한국어 텍스트 줄바꿈", 35, 35, true, "한국어\n텍스트\n줄바꿈"},
      {"Korean syllables when allowed", "한국어 텍스트 줄바꿈", 25, 25, true, "한국\n어 텍\n스트\n줄바\n꿈"},
      {"Korean without the flag", "한국어 텍스트 줄바꿈", 25, 25, false, "한국\n어\n텍스\n트\n줄바\n꿈"},
      {"mixed Latin and Korean", "Kx 한국어", 30, 30, true, "Kx 한\n국어"},
  });
}

// Real fonts: every line fits its width unless it is one character, and
// the lines hold the whole text apart from the spaces at the breaks.
TEST(TextWrap, InstalledCjkFontsKeepTextAndFit) {
  struct Case {
    const char* path;
    uint32_t face;
    const char* text;
  };
  const Case cases[] = {
      {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf", 0,
       "대한민국의 수도는 서울이다. 한글은 세종대왕이 만든 글자로, 모든 소리를 적을 수 있다."},
      {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0,
       "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。「何でも薄暗い」ところで泣いていた。"},
      {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", 0,
       "The quick brown fox jumps over the lazy dog; well-known state-of-the-art text wraps at 12.5 points."},
  };
  for (const Case& c : cases) {
    // A font that is not installed is passed over, so the number of faces checked depends on the
    // machine.
    if (!std::filesystem::exists(c.path)) continue;
    auto font = Font::load_file(c.path, c.face);
    ASSERT_TRUE(font.ok()) << c.path;
    for (float width : {40.0f, 75.0f, 130.0f}) {
      const std::string wrapped = (*font)->wrap_text(c.text, 11, width, width, true);
      std::string joined, expected;
      size_t from = 0;
      size_t lines = 0;
      // The comparison includes the size itself so that an empty last line after a final line feed
      // is visited too; from then passes the size and the loop ends.
      while (from <= wrapped.size()) {
        size_t end = wrapped.find('\n', from);
        if (end == std::string::npos) end = wrapped.size();
        const std::string line = wrapped.substr(from, end - from);
        // Counts characters rather than bytes by leaving out UTF-8 continuation bytes, whose top
        // two bits are 10.
        const auto scalars = std::count_if(line.begin(), line.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
        EXPECT_FALSE(!line.empty() && line.back() == ' ') << c.path;
        // A single character wider than the limit has to stand alone on its line, so the width is
        // checked from two characters on.
        if (scalars > 1) {
          // text_width returns ems, so it is multiplied by the size of 11; the small tolerance
          // absorbs float rounding.
          EXPECT_LE((*font)->text_width(line) * 11, width + 1e-3f) << c.path << ": " << line;
        }
        joined += line;
        ++lines;
        from = end + 1;
      }
      // Breaks drop some spaces and keep others, so spaces are removed from both sides before
      // comparing. Working by bytes is fine, as no multibyte UTF-8 sequence contains the space
      // byte.
      for (char ch : std::string(c.text)) {
        if (ch != ' ') expected += ch;
      }
      joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
      EXPECT_EQ(joined, expected) << c.path;
      // Makes sure the text really wrapped; an unbroken result would pass the comparison of the
      // text above.
      EXPECT_GT(lines, 2u) << c.path << " at " << width;
    }
  }
}

}  // namespace
}  // namespace kx
