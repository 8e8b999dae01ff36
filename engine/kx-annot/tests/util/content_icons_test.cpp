/*
 * Compares the exact content stream bytes that ContentWriter emits for named icons, for a star
 * path and for check box symbols. Icons are drawn on a 20 x 20 grid that a cm matrix scales and
 * moves into the rectangle, which is why most tests pass a 20 x 20 rectangle and see the grid's
 * own coordinates. Red is passed as the fill and gray as the stroke, so the operators show which
 * colour a drawing used. Any change in number format, operator order or line breaks fails these
 * tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kx/annot/content_writer.h"

namespace kx {
namespace {

// Three components come out as rg or RG, a single one as g or G.
const float kRed[] = {1, 0, 0};
const float kGray[] = {0.25f};

std::string icon_bytes(std::string_view name, const Rect& r, bool* found = nullptr) {
  ContentWriter w;
  const bool ok = w.icon(name, r, kRed, kGray);
  if (found != nullptr) *found = ok;
  return w.take();
}

TEST(ContentIcons, IconsAreScaledUniformlyAndCentred) {
  struct Case {
    Rect r;
    const char* matrix;
  };
  // The scale is the shorter side over 20, and the spare length is split evenly. The third
  // rectangle is 30 x 60, so the scale is 1.5 and the icon starts at y = 50 + (60 - 30) / 2 = 65.
  const Case cases[] = {
      {{0, 0, 20, 20}, "1 0 0 1 0 0 cm\n"},
      {{0, 0, 40, 20}, "1 0 0 1 10 0 cm\n"},
      {{100, 50, 130, 110}, "1.5 0 0 1.5 100 65 cm\n"},
      // The box a 30 x 30 note hangs its icon in, from its top-left corner.
      {{0, 10, 20, 30}, "1 0 0 1 0 10 cm\n"},
      // A rectangle of no size: the smallest scale, at its corner.
      {{5, 5, 5, 5}, "0.0005 0 0 0.0005 5 5 cm\n"},
      {{5, 5, 0, -10}, "0.0005 0 0 0.0005 5 5 cm\n"},
      // A side that is not a number leaves the other to decide the scale.
      {{0, 0, std::nanf(""), 40}, "2 0 0 2 0 0 cm\n"},
  };
  for (const Case& c : cases) {
    const std::string bytes = icon_bytes("Insert", c.r);
    // Skips the leading "q\n" and takes the next line with its newline. With that newline at index
    // p the length is p - 2 + 1, hence the - 1.
    EXPECT_EQ(bytes.substr(2, bytes.find('\n', 2) - 1), c.matrix) << c.matrix;
  }
}

TEST(ContentIcons, AnIconIsOneGroupWithItsSetUp) {
  bool found = false;
  // The check mark is an open line, so after the common set-up it sets its own width and switches
  // the stroke to the fill colour before S.
  EXPECT_EQ(icon_bytes("Check", {0, 0, 20, 20}, &found),
            "q\n1 0 0 1 0 0 cm\n1 w\n1 J\n1 j\n1 0 0 rg\n0.25 G\n"
            "3 w\n1 0 0 RG\n3 10 m\n8 4 l\n17.5 16 l\nS\nQ\n");
  EXPECT_TRUE(found);
  EXPECT_EQ(icon_bytes("Insert", {0, 0, 20, 20}),
            "q\n1 0 0 1 0 0 cm\n1 w\n1 J\n1 j\n1 0 0 rg\n0.25 G\n10 18 m\n2 2 l\n18 2 l\nh\nB\nQ\n");
  // Names are matched exactly; an unknown one leaves only the set-up.
  EXPECT_EQ(icon_bytes("note", {0, 0, 20, 20}, &found), "q\n1 0 0 1 0 0 cm\n1 w\n1 J\n1 j\n1 0 0 rg\n0.25 G\nQ\n");
  EXPECT_FALSE(found);
  // An empty name counts as found and draws the Note icon, unlike an unknown name.
  EXPECT_EQ(icon_bytes("", {0, 0, 20, 20}, &found), icon_bytes("Note", {0, 0, 20, 20}));
  EXPECT_TRUE(found);
}

TEST(ContentIcons, LineIconsTakeTheFillColourAndTheRestAreOutlined) {
  struct Case {
    const char* name;
    bool fill_only;
    const char* drawing_part;  // a piece of the drawing's own content
  };
  const Case cases[] = {
      {"Note", false, "13 1 m\n13 5 l\n17 5 l\nS\n"},
      {"Comment", false, "5 14 m\n15 14 l\nS\n"},
      {"Key", false, "2.5 w\n9 11 m\n18 2 l\nS\n"},
      {"Help", false, "2 w\n6.5 13 m\n6.5 17.5 13.5 17.5 13.5 13.5 c\n"},
      {"NewParagraph", false, "4 3 m\n12 3 l\nS\n"},
      {"Paragraph", false, "2 2 16 16 re\nB\n1.5 w\n"},
      {"Insert", false, "h\nB\n"},
      {"Check", true, "17.5 16 l\nS\n"},
      {"Circle", true, "3 w\n1 0 0 RG\n17.5 10 m\n"},
      {"Cross", true, "3 17 m\n17 3 l\nS\n"},
      {"Crosshairs", true, "1 10 m\n19 10 l\nS\n"},
      {"Star", false, "10 18.5 m\n"},
      {"RightArrow", false, "11 2.5 l\n18.5 10 l\n"},
      {"RightPointer", false, "6 10 l\nh\nB\n"},
      {"UpArrow", false, "10 18.5 l\n17.5 11 l\n"},
      {"UpLeftArrow", false, "2.5 7.5 l\nh\nB\n"},
      {"Graph", false, "14 2 4 10 re\nB\n1 2 m\n19 2 l\nS\n"},
      {"PushPin", false, "1.5 w\n10 8 m\n10 1.5 l\nS\n"},
      {"Paperclip", true, "11 5 9 5 9 6.5 c\n9 14 l\nS\n"},
      {"Tag", false, "h\nB\n10 10 m\n"},
  };
  for (const Case& c : cases) {
    bool found = false;
    const std::string bytes = icon_bytes(c.name, {0, 0, 20, 20}, &found);
    EXPECT_TRUE(found) << c.name;
    EXPECT_NE(bytes.find(c.drawing_part), std::string::npos) << c.name << "\n" << bytes;
    // The search is case-sensitive: the set-up's "1 0 0 rg" is in every icon, while RG in red
    // appears only where the stroke takes the fill colour.
    EXPECT_EQ(bytes.find("1 0 0 RG\n") != std::string::npos, c.fill_only) << c.name;
    // The last path has to be painted before Q closes the group.
    EXPECT_TRUE(bytes.ends_with("S\nQ\n") || bytes.ends_with("B\nQ\n") || bytes.ends_with("f\nQ\n")) << c.name;
  }
}

TEST(ContentIcons, TheStarPointsUpWithTenVertices) {
  ContentWriter w;
  w.star(0, 0, 10, 4);
  const std::string& b = w.bytes();
  // Vertices run counterclockwise from the top, 36 degrees apart, with radii 10 and 4 in turn. The
  // second lies at 126 degrees on the inner radius: 4 cos 126 = -2.3511 and 4 sin 126 = 3.2361.
  EXPECT_TRUE(b.starts_with("0 10 m\n-2.3511 3.2361 l\n-9.5106 3.0902 l\n")) << b;
  EXPECT_NE(b.find("\n0 -4 l\n"), std::string::npos) << b;
  EXPECT_TRUE(b.ends_with("2.3511 3.2361 l\nh\n")) << b;
}

TEST(ContentIcons, CheckSymbolsByCaptionCharacter) {
  // A 20 x 10 rectangle: the symbol's size is 10, centred at (10, 5).
  struct Case {
    char32_t caption;
    const char* drawing;
  };
  // The check mark uses the 20-unit grid too: scale 10 / 20 = 0.5, moved to x = 10 - 5 = 5 and y =
  // 5 - 5 = 0.
  const char* check_mark = "0.5 0 0 0.5 5 0 cm\n3 10 m\n5.5 12.5 l\n8.5 9 l\n15 17 l\n17.5 15 l\n8.5 3.5 l\nh\nf\n";
  // The captions are ZapfDingbats codes: 8 is a cross, n a square, u a diamond, l a circle and H a
  // star. A caption with no symbol of its own, such as A, falls back to the check mark.
  const Case cases[] = {
      {U'8', "1.2 w\n1 J\n7.2 2.2 m\n12.8 7.8 l\nS\n7.2 7.8 m\n12.8 2.2 l\nS\n"},
      {U'n', "7.2 2.2 5.6 5.6 re\nf\n"},
      {U'u', "10 8.2 m\n13.2 5 l\n10 1.8 l\n6.8 5 l\nh\nf\n"},
      {U'4', check_mark},
      {U'A', check_mark},
      {U'가', check_mark},
  };
  for (const Case& c : cases) {
    ContentWriter w;
    w.check_symbol(c.caption, {0, 0, 20, 10}, kRed);
    // Fill and stroke both get the one colour, since the cross is stroked while the other symbols
    // are filled.
    EXPECT_EQ(w.bytes(), std::string("q\n1 0 0 rg\n1 0 0 RG\n") + c.drawing + "Q\n") << static_cast<int>(c.caption);
  }
  ContentWriter star;
  star.check_symbol(U'H', {0, 0, 20, 10}, kGray);
  EXPECT_TRUE(star.bytes().starts_with("q\n0.25 g\n0.25 G\n10 8.3 m\n")) << star.bytes();
  EXPECT_TRUE(star.bytes().ends_with("h\nf\nQ\n")) << star.bytes();
  ContentWriter circle;
  circle.check_symbol(U'l', {0, 0, 20, 10}, kGray);
  EXPECT_TRUE(circle.bytes().starts_with("q\n0.25 g\n0.25 G\n12.5 5 m\n")) << circle.bytes();
  EXPECT_TRUE(circle.bytes().ends_with("h\nf\nQ\n")) << circle.bytes();
  // A tiny symbol's cross keeps a line width of 1.
  ContentWriter tiny;
  // At size 10 the cross is 1.2 wide, so in proportion size 5 would give 0.6, which is raised to
  // 1.
  tiny.check_symbol(U'8', {0, 0, 5, 5}, kGray);
  EXPECT_NE(tiny.bytes().find("\n1 w\n1 J\n"), std::string::npos) << tiny.bytes();
}

}  // namespace
}  // namespace kx
