/*
 * Compares the style bits worked out from a font name alone with a table of names and expected
 * masks, in one loop.
 */
#include <gtest/gtest.h>

#include "kx/render/font_name_style.h"

namespace kx {
namespace {

TEST(FontNameStyle, Keywords) {
  struct Case {
    const char* name;
    // A sum of bits: 1 for bold, 2 for italic, 4 for serif, 8 for monospaced, so
    // DejaVuSansMono-Bold gives 8 + 1 = 9.
    uint32_t flags;
  };
  const Case cases[] = {
      {"Times-BoldItalic", 7},  {"DejaVuSansMono-Bold", 9}, {"MS-Mincho", 4},   {"Batang", 4},
      {"BatangChe", 4},         {"Gulim", 0},               {"NotoSerif-Regular", 4},
      {"NotoSans-Regular", 0},  {"NotoSerifSans", 0},       {"Arial,BoldItalic", 3},
      {"Helvetica-Oblique", 2}, {"ConsolasBold", 9},        {"Lucida Console", 0},
      {"", 0},                  {"Romantic", 4},            {"Songti SC", 4},
      {"\xEF\xBD\x82\xEF\xBD\x8F\xEF\xBD\x8C\xEF\xBD\x84", 0},  // bold in full-width letters
      {"HEAVY", 1},             {"SemiBold", 1},            {"Georgia", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(font_name_style_flags(c.name), c.flags) << c.name;
}

}  // namespace
}  // namespace kx
