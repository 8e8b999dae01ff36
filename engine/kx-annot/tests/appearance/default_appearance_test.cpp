#include "kx/annot/default_appearance.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

TEST(DefaultAppearance, Parsing) {
  struct Case {
    const char* da;
    DefaultAppearance expected;
  };
  const Case cases[] = {
      {"", {"Helv", 0, {0}}},
      {"/Helv 0 Tf 0 g", {"Helv", 0, {0}}},
      {"0 g /Helv 12 Tf", {"Helv", 12, {0}}},
      {"/F1 9 Tf 1 0 0 rg 0 0 1 rg", {"F1", 9, {0, 0, 1}}},
      {"//Arial 10 Tf", {"Arial", 10, {0}}},
      {"/F1 x Tf", {"F1", 0, {0}}},
      {"/F1 -3 Tf", {"F1", 0, {0}}},
      {"1 0 rg", {"Helv", 0, {0}}},
      {"2 0 -1 rg", {"Helv", 0, {1, 0, 0}}},
      {"0.5 G 1 g", {"Helv", 0, {1}}},
      {"/F 5 Tf 0 0 0 1 k 2 Tc", {"F", 5, {0, 0, 0, 1}}},
      // Unicode white space separates tokens too.
      {"/F\xC2\xA0\x37\xE3\x80\x80Tf", {"F", 7, {0}}},
      {"/Malgun#20Gothic 11 Tf", {"Malgun Gothic", 11, {0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_default_appearance(c.da), c.expected) << c.da;
}

TEST(DefaultAppearance, FormattingEscapesTheFontName) {
  struct Case {
    DefaultAppearance da;
    const char* text;
  };
  const Case cases[] = {
      {{"Helv", 12, {1, 0, 0}}, "/Helv 12 Tf 1 0 0 rg"},
      {{"Helv", 12, {}}, "/Helv 12 Tf"},
      {{"Helv", 12, {0.5f, 1}}, "/Helv 12 Tf 0 g"},
      {{"F1", 9.5f, {0.25f}}, "/F1 9.5 Tf 0.25 g"},
      {{"F1", 0, {0, 0, 0, 1}}, "/F1 0 Tf 0 0 0 1 k"},
      {{"Malgun Gothic", 10, {0}}, "/Malgun#20Gothic 10 Tf 0 g"},
      // A hostile name stays one name: no operator can follow it.
      {{"X 1 Tf 0 0 0 rg) Tj", 10, {0}}, "/X#201#20Tf#200#200#200#20rg#29#20Tj 10 Tf 0 g"},
  };
  for (const Case& c : cases) {
    const std::string text = format_default_appearance(c.da);
    EXPECT_EQ(text, c.text);
    DefaultAppearance back = parse_default_appearance(text);
    if (c.da.color.size() == 1 || c.da.color.size() == 3 || c.da.color.size() == 4) {
      EXPECT_EQ(back, c.da) << text;
    } else {
      EXPECT_EQ(back.font, c.da.font);
    }
  }
}

TEST(TextLayout, Wrapping) {
  const AppearanceFont courier = AppearanceFont::standard_or_helvetica("Courier");  // 0.6 em
  struct Case {
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\r\nb", 100, {"a", "", "b"}},
      {"abc ", 100, {"abc"}},
      {"", 100, {""}},
      {"ab\n", 100, {"ab", ""}},
      {"aa bb cc", 30, {"aa bb", "cc"}},
      {"abcdefgh", 30, {"abcde", "fgh"}},
      {"abc", 0, {"a", "b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrap_text_lines(courier, c.text, 10, c.width), c.lines) << c.text;
  // Hangul breaks between syllables (0.5 em without a glyph in the metrics
  // or a stand-in; whatever the width, two do not fit in one's room).
  const AppearanceFont helvetica = AppearanceFont::standard_or_helvetica("Helvetica");
  const float one = helvetica.char_width(U'\uAC00') * 10;
  EXPECT_EQ(wrap_text_lines(helvetica, "\xEA\xB0\x80\xEA\xB0\x81", 10, one * 1.5f),
            (std::vector<std::string>{"\xEA\xB0\x80", "\xEA\xB0\x81"}));
}

TEST(TextLayout, AutomaticSizeAlignmentAndPlacement) {
  const AppearanceFont helvetica = AppearanceFont::standard_or_helvetica("Helvetica");
  const float black[] = {0};
  TextLayout t{&helvetica, "Helv", "Hi", 0, black, Rect{0, 0, 100, 13}, 0, false, false};
  ContentWriter w;
  EXPECT_FLOAT_EQ(layout_text(w, t), 10);
  // Baseline: top - ascent x size - 1 = 13 - 7.18 - 1.
  EXPECT_EQ(w.bytes(), "BT\n0 g\n/Helv 10 Tf\n1 0 0 1 0 4.82 Tm\n(Hi) Tj\nET\n");

  t.box = Rect{0, 0, 1000, 100};
  ContentWriter tall;
  EXPECT_FLOAT_EQ(layout_text(tall, t), 48);

  // A given size never shrinks: right alignment of a line wider than the box
  // starts left of it (20 - 0.944 x 20).
  t.size = 20;
  t.alignment = 2;
  t.box = Rect{10, 0, 20, 30};
  ContentWriter right;
  layout_text(right, t);
  EXPECT_NE(right.bytes().find("1 0 0 1 1.12 "), std::string::npos) << right.bytes();

  // Centred vertically by ascent and descent: (0 + 30) / 2 - (0.718 - 0.207) x 10 / 2.
  t.size = 10;
  t.alignment = 1;
  t.centre_vertically = true;
  t.box = Rect{0, 0, 100, 30};
  ContentWriter centred;
  layout_text(centred, t);
  EXPECT_NE(centred.bytes().find(" 12.445 Tm"), std::string::npos) << centred.bytes();

  // Long multiline text shrinks from 12 by 0.9 until it fits, never below 4.
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word ";
  t = TextLayout{&helvetica, "Helv", words, 0, black, Rect{0, 0, 100, 60}, 0, true, false};
  ContentWriter multi;
  const float size = layout_text(multi, t);
  EXPECT_LT(size, 12);
  EXPECT_GE(size, 4);
  const std::vector<std::string> lines = wrap_text_lines(helvetica, words, size, 100);
  EXPECT_LE(static_cast<float>(lines.size()) * size * 1.15f, 60);
  t.box = Rect{0, 0, 5, 5};
  ContentWriter tiny;
  EXPECT_FLOAT_EQ(layout_text(tiny, t), 4);
}

}  // namespace
}  // namespace kx
