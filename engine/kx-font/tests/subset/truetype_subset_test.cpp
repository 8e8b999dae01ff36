/*
 * Subsets small synthetic fonts and reads the result back to check which glyphs, metrics, cmap
 * subtables and names survive. Most tests fill a RawFont, turn it into tables with raw_font, add
 * or damage tables, and pass the written bytes through the subset helper, which returns the output
 * with its parsed directory. Glyph ids do not change in a subset, so a glyph counts as dropped
 * when its loca length is 0, and the synthetic glyphs are therefore non-empty. The last test
 * subsets fonts installed on the machine and compares outlines through FreeType, since the
 * synthetic glyph bodies are filler that cannot be drawn.
 */
#include "kx/font/truetype_subset.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "../sfnt/test_font_builder.h"
#include "kx/font/sfnt_cmap.h"
#include "kx/font/sfnt_directory.h"

namespace kx {
namespace {

using testing::get_u16;
using testing::push_u16;
using testing::put_u16;
using testing::put_u32;
using testing::TestFont;

// A composite glyph drawing `parts` (byte arguments, no transform).
std::vector<uint8_t> composite(const std::vector<uint16_t>& parts) {
  // The ten header bytes hold a contour count of -1, which marks a composite, and a bounding box
  // left at zero.
  std::vector<uint8_t> g(10, 0);
  put_u16(g, 0, 0xFFFF);
  for (size_t i = 0; i < parts.size(); ++i) {
    // 0x20 says that another component follows, so the last one must not carry it or a reader
    // would run past the glyph. Each component takes 6 bytes: one part makes 16 bytes, two make
    // 22.
    push_u16(g, i + 1 < parts.size() ? 0x20 : 0);
    push_u16(g, parts[i]);
    g.push_back(0);
    g.push_back(0);
  }
  return g;
}

// A simple glyph of `size` bytes (one contour; the contents do not matter here).
std::vector<uint8_t> simple(size_t size, uint8_t fill = 0x11) {
  std::vector<uint8_t> g(size, fill);
  // A contour count of 1 keeps the glyph from being read as a composite, whose filler would then
  // be followed as component ids. size must be at least 2.
  g[0] = 0;
  g[1] = 1;
  return g;
}

// Input for raw_font. When long_metrics is set below the glyph count, bearings should hold one
// value for each remaining glyph; raw_font writes it as given and does not check its length.
struct RawFont {
  std::vector<std::vector<uint8_t>> glyphs;
  uint16_t long_metrics = 0;  // 0: one per glyph
  std::vector<std::pair<uint16_t, uint16_t>> metrics;  // advance, lsb per long metric
  std::vector<int16_t> bearings;                       // after the long metrics
};

// A font whose glyf holds the given blobs, with long loca offsets.
TestFont raw_font(const RawFont& raw) {
  TestFont f;
  std::vector<uint8_t> glyf, loca;
  for (const auto& g : raw.glyphs) {
    // Blobs are joined without padding, which long offsets allow for any length; short ones would
    // need even lengths.
    testing::push_u32(loca, uint32_t(glyf.size()));
    glyf.insert(glyf.end(), g.begin(), g.end());
  }
  testing::push_u32(loca, uint32_t(glyf.size()));
  std::vector<uint8_t> head(54, 0);
  put_u32(head, 0, 0x00010000);
  put_u16(head, 18, 1000);
  put_u16(head, 50, 1);
  const uint16_t long_metrics = raw.long_metrics ? raw.long_metrics : uint16_t(raw.glyphs.size());
  std::vector<uint8_t> hhea(36, 0);
  // A maximum advance that none of the metrics in these tests reaches, so a value carried over can
  // be told from one worked out again.
  put_u16(hhea, 10, 900);
  put_u16(hhea, 34, long_metrics);
  std::vector<uint8_t> maxp(32, 0);
  put_u32(maxp, 0, 0x00010000);
  put_u16(maxp, 4, uint16_t(raw.glyphs.size()));
  put_u16(maxp, 6, 77);  // maxPoints: kept as it was
  std::vector<uint8_t> hmtx;
  for (uint16_t i = 0; i < long_metrics; ++i) {
    // Long metrics the test did not give get distinct values, such as advance 103 and bearing 3
    // for glyph 3.
    auto m = i < raw.metrics.size() ? raw.metrics[i] : std::pair<uint16_t, uint16_t>{uint16_t(100 + i), i};
    push_u16(hmtx, m.first);
    push_u16(hmtx, m.second);
  }
  for (int16_t b : raw.bearings) push_u16(hmtx, uint16_t(b));
  f.set(sfnt_tag("head"), head);
  f.set(sfnt_tag("hhea"), hhea);
  f.set(sfnt_tag("maxp"), maxp);
  f.set(sfnt_tag("hmtx"), hmtx);
  f.set(sfnt_tag("loca"), loca);
  f.set(sfnt_tag("glyf"), glyf);
  return f;
}

// A subset font with its directory, and readers for the fields the tests look at. It is filled by
// the subset helper.
struct Parsed {
  std::vector<uint8_t> bytes;
  SfntDirectory dir;
  uint32_t glyph_count() const { return get_u16(vec(sfnt_tag("maxp")), 4); }
  std::vector<uint8_t> vec(uint32_t tag) const {
    Bytes b = dir.table(tag);
    return {b.begin(), b.end()};
  }
  // Byte length of glyph g in the output.
  uint32_t glyph_length(uint32_t g) const {
    auto head = vec(sfnt_tag("head"));
    auto loca = vec(sfnt_tag("loca"));
    // Short entries hold half offsets, so their difference is doubled. Both formats read entry g +
    // 1, so g must be below the glyph count.
    if (get_u16(head, 50) == 0) return 2u * (get_u16(loca, 2 * (g + 1)) - get_u16(loca, 2 * g));
    auto at = [&](uint32_t i) { return (uint32_t(get_u16(loca, 4 * i)) << 16) | get_u16(loca, 4 * i + 2); };
    return at(g + 1) - at(g);
  }
};

// Runs the subsetter on a font that should succeed and be truly reduced. Fonts whose outlines are
// only copied fail the check on r->subset, so the CFF test calls the library directly.
Parsed subset(const std::vector<uint8_t>& font, SubsetOptions options) {
  auto r = subset_truetype_font(font, options);
  // EXPECT rather than ASSERT, because the fatal macros can only be used in functions returning
  // void; the early return does their work.
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().to_string());
  if (!r.ok()) return {};
  EXPECT_TRUE(r->subset);
  Parsed p{r->bytes, {}};
  // The directory is read from p.bytes and not from r->bytes, because r ends with this function.
  auto dir = read_sfnt_directory(p.bytes, 0);
  EXPECT_TRUE(dir.has_value());
  if (dir) p.dir = *dir;
  return p;
}

// Lists the ids that still have outline data. An id below the glyph count that is missing here is
// an empty slot, held so that the ids above it do not move.
std::vector<uint32_t> kept_glyphs(const Parsed& p) {
  std::vector<uint32_t> out;
  for (uint32_t g = 0; g < p.glyph_count(); ++g) {
    if (p.glyph_length(g) > 0) out.push_back(g);
  }
  return out;
}

TEST(TrueTypeSubset, KeepsRequestedGlyphsAndTheirComponentsUnderTheirIds) {
  // 0 simple; 1 composite of 2 (itself composite of 3); 4 simple; 5 composite of 4;
  // glyph 0 composite variant tested separately.
  RawFont raw;
  raw.glyphs = {simple(12), composite({2}), composite({3}), simple(16), simple(20), composite({4, 6}), simple(8)};
  const auto font = raw_font(raw).bytes();
  // count is the highest kept id plus one. Asking for 5 brings in its components 4 and 6, so the
  // output has 7 glyphs, of which 1, 2 and 3 are empty.
  struct Case {
    std::vector<uint32_t> request;
    std::vector<uint32_t> kept;
    uint32_t count;
    const char* why;
  } cases[] = {
      {{}, {0}, 1, "nothing requested keeps glyph 0 only"},
      {{1}, {0, 1, 2, 3}, 4, "a composite's composite component is followed"},
      {{5}, {0, 4, 5, 6}, 7, "every component of a composite"},
      {{4, 4, 4}, {0, 4}, 5, "duplicates count once; unkept glyphs below stay empty"},
      {{3, 7, 1000, 0xFFFFFFFF}, {0, 3}, 4, "ids beyond the glyph count are ignored"},
  };
  for (const auto& c : cases) {
    SubsetOptions o;
    o.glyphs = c.request;
    Parsed p = subset(font, o);
    EXPECT_EQ(kept_glyphs(p), c.kept) << c.why;
    EXPECT_EQ(p.glyph_count(), c.count) << c.why;
    // The number of long metrics equals the glyph count, which is why hmtx is exactly 4 bytes per
    // glyph.
    EXPECT_EQ(get_u16(p.vec(sfnt_tag("hhea")), 34), c.count) << c.why;
    EXPECT_EQ(p.vec(sfnt_tag("hmtx")).size(), 4u * c.count) << c.why;
    EXPECT_EQ(get_u16(p.vec(sfnt_tag("maxp")), 6), 77) << c.why;
    for (uint32_t g : c.kept) {
      // Kept glyphs are padded to a multiple of 4: the composite of two parts grows from 22 bytes
      // to 24, while one of 16 stays as it is.
      EXPECT_EQ(p.glyph_length(g) , (raw.glyphs[g].size() + 3) / 4 * 4) << c.why << " glyph " << g;
    }
  }
}

TEST(TrueTypeSubset, GlyphZeroAndDeepChainsOfComposites) {
  // Glyph 0 composite of 1; glyphs 2..20 a chain each drawing the next.
  RawFont raw;
  raw.glyphs.push_back(composite({1}));
  raw.glyphs.push_back(simple(8));
  // Glyphs 2 to 19 are composites and 20 ends the chain, so it is longer than the subsetter
  // follows.
  for (uint16_t g = 2; g < 20; ++g) raw.glyphs.push_back(composite({uint16_t(g + 1)}));
  raw.glyphs.push_back(simple(8));
  const auto font = raw_font(raw).bytes();

  SubsetOptions o;
  o.glyphs = {5};
  // Glyph 0 is kept in every subset, but its component 1 is not brought along here, as only glyph
  // 5 was requested.
  EXPECT_EQ(subset(font, o).glyph_length(1), 0u) << "glyph 0 is expanded only when requested";
  o.glyphs = {0};
  EXPECT_EQ(kept_glyphs(subset(font, o)), (std::vector<uint32_t>{0, 1}));

  o.glyphs = {2};
  std::vector<uint32_t> expected = {0};
  // Glyph 19 exists and is drawn by 18, so its absence comes from the depth limit and not from the
  // end of the chain.
  for (uint32_t g = 2; g <= 18; ++g) expected.push_back(g);  // depth 0..16; 18 not looked into
  EXPECT_EQ(kept_glyphs(subset(font, o)), expected);
}

TEST(TrueTypeSubset, LocaFormatFollowsTheNewGlyfLength) {
  // A short loca entry holds at most 65535, standing for byte 131070. 131068 is stored as 65534
  // and fits; 131072 would need 65536 and forces long offsets. Both totals are multiples of 4, so
  // padding does not shift them.
  for (auto [size, format] : {std::pair<size_t, uint16_t>{131068, 0}, {131072, 1}}) {
    RawFont raw;
    raw.glyphs = {simple(size - 4), simple(4)};
    // The fields in order are the requested glyphs, whether to keep post names, the symbol codes
    // and the advance overrides as (glyph, advance).
    Parsed p = subset(raw_font(raw).bytes(), SubsetOptions{{1}, false, {}, {}});
    EXPECT_EQ(p.vec(sfnt_tag("glyf")).size(), size);
    EXPECT_EQ(get_u16(p.vec(sfnt_tag("head")), 50), format) << size;
    // Two glyphs need three entries, of 4 or 2 bytes each.
    EXPECT_EQ(p.vec(sfnt_tag("loca")).size(), format ? 12u : 6u);
    EXPECT_EQ(p.glyph_length(1), 4u);
  }
}

TEST(TrueTypeSubset, MetricsFromShortHmtxAndOverrides) {
  RawFont raw;
  for (int i = 0; i < 10; ++i) raw.glyphs.push_back(simple(8));
  raw.long_metrics = 2;
  raw.metrics = {{500, 1}, {600, 2}};
  // Only glyphs 0 and 1 have an advance of their own. The others repeat the last one, 600, and
  // take their bearing from this list, so glyph 2 has bearing 3.
  raw.bearings = {3, 4, 5, 6, 7, 8, 9, 10};
  const auto font = raw_font(raw).bytes();

  Parsed p = subset(font, SubsetOptions{{9}, false, {}, {}});
  auto hmtx = p.vec(sfnt_tag("hmtx"));
  // The 24-byte input is expanded to a full pair for each of the ten glyphs, including those that
  // are now empty.
  ASSERT_EQ(hmtx.size(), 40u);
  EXPECT_EQ(get_u16(hmtx, 0), 500);
  for (uint32_t g = 1; g < 10; ++g) EXPECT_EQ(get_u16(hmtx, 4 * g), 600) << g;
  for (uint32_t g = 2; g < 10; ++g) EXPECT_EQ(get_u16(hmtx, 4 * g + 2), g + 1) << g;
  EXPECT_EQ(get_u16(p.vec(sfnt_tag("hhea")), 10), 900) << "advanceWidthMax kept without overrides";

  // The overrides are deliberately out of order. Requesting glyph 5 leaves six slots, so 3 and 2
  // are changed although their outlines are dropped, while 8 lies outside.
  Parsed o = subset(font, SubsetOptions{{5}, false, {}, {{3, 700}, {8, 900}, {2, 100}}});
  auto ohmtx = o.vec(sfnt_tag("hmtx"));
  EXPECT_EQ(get_u16(ohmtx, 12), 700);
  EXPECT_EQ(get_u16(ohmtx, 8), 100);
  EXPECT_EQ(ohmtx.size(), 24u) << "an override beyond the kept glyphs adds none";
  // With overrides the maximum is worked out again over the slots written: 700 from glyph 3 beats
  // the 600 and 500 left beside it, and glyph 8 does not count.
  EXPECT_EQ(get_u16(o.vec(sfnt_tag("hhea")), 10), 700);
}

// The (platform, encoding, format) of each subtable and the code -> glyph pairs of the first.
std::vector<std::tuple<int, int, int>> subtables(const Parsed& p) {
  // One triple per subtable, in the order read_cmap gives them. An absent cmap is checked through
  // the directory instead.
  std::vector<std::tuple<int, int, int>> out;
  for (const CmapSubtable& s : read_cmap(p.dir.table(sfnt_tag("cmap"))))
    out.emplace_back(s.platform_id(), s.encoding_id(), s.format());
  return out;
}

std::vector<uint8_t> format12(const std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>& groups) {
  std::vector<uint8_t> t;
  push_u16(t, 12);
  push_u16(t, 0);
  // A 16-byte header and 12 bytes per group, so two groups make 40. A group maps the codes s to e
  // to consecutive glyphs starting at g.
  testing::push_u32(t, uint32_t(16 + 12 * groups.size()));
  testing::push_u32(t, 0);
  testing::push_u32(t, uint32_t(groups.size()));
  for (auto [s, e, g] : groups) {
    testing::push_u32(t, s);
    testing::push_u32(t, e);
    testing::push_u32(t, g);
  }
  return t;
}

TEST(TrueTypeSubset, CmapRebuiltForKeptGlyphs) {
  RawFont raw;
  for (int i = 0; i < 8; ++i) raw.glyphs.push_back(simple(8));
  // This base has no cmap. Each block below copies it, so the maps of one case do not reach the
  // next.
  TestFont base = raw_font(raw);
  using testing::cmap_format4_subtable;
  using testing::cmap_table;
  using Sub = std::tuple<int, int, int>;

  {  // (3,1) only: codes of unkept glyphs disappear
    TestFont f = base;
    f.set(sfnt_tag("cmap"), cmap_table({{3, 1, cmap_format4_subtable({{'A', 1}, {'B', 2}, {'C', 3}})}}));
    Parsed p = subset(f.bytes(), SubsetOptions{{1, 3}, false, {}, {}});
    EXPECT_EQ(subtables(p), (std::vector<Sub>{{3, 1, 4}}));
    auto sub = read_cmap(p.dir.table(sfnt_tag("cmap")))[0];
    EXPECT_EQ(sub.glyph('A'), 1);
    EXPECT_EQ(sub.glyph('B'), 0);
    EXPECT_EQ(sub.glyph('C'), 3);
  }
  {  // a code above the BMP adds a format 12 beside the format 4
    TestFont f = base;
    f.set(sfnt_tag("cmap"), cmap_table({{3, 10, format12({{'A', 'A', 1}, {0x1F600, 0x1F600, 2}})}}));
    Parsed p = subset(f.bytes(), SubsetOptions{{1, 2}, false, {}, {}});
    EXPECT_EQ(subtables(p), (std::vector<Sub>{{3, 1, 4}, {3, 10, 12}}));
    auto subs = read_cmap(p.dir.table(sfnt_tag("cmap")));
    // Format 4 holds 16-bit codes only, so the first subtable cannot answer for this one and the
    // second is needed.
    EXPECT_EQ(subs[0].glyph(0x1F600), 0);
    EXPECT_EQ(subs[0].glyph('A'), 1);
    EXPECT_EQ(subs[1].glyph(0x1F600), 2);
  }
  {  // a Windows symbol font keeps its F0xx codes; a Mac subtable becomes format 6
    TestFont f = base;
    f.set(sfnt_tag("cmap"), cmap_table({{1, 0, cmap_format4_subtable({{0x41, 4}, {0x300, 4}})},
                                        {3, 0, cmap_format4_subtable({{0xF041, 4}, {0xF042, 5}})}}));
    Parsed p = subset(f.bytes(), SubsetOptions{{4}, false, {}, {}});
    EXPECT_EQ(subtables(p), (std::vector<Sub>{{1, 0, 6}, {3, 0, 4}}));
    auto subs = read_cmap(p.dir.table(sfnt_tag("cmap")));
    EXPECT_EQ(subs[0].glyph(0x41), 4);
    EXPECT_EQ(subs[1].glyph(0xF041), 4);
    EXPECT_EQ(subs[1].glyph(0xF042), 0);
  }
  {  // symbol codes replace every map
    TestFont f = base;
    f.set(sfnt_tag("cmap"), cmap_table({{3, 1, cmap_format4_subtable({{'A', 7}})}}));
    // Code 0x41 is written as 0xF041 in a (3,0) subtable, and the font's own (3,1) map goes, so
    // 'A' no longer finds glyph 7.
    Parsed p = subset(f.bytes(), SubsetOptions{{7}, false, std::vector<std::pair<uint8_t, uint32_t>>{{0x41, 7}}, {}});
    EXPECT_EQ(subtables(p), (std::vector<Sub>{{3, 0, 4}}));
    auto sub = read_cmap(p.dir.table(sfnt_tag("cmap")))[0];
    EXPECT_EQ(sub.glyph(0xF041), 7);
    EXPECT_EQ(sub.glyph('A'), 0);
    // Glyph 7 is not requested here, so its symbol code is dropped, yet the symbol subtable is
    // still written.
    Parsed none = subset(f.bytes(), SubsetOptions{{}, false, std::vector<std::pair<uint8_t, uint32_t>>{{0x41, 7}}, {}});
    EXPECT_EQ(subtables(none), (std::vector<Sub>{{3, 0, 4}}));
    // The cmap header and one record take 12 bytes and a format 4 subtable of two segments 32, 44
    // in all.
    EXPECT_EQ(none.vec(sfnt_tag("cmap")).size(), 12u + 16 + 8 * 2) << "0xF020 -> 0 and the closing segment";
  }
  {  // no code of a kept glyph: no cmap table at all
    Parsed p = subset(base.bytes(), SubsetOptions{{1}, false, {}, {}});
    EXPECT_FALSE(p.dir.has(sfnt_tag("cmap")));
  }
}

TEST(TrueTypeSubset, Format4Layout) {
  // Rising runs use idDelta; a run with a gap in its glyphs uses the glyph array.
  auto f4 = build_cmap_format4({{0x20, 3}, {0x21, 4}, {0x41, 9}, {0x42, 2}, {0x10000, 5}});
  ASSERT_TRUE(f4);
  auto& t = *f4;
  EXPECT_EQ(get_u16(t, 6), 6) << "three segments";
  // For three segments the largest power of two is 2, so the search range is 4, the selector 1 and
  // the range shift 6 - 4 = 2.
  EXPECT_EQ(get_u16(t, 8), 4);
  EXPECT_EQ(get_u16(t, 10), 1);
  EXPECT_EQ(get_u16(t, 12), 2);
  EXPECT_EQ(get_u16(t, 2), t.size());
  // The fixed part, three segments and the two glyph array entries come to 44 bytes.
  EXPECT_EQ(t.size(), 16u + 8 * 3 + 2 * 2);
  std::vector<uint8_t> table = testing::cmap_table({{3, 1, t}});
  auto sub = read_cmap(table).at(0);
  for (auto [c, g] : {std::pair<uint32_t, int>{0x20, 3}, {0x21, 4}, {0x41, 9}, {0x42, 2}, {0x43, 0}, {0xFFFF, 0}})
    EXPECT_EQ(sub.glyph(c), g) << c;

  std::map<uint32_t, uint16_t> sparse;
  // Codes two apart never join, so 16383 of them plus the closing segment make 16384. That takes
  // at least 16 + 8 * 16384 = 131088 bytes, more than the 16-bit length field can hold.
  for (uint32_t c = 0; c < 2 * 16383; c += 2) sparse[c] = 1;
  EXPECT_FALSE(build_cmap_format4(sparse)) << "16384 segments do not fit";
}

TEST(TrueTypeSubset, PostNames) {
  RawFont raw;
  for (int i = 0; i < 4; ++i) raw.glyphs.push_back(simple(8));
  TestFont f = raw_font(raw);
  std::vector<uint8_t> post(32, 0);
  put_u32(post, 0, 0x00020000);
  // As 16.16 fixed point this is -11.5. The integer half, 0xFFF4, is what the checks look for.
  put_u32(post, 4, 0xFFF48000);  // italic angle
  push_u16(post, 4);
  // Indices below 258 name standard glyphs and those from 258 on count into the strings that
  // follow, so glyph 1 is "dash" and glyph 3 is "ghost".
  for (uint16_t idx : {0, 258, 36, 259}) push_u16(post, idx);
  // Each string starts with its length byte. The literals are split because a hex escape would
  // otherwise take the letters "da" as further digits.
  const std::string names = "\x04" "dash" "\x05" "ghost";
  post.insert(post.end(), names.begin(), names.end());
  f.set(sfnt_tag("post"), post);

  Parsed kept = subset(f.bytes(), SubsetOptions{{1}, true, {}, {}});
  auto p = kept.vec(sfnt_tag("post"));
  // Header and count take 34 bytes, and the two glyphs left 2 bytes each. The string data is
  // copied whole, "ghost" included, so index 258 stays right without renumbering.
  ASSERT_EQ(p.size(), 34u + 4 + names.size());
  EXPECT_EQ(get_u16(p, 0), 2);
  EXPECT_EQ(get_u16(p, 4), 0xFFF4);
  EXPECT_EQ(get_u16(p, 32), 2);
  EXPECT_EQ(get_u16(p, 36), 258);
  EXPECT_EQ(std::string(p.begin() + 38, p.end()), names);

  // Names dropped: a version 2.0 table with the flag off, a 3.0 one with it on.
  for (bool version3 : {false, true}) {
    TestFont g = f;
    // Only the version changes, so the old indices and strings are still in the table; the output
    // must nevertheless be just the 32-byte header.
    if (version3) put_u32(*g.find(sfnt_tag("post")), 0, 0x00030000);
    auto q = subset(g.bytes(), SubsetOptions{{1}, version3, {}, {}}).vec(sfnt_tag("post"));
    ASSERT_EQ(q.size(), 32u);
    EXPECT_EQ(get_u16(q, 0), 3);
    EXPECT_EQ(get_u16(q, 4), 0xFFF4);
  }
}

TEST(TrueTypeSubset, Failures) {
  RawFont raw;
  raw.glyphs = {simple(8), simple(8)};
  const TestFont good = raw_font(raw);
  struct Case {
    // Changes a fresh copy of the good font, so each case has one fault only.
    std::function<void(TestFont&)> damage;
    const char* message;
  } cases[] = {
      {[](TestFont& f) { f.remove(sfnt_tag("loca")); }, "font has no glyf table"},
      {[](TestFont& f) { f.find(sfnt_tag("head"))->resize(53); }, "missing head"},
      {[](TestFont& f) { f.find(sfnt_tag("maxp"))->resize(5); }, "missing maxp"},
      {[](TestFont& f) { f.remove(sfnt_tag("hhea")); }, "missing hhea"},
      {[](TestFont& f) { put_u16(*f.find(sfnt_tag("maxp")), 4, 0); }, "font has no glyphs"},
      // Two bytes are no entry in either format (four would read as two
      // short entries, the format the outline reader then settles on).
      {[](TestFont& f) { f.find(sfnt_tag("loca"))->resize(2); }, "font has no glyphs"},
  };
  for (const auto& c : cases) {
    TestFont f = good;
    c.damage(f);
    auto r = subset_truetype_font(f.bytes(), {});
    ASSERT_FALSE(r.ok()) << c.message;
    EXPECT_EQ(r.error(), Error::font(c.message));
  }
  // Plain text of another font format, which is turned down before its tables matter.
  const std::string type1 = "%!PS-AdobeFont-1.0: Foo";
  auto r = subset_truetype_font(as_bytes(type1), {});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), Error::font("not a TrueType font"));

  // Damaged loca and hmtx never fail: glyphs read as the outline reader
  // reads them, metrics as 0.
  TestFont damaged = good;
  // Byte 4 is the second long entry, which is both the end of glyph 0 and the start of glyph 1, so
  // a single bad value upsets both.
  put_u32(*damaged.find(sfnt_tag("loca")), 4, 0xFFFFFFF0);
  // Two bytes hold not even one advance and bearing pair.
  damaged.find(sfnt_tag("hmtx"))->resize(2);
  Parsed p = subset(damaged.bytes(), SubsetOptions{{1}, false, {}, {}});
  EXPECT_EQ(p.glyph_count(), 2u);
  EXPECT_EQ(p.glyph_length(0), 0u) << "glyph 0 ends past glyf and is not the last: it is empty";
  EXPECT_EQ(p.glyph_length(1), 0u) << "glyph 1 starts past glyf";
}

TEST(TrueTypeSubset, CffOutlinesAreCopiedAndSaySo) {
  TestFont f;
  std::vector<uint8_t> head(54, 0);
  put_u32(head, 0, 0x00010000);
  f.set(sfnt_tag("head"), head);
  f.set(sfnt_tag("CFF "), std::vector<uint8_t>(40, 7));
  // These names come from a loop variable, hence tag_of. Of the six, only "name" is expected in
  // the output; the layout tables, kern and the signature are left out.
  for (const char* t : {"GSUB", "GPOS", "GDEF", "kern", "DSIG", "name"}) f.set(testing::tag_of(t), {1, 2, 3, 4});
  const auto font = f.bytes(kSfntVersionOpenTypeCff);
  auto r = subset_truetype_font(font, SubsetOptions{{1}, false, {}, {}});
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r->subset);
  auto dir = read_sfnt_directory(r->bytes, 0);
  ASSERT_TRUE(dir);
  EXPECT_EQ(dir->version, kSfntVersionOpenTypeCff);
  std::vector<uint32_t> tags;
  for (const auto& t : dir->tables) tags.push_back(t.tag);
  // The tags come back in ascending order although head was added before "CFF ".
  EXPECT_EQ(tags, (std::vector<uint32_t>{sfnt_tag("CFF "), sfnt_tag("head"), sfnt_tag("name")}));
  // The lower-level function needs glyf outlines, so the same font that is copied above is an
  // error here.
  auto g = subset_glyf_font(font, std::vector<uint32_t>{1}, {}, std::nullopt);
  ASSERT_FALSE(g.ok());
  EXPECT_EQ(g.error(), Error::font("font has no glyf table (CFF outlines)"));
}

// From 0 to 1 only the first letter moves, B to C, so the first letter is the fastest to change.
// The exact strings are pinned, since a change would alter the font names in written files.
TEST(TrueTypeSubset, Tags) {
  EXPECT_EQ(subset_tag(0), "BDIBAA");
  EXPECT_EQ(subset_tag(1), "CDIBAA");
}

// --- real fonts through FreeType ---

std::vector<uint8_t> read_bytes(const std::filesystem::path& p) {
  // A file that cannot be opened gives an empty vector, not an error.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Opens a font from memory with a FreeType library of its own. FreeType reads from the given bytes
// without copying them, so the vector must outlive this object.
struct FtFace {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  explicit FtFace(const std::vector<uint8_t>& bytes) {
    FT_Init_FreeType(&lib);
    // A failed open leaves face null, which the test asserts on before using it.
    if (FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), 0, &face)) face = nullptr;
  }
  ~FtFace() {
    // The face belongs to the library, so it is released first.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  // The outline points of a glyph (hinted at 13 px, or unscaled), with the advance.
  std::vector<long> outline(uint32_t glyph, bool hinted) {
    std::vector<long> out;
    if (hinted) FT_Set_Pixel_Sizes(face, 0, 13);
    // An embedded bitmap would replace the outline, so hinted loads rule it out. A failed load
    // gives the single value -1, which shows up as a difference when only one of the two fonts
    // fails.
    if (FT_Load_Glyph(face, glyph, hinted ? FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP : FT_LOAD_NO_SCALE)) return {-1};
    out.push_back(face->glyph->advance.x);
    for (int i = 0; i < face->glyph->outline.n_points; ++i) {
      out.push_back(face->glyph->outline.points[i].x);
      out.push_back(face->glyph->outline.points[i].y);
    }
    return out;
  }
};

TEST(TrueTypeSubset, InstalledFontsLoadInFreeTypeWithTheSameHintedGlyphs) {
  const std::filesystem::path candidates[] = {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                              "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"};
  int tested = 0;
  for (const auto& path : candidates) {
    if (!std::filesystem::exists(path)) continue;
    ++tested;
    const auto font = read_bytes(path);
    FtFace original(font);
    ASSERT_TRUE(original.face) << path;
    std::vector<uint32_t> wanted;
    for (char32_t c : std::u32string(U"Hamburgefonstiv ÄÅéﬁ€")) {
      // Index 0 means the font lacks the character, so it is not requested.
      if (auto g = FT_Get_Char_Index(original.face, c)) wanted.push_back(g);
    }
    auto r = subset_truetype_font(font, SubsetOptions{wanted, false, {}, {}});
    ASSERT_TRUE(r.ok()) << path;
    EXPECT_TRUE(r->subset);
    // An installed font has far more glyphs than the few asked for, so a subset that is not much
    // smaller kept outlines it should have emptied.
    EXPECT_LT(r->bytes.size(), font.size() / 4) << path;
    FtFace sub(r->bytes);
    ASSERT_TRUE(sub.face) << path;

    auto in = *read_sfnt_directory(font, 0);
    auto outdir = *read_sfnt_directory(r->bytes, 0);
    // Hinting runs the programs and control values in fpgm, prep and cvt, so these must match byte
    // for byte for the hinted outlines below to agree.
    for (uint32_t tag : {sfnt_tag("fpgm"), sfnt_tag("prep"), sfnt_tag("cvt "), sfnt_tag("gasp"), sfnt_tag("name"),
                         sfnt_tag("OS/2")}) {
      if (!in.has(tag)) continue;
      Bytes a = in.table(tag), b = outdir.table(tag);
      EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << path << " table " << std::hex << tag;
    }
    for (uint32_t g : wanted) {
      // The same id is used for both fonts because subsetting does not renumber. The unscaled
      // outline tests the glyph data alone; the hinted one also tests the instruction tables.
      EXPECT_EQ(original.outline(g, false), sub.outline(g, false)) << path << " glyph " << g;
      EXPECT_EQ(original.outline(g, true), sub.outline(g, true)) << path << " hinted glyph " << g;
    }
    for (char32_t c : std::u32string(U"Hamburgefonstiv")) {
      EXPECT_EQ(FT_Get_Char_Index(sub.face, c), FT_Get_Char_Index(original.face, c)) << path << " char " << uint32_t(c);
    }
    // No requested glyph belongs to 'Z', so its code must be gone from the cmap as well.
    EXPECT_EQ(FT_Get_Char_Index(sub.face, 'Z'), 0u) << path;
  }
  // Skipped only when none of the candidates exists; one installed font is enough for a real run.
  if (tested == 0) GTEST_SKIP() << "no installed TrueType font";
}

}  // namespace
}  // namespace kx
