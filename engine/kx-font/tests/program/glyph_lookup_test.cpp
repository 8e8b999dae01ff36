// Glyph lookups and metrics of small built fonts: the fallback orders, the
// lowest-glyph rules of the lazily built tables, substitute widths and the
// vertical metric rules.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "../cff/cff_builder.h"
#include "../sfnt/test_font_builder.h"
#include "../type1/type1_builder.h"
#include "kx/font/font_program.h"
#include "kx/font/glyph_lookup.h"
#include "kx/testing/heap_hooks.h"

namespace kx {
namespace {

using testing::cmap_format4_subtable;
using testing::cmap_table;
using testing::push_u16;
using testing::push_u32;
using testing::put_u16;
using testing::put_u32;
using testing::TestFont;
using testing::TestGlyph;

using Glyph = std::optional<uint16_t>;

// A format 4 subtable (platform and encoding chosen by the caller).
std::vector<uint8_t> format4(std::vector<std::pair<uint16_t, uint16_t>> map) { return cmap_format4_subtable(map); }

// A format 12 subtable with one group per (code, glyph) pair.
std::vector<uint8_t> format12(const std::vector<std::pair<uint32_t, uint32_t>>& map) {
  std::vector<uint8_t> t;
  push_u16(t, 12);
  push_u16(t, 0);
  push_u32(t, uint32_t(16 + 12 * map.size()));
  push_u32(t, 0);
  push_u32(t, uint32_t(map.size()));
  for (auto [code, glyph] : map) {
    push_u32(t, code);
    push_u32(t, code);
    push_u32(t, glyph);
  }
  return t;
}

// A format 0 subtable (Macintosh one-byte codes).
std::vector<uint8_t> format0(const std::vector<std::pair<uint8_t, uint8_t>>& map) {
  std::vector<uint8_t> t;
  push_u16(t, 0);
  push_u16(t, 262);
  push_u16(t, 0);
  t.resize(262, 0);
  for (auto [code, glyph] : map) t[6 + code] = glyph;
  return t;
}

// A post table of format 2 naming each glyph (empty: the standard index 0).
std::vector<uint8_t> post_format2(const std::vector<std::string>& names) {
  std::vector<uint8_t> t(32, 0);
  put_u32(t, 0, 0x00020000);
  push_u16(t, uint16_t(names.size()));
  std::vector<uint8_t> strings;
  uint16_t next = 258;
  for (const std::string& n : names) {
    if (n.empty()) {
      push_u16(t, 0);
      continue;
    }
    push_u16(t, next++);
    strings.push_back(uint8_t(n.size()));
    strings.insert(strings.end(), n.begin(), n.end());
  }
  t.insert(t.end(), strings.begin(), strings.end());
  return t;
}

// A TrueType font of `count` glyphs (glyph g has advance 100 * g) with the
// given cmap subtables (platform, encoding, bytes).
TestFont font_of(uint16_t count, const std::vector<std::tuple<uint16_t, uint16_t, std::vector<uint8_t>>>& cmap) {
  std::vector<TestGlyph> glyphs;
  for (uint16_t g = 0; g < count; ++g) {
    TestGlyph glyph{{{{0, 0}, {100, 0}, {100, 100}}}, uint16_t(100 * g)};
    glyphs.push_back(glyph);
  }
  TestFont f = testing::make_truetype_font(glyphs, {});
  f.set(sfnt_tag("cmap"), cmap_table(cmap));
  return f;
}

FontProgramPtr load(const std::vector<uint8_t>& bytes, FontFormat format = FontFormat::Sfnt) {
  auto p = FontProgram::from_bytes(SharedBytes::copy_of(Bytes(bytes)), format, 0);
  EXPECT_TRUE(p.ok()) << (p.ok() ? "" : p.error().message());
  return p.ok() ? *p : nullptr;
}

TEST(GlyphLookup, SymbolFontCharactersAndCodes) {
  std::vector<std::pair<uint16_t, uint16_t>> symbol;
  for (uint16_t code = 0xF020; code <= 0xF0FF; ++code) symbol.push_back({code, uint16_t(code - 0xF020 + 1)});
  symbol.push_back({0xF141, 250});
  auto p = load(font_of(260, {{3, 0, format4(symbol)}}).bytes());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->glyph_for_char(0x41), Glyph(0x41 - 0x20 + 1));
  EXPECT_EQ(p->glyph_for_char(0x141), std::nullopt);  // only characters below 256 reach 0xF000 + c
  EXPECT_EQ(p->glyph_for_char(0xF041), std::nullopt);  // a 3/0 subtable is not a Unicode one
  EXPECT_FALSE(p->has_unicode_cmap());
  EXPECT_EQ(p->glyph_for_code(0x41), Glyph(0x41 - 0x20 + 1));
  EXPECT_EQ(p->glyph_for_code(0x141), Glyph(0x41 - 0x20 + 1));  // only the low byte counts
  EXPECT_EQ(p->glyph_for_code(0x10), std::nullopt);
  // Names reach the glyphs through the Symbol encoding's codes: Alpha is 0x41.
  EXPECT_EQ(p->glyph_for_name("Alpha"), Glyph(0x41 - 0x20 + 1));
  EXPECT_EQ(p->glyph_for_name("nosuchglyph"), std::nullopt);
}

TEST(GlyphLookup, CodeLookupOrder) {
  struct Case {
    const char* what;
    std::vector<std::tuple<uint16_t, uint16_t, std::vector<uint8_t>>> cmap;
    Glyph expected;
  };
  const Case cases[] = {
      {"every probe of a 3/0 subtable before any 1/0 subtable",
       {{1, 0, format0({{0x41, 6}})}, {3, 0, format4({{0xF241, 7}})}}, 7},
      {"0xF100 + code before 0xF200 + code", {{3, 0, format4({{0xF241, 7}, {0xF141, 5}})}}, 5},
      {"the plain code first", {{3, 0, format4({{0xF041, 8}, {0x41, 9}})}}, 9},
      {"every 3/0 subtable, not only the first",
       {{3, 0, format4({{0x30, 3}})}, {1, 0, format0({{0x41, 6}})}, {3, 0, format4({{0xF041, 4}})}}, 4},
      {"1/0 before other subtables", {{3, 1, format4({{0x41, 2}})}, {1, 0, format0({{0x41, 6}})}}, 6},
      {"any subtable last", {{3, 1, format4({{0x41, 2}})}}, 2},
      {"a subtable's glyph 0 does not answer", {{1, 0, format0({{0x41, 0}})}, {3, 1, format4({{0x41, 2}})}}, 2},
      {"nothing", {{3, 1, format4({{0x42, 2}})}}, std::nullopt},
  };
  for (const Case& c : cases) {
    auto p = load(font_of(10, c.cmap).bytes());
    ASSERT_TRUE(p) << c.what;
    EXPECT_EQ(p->glyph_for_code(0x41), c.expected) << c.what;
  }
}

TEST(GlyphLookup, UnicodeSubtableOrder) {
  // 3/1 format 4 stored before 3/10 format 12; 'B' is glyph 0 in the format 12 one.
  auto font = font_of(10, {{3, 1, format4({{'A', 1}, {'B', 3}})}, {3, 10, format12({{'A', 2}, {'B', 0}, {0x1F600, 4}})}});
  auto p = load(font.bytes());
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->has_unicode_cmap());
  EXPECT_EQ(p->glyph_for_char('A'), Glyph(2));  // format 12 asked first
  EXPECT_EQ(p->glyph_for_char('B'), Glyph(3));  // glyph 0 does not stop the search
  EXPECT_EQ(p->glyph_for_char(0x1F600), Glyph(4));
  EXPECT_EQ(p->glyph_for_char('C'), std::nullopt);
  // By name the subtables are asked in stored order (post format 3: no names).
  EXPECT_EQ(p->glyph_for_name("A"), Glyph(1));
  EXPECT_EQ(p->glyph_for_name("u1F600"), Glyph(4));
  EXPECT_EQ(p->glyph_for_name("B"), Glyph(3));
  EXPECT_EQ(p->glyph_for_name("C"), std::nullopt);
}

// The reverse lookup gives each glyph the lowest character glyph_for_char()
// answers with it: a character an earlier source answers never counts for
// the glyph a later source gives it, and a glyph beyond the font leaves the
// character to later sources.
TEST(GlyphLookup, CharForGlyphFollowsTheLookupOrder) {
  // Format 12 is asked first: 'A' is glyph 5 there and 3 only in format 4;
  // 'C' is glyph 99 (beyond the font) there, 4 in format 4.
  TestFont font = font_of(12, {{3, 1, format4({{'A', 3}, {'B', 3}, {'C', 4}, {0xD7A3, 6}})},
                               {3, 10, format12({{'A', 5}, {'C', 99}, {'~', 5}, {0x1F600, 7}})},
                               {3, 0, format4({{0xF021, 8}, {0xF041, 9}})}});
  std::vector<std::string> names(12, "");
  names[10] = "uni0042";  // 'B' is answered by the cmap already
  names[11] = "uni00E9";
  font.set(sfnt_tag("post"), post_format2(names));
  auto p = load(font.bytes());
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->lookup_tables().glyph_char_map_built());
  const struct {
    uint32_t glyph;
    std::optional<char32_t> ch;
  } cases[] = {
      {3, U'B'},                // 'A' went to glyph 5
      {4, U'C'},                // glyph 99 does not answer 'C'
      {5, U'A'},                // the lowest of 'A' and '~'
      {6, char32_t(0xD7A3)},    // a character near the end of the plane
      {7, std::nullopt},        // beyond the basic plane
      {8, U'!'},                // the symbol subtable at 0xF000 + c
      {9, std::nullopt},        // 'A' was answered by format 12
      {10, std::nullopt},       // 'B' was answered by format 4
      {11, char32_t(0xE9)},     // by the glyph name
      {0, std::nullopt},
      {12, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(p->char_for_glyph(c.glyph), c.ch) << "glyph " << c.glyph;
    if (c.ch) {
      EXPECT_EQ(p->glyph_for_char(*c.ch), Glyph(uint16_t(c.glyph))) << "glyph " << c.glyph;
    }
  }
  EXPECT_TRUE(p->lookup_tables().glyph_char_map_built());
}

// A format 4 subtable of segments (start, end, delta, glyph array: empty
// for none), in the order given, the end segment after them.
struct Segment4 {
  uint16_t start, end, delta;
  std::vector<uint16_t> glyphs;
};
std::vector<uint8_t> format4_segments(std::vector<Segment4> segments) {
  segments.push_back({0xFFFF, 0xFFFF, 1, {}});
  const auto n = uint16_t(segments.size());
  std::vector<uint8_t> t;
  push_u16(t, 4);
  push_u16(t, 0);  // length, set below
  push_u16(t, 0);
  push_u16(t, uint16_t(2 * n));
  for (int i = 0; i < 3; ++i) push_u16(t, 0);
  for (const Segment4& s : segments) push_u16(t, s.end);
  push_u16(t, 0);
  for (const Segment4& s : segments) push_u16(t, s.start);
  for (const Segment4& s : segments) push_u16(t, s.delta);
  // Glyph arrays follow the range offsets, in segment order.
  size_t array_at = t.size() + 2 * n;
  for (const Segment4& s : segments) {
    const size_t here = t.size();
    push_u16(t, s.glyphs.empty() ? 0 : uint16_t(array_at - here));
    array_at += 2 * s.glyphs.size();
  }
  for (const Segment4& s : segments) {
    for (uint16_t g : s.glyphs) push_u16(t, g);
  }
  put_u16(t, 2, uint16_t(t.size()));
  return t;
}

std::vector<uint8_t> format13(const std::vector<std::array<uint32_t, 3>>& groups) {
  std::vector<uint8_t> t = format12({});
  put_u16(t, 0, 13);
  put_u32(t, 4, uint32_t(16 + 12 * groups.size()));
  put_u32(t, 12, uint32_t(groups.size()));
  for (const auto& g : groups) {
    for (uint32_t v : g) push_u32(t, v);
  }
  return t;
}

// What char_for_glyph() must give: for each glyph, the lowest character of
// U+0020..U+FFFF (no surrogates) that glyph_for_char() answers with it.
std::vector<std::optional<char32_t>> lowest_chars(const FontProgram& p) {
  std::vector<std::optional<char32_t>> want(p.glyph_count() + 1);
  for (char32_t c = 0xFFFF; c >= 0x20; --c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (auto g = p.glyph_for_char(c)) want[*g] = c;
  }
  return want;
}

// The reverse lookup against every character's forward lookup: segments
// that overlap (the search reads the first that ends at or above a code),
// deltas that wrap past 65535, glyph arrays, runs across the surrogates and
// past the basic plane, format 13's one glyph for many codes, glyphs
// beyond the font, and installed faces of many glyphs.
TEST(GlyphLookup, CharForGlyphIsTheLowestCharacterGlyphForCharGives) {
  struct Case {
    const char* name;
    std::vector<std::tuple<uint16_t, uint16_t, std::vector<uint8_t>>> cmap;
  };
  const std::vector<Case> cases = {
      {"overlapping segments", {{3, 1, format4_segments({{'A', 'Z', uint16_t(1 - 'A'), {}},
                                                          {'M', 'z', uint16_t(100 - 'M'), {}},
                                                          {'x', 'x', uint16_t(5 - 'x'), {}}})}}},
      {"falling ends", {{3, 1, format4_segments({{'a', 'z', uint16_t(30 - 'a'), {}}, {'A', 'C', uint16_t(30 - 'A'), {}}})}}},
      {"delta wraps", {{3, 1, format4_segments({{0xFF00, 0xFF20, uint16_t(0x10000 - 0xFF00 - 8), {}}})}}},
      {"glyph arrays", {{3, 1, format4_segments({{'0', '4', 10, {7, 0, 7, 3, 200}}, {'a', 'b', 0, {}}})}}},
      {"surrogates", {{3, 1, format4_segments({{0xD7F0, 0xE010, uint16_t(1 - 0xD7F0), {}}})}}},
      {"format 12 past the plane",
       {{3, 10, format12({{0xFFFE, 40}, {0x10000, 41}})}, {3, 1, format4({{0xFFFE, 42}, {'q', 40}})}}},
      {"format 13", {{3, 10, format13({{0x4E00, 0x4FFF, 9}, {0x30, 0x39, 9}, {0x3A, 0x3A, 300}})}}},
      {"beyond the font", {{3, 1, format4_segments({{'A', 'Z', 200, {}}, {'a', 'z', uint16_t(1 - 'a'), {}}})},
                           {3, 0, format4({{0xF041, 250}, {0xF042, 2}})}}},
  };
  // Every glyph asked again and again, so that the answers from the runs
  // and those from the table of every glyph (built after the first
  // questions) are both compared.
  const auto compare = [](const std::string& what, const FontProgram& p) {
    const std::vector<std::optional<char32_t>> want = lowest_chars(p);
    const GlyphCharMap& map = p.lookup_tables().glyph_char_map(p);
    size_t differ = 0;
    uint32_t asked = 0;
    for (int pass = 0; pass < 3 || !map.whole_table_built(); ++pass) {
      for (uint32_t g = 0; g < want.size(); ++g, ++asked) {
        EXPECT_EQ(map.whole_table_built(), asked > GlyphCharMap::kRunQuestions) << what;
        if (p.char_for_glyph(g) != want[g] && differ++ < 3) ADD_FAILURE() << what << ": glyph " << g << " pass " << pass;
      }
    }
    EXPECT_EQ(differ, 0u) << what;
  };
  for (const Case& c : cases) {
    auto p = load(font_of(260, c.cmap).bytes());
    ASSERT_TRUE(p) << c.name;
    compare(c.name, *p);
  }
  for (const char* path : {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
    if (!std::filesystem::exists(path)) continue;
    auto p = FontProgram::from_file(path, 0);
    ASSERT_TRUE(p.ok()) << path;
    compare(path, **p);
  }
}

TEST(GlyphLookup, NamesKeepTheirLowestGlyph) {
  TestFont font = font_of(12, {{3, 1, format4({{'z', 11}})}});
  std::vector<std::string> names(12, "");
  names[1] = "space";
  names[5] = "A";
  names[9] = "A";
  names[10] = "uni0042";
  names[11] = "z";
  font.set(sfnt_tag("post"), post_format2(names));
  auto p = load(font.bytes());
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->lookup_tables().glyph_name_map_built());
  EXPECT_FALSE(p->lookup_tables().unicode_glyph_map_built());
  EXPECT_EQ(p->glyph_for_char('z'), Glyph(11));
  EXPECT_FALSE(p->lookup_tables().unicode_glyph_map_built());  // the cmap answered
  EXPECT_EQ(p->glyph_name(5), std::optional<std::string_view>("A"));
  EXPECT_EQ(p->glyph_name(0), std::optional<std::string_view>(".notdef"));
  EXPECT_EQ(p->glyph_name(12), std::nullopt);
  EXPECT_EQ(p->glyph_for_name("A"), Glyph(5));
  EXPECT_TRUE(p->lookup_tables().glyph_name_map_built());
  // Characters the cmap lacks are found through the glyph names.
  EXPECT_EQ(p->glyph_for_char('A'), Glyph(5));
  EXPECT_EQ(p->glyph_for_char('B'), Glyph(10));
  EXPECT_EQ(p->glyph_for_char(' '), Glyph(1));
  EXPECT_EQ(p->glyph_for_char(0), std::nullopt);  // glyph 0 is never entered
  EXPECT_FALSE(p->lookup_tables().cid_glyph_table_built());
  EXPECT_FALSE(p->lookup_tables().width_override_map_built());
}

// The post names and the name and Unicode tables of a font of many named
// glyphs are small arrays: 3,000 names kept 234 KB as maps, 144 KB as views
// and sorted pairs, 68 KB so. Building them takes little beside that:
// growing arrays and a stable sort's buffer took 113 KB for the post names
// and 144 KB for the name table.
TEST(GlyphLookup, NameTablesOfALargeFontStaySmall) {
  constexpr uint16_t kGlyphs = 3000;
  TestFont font = font_of(kGlyphs, {{3, 1, format4({{'z', 11}})}});
  std::vector<std::string> names(kGlyphs, "");
  for (uint16_t g = 1; g < kGlyphs; ++g) {
    char name[16];
    std::snprintf(name, sizeof name, "uni%04X", 0x4E00 + g);
    names[g] = name;
  }
  names[kGlyphs - 1] = names[7];  // a repeat keeps glyph 7
  font.set(sfnt_tag("post"), post_format2(names));
  auto p = load(font.bytes());
  ASSERT_TRUE(p);
  const int64_t unread = kx::testing::heap_live_bytes();
  kx::testing::reset_heap_peak();
  EXPECT_EQ(p->glyph_name(7), std::optional<std::string_view>(names[7]));  // the post names are read
  EXPECT_LT(kx::testing::heap_peak_bytes() - unread, int64_t{9} * kGlyphs);
  const int64_t before = kx::testing::heap_live_bytes();
  kx::testing::reset_heap_peak();
  EXPECT_EQ(p->glyph_for_name(names[7]), Glyph(7));
  EXPECT_LT(kx::testing::heap_peak_bytes() - before, int64_t{8} * kGlyphs);
  EXPECT_EQ(p->glyph_for_name(names[2998]), Glyph(2998));
  EXPECT_EQ(p->glyph_for_name("uni0041"), std::nullopt);
  EXPECT_EQ(p->glyph_for_char(0x4E00 + 1234), Glyph(1234));
  EXPECT_EQ(p->glyph_for_char(0x4E00 + kGlyphs - 1), std::nullopt);  // its only name is glyph 7's
  EXPECT_TRUE(p->lookup_tables().glyph_name_map_built());
  EXPECT_TRUE(p->lookup_tables().unicode_glyph_map_built());
  EXPECT_LT(kx::testing::heap_live_bytes() - before, int64_t{20} * kGlyphs);
  EXPECT_LT(kx::testing::heap_live_bytes() - unread, int64_t{24} * kGlyphs);
}

TEST(GlyphLookup, CidKeyedCffKeepsTheLowestGlyphOfACid) {
  using testing::T2;
  testing::CffFontRecipe recipe;
  recipe.cid = true;
  recipe.fds = {testing::CffFontRecipe::Fd{}};
  recipe.charstrings = {T2().op(14), T2().op(14), T2().op(14)};
  recipe.charset = {0, 0, 7, 0, 7};  // glyphs 1 and 2 both CID 7
  recipe.fd_select = {0, 0, 0, 0};
  auto p = load(recipe.build(), FontFormat::Cff);
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->cid_keyed());
  EXPECT_EQ(p->glyph_for_cid(7), Glyph(1));
  EXPECT_EQ(p->glyph_for_cid(0), Glyph(0));
  EXPECT_EQ(p->glyph_for_cid(3), std::nullopt);
  EXPECT_EQ(p->glyph_for_cid(8), std::nullopt);
  EXPECT_EQ(p->glyph_for_cid(0xFFFFFFFF), std::nullopt);
  EXPECT_EQ(p->cid_for_glyph(2), std::optional<uint32_t>(7));
  EXPECT_EQ(p->cid_for_glyph(3), std::nullopt);
  EXPECT_EQ(p->glyph_name(1), std::nullopt);
  EXPECT_EQ(p->glyph_advance(3), 0.0f);
}

TEST(GlyphLookup, BareCffCodesAndNames) {
  using testing::T2;
  testing::CffFontRecipe recipe;  // standard encoding, charset of SIDs 34 (A) and 35 (B)
  recipe.charstrings = {T2().op(14), T2().n(500).op(14), T2().op(14)};
  recipe.charset = {0, 0, 34, 0, 35};
  recipe.encoding = {0, 2, 0x41, 0x42};  // format 0: codes 0x41 and 0x42 for glyphs 1 and 2
  auto p = load(recipe.build(), FontFormat::Cff);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->glyph_for_code(0x42), Glyph(2));
  EXPECT_EQ(p->glyph_for_code(0x43), std::nullopt);
  EXPECT_EQ(p->builtin_code_name(0x41), std::optional<std::string_view>("A"));
  EXPECT_EQ(p->glyph_for_name("B"), Glyph(2));
  EXPECT_EQ(p->glyph_for_char('B'), Glyph(2));
  EXPECT_EQ(p->glyph_for_cid(2), Glyph(2));
  EXPECT_EQ(p->glyph_for_cid(3), std::nullopt);
  EXPECT_EQ(p->ascender(), std::nullopt);
  EXPECT_FALSE(p->has_unicode_cmap());
}

testing::Type1Font type1_font() {
  using testing::Cs;
  testing::Type1Font t;
  t.encoding = "256 array 0 1 255 {1 index exch /.notdef put} for dup 65 /A put dup 66 /Missing put dup 67 /.notdef put readonly";
  t.glyphs = {{".notdef", Cs().hsbw(0, 250).endchar()},
              {"A", Cs().hsbw(0, 600).rmoveto(0, 0).rlineto(500, 0).rlineto(0, 700).closepath().endchar()},
              {"B", Cs().hsbw(0, 650).endchar()}};
  return t;
}

TEST(GlyphLookup, Type1Encoding) {
  auto p = load(type1_font().font_file(), FontFormat::Type1);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->glyph_for_code('A'), p->glyph_for_name("A"));
  EXPECT_TRUE(p->glyph_for_code('A'));
  EXPECT_EQ(p->glyph_for_code('B'), std::nullopt);  // its slot names a glyph the font lacks
  EXPECT_EQ(p->glyph_for_code('C'), Glyph(0));      // the slot names .notdef, which the font has
  EXPECT_EQ(p->builtin_code_name('B'), std::optional<std::string_view>("Missing"));
  EXPECT_EQ(p->glyph_for_char('B'), p->glyph_for_name("B"));
  EXPECT_EQ(p->glyph_advance(*p->glyph_for_name("B")), 650.0f);
  EXPECT_EQ(p->glyph_advance(p->glyph_count()), 0.0f);
  EXPECT_EQ(p->glyph_name(p->glyph_count()), std::nullopt);
}

TEST(GlyphLookup, SubstituteWidthsByName) {
  struct Case {
    const char* what;
    std::string matrix;
    GlyphWidthList widths;
    float a_advance;       // of A, in font units
    float notdef_advance;  // of glyph 0
  };
  const Case cases[] = {
      {"thousandths at a 1000-unit em", "[0.001 0 0 0.001 0 0]", {{"A", 500}}, 500, 250},
      {"scaled by the matrix", "[0.002 0 0 0.002 0 0]", {{"A", 500}}, 250, 250},
      {"a negative a counts by its size", "[-0.002 0 0 0.002 0 0]", {{"A", 500}}, 250, 250},
      {"a of 0 ignores the list", "[0 0.001 0.001 0 0 0]", {{"A", 500}}, 600, 250},
      {"the first width of a glyph wins", "[0.001 0 0 0.001 0 0]", {{"A", 500}, {"A", 700}}, 500, 250},
      {"unknown names and glyph 0 are skipped", "[0.001 0 0 0.001 0 0]", {{"Nope", 300}, {".notdef", 900}}, 600, 250},
      {"a given scalar places a name the program lacks", "[0.001 0 0 0.001 0 0]", {{"Nope", 300, U'A'}}, 300, 250},
      {"a given scalar of 0 is not looked up again", "[0.001 0 0 0.001 0 0]", {{"uni0041", 300, 0}}, 600, 250},
      {"an unknown scalar is looked up", "[0.001 0 0 0.001 0 0]", {{"uni0041", 300}}, 300, 250},
  };
  for (const Case& c : cases) {
    testing::Type1Font t = type1_font();
    t.font_matrix = c.matrix;
    auto bytes = t.font_file();
    auto parsed = FontProgram::parse(FontData(SharedBytes::copy_of(Bytes(bytes))), FontFormat::Type1, 0);
    ASSERT_TRUE(parsed.ok()) << c.what;
    std::unique_ptr<FontProgram> program = std::move(*parsed);
    program->set_widths_by_name(std::make_shared<const GlyphWidthList>(c.widths));
    ASSERT_EQ(program->font_matrix().a, c.matrix.starts_with("[0 ") ? 0.0f : program->font_matrix().a) << c.what;
    EXPECT_FLOAT_EQ(program->glyph_advance(*program->glyph_for_name("A")), c.a_advance) << c.what;
    EXPECT_FLOAT_EQ(program->glyph_advance(0), c.notdef_advance) << c.what;
    EXPECT_TRUE(program->lookup_tables().width_override_map_built()) << c.what;
  }
}

TEST(GlyphLookup, AscenderAndDescenderRules) {
  struct Case {
    const char* what;
    size_t os2_length;  // 0: no OS/2 table
    uint16_t version;
    uint16_t fs_selection;
    int16_t hhea_ascender, hhea_descender;
    int16_t typo_ascender, typo_descender;
    uint16_t win_ascent, win_descent;
    float ascender, descender;
  };
  const Case cases[] = {
      {"typographic metrics asked for", 96, 4, 0x80, 900, -300, 800, -200, 1000, 400, 800, -200},
      {"the flag needs version 4", 96, 3, 0x80, 900, -300, 800, -200, 1000, 400, 900, -300},
      {"hhea first", 96, 4, 0, 900, -300, 800, -200, 1000, 400, 900, -300},
      {"typographic when hhea is 0", 96, 4, 0, 0, 0, 800, -200, 1000, 400, 800, -200},
      {"Windows values when both are 0", 96, 4, 0, 0, 0, 0, 0, 1000, 400, 1000, -400},
      {"a table too short for the Windows values", 75, 4, 0, 0, 0, 0, 0, 1000, 400, 0, 0},
      {"a table too short for the Windows descent", 77, 4, 0, 0, 0, 0, 0, 1000, 400, 1000, 0},
      {"flag set, table too short for typographic values", 68, 4, 0x80, 900, -300, 800, -200, 1000, 400, 0, 0},
      {"no OS/2: hhea even when 0", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"no OS/2: hhea", 0, 0, 0, 700, -250, 0, 0, 0, 0, 700, -250},
  };
  for (const Case& c : cases) {
    TestFont font = font_of(3, {{3, 1, format4({{'A', 1}})}});
    std::vector<uint8_t>* hhea = font.find(sfnt_tag("hhea"));
    put_u16(*hhea, 4, uint16_t(c.hhea_ascender));
    put_u16(*hhea, 6, uint16_t(c.hhea_descender));
    if (c.os2_length) {
      std::vector<uint8_t> os2(96, 0);
      put_u16(os2, 0, c.version);
      put_u16(os2, 62, c.fs_selection);
      put_u16(os2, 68, uint16_t(c.typo_ascender));
      put_u16(os2, 70, uint16_t(c.typo_descender));
      put_u16(os2, 74, c.win_ascent);
      put_u16(os2, 76, c.win_descent);
      os2.resize(c.os2_length);
      font.set(sfnt_tag("OS/2"), os2);
    }
    auto p = load(font.bytes());
    ASSERT_TRUE(p) << c.what;
    EXPECT_EQ(p->ascender(), std::optional<float>(c.ascender)) << c.what;
    EXPECT_EQ(p->descender(), std::optional<float>(c.descender)) << c.what;
  }
}

TEST(GlyphLookup, CharBoundsInEmUnits) {
  auto p = load(font_of(3, {{3, 1, format4({{'A', 1}, {' ', 2}})}}).bytes());
  ASSERT_TRUE(p);
  auto box = p->char_bounds('A');
  ASSERT_TRUE(box);
  EXPECT_FLOAT_EQ(box->x0, 0.0f);
  EXPECT_FLOAT_EQ(box->x1, 0.1f);
  EXPECT_FLOAT_EQ(box->y1, 0.1f);
  EXPECT_EQ(p->char_bounds('B'), std::nullopt);
}

}  // namespace
}  // namespace kx
