// Text wrapping through the C interface, in a monospaced font whose every
// character is 0.6 em wide (so widths below are counted in characters) and
// in a Korean font for the CJK break rules.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <limits>
#include <string>

#include "font_files.h"

namespace kx::capi_test {
namespace {

struct WrapCase {
  const char* what;
  const char* text;
  float first_chars;  // limits in characters of the font at size 10
  float other_chars;
  int cjk;
  const char* expected;
};

std::string wrapped(KxFont* font, const char* text, float size, float first, float other, int cjk) {
  char* out = kx_font_wrap_text(font, text, size, first, other, cjk);
  EXPECT_NE(out, nullptr) << kx_last_error();
  if (!out) return "<NULL>";
  std::string s(out);
  kx_free_text(out);
  return s;
}

TEST(WrapText, MonospacedLinesBreakWhereTheRulesAllow) {
  KX_REQUIRE_FONT(kLiberationMono);
  KxFont* font = kx_font_load_file(kLiberationMono.c_str(), 0);
  ASSERT_NE(font, nullptr) << kx_last_error();
  const float size = 10;
  const float w = kx_font_advance(font, kx_font_glyph(font, 'a')) * size;  // one character
  ASSERT_NEAR(w, 6.0f, 0.01f);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const WrapCase cases[] = {
      {"space break, spaces dropped", "hello world", 6.5f, 6.5f, 0, "hello\nworld"},
      {"spaces count but never end a line", "ab    cd", 6.5f, 6.5f, 0, "ab\ncd"},
      {"first line width apart", "aa bb cc dd", 2.5f, 5.5f, 0, "aa\nbb cc\ndd"},
      {"each paragraph starts with the first width", "aa bb\ncc dd", 2.5f, 5.5f, 0, "aa\nbb\ncc\ndd"},
      {"no limit: zero widths", "hello world", 0, 0, 0, "hello world"},
      {"no limit: negative widths", "hello world", -3, -1, 0, "hello world"},
      {"no limit: infinite widths", "hello world", inf, inf, 0, "hello world"},
      {"no limit: NaN widths", "hello world", nan, nan, 0, "hello world"},
      {"CR before LF dropped", "ab\r\ncd", 0, 0, 0, "ab\ncd"},
      {"final LF gives a final empty line", "ab\n", 0, 0, 0, "ab\n"},
      {"empty paragraphs stay", "a\n\nb", 0, 0, 0, "a\n\nb"},
      {"empty text", "", 5, 5, 0, ""},
      {"long word cut between characters", "abcdefghij", 5.5f, 5.5f, 0, "abcde\nfghij"},
      {"first character always stays", "abc", 0.5f, 0.5f, 0, "a\nb\nc"},
      {"break after a hyphen", "well-known thing", 6.5f, 6.5f, 0, "well-\nknown\nthing"},
      {"no break between a hyphen and a digit", "ab-1cd", 4.5f, 4.5f, 0, "ab-1\ncd"},
      {"trailing spaces removed", "ab   ", 0, 0, 0, "ab"},
  };
  for (const WrapCase& c : cases) {
    const float first = std::isfinite(c.first_chars) ? c.first_chars * w : c.first_chars;
    const float other = std::isfinite(c.other_chars) ? c.other_chars * w : c.other_chars;
    EXPECT_EQ(wrapped(font, c.text, size, first, other, c.cjk), c.expected) << c.what;
  }
  kx_font_drop(font);
}

TEST(WrapText, CjkBreaksFollowTheSwitchAndKeepPunctuationAttached) {
  KX_REQUIRE_FONT(kNanumGothic);
  KxFont* font = kx_font_load_file(kNanumGothic.c_str(), 0);
  ASSERT_NE(font, nullptr) << kx_last_error();
  const float size = 10;
  auto width = [&](const char* text) { return kx_font_text_width(font, text) * size; };
  const float slack = 0.01f;

  // "가나abc" where only "가나ab" fits: with CJK breaks the line ends
  // between the Hangul and the Latin word; without, the word is cut.
  const float fits = width("가나ab") + slack;
  EXPECT_EQ(wrapped(font, "가나abc", size, fits, fits, 1), "가나\nabc");
  EXPECT_EQ(wrapped(font, "가나abc", size, fits, fits, 0), "가나ab\nc");

  // A full stop never starts a line, and an opening bracket never ends one.
  const float three = width("가나다") + slack;
  EXPECT_EQ(wrapped(font, "가나다。", size, three, three, 1), "가나\n다。");
  EXPECT_EQ(wrapped(font, "가나「다", size, three, three, 1), "가나\n「다");
  kx_font_drop(font);
}

}  // namespace
}  // namespace kx::capi_test
