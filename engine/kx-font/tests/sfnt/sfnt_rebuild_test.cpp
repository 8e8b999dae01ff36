#include "kx/font/sfnt_rebuild.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kx/font/sfnt_face.h"
#include "kx/testing/corpus.h"
#include "test_font_builder.h"

namespace kx {
namespace {

using testing::get_u16;
using testing::make_small_font;
using testing::put_u16;
using testing::TestFont;

Result<SfntParse> parse(const std::vector<uint8_t>& bytes, uint32_t face = 0,
                        FontFormat as = FontFormat::Sfnt) {
  return parse_sfnt(SharedBytes::copy_of(Bytes(bytes)), as, face);
}

std::vector<uint8_t> table_of(Bytes font, const char (&tag)[5]) {
  auto dir = read_sfnt_directory(font, 0);
  if (!dir) return {};
  Bytes t = dir->table(sfnt_tag(tag));
  return {t.begin(), t.end()};
}

uint32_t version_of(Bytes font) {
  return font.size() < 4 ? 0 : uint32_t(font[0]) << 24 | uint32_t(font[1]) << 16 | uint32_t(font[2]) << 8 | font[3];
}

// The outline of glyph 1 (the triangle A) of the small test font.
const Path& triangle() {
  static const Path p = [] {
    Path t;
    t.move_to(40, 0);
    t.line_to(600, 0);
    t.line_to(320, 700);
    t.line_to(40, 0);
    t.close();
    return t;
  }();
  return p;
}

TEST(SfntRebuild, StrippedPdfTrueType) {
  TestFont font = make_small_font(2048);
  for (const char* t : {"head", "hhea", "maxp", "post"}) font.remove(testing::tag_of(t));
  auto bytes = font.bytes();
  auto parsed = parse(bytes);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->face_index, 0u);
  EXPECT_EQ(parsed->format, FontFormat::Sfnt);
  const SfntFace& face = *parsed->face;
  EXPECT_EQ(face.units_per_em(), 1000);
  EXPECT_EQ(face.glyph_count(), 3u) << "from the loca length";
  EXPECT_EQ(face.hhea_ascender(), 800);
  EXPECT_EQ(face.hhea_descender(), -200);
  EXPECT_TRUE(face.has_truetype_outlines());
  auto head = table_of(parsed->data.span(), "head");
  EXPECT_EQ(get_u16(head, 50), 0) << "short loca";
  auto glyph = face.freetype().load_glyph(1);
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->path, triangle());
  EXPECT_EQ(face.advance_width(1), 640);
}

TEST(SfntRebuild, LocaFormatChosenByTheData) {
  struct Case {
    const char* name;
    bool long_loca;       // how the font is built
    uint16_t head_claims;  // what head says
    uint16_t chosen;       // what the rebuilt head says
    bool outlines;         // the rebuilt face has TrueType outlines
  };
  const Case cases[] = {
      {"head says long, loca is short", false, 1, 0, true},
      {"head says short, loca is long", true, 0, 1, true},
      {"head says 7, loca is long", true, 7, 1, true},
  };
  // Six glyphs, so that a wrong reading of the loca data does not rise.
  testing::TestGlyph notdef{{{{50, 0}, {450, 0}, {450, 700}, {50, 700}}}, 500};
  testing::TestGlyph a{{{{40, 0}, {600, 0}, {320, 700}}}, 640};
  for (const Case& c : cases) {
    TestFont font = testing::make_truetype_font({notdef, a, a, a, a, a}, {{'A', 1}}, 1000, c.long_loca);
    put_u16(*font.find(sfnt_tag("head")), 50, c.head_claims);
    auto bytes = font.bytes();
    auto first = SfntFace::parse(bytes, 0);
    ASSERT_TRUE(first) << c.name;
    EXPECT_FALSE(first->has_truetype_outlines()) << c.name;
    auto parsed = parse(bytes);
    ASSERT_TRUE(parsed) << c.name;
    EXPECT_EQ(get_u16(table_of(parsed->data.span(), "head"), 50), c.chosen) << c.name;
    EXPECT_EQ(parsed->face->has_truetype_outlines(), c.outlines) << c.name;
    auto glyph = parsed->face->freetype().load_glyph(1);
    ASSERT_TRUE(glyph) << c.name;
    EXPECT_EQ(glyph->path, triangle()) << c.name;
  }

  // Loca fitting neither format: the claimed one is kept, and the face has
  // no TrueType outlines; it loads in the format it was parsed as.
  TestFont font = make_small_font();
  std::vector<uint8_t> loca = {0, 0, 0xFF, 0xFF, 0, 4, 0, 2};
  font.set(sfnt_tag("loca"), loca);
  auto bytes = font.bytes();
  auto rebuilt = rebuild_sfnt(bytes, 0);
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(get_u16(table_of(*rebuilt, "head"), 50), 0);
  auto parsed = parse(bytes, 0, FontFormat::OpenTypeCff);
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(parsed->face->has_truetype_outlines());
  EXPECT_EQ(parsed->format, FontFormat::OpenTypeCff);
}

// The loca check reads every entry of a face of many glyphs: one entry that
// falls or passes the end of glyf, anywhere in the table and in either
// format, leaves the face without TrueType outlines (so the load rebuilds
// it); entries past maxp's glyph count are not read.
TEST(SfntRebuild, LocaCheckedToTheLastGlyph) {
  constexpr uint16_t kGlyphs = 200;
  testing::TestGlyph box{{{{0, 0}, {100, 0}, {100, 100}}}, 100};
  struct Case {
    const char* name;
    int entry;       // the entry set to 0 (-1: none)
    bool past_glyf;  // set past the end of glyf instead
    bool outlines;
  };
  const Case cases[] = {
      {"intact", -1, false, true},
      {"entry 2 falls", 2, false, false},
      {"entry 64 falls", 64, false, false},
      {"entry 65 falls", 65, false, false},
      {"entry 131 falls", 131, false, false},
      {"the last entry falls", kGlyphs, false, false},
      {"the last entry past glyf", kGlyphs, true, false},
  };
  for (bool long_loca : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.name) + (long_loca ? ", long" : ", short");
      TestFont font = testing::make_truetype_font(std::vector<testing::TestGlyph>(kGlyphs, box), {{'A', 1}}, 1000, long_loca);
      std::vector<uint8_t> loca = *font.find(sfnt_tag("loca"));
      ASSERT_EQ(loca.size(), size_t{kGlyphs + 1} * (long_loca ? 4 : 2)) << what;
      if (c.entry >= 0) {
        const auto at = size_t(c.entry) * (long_loca ? 4 : 2);
        const uint32_t v = c.past_glyf ? 0xFFF0 : 0;
        if (long_loca) {
          testing::put_u32(loca, at, v);
        } else {
          put_u16(loca, at, uint16_t(v / 2));
        }
      }
      font.set(sfnt_tag("loca"), loca);
      const std::vector<uint8_t> bytes = font.bytes();
      const std::unique_ptr<SfntFace> face = SfntFace::parse(Bytes(bytes), 0);
      ASSERT_TRUE(face) << what;
      EXPECT_EQ(face->has_truetype_outlines(), c.outlines) << what;
    }
  }
  // With maxp counting 150 glyphs, entries up to 150 are read (the last
  // few one by one) and a falling entry after them is not.
  for (const auto& [entry, outlines] : {std::pair{160, true}, std::pair{148, false}, std::pair{150, false}}) {
    TestFont font = testing::make_truetype_font(std::vector<testing::TestGlyph>(kGlyphs, box), {{'A', 1}}, 1000, false);
    std::vector<uint8_t> maxp = *font.find(sfnt_tag("maxp"));
    put_u16(maxp, 4, 150);
    font.set(sfnt_tag("maxp"), maxp);
    std::vector<uint8_t> loca = *font.find(sfnt_tag("loca"));
    put_u16(loca, 2 * size_t(entry), 0);
    font.set(sfnt_tag("loca"), loca);
    const std::vector<uint8_t> bytes = font.bytes();
    const std::unique_ptr<SfntFace> face = SfntFace::parse(Bytes(bytes), 0);
    ASSERT_TRUE(face) << entry;
    EXPECT_EQ(face->has_truetype_outlines(), outlines) << "entry " << entry << " falls";
  }
}

TEST(SfntRebuild, UnitsPerEmRepaired) {
  TestFont font = make_small_font();
  put_u16(*font.find(sfnt_tag("head")), 18, 0);
  auto bytes = font.bytes();
  auto parsed = parse(bytes);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->face->units_per_em(), 2048) << "a font with glyf";

  const char* otf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
  if (!std::filesystem::exists(otf)) GTEST_SKIP();
  std::string file = testing::read_file(otf);
  auto dir = read_sfnt_directory(as_bytes(file), 0);
  ASSERT_TRUE(dir);
  std::vector<uint8_t> head(dir->table(sfnt_tag("head")).begin(), dir->table(sfnt_tag("head")).end());
  put_u16(head, 18, 20000);
  std::vector<SfntTable> tables;
  for (const SfntTable& t : dir->tables) tables.push_back(t.tag == sfnt_tag("head") ? SfntTable{t.tag, head} : t);
  auto cff_font = write_sfnt(kSfntVersionOpenTypeCff, tables);
  auto cff_parsed = parse(cff_font, 0, FontFormat::OpenTypeCff);
  ASSERT_TRUE(cff_parsed);
  EXPECT_EQ(cff_parsed->face->units_per_em(), 1000) << "a font with only CFF";
  EXPECT_EQ(cff_parsed->format, FontFormat::OpenTypeCff);
  EXPECT_EQ(version_of(cff_parsed->data.span()), kSfntVersionOpenTypeCff);
}

TEST(SfntRebuild, KeepsAndDropsTables) {
  TestFont font = make_small_font();
  const char* dropped[] = {"GDEF", "GPOS", "GSUB", "HVAR", "MVAR", "VVAR", "ankr", "avar",
                           "feat", "fvar", "gvar", "kerx", "morx", "trak"};
  const char* kept[] = {"kern", "name", "OS/2", "cvt ", "fpgm"};
  uint8_t fill = 1;
  for (const char* t : dropped) font.set(testing::tag_of(t), std::vector<uint8_t>(6, fill++));
  for (const char* t : kept) font.set(testing::tag_of(t), std::vector<uint8_t>(7, fill++));
  put_u16(*font.find(sfnt_tag("head")), 50, 1);  // a wrong loca format forces the rebuild
  auto bytes = font.bytes();
  auto rebuilt = rebuild_sfnt(bytes, 0);
  ASSERT_TRUE(rebuilt);
  auto before = read_sfnt_directory(bytes, 0);
  auto after = read_sfnt_directory(*rebuilt, 0);
  ASSERT_TRUE(before && after);
  for (const char* t : dropped) EXPECT_FALSE(after->has(testing::tag_of(t))) << t;
  for (const char* t : {"kern", "name", "OS/2", "cvt ", "fpgm", "cmap", "post", "glyf", "loca", "hmtx"}) {
    Bytes a = before->table(testing::tag_of(t)), b = after->table(testing::tag_of(t));
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << t;
  }
  // Sorted records, zero checksums, tables on 4-byte boundaries.
  for (size_t i = 0; i < after->tables.size(); ++i) {
    const uint8_t* rec = rebuilt->data() + 12 + 16 * i;
    EXPECT_EQ(rec[4] | rec[5] | rec[6] | rec[7], 0);
    EXPECT_EQ(rec[11] % 4, 0);
    if (i > 0) {
      EXPECT_LT(after->tables[i - 1].tag, after->tables[i].tag);
    }
  }
  EXPECT_EQ(get_u16(*rebuilt, 4), after->tables.size());
}

TEST(SfntRebuild, FaceIndexAndVersionCases) {
  auto bytes = make_small_font().bytes();
  // A single font asked for face 5 is rebuilt and loads as face 0.
  auto five = parse(bytes, 5);
  ASSERT_TRUE(five);
  EXPECT_EQ(five->face_index, 0u);
  EXPECT_EQ(five->face->glyph_count(), 3u);

  // A 'typ1' font is refused by the parser, then rebuilt as TrueType.
  auto typ1 = bytes;
  typ1[0] = 't', typ1[1] = 'y', typ1[2] = 'p', typ1[3] = '1';
  auto t = parse(typ1);
  ASSERT_TRUE(t);
  EXPECT_EQ(version_of(t->data.span()), kSfntVersionTrueType);

  // Face 3 of a collection of two fails.
  std::vector<uint8_t> collection;
  collection.insert(collection.end(), {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 20, 0, 0, 0, 20});
  collection.insert(collection.end(), bytes.begin(), bytes.end());
  // The face offsets point at the font, whose table offsets are relative to
  // its own start: shift them by 20.
  for (size_t i = 0; i < get_u16(bytes, 4); ++i) {
    uint8_t* off = collection.data() + 20 + 12 + 16 * i + 8;
    uint32_t v = (uint32_t(off[0]) << 24 | uint32_t(off[1]) << 16 | uint32_t(off[2]) << 8 | off[3]) + 20;
    off[0] = uint8_t(v >> 24), off[1] = uint8_t(v >> 16), off[2] = uint8_t(v >> 8), off[3] = uint8_t(v);
  }
  auto face1 = parse(collection, 1);
  ASSERT_TRUE(face1);
  EXPECT_EQ(face1->face_index, 1u) << "no rebuild";
  auto face3 = parse(collection, 3);
  ASSERT_FALSE(face3);
  EXPECT_EQ(face3.error(), Error::font("invalid TrueType/OpenType font"));

  // Garbage, and a font without glyf or CFF, cannot be rebuilt.
  std::vector<uint8_t> junk(64, 0x41);
  EXPECT_EQ(parse(junk).error(), Error::font("invalid TrueType/OpenType font"));
  TestFont bare = make_small_font();
  bare.remove(sfnt_tag("glyf"));
  bare.remove(sfnt_tag("head"));
  EXPECT_FALSE(rebuild_sfnt(bare.bytes(), 0));
}

TEST(SfntRebuild, MissingHorizontalMetrics) {
  TestFont font = make_small_font();
  font.remove(sfnt_tag("hmtx"));
  auto parsed = parse(font.bytes());
  ASSERT_TRUE(parsed);
  auto glyph = parsed->face->freetype().load_glyph(1);
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->path, triangle()) << "outlines stay where glyf put them";
  EXPECT_EQ(parsed->face->advance_width(1), 0);
}

TEST(SfntRebuild, GoodGlyfWithDamagedCff) {
  TestFont font = make_small_font();
  font.set(sfnt_tag("CFF "), {1, 0, 4, 1, 0, 0, 0, 0, 9, 9, 9});
  auto bytes = font.bytes();
  auto first = SfntFace::parse(bytes, 0);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->has_truetype_outlines());
  EXPECT_FALSE(first->has_cff());
  auto parsed = parse(bytes);
  ASSERT_TRUE(parsed);
  EXPECT_NE(parsed->data.span().data(), nullptr);
  EXPECT_NE(parsed->data.view(), as_chars(bytes)) << "rebuilt";
  auto dir = read_sfnt_directory(parsed->data.span(), 0);
  ASSERT_TRUE(dir);
  EXPECT_TRUE(dir->has(sfnt_tag("CFF ")));
  EXPECT_TRUE(dir->has(sfnt_tag("glyf")));
  EXPECT_EQ(parsed->format, FontFormat::Sfnt);
  EXPECT_EQ(dir->version, kSfntVersionTrueType);
}

}  // namespace
}  // namespace kx
