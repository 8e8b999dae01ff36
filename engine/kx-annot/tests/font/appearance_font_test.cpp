#include "kx/annot/appearance_font.h"

#include <gtest/gtest.h>

#include <string>

#include "kx/annot/pdf_values.h"

namespace kx {
namespace appearance_font_test {
namespace {

std::string text_of(const Object& value) {
  std::string out;
  EXPECT_TRUE(write_pdf_object(out, value).ok());
  return out;
}

std::string resource_text(const AppearanceFont& f) { return text_of(f.resource()); }

TEST(AppearanceFont, StandardFontsByTheirOwnNames) {
  struct Case {
    const char* given;
    const char* base;
  };
  for (const Case c : {Case{"Helv", "Helvetica"}, Case{"", "Helvetica"}, Case{"Arial,Bold", "Helvetica-Bold"},
                       Case{"TimesNewRoman", "Times-Roman"}, Case{"Courier-Oblique", "Courier-Oblique"}}) {
    EXPECT_EQ(AppearanceFont::standard_or_helvetica(c.given).base_font(), c.base) << c.given;
  }
  EXPECT_FALSE(AppearanceFont::standard("Helv"));
  EXPECT_EQ(resource_text(AppearanceFont::standard_or_helvetica("Arial,Bold")),
            "<</Type/Font/Subtype/Type1/BaseFont/Helvetica-Bold/Encoding/WinAnsiEncoding>>");
}

// The standard font while it can draw the text, line breaks aside; else the
// fallback font, or the standard font with '?' when there is none.
TEST(AppearanceFont, SelectionPrefersTheStandardFont) {
  const AppearanceFont hello = select_appearance_font("Helv", "Hello");
  ASSERT_FALSE(hello.is_embedded());
  EXPECT_EQ(hello.base_font(), "Helvetica");
  EXPECT_EQ(text_of(embed_appearance_font(hello, "Hello").value()),
            "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>");
  ContentWriter w;
  hello.write_text(w, "Hello");
  EXPECT_EQ(w.bytes(), "(Hello) ");
  EXPECT_EQ(select_appearance_font("Times-Bold", "a\n\r\xE2\x80\xA2").base_font(), "Times-Bold");

  const AppearanceFont korean = select_appearance_font("Times-Bold", "A\xEA\xB0\x80");
  if (appearance_fallback_program() == nullptr) {
    EXPECT_EQ(korean.base_font(), "Times-Bold");
    ContentWriter q;
    korean.write_text(q, "A\xEA\xB0\x80");
    EXPECT_EQ(q.bytes(), "(A?) ");
  } else {
    // One character beyond the standard font puts the whole text into the fallback.
    EXPECT_TRUE(korean.is_embedded());
    EXPECT_EQ(korean.program(), appearance_fallback_program());
    EXPECT_GT(korean.char_width(U'A'), 0.0f);
  }
}

TEST(AppearanceFont, WidthsAndTextOperands) {
  const AppearanceFont helvetica = AppearanceFont::standard_or_helvetica("Helvetica");
  EXPECT_FLOAT_EQ(helvetica.char_width(U'a'), 0.556f);
  EXPECT_FLOAT_EQ(helvetica.char_width(U' '), 0.278f);
  EXPECT_FLOAT_EQ(helvetica.text_width("aa", 10), 11.12f);
  EXPECT_TRUE(helvetica.can_draw(U'\u00E9'));
  EXPECT_TRUE(helvetica.can_draw(U'\u2022'));
  EXPECT_FALSE(helvetica.can_draw(U'\uAC00'));
  EXPECT_FLOAT_EQ(helvetica.ascent(), 0.718f);

  // The space is 32 and the bullet 127; characters WinAnsi lacks become '?'.
  EXPECT_EQ(win_ansi_bytes("a \xC3\xA9\xE2\x80\xA2\xEA\xB0\x80"), "a \xE9\x7F?");
  ContentWriter w;
  helvetica.write_text(w, "Hello (1)");
  EXPECT_EQ(w.bytes(), "(Hello \\(1\\)) ");
}

TEST(AppearanceFont, WordsWiderThanTheLineBreakBetweenCharacters) {
  const AppearanceFont courier = AppearanceFont::standard_or_helvetica("Courier");  // 0.6 em each
  WrapState s;
  s.font = &courier;
  s.size = 10;
  s.max_width = 20;  // three characters of 6
  s.line = "ab";
  s.line_width = 12;
  s.word = "cdefgh";
  s.word_width = 36;
  flush_word(s);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"ab", "cde"}));
  EXPECT_EQ(s.line, "fgh");
  EXPECT_TRUE(s.word.empty());
  s.word = "ij";
  s.word_width = 12;
  flush_word(s);
  EXPECT_EQ(s.line, "ij");
  EXPECT_EQ(s.lines.back(), "fgh");
  // A character wider than the whole line still stands on its own line.
  s.max_width = 1;
  s.word = "kl";
  s.word_width = 12;
  flush_word(s);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"ab", "cde", "fgh", "ij", "k"}));
  EXPECT_EQ(s.line, "l");
}

}  // namespace
}  // namespace appearance_font_test
}  // namespace kx
