/*
 * Each test feeds calls to a ContentWriter and compares everything gathered in bytes() with exact
 * PDF operator text, so spacing, rounding and line feeds are all part of what is fixed here.
 * Tables of cases use a new writer per row because output accumulates in it.
 */
#include "kx/annot/content_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kx {
namespace {

// Values are rounded to four decimals and trailing zeros dropped: 123456.789f is really
// 123456.7890625 and becomes 123456.7891. NaN and infinities become 0, since PDF has no syntax for
// them, and huge finite values stop at the int64 limits.
TEST(ContentWriter, NumbersHaveAtMostFourDecimalsAndNoMinusZero) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float x;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},        {-0.0f, "0"},         {-0.00004f, "0"},
      // The exact float value decides: 0.00005f lies just below the half,
      // 0.00015f just above it.
      {0.00005f, "0"},    {0.00015f, "0.0002"}, {-0.5f, "-0.5"},
      {1.5f, "1.5"},      {2.0f, "2"},          {100.0f, "100"},
      {12.34567f, "12.3457"}, {0.005f, "0.005"}, {123456.789f, "123456.7891"},
      {1e12f, "999999995904"}, {1e20f, "9223372036854775807"}, {-1e20f, "-9223372036854775808"},
      {std::nanf(""), "0"}, {inf, "0"},         {-inf, "0"},
  };
  for (const Case& c : cases) {
    ContentWriter w;
    w.number(c.x);
    EXPECT_EQ(w.bytes(), c.text) << c.x;
  }
}

TEST(ContentWriter, OperatorsTakeSpacedOperandsAndEndInALineFeed) {
  ContentWriter w;
  w.move_to(10, 20.5f);
  w.line_to(1, 2);
  w.curve_to(1, 2, 3, 4, 5, 6);
  w.transform(Matrix{2, 0, 0, 2, 5, -5});
  // The operands are corners, while re takes width and height: 30 - 10 gives the height 20.
  w.rect(Rect{10, 10, 5, 30});  // x1 below x0: width 0
  EXPECT_EQ(w.bytes(), "10 20.5 m\n1 2 l\n1 2 3 4 5 6 c\n2 0 0 2 5 -5 cm\n10 10 0 20 re\n");
}

// One, three or four components select gray, RGB or CMYK; the other counts tried write nothing.
TEST(ContentWriter, ColoursByComponentCount) {
  struct Case {
    std::vector<float> c;
    const char* fill;
    const char* stroke;
  };
  const Case cases[] = {
      {{}, "", ""},
      {{0}, "0 g\n", "0 G\n"},
      {{0.5f, 1}, "", ""},
      {{1, 0, 0.25f}, "1 0 0.25 rg\n", "1 0 0.25 RG\n"},
      {{0, 0, 0, 1}, "0 0 0 1 k\n", "0 0 0 1 K\n"},
      {{0, 0, 0, 1, 1}, "", ""},
  };
  for (const Case& c : cases) {
    ContentWriter fill, stroke;
    fill.fill_color(c.c);
    stroke.stroke_color(c.c);
    EXPECT_EQ(fill.bytes(), c.fill) << c.c.size();
    EXPECT_EQ(stroke.bytes(), c.stroke) << c.c.size();
  }
}

TEST(ContentWriter, DashPatterns) {
  std::vector<float> seventeen(17, 1.0f);
  // The odd last value shows which end is cut: only the first 16 entries are kept, so no 9 may
  // appear.
  seventeen[16] = 9;
  struct Case {
    std::vector<float> values;
    std::string text;
  };
  const Case cases[] = {
      {{0, 0}, ""},
      {{}, ""},
      {{3, 2}, "[3 2 ] 0 d\n"},
      {{-1, 2}, "[1 2 ] 0 d\n"},
      {{std::nanf("")}, "[0 ] 0 d\n"},
      {seventeen, "[1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 ] 0 d\n"},
  };
  for (const Case& c : cases) {
    ContentWriter w;
    w.dash(c.values);
    EXPECT_EQ(w.bytes(), c.text);
  }
}

// User text reaches content only escaped: nothing in it can end the
// string or name and start an operator.
TEST(ContentWriter, StringsAndNamesAreEscaped) {
  ContentWriter w;
  w.literal_string("a(b)\\c\n\r\t\xE9 ET");
  w.hex_string("\x01\xAB");
  w.name("Malgun Gothic");
  w.name("F/1 Tf");
  EXPECT_EQ(w.bytes(), "(a\\(b\\)\\\\c\\n\\r\\011\\351 ET) <01AB> /Malgun#20Gothic /F#2F1#20Tf ");
}

TEST(ContentWriter, EllipseAndRoundedRectangleAreClosedPaths) {
  ContentWriter e;
  // Centre (10, 5), radii 10 and 5. Control points lie 0.5523 of a radius from the axis points: 5
  // + 5 * 0.5523 = 7.7615.
  e.ellipse(Rect{0, 0, 20, 10});
  EXPECT_EQ(e.bytes(),
            "20 5 m\n20 7.7615 15.523 10 10 10 c\n4.477 10 0 7.7615 0 5 c\n"
            "0 2.2385 4.477 0 10 0 c\n15.523 0 20 2.2385 20 5 c\nh\n");
  ContentWriter r;
  r.rounded_rect(Rect{0, 0, 20, 10}, 2);
  EXPECT_EQ(r.bytes(),
            "2 0 m\n18 0 l\n19.1046 0 20 0.8954 20 2 c\n20 8 l\n20 9.1046 19.1046 10 18 10 c\n2 10 l\n"
            "0.8954 10 0 9.1046 0 8 c\n0 2 l\n0 0.8954 0.8954 0 2 0 c\nh\n");
  // A radius limited to nothing is a plain rectangle; a huge one is limited
  // to half the shorter side.
  ContentWriter square;
  square.rounded_rect(Rect{0, 0, 20, 10}, -3);
  EXPECT_EQ(square.bytes(), "0 0 20 10 re\n");
  ContentWriter big;
  // Half the shorter side is 5, so the bottom edge runs from x = 5 to 20 - 5 = 15.
  big.rounded_rect(Rect{0, 0, 20, 10}, 100);
  EXPECT_EQ(big.bytes().substr(0, 12), "5 0 m\n15 0 l");
}

}  // namespace
}  // namespace kx
