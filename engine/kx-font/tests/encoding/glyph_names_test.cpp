/*
 * Checks how glyph names become characters, text and glyph ids, how a character is turned back
 * into a name, and the sorted glyph list behind these conversions. The list is compared with the
 * published files when they are present and is also walked row by row for order and shape. The
 * name functions are then driven by case tables, whose last column often says which rule decides
 * the result. Expected text is written as UTF-32 and converted by the local utf8 helper, so the
 * library's own encoder is not used to check itself.
 */
#include "kx/font/glyph_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>

#include "kx/testing/corpus.h"

namespace kx {
namespace {

// Encodes by the size of the scalar, one to four bytes. U+20AC takes the three-byte branch: 0xE0
// with 2 gives E2, the middle six bits give 82, the low six give AC. Surrogates and values above
// 0x10FFFF are not rejected, so callers must pass valid scalars.
std::string utf8(std::u32string_view text) {
  std::string out;
  for (char32_t u : text) {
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
  }
  return out;
}

// The rows of a published list file: name -> UTF-8 text.
std::map<std::string, std::string> read_list(const std::string& file) {
  std::map<std::string, std::string> rows;
  std::filesystem::path path = kx::testing::shared_dir() / "data" / "agl" / file;
  // A missing file gives an empty map instead of an error, which lets the caller choose to skip.
  if (!std::filesystem::exists(path)) return rows;
  std::istringstream in(kx::testing::read_file(path));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A row is the name, a semicolon, then one or more hexadecimal scalars separated by spaces;
    // several scalars are joined into one text.
    size_t semi = line.find(';');
    std::u32string text;
    std::istringstream values(line.substr(semi + 1));
    std::string hex;
    while (values >> hex) text += static_cast<char32_t>(std::stoul(hex, nullptr, 16));
    // A repeated name would overwrite the earlier row and make the map smaller, which the exact
    // row counts in the first test would reveal.
    rows[line.substr(0, semi)] = utf8(text);
  }
  return rows;
}

TEST(GlyphList, HoldsEveryRowOfBothPublishedLists) {
  std::map<std::string, std::string> agl = read_list("glyphlist.txt");
  std::map<std::string, std::string> zapf = read_list("zapfdingbats.txt");
  // Just the main list decides the skip. If it is present and the Zapf Dingbats file is not, the
  // size check for the latter fails.
  if (agl.empty()) GTEST_SKIP() << "glyph list files not found under " << kx::testing::shared_dir();
  EXPECT_EQ(agl.size(), 4281u);
  EXPECT_EQ(zapf.size(), 201u);
  // 4281 and 201 make 4482, so the built-in list has room for both files and nothing more. With
  // each row found below, no unlisted name can hide in it.
  ASSERT_EQ(glyph_list_size(), 4482u);
  for (const auto* list : {&agl, &zapf}) {
    for (const auto& [name, text] : *list) EXPECT_EQ(glyph_list_lookup(name), text) << name;
  }
}

TEST(GlyphList, SortedByBytesUniqueAndWellFormed) {
  ASSERT_EQ(glyph_list_size(), 4482u);
  int several = 0;
  for (size_t i = 0; i < glyph_list_size(); ++i) {
    GlyphListEntry e = glyph_list_entry(i);
    ASSERT_FALSE(e.name.empty());
    ASSERT_FALSE(e.text.empty()) << e.name;
    if (i > 0) {
      // Strictly less, so this rejects duplicates as well as wrong order. string_view compares
      // chars as unsigned bytes, which keeps names with high bytes in the same order on any
      // platform.
      EXPECT_LT(glyph_list_entry(i - 1).name, e.name) << i;
    }
    if (!char_for_glyph_name(e.name)) ++several;  // rows with more than one scalar
    // No row is "uni", "u" or "g" and hex digits alone: the name rules skip
    // the table's search for those forms.
    for (std::string_view prefix : {"uni", "u", "g"}) {
      // The size test leaves out a name that equals its prefix. all_of is true for an empty range,
      // so without it a bare "u" or "g" would count as all digits.
      if (e.name.size() > prefix.size() && e.name.substr(0, prefix.size()) == prefix) {
        const std::string_view rest = e.name.substr(prefix.size());
        // The cast is needed because isxdigit is undefined for negative values, which a signed
        // char holds for bytes from 0x80 up.
        EXPECT_FALSE(std::all_of(rest.begin(), rest.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            << e.name;
      }
    }
  }
  // 76 rows of two scalars (Hebrew letters with points and the like), 4 of
  // three and 1 of four.
  EXPECT_EQ(several, 81);
}

// The raw lookup applies no name rules: it drops no suffix and computes nothing from "uni0041".
// Both lists are reachable through it, and a row may hold several characters.
TEST(GlyphList, LookupSamples) {
  struct Case {
    std::string_view name;
    std::optional<std::u32string_view> text;
  };
  const Case cases[] = {
      {"A", U"A"},
      {"space", U" "},
      {"nbspace", U"\u00A0"},
      {"Euro", U"\u20AC"},
      {"dotlessj", U"\uF6BE"},  // private use, as listed
      {"a1", U"\u2701"},        // Zapf Dingbats list
      {"a191", U"\u27BE"},
      {"dalethatafpatah", U"\u05D3\u05B2"},
      {"rehyehaleflamarabic", U"\u0631\uFEF3\uFE8E\u0644"},
      {"zukatakana", U"\u30BA"},
      {"AA", std::nullopt},
      {"a", U"a"},
      {"", std::nullopt},
      {"A.sc", std::nullopt},  // lookup takes the whole name
      {"uni0041", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::string_view> got = glyph_list_lookup(c.name);
    if (!c.text) {
      EXPECT_FALSE(got) << c.name;
    } else {
      EXPECT_EQ(got, utf8(*c.text)) << c.name;
    }
  }
}

// Covers the one-character form. The part from the first dot is dropped, then the rest must be a
// list name with one scalar, "uni" with four hex digits, or "u" with four to six. Joined names
// never give a single character. "uni20A" is one digit short for the uni form, and as a u form its
// rest "ni20A" is not hex.
TEST(GlyphNames, CharForGlyphName) {
  struct Case {
    std::string_view name;
    std::optional<char32_t> want;
    const char* why;
  };
  const Case cases[] = {
      {"A", U'A', "glyph list"},
      {"A.sc", U'A', "suffix dropped"},
      {"A.sc.alt", U'A', "everything from the first dot dropped"},
      {".notdef", std::nullopt, "empty rest"},
      {".", std::nullopt, "empty rest"},
      {"", std::nullopt, "empty"},
      {"f_i", std::nullopt, "ligature"},
      {"uni0041_uni0042", std::nullopt, "ligature of uni names"},
      {"dalethatafpatah", std::nullopt, "two scalars: no other form tried"},
      {"uni20AC", U'\u20AC', "uniXXXX"},
      {"uni20ac", U'\u20AC', "lower-case hex"},
      {"uni20AC.alt", U'\u20AC', "uniXXXX with suffix"},
      {"uniD800", std::nullopt, "surrogate"},
      {"uniDFFF", std::nullopt, "surrogate"},
      {"uni20AG", std::nullopt, "not hex"},
      {"uni20A", std::nullopt, "six bytes: u form of 'ni20A' is not hex"},
      {"uni20AC00", std::nullopt, "nine bytes"},
      {"u1F600", U'\U0001F600', "uXXXXX"},
      {"u20AC", U'\u20AC', "uXXXX"},
      {"u10FFFF", U'\U0010FFFF', "largest scalar"},
      {"u110000", std::nullopt, "above 0x10FFFF"},
      {"uD800", std::nullopt, "surrogate"},
      {"u20A", std::nullopt, "three digits"},
      {"u1234567", std::nullopt, "seven digits"},
      {"u12G4", std::nullopt, "not hex"},
      {"Asmall", U'\uF761', "private use in the list"},
      {"a100", U'\u275E', "dingbat"},
      {"g12", std::nullopt, "glyph id names are not characters"},
      {"bogus", std::nullopt, "unknown"},
  };
  for (const Case& c : cases) {
    std::optional<char32_t> got = char_for_glyph_name(c.name);
    // This check does not stop the loop, so the comparison below must test both sides before
    // dereferencing them.
    EXPECT_EQ(got.has_value(), c.want.has_value()) << c.name << ": " << c.why;
    if (got && c.want) {
      EXPECT_EQ(uint32_t(*got), uint32_t(*c.want)) << c.name << ": " << c.why;
    }
  }
}

// Covers the text form, which drops the suffix, splits at underscores and joins what each
// component gives. "A_uni00410042.alt" loses ".alt", then A and AB make "AAB". Unlike the
// one-character form, "uni" may carry several groups of four digits: "uni0041004" has seven and
// fails. Components that give nothing are passed over, but if nothing is added at all the result
// is absent, not an empty string.
TEST(GlyphNames, UnicodeForGlyphName) {
  struct Case {
    std::string_view name;
    std::optional<std::u32string_view> want;
    const char* why;
  };
  const Case cases[] = {
      {"A", U"A", "glyph list"},
      {"f_f_i", U"ffi", "ligature of list names"},
      {"uni00410042", U"AB", "several uni groups"},
      {"uni0041D800", std::nullopt, "a surrogate group voids the uni form; u form does not apply"},
      {"A_uni00410042.alt", U"AAB", "mixed components and suffix"},
      {".notdef", std::nullopt, "empty rest"},
      {"f__i", U"fi", "empty components skipped"},
      {"_f_", U"f", "leading and trailing underscores"},
      {"___", std::nullopt, "only separators"},
      {"bogus_A", U"A", "unknown components add nothing"},
      {"bogus", std::nullopt, "nothing added"},
      {"uni0041004", std::nullopt, "length minus 3 not a multiple of 4"},
      {"uni00410042004", std::nullopt, "not a multiple of 4, too long for the u form"},
      {"uni20ac", U"\u20AC", "lower-case hex"},
      {"u1F600", U"\U0001F600", "u form"},
      {"u1F600_u1F601", U"\U0001F600\U0001F601", "u forms joined"},
      {"uD800", std::nullopt, "surrogate"},
      {"dalethatafpatah", U"\u05D3\u05B2", "two scalars from the list"},
      {"ffi", U"\uFB03", "the list's own ffi"},
      {"uni0041G042", std::nullopt, "bad hex group"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> got = unicode_for_glyph_name(c.name);
    if (!c.want) {
      EXPECT_FALSE(got) << c.name << ": " << c.why << " got " << got.value_or("");
    } else {
      EXPECT_EQ(got, utf8(*c.want)) << c.name << ": " << c.why;
    }
  }
}

// Where several names share a character the shorter one is returned: "sfthyphen" has nine letters
// and "softhyphen" ten. Characters without a row, U+0000 and values beyond Unicode give nothing.
TEST(GlyphNames, GlyphNameForUnicodeSamples) {
  struct Case {
    char32_t u;
    std::optional<std::string_view> want;
  };
  const Case cases[] = {
      {U' ', "space"},     // also "spacehackarabic"
      {0x00A0, "nbspace"}, // also "nonbreakingspace"
      {U'A', "A"},
      {0x20AC, "Euro"},
      {0x00AD, "sfthyphen"},  // also "softhyphen"
      {U'-', "hyphen"},
      {0x2701, "a1"},
      {0xF6BE, "dotlessj"},
      {0x0000, std::nullopt},
      {0xE000, std::nullopt},
      {0x1F600, std::nullopt},
      {0x110000, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(glyph_name_for_unicode(c.u), c.want) << std::hex << uint32_t(c.u);
}

// The reverse table holds, for every scalar of a one-scalar row, the
// shortest name and between equal lengths the bytewise smallest.
TEST(GlyphNames, GlyphNameForUnicodeMatchesTheRuleForEveryScalar) {
  std::map<char32_t, std::string_view> best;
  for (size_t i = 0; i < glyph_list_size(); ++i) {
    GlyphListEntry e = glyph_list_entry(i);
    std::optional<char32_t> u = char_for_glyph_name(e.name);
    // Rows of several scalars have no single character to index. A name with a dot is left out
    // because its character would be that of the part before the dot, not of the row.
    if (!u || e.name.find('.') != std::string_view::npos) continue;
    // The map keeps views into the glyph list, which are read again after this loop, so entry
    // names must outlive the entry object.
    auto [it, fresh] = best.emplace(*u, e.name);
    // Applies the rule without relying on the order of the list. For U+0020 "space" comes first
    // and "spacehackarabic" is longer, so the first entry stays.
    if (!fresh && (e.name.size() < it->second.size() ||
                   (e.name.size() == it->second.size() && e.name < it->second))) {
      it->second = e.name;
    }
  }
  // Without this an empty map would let the final loop pass with nothing compared.
  ASSERT_GT(best.size(), 3000u);
  for (const auto& [u, name] : best) EXPECT_EQ(glyph_name_for_unicode(u), name) << std::hex << uint32_t(u);
}

// Accepts "g", "gid" or "glyph" followed by decimal digits and nothing else once the suffix is
// gone. Leading zeros are fine, so "g007" is 7. The value must fit 16 bits: 65535 passes and 65536
// gives nothing instead of wrapping to 0. A sign, a space or a capital G is refused, and ".g12" is
// empty once cut at its dot.
TEST(GlyphNames, GlyphIdFromName) {
  struct Case {
    std::string_view name;
    std::optional<uint16_t> want;
  };
  const Case cases[] = {
      {"g12", 12},
      {"g0", 0},
      {"g007", 7},
      {"gid65535", 65535},
      {"gid12.alt", 12},
      {"glyph5", 5},
      {"glyph65535", 65535},
      {"glyph123456", std::nullopt},
      {"gid", std::nullopt},
      {"g", std::nullopt},
      {"glyph", std::nullopt},
      {"g65536", std::nullopt},
      {"g99999", std::nullopt},
      {"g123456", std::nullopt},
      {"g12a", std::nullopt},
      {"g-1", std::nullopt},
      {"gid 1", std::nullopt},
      {"G12", std::nullopt},
      {"A", std::nullopt},
      {"", std::nullopt},
      {".g12", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(glyph_id_from_name(c.name), c.want) << c.name;
}

}  // namespace
}  // namespace kx
