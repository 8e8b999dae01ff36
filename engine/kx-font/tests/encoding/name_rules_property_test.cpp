// The name rules on many generated names: the one-character and the text
// forms agree, results are valid scalars, and nothing reads out of bounds
// (the names come from untrusted PDF and font data).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kx/font/encoding.h"
#include "kx/font/glyph_names.h"
#include "kx/font/standard14.h"

namespace kx {
namespace {

std::string utf8_of(char32_t u) {
  std::string out;
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

// Names built from the pieces the rules look at.
std::string random_name(std::mt19937& rng) {
  static const char* const kPieces[] = {"u", "ni", "uni", "0", "1", "F", "f", "D8", "DF", "10", "FFFF", "A", "a",
                                        "_", ".", "g", "gid", "glyph", "9", "65535", "space", "f_i", "\xFF", "+",
                                        "ABCDEF+", "Arial", "Bold", "MT", "PS", "ps", "Symbol", "Times", ",", "-",
                                        "Italic", "Dingbats", " "};
  std::uniform_int_distribution<size_t> count(0, 6);
  std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
  std::string name;
  for (size_t n = count(rng); n > 0; --n) name += kPieces[pick(rng)];
  return name;
}

TEST(NameRules, HoldOnGeneratedNames) {
  std::mt19937 rng(20240607);
  for (int i = 0; i < 200000; ++i) {
    const std::string name = random_name(rng);
    std::optional<char32_t> one = char_for_glyph_name(name);
    std::optional<std::string> text = unicode_for_glyph_name(name);
    if (one) {
      ASSERT_TRUE(*one <= 0x10FFFF && (*one < 0xD800 || *one > 0xDFFF)) << name;
      ASSERT_TRUE(text) << name;
      ASSERT_EQ(*text, utf8_of(*one)) << name;
    }
    if (text) {
      ASSERT_FALSE(text->empty()) << name;
    }
    if (glyph_id_from_name(name)) {
      ASSERT_EQ(name[0], 'g') << name;
    }
    if (const Std14Font* f = std14_font_for_name(name)) {
      ASSERT_GE(f, std14_fonts().data()) << name;
      ASSERT_LT(f, std14_fonts().data() + std14_fonts().size()) << name;
    }
    (void)BaseEncoding::for_font_name(name);
    (void)mac_roman_code_for_glyph_name(name);
  }
}

// Every glyph list name with a suffix still gives the character of the name.
TEST(NameRules, SuffixesKeepTheCharacterOfEveryListName) {
  for (size_t i = 0; i < glyph_list_size(); ++i) {
    GlyphListEntry e = glyph_list_entry(i);
    std::string with_suffix = std::string(e.name) + ".alt";
    EXPECT_EQ(char_for_glyph_name(with_suffix), char_for_glyph_name(e.name)) << e.name;
    EXPECT_EQ(unicode_for_glyph_name(with_suffix), std::string(e.text)) << e.name;
  }
}

}  // namespace
}  // namespace kx
