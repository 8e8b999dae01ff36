/*
 * Builds small cmap subtables byte by byte, wraps them in a table and checks what read_cmap() and
 * its subtables make of them. glyph() is first tested against fixed answers. It then serves as the
 * yardstick for the two bulk readers, glyphs_in() and runs_and_ranges(), also on tables whose
 * segments are out of order. Further tests cover which subtables are chosen as Unicode or symbol
 * and where reading stops at a damaged record. The last one compares lookups with FreeType on
 * installed fonts and passes over fonts that are absent.
 */
#include "kx/font/sfnt_cmap.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>

#include "kx/font/sfnt_directory.h"
#include "kx/testing/corpus.h"
#include "test_font_builder.h"

namespace kx {
namespace {

using testing::cmap_format4_subtable;
using testing::cmap_table;
using testing::push_u16;
using testing::push_u32;
using testing::put_u16;

// The length 262 is a 6-byte header and one glyph byte for each of 256 codes. Only 'A' is mapped.
std::vector<uint8_t> format0() {
  std::vector<uint8_t> t;
  push_u16(t, 0);
  push_u16(t, 262);
  push_u16(t, 0);
  for (int i = 0; i < 256; ++i) t.push_back(i == 'A' ? 7 : 0);
  return t;
}

// Lead byte 0x81 starts two-byte codes 0x8140 and 0x8141; other bytes are
// one-byte codes served by subheader 0 ('A' -> 5).
std::vector<uint8_t> format2() {
  // The layout is a 6-byte header, 256 two-byte keys up to 518, two 8-byte subheaders up to 534,
  // 256 glyphs for subheader 0 up to 1046, and two glyphs for subheader 1.
  std::vector<uint8_t> t(1046 + 4, 0);
  put_u16(t, 0, 2);
  put_u16(t, 2, uint16_t(t.size()));
  // A key holds the subheader's index times 8, so 8 selects the one at 526. The keys left at 0
  // mark one-byte codes.
  put_u16(t, 6 + 2 * 0x81, 8);
  put_u16(t, 518 + 2, 256);       // subheader 0: first 0, count 256
  put_u16(t, 518 + 6, 534 - 524);  // its glyph array at 534
  put_u16(t, 526, 0x40);          // subheader 1: first 0x40, count 2, delta 3
  put_u16(t, 526 + 2, 2);
  put_u16(t, 526 + 4, 3);
  // The offset counts from its own field, which is at 526 + 6 = 532, to the glyphs at 1046.
  put_u16(t, 526 + 6, 1046 - 532);
  put_u16(t, 534 + 2 * 'A', 5);
  // The delta is added to a stored glyph, so 0x8140 gives 7 + 3 = 10.
  put_u16(t, 1046, 7);
  // A stored 0 means no glyph and takes no delta, so 0x8141 gives 0 and not 3.
  put_u16(t, 1048, 0);
  return t;
}

// Codes 0x20 to 0x22 map to glyphs 4 to 6. The length 16 is a 10-byte header and three 2-byte
// glyphs.
std::vector<uint8_t> format6() {
  std::vector<uint8_t> t;
  push_u16(t, 6);
  push_u16(t, 16);
  push_u16(t, 0);
  push_u16(t, 0x20);
  push_u16(t, 3);
  for (uint16_t g : {4, 5, 6}) push_u16(t, g);
  return t;
}

// Codes 0x10000 and 0x10001 map to glyphs 8 and 9, after a 20-byte header.
std::vector<uint8_t> format10() {
  std::vector<uint8_t> t;
  push_u16(t, 10);
  push_u16(t, 0);
  push_u32(t, 24);
  push_u32(t, 0);
  push_u32(t, 0x10000);
  push_u32(t, 2);
  push_u16(t, 8);
  push_u16(t, 9);
  return t;
}

// Each group is first code, last code and glyph. In format 12 the glyph rises with the code, in
// format 13 the whole group shares it. Groups are written in the order given, which lets tests
// pass unsorted or overlapping ones.
std::vector<uint8_t> format12or13(uint16_t format, const std::vector<std::array<uint32_t, 3>>& groups) {
  std::vector<uint8_t> t;
  push_u16(t, format);
  push_u16(t, 0);
  push_u32(t, uint32_t(16 + 12 * groups.size()));
  push_u32(t, 0);
  push_u32(t, uint32_t(groups.size()));
  for (const auto& g : groups) {
    for (uint32_t v : g) push_u32(t, v);
  }
  return t;
}

// Only the 10-byte header, with a count of zero selector records.
std::vector<uint8_t> format14() {
  std::vector<uint8_t> t;
  push_u16(t, 14);
  push_u32(t, 10);
  push_u32(t, 0);
  return t;
}

// Several cases guard against cutting a code to the width of its format: 0x141 and 0x10041 would
// both turn into 'A'. In format 12, 0x43 gives 10 + (0x43 - 0x41) = 12, while 0x1F601 would be
// glyph 65536, which does not fit 16 bits and so gives 0.
TEST(SfntCmap, FormatLookups) {
  struct Case {
    const char* name;
    std::vector<uint8_t> subtable;
    uint32_t code;
    uint16_t glyph;
  };
  const Case cases[] = {
      {"format 0", format0(), 'A', 7},
      {"format 0 beyond a byte", format0(), 0x141, 0},
      {"format 2 one-byte code", format2(), 'A', 5},
      {"format 2 two-byte code with delta", format2(), 0x8140, 10},
      {"format 2 second code maps to 0", format2(), 0x8141, 0},
      {"format 2 outside the subheader's range", format2(), 0x8142, 0},
      {"format 2 lead byte alone", format2(), 0x81, 0},
      {"format 2 one-byte lead of a two-byte code", format2(), 0x4141, 0},
      {"format 4 mapped", cmap_format4_subtable({{'A', 3}, {'b', 9}}), 'b', 9},
      {"format 4 between segments", cmap_format4_subtable({{'A', 3}, {'b', 9}}), 'B', 0},
      {"format 4 beyond 16 bits", cmap_format4_subtable({{'A', 3}}), 0x10041, 0},
      {"format 6 inside", format6(), 0x22, 6},
      {"format 6 below", format6(), 0x1F, 0},
      {"format 10", format10(), 0x10001, 9},
      {"format 12 inside a group", format12or13(12, {{0x41, 0x43, 10}, {0x100, 0x100, 20}}), 0x43, 12},
      {"format 12 between groups", format12or13(12, {{0x41, 0x43, 10}, {0x100, 0x100, 20}}), 0x44, 0},
      {"format 12 glyph beyond 65535", format12or13(12, {{0x1F600, 0x1F601, 65535}}), 0x1F601, 0},
      {"format 13 whole group one glyph", format12or13(13, {{0x4E00, 0x9FFF, 3}}), 0x9000, 3},
      {"format 14 never answers", format14(), 'A', 0},
  };
  for (const Case& c : cases) {
    auto table = cmap_table({{3, 1, c.subtable}});
    auto subs = read_cmap(table);
    // The subtable is indexed below, so a table that was not read must end the test here.
    ASSERT_EQ(subs.size(), 1u) << c.name;
    EXPECT_EQ(subs[0].glyph(c.code), c.glyph) << c.name;
  }
}

// A range read in one pass gives, code by code, what glyph() gives: every
// format, damaged tables whose segment or group ends fall (there glyph()
// answers as its search goes, and the range falls back to it), and the
// Unicode subtables of installed fonts.
TEST(SfntCmap, GlyphsInARangeAreEachCodesGlyph) {
  std::vector<uint8_t> falling4 = cmap_format4_subtable({{'A', 3}, {'b', 9}, {'c', 11}});
  // Offset 14 is the first end code, right after seven 16-bit header fields.
  put_u16(falling4, 14, 'z');  // the first segment now ends after the second
  struct Case {
    const char* name;
    std::vector<uint8_t> subtable;
  };
  std::vector<Case> cases = {
      {"format 0", format0()},
      {"format 2", format2()},
      {"format 4", cmap_format4_subtable({{'A', 3}, {'B', 4}, {'b', 9}, {0xFFF0, 2}})},
      {"format 4 with falling ends", falling4},
      {"format 6", format6()},
      {"format 10", format10()},
      {"format 12", format12or13(12, {{0x41, 0x43, 10}, {0x100, 0x100, 20}, {0xFFFE, 0x10002, 30}})},
      {"format 12 with falling ends", format12or13(12, {{0x100, 0x180, 20}, {0x41, 0x43, 10}, {0x150, 0x200, 5}})},
      {"format 12 with repeated ends", format12or13(12, {{0x41, 0x43, 10}, {0x42, 0x43, 50}, {0x44, 0x44, 7}})},
      {"format 13", format12or13(13, {{0x4E00, 0x9FFF, 3}})},
  };
  // Both ends of the range are included. Comparing the vectors also fixes the order and rules out
  // duplicates: glyphs_in() must list codes in rising order, once each, without those that map to
  // 0. The number of mapped codes is returned.
  const auto compare = [](const std::string& what, const CmapSubtable& s, uint32_t first, uint32_t last) {
    std::vector<std::pair<uint32_t, uint16_t>> walked, asked;
    s.glyphs_in(first, last, walked);
    // last must stay below the largest uint32_t, or the loop would never end.
    for (uint32_t c = first; c <= last; ++c) {
      if (const uint16_t g = s.glyph(c)) asked.emplace_back(c, g);
    }
    EXPECT_EQ(walked, asked) << what;
    return asked.size();
  };
  for (const Case& c : cases) {
    const auto table = cmap_table({{3, 1, c.subtable}});
    auto subs = read_cmap(table);
    ASSERT_EQ(subs.size(), 1u) << c.name;
    // Two empty lists would compare equal, so at least one code has to be mapped.
    EXPECT_GT(compare(c.name, subs[0], 0, 0x1FFFF), 0u) << c.name;
    // The range begins and ends inside groups, such as 0x41 to 0x43 and 0x100 to 0x180, so they
    // must be clipped. The count is not checked because some tables, such as format 13, map
    // nothing here.
    compare(std::string(c.name) + ", part of the codes", subs[0], 0x42, 0x150);
  }
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"}) {
    if (!std::filesystem::exists(path)) continue;
    std::string file = testing::read_file(path);
    auto dir = read_sfnt_directory(as_bytes(file), 0);
    ASSERT_TRUE(dir) << path;
    for (const CmapSubtable& s : read_cmap(dir->table(sfnt_tag("cmap")))) {
      compare(std::string(path) + " format " + std::to_string(s.format()), s, 0, 0x2FFFF);
    }
  }
}

// Every code glyph() maps lies in a run that gives it that glyph or in one
// of the other ranges, and a run's codes past a wrap of the delta restart
// at glyph 0.
TEST(SfntCmap, RunsAndRangesCoverEveryMappedCode) {
  // The segment's delta is 0xFFF0 - 0xFF00 = 0xF0, added modulo 65536. With the longer segment,
  // 0xFF0F gives glyph 0xFFFF, 0xFF10 gives 0 and 0xFF11 gives 1.
  std::vector<uint8_t> wrapping = cmap_format4_subtable({{0xFF00, 0xFFF0}});
  put_u16(wrapping, 14, 0xFF20);  // the segment now runs to 0xFF20, past glyph 65535
  std::vector<uint8_t> falling4 = cmap_format4_subtable({{'A', 3}, {'b', 9}, {'c', 11}});
  put_u16(falling4, 14, 'z');
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"format 0", format0()},
      {"format 2", format2()},
      {"format 4", cmap_format4_subtable({{'A', 3}, {'B', 4}, {'b', 9}, {0xFFF0, 2}})},
      {"format 4 wrapping", wrapping},
      {"format 4 with falling ends", falling4},
      {"format 6", format6()},
      {"format 12", format12or13(12, {{0x41, 0x43, 10}, {0x100, 0x100, 20}, {0xFFFE, 0x10002, 30}})},
      {"format 12 past glyph 65535", format12or13(12, {{0x41, 0x50, 65530}, {0x60, 0x61, 70000}})},
      {"format 13", format12or13(13, {{0x4E00, 0x4EFF, 3}})},
  };
  for (const auto& [name, subtable] : cases) {
    const auto table = cmap_table({{3, 1, subtable}});
    const std::vector<CmapSubtable> subs = read_cmap(table);
    ASSERT_EQ(subs.size(), 1u) << name;
    std::vector<CmapRun> runs;
    std::vector<std::pair<uint32_t, uint32_t>> other;
    subs[0].runs_and_ranges(runs, other);
    for (const CmapRun& r : runs) {
      // A run must end by glyph 65535, so its glyphs can be computed without wrapping. The group
      // from 0x41 at glyph 65530 can therefore reach no further than 0x46.
      EXPECT_LE(r.glyph_first + (r.code_last - r.code_first), 0xFFFFu) << name;
    }
    size_t mapped = 0;
    for (uint32_t c = 0; c <= 0x1FFFF; ++c) {
      const uint16_t g = subs[0].glyph(c);
      // The check goes one way: a run or range may also hold codes without a glyph, as the run
      // starting at glyph 0 does.
      if (g == 0) continue;
      ++mapped;
      // A run has to give the exact glyph, whereas the other ranges only have to contain the code.
      const bool in_run = std::any_of(runs.begin(), runs.end(), [&](const CmapRun& r) {
        return c >= r.code_first && c <= r.code_last && r.glyph_first + (c - r.code_first) == g;
      });
      const bool in_other =
          std::any_of(other.begin(), other.end(), [&](const auto& r) { return c >= r.first && c <= r.second; });
      EXPECT_TRUE(in_run || in_other) << name << " code " << c;
    }
    EXPECT_GT(mapped, 0u) << name;
  }
  std::vector<CmapRun> runs;
  std::vector<std::pair<uint32_t, uint32_t>> other;
  read_cmap(cmap_table({{3, 1, wrapping}}))[0].runs_and_ranges(runs, other);
  ASSERT_EQ(runs.size(), 3u);  // two parts of the segment, then the end segment
  // The first part, 0xFF00 to 0xFF0F, uses up glyphs 0xFFF0 to 0xFFFF, so the second starts at
  // 0xFF10.
  EXPECT_EQ(runs[1].code_first, 0xFF10u);
  EXPECT_EQ(runs[1].glyph_first, 0u);
}

// The records are deliberately out of order of preference. The Unicode list must come back as
// 3/10, 3/1, 0/3, whatever their order in the table, because lookups take the first subtable that
// answers.
TEST(SfntCmap, ViewsAndWalk) {
  auto f4 = cmap_format4_subtable({{'A', 1}});
  auto table = cmap_table({{3, 1, f4},
                           {0, 3, f4},
                           {3, 10, format12or13(12, {{0x41, 0x41, 2}})},
                           {3, 0, f4},
                           {3, 0, format6()},
                           {3, 10, f4},
                           {1, 0, format0()}});
  auto subs = read_cmap(table);
  ASSERT_EQ(subs.size(), 7u);
  auto unicode = cmap_unicode_subtables(subs);
  ASSERT_EQ(unicode.size(), 3u) << "3/10 in format 4 is not Unicode";
  EXPECT_EQ(unicode[0].format(), 12);
  EXPECT_EQ(unicode[1].platform_id(), 3);
  EXPECT_EQ(unicode[1].encoding_id(), 1);
  EXPECT_EQ(unicode[2].platform_id(), 0);
  auto symbol = cmap_symbol_subtable(subs);
  ASSERT_TRUE(symbol);
  // Of the two 3/0 records, the format 4 one, which stands first in the table, is chosen over
  // format 6.
  EXPECT_EQ(symbol->format(), 4);

  // A format 14 subtable never joins the views.
  auto with14 = read_cmap(cmap_table({{0, 5, format14()}, {3, 0, format14()}}));
  ASSERT_EQ(with14.size(), 2u);
  EXPECT_TRUE(cmap_unicode_subtables(with14).empty());
  EXPECT_FALSE(cmap_symbol_subtable(with14));
  // The record still counts as Unicode by its ids, so the list above has to leave it out because
  // of its format.
  EXPECT_TRUE(with14[0].is_unicode());

  // The third record points outside the table: the walk ends after two.
  auto damaged = cmap_table({{3, 1, f4}, {0, 3, f4}, {3, 0, f4}});
  // Past the 4-byte header and two 8-byte records, this is the high byte of the third record's
  // offset, which becomes at least 0x7F000000.
  damaged[4 + 16 + 4] = 0x7F;
  EXPECT_EQ(read_cmap(damaged).size(), 2u);

  // A format 4 whose segment arrays run past the table ends the walk too.
  auto cut = cmap_table({{3, 1, f4}});
  cut.erase(cut.end() - 4, cut.end());
  EXPECT_TRUE(read_cmap(cut).empty());
  // Unknown formats end it.
  std::vector<uint8_t> format99 = {0, 99, 0, 0};
  // The sound 0/3 record after the unknown format is not read either, which leaves one subtable.
  EXPECT_EQ(read_cmap(cmap_table({{3, 1, f4}, {3, 1, format99}, {0, 3, f4}})).size(), 1u);
  EXPECT_TRUE(read_cmap({}).empty());
}

// Our lookups through the Unicode subtables agree with FreeType's Unicode
// charmap on every code point of the BMP and the first supplementary planes.
TEST(SfntCmap, AgreesWithFreeTypeOnInstalledFonts) {
  struct Case {
    const char* path;
    uint32_t face;
  };
  const Case cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
      {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 0},
      {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 1},
      {"/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf", 0},
  };
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  for (const Case& c : cases) {
    if (!std::filesystem::exists(c.path)) continue;
    std::string file = testing::read_file(c.path);
    auto dir = read_sfnt_directory(as_bytes(file), c.face);
    ASSERT_TRUE(dir) << c.path;
    auto unicode = cmap_unicode_subtables(read_cmap(dir->table(sfnt_tag("cmap"))));
    ASSERT_FALSE(unicode.empty()) << c.path;
    FT_Face face;
    // FreeType reads from this buffer without copying it, so file must outlive the face, which is
    // released at the end of each round.
    ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(file.data()), FT_Long(file.size()),
                                 FT_Long(c.face), &face),
              0);
    ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
    size_t mapped = 0, differ = 0;
    // Covers planes 0 to 2.
    for (uint32_t code = 0; code < 0x30000; ++code) {
      uint16_t ours = 0;
      for (const CmapSubtable& s : unicode) {
        // The first subtable with a nonzero glyph wins, so a later one only fills gaps.
        if ((ours = s.glyph(code)) != 0) break;
      }
      FT_UInt theirs = FT_Get_Char_Index(face, code);
      // Every difference is counted but only the first four are printed. std::hex stays in force,
      // so the glyph numbers are in hex too.
      if (ours != theirs && ++differ < 5) ADD_FAILURE() << c.path << " U+" << std::hex << code << " ours " << ours << " FreeType " << theirs;
      mapped += ours != 0;
    }
    EXPECT_EQ(differ, 0u) << c.path;
    // Without this, two sides that both answer 0 throughout would count as agreement.
    EXPECT_GT(mapped, 200u) << c.path;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
}

}  // namespace
}  // namespace kx
