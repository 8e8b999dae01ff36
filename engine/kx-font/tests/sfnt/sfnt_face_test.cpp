/*
 * Checks SfntFace against FreeType on installed fonts and against expected values on small fonts
 * built in memory. The installed-font tests walk kInstalled, pass over absent files and compare
 * metrics, outlines and a rewritten copy glyph by glyph; two of them open a FreeType face of their
 * own on the same bytes as the reference. The built-font tests edit tables of make_small_font,
 * then take bytes() and parse those, so an edit has to come before bytes(). The name cases need no
 * font and hand a bare name table to sfnt_font_name.
 */
#include "kx/font/sfnt_face.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <filesystem>

#include "kx/testing/corpus.h"
#include "test_font_builder.h"

namespace kx {
namespace {

using testing::name_table;
using testing::put_u16;
using testing::utf16be;

struct InstalledFace {
  const char* path;
  uint32_t face;
};

const InstalledFace kInstalled[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf", 0},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", 2},
    {"/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf", 0},
};

// Owns the library for one test. FT_Done_FreeType also frees faces still open, which covers a test
// that an ASSERT ends before its FT_Done_Face.
class FreeTypeLibrary {
 public:
  FreeTypeLibrary() { FT_Init_FreeType(&lib_); }
  ~FreeTypeLibrary() { FT_Done_FreeType(lib_); }
  // Returns null when FreeType cannot open the face. FreeType reads from the buffer without
  // copying it, so the string must outlive the face; the caller closes the face with FT_Done_Face.
  FT_Face open(const std::string& bytes, uint32_t face) {
    FT_Face f = nullptr;
    FT_New_Memory_Face(lib_, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), FT_Long(face), &f);
    return f;
  }

 private:
  FT_Library lib_ = nullptr;
};

// Our own reading of maxp, head, hmtx, vmtx and the PostScript name against
// FreeType's, for every glyph of each installed face.
TEST(SfntFace, MetricsAgreeWithFreeType) {
  FreeTypeLibrary lib;
  for (const InstalledFace& c : kInstalled) {
    if (!std::filesystem::exists(c.path)) continue;
    std::string file = testing::read_file(c.path);
    auto face = SfntFace::parse(as_bytes(file), c.face);
    ASSERT_TRUE(face) << c.path;
    FT_Face ft = lib.open(file, c.face);
    ASSERT_TRUE(ft) << c.path;
    EXPECT_EQ(face->glyph_count(), uint32_t(ft->num_glyphs)) << c.path;
    EXPECT_EQ(face->units_per_em(), ft->units_per_EM) << c.path;
    EXPECT_EQ(face->hhea_ascender(), ft->ascender) << c.path;
    EXPECT_EQ(face->hhea_descender(), ft->descender) << c.path;
    ASSERT_TRUE(face->font_name()) << c.path;
    EXPECT_EQ(*face->font_name(), FT_Get_Postscript_Name(ft)) << c.path;
    size_t differ = 0;
    // FreeType makes up vertical advances for a font without vertical metrics, so heights are
    // compared only when the font has its own.
    const bool vertical = FT_HAS_VERTICAL(ft);
    for (uint32_t g = 0; g < face->glyph_count(); ++g) {
      FT_Fixed adv = 0;
      ASSERT_EQ(FT_Get_Advance(ft, g, FT_LOAD_NO_SCALE, &adv), 0);
      auto ours = face->advance_width(g);
      // Differences are counted so that a bad font gives one failure, not one per glyph. A missing
      // width counts as a difference.
      if (!ours || *ours != adv) ++differ;
      if (vertical) {
        FT_Get_Advance(ft, g, FT_LOAD_NO_SCALE | FT_LOAD_VERTICAL_LAYOUT, &adv);
        auto v = face->advance_height(g);
        if (!v || *v != adv) ++differ;
      }
    }
    EXPECT_EQ(differ, 0u) << c.path;
    EXPECT_FALSE(face->advance_width(face->glyph_count())) << c.path;
    FT_Done_Face(ft);
  }
}

// Outlines through our FreeType face (one pixel per font unit, 1/64
// precision) match FreeType's own font-unit outlines: exactly for TrueType,
// within FreeType's integer rounding for CFF.
TEST(SfntFace, OutlinesMatchFreeTypeFontUnits) {
  FreeTypeLibrary lib;
  for (const InstalledFace& c : kInstalled) {
    if (!std::filesystem::exists(c.path)) continue;
    std::string file = testing::read_file(c.path);
    auto face = SfntFace::parse(as_bytes(file), c.face);
    ASSERT_TRUE(face) << c.path;
    FT_Face ft = lib.open(file, c.face);
    const float tolerance = face->has_truetype_outlines() ? 0.0f : 1.0f;
    // Limits a large font to between 300 and 600 glyphs: 1000 / 300 = 3 loads every third one.
    // Below 300 glyphs the division gives 0, and the max keeps the loop moving.
    const uint32_t step = std::max<uint32_t>(1, face->glyph_count() / 300);
    for (uint32_t g = 0; g < face->glyph_count(); g += step) {
      auto ours = face->freetype().load_glyph(g);
      ASSERT_TRUE(ours) << c.path << " glyph " << g;
      ASSERT_EQ(FT_Load_Glyph(ft, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
      const FT_Outline& o = ft->glyph->outline;
      // Every FreeType point (on or off the curve) shows up, in order, as a
      // point of our path.
      std::vector<Point> pts;
      for (const PathSeg& s : ours->path) {
        for (const Point& p : s.points()) pts.push_back(p);
      }
      // k moves only forward through a glyph's points, which enforces the order. Path points that
      // FreeType does not list, such as the on-curve points TrueType implies between two off-curve
      // ones, are passed over; running out of points fails the test.
      size_t k = 0;
      for (int i = 0; i < o.n_points; ++i) {
        float x = float(o.points[i].x), y = float(o.points[i].y);
        while (k < pts.size() && !(std::fabs(pts[k].x - x) <= tolerance && std::fabs(pts[k].y - y) <= tolerance)) ++k;
        ASSERT_LT(k, pts.size()) << c.path << " glyph " << g << " point " << i;
      }
      EXPECT_EQ(ours->advance, float(ft->glyph->metrics.horiAdvance)) << c.path << " glyph " << g;
    }
    FT_Done_Face(ft);
  }
}

// A font file written from a face's directory draws the same glyphs.
TEST(SfntFace, WrittenFromDirectoryDrawsTheSameGlyphs) {
  for (const InstalledFace& c : kInstalled) {
    if (!std::filesystem::exists(c.path)) continue;
    std::string file = testing::read_file(c.path);
    auto dir = read_sfnt_directory(as_bytes(file), c.face);
    ASSERT_TRUE(dir) << c.path;
    // Passing on the directory's version keeps a CFF font marked as one. The result is a single
    // font, so the copy is parsed as face 0 even when the source is face 2 of a collection.
    std::vector<uint8_t> written = write_sfnt(dir->version, dir->tables);
    auto original = SfntFace::parse(as_bytes(file), c.face);
    auto copy = SfntFace::parse(written, 0);
    ASSERT_TRUE(original && copy) << c.path;
    ASSERT_EQ(copy->glyph_count(), original->glyph_count());
    const uint32_t step = std::max<uint32_t>(1, original->glyph_count() / 200);
    for (uint32_t g = 0; g < original->glyph_count(); g += step) {
      auto a = original->freetype().load_glyph(g);
      auto b = copy->freetype().load_glyph(g);
      ASSERT_TRUE(a && b) << c.path << " glyph " << g;
      EXPECT_EQ(a->path, b->path) << c.path << " glyph " << g;
      EXPECT_EQ(a->advance, b->advance) << c.path << " glyph " << g;
    }
  }
}

TEST(SfntFace, FontName) {
  struct Case {
    const char* name;
    // Platform, encoding, name id and raw string bytes, in that order.
    std::vector<std::tuple<uint16_t, uint16_t, uint16_t, std::string>> records;
    std::optional<std::string> expected;
  };
  // Id 6 wins in the first case although it is listed last. The pair D83D DE00 decodes as 0x10000
  // + (0x3D << 10) + 0x200 = 0x1F600, which is F0 9F 98 80 in UTF-8. Strings with a zero byte are
  // given a length, as a plain literal would end there.
  const Case cases[] = {
      {"PostScript name wins", {{3, 1, 1, utf16be("Foo")}, {3, 1, 4, utf16be("Foo Bold")}, {1, 0, 6, "Foo-Bold"}},
       "Foo-Bold"},
      {"empty full name does not count", {{3, 1, 4, ""}, {3, 1, 1, utf16be("Foo")}}, "Foo"},
      {"first record of a rank", {{3, 1, 4, utf16be("One")}, {3, 1, 4, utf16be("Two")}}, "One"},
      {"Mac Roman bytes as Latin-1", {{1, 0, 6, "Caf\xE9"}}, "Caf\xC3\xA9"},
      {"odd UTF-16 does not count", {{3, 1, 6, "abc"}, {3, 1, 1, utf16be("Fam")}}, "Fam"},
      {"lone surrogate does not count", {{0, 3, 6, std::string("\xDC\x00", 2)}, {3, 1, 4, utf16be("Full")}}, "Full"},
      {"surrogate pair decodes", {{3, 1, 6, std::string("\xD8\x3D\xDE\x00", 4)}}, "\xF0\x9F\x98\x80"},
      {"other encodings do not count", {{3, 3, 6, "xx"}, {2, 0, 6, "yy"}}, std::nullopt},
      {"platform above 4 ends the walk", {{7, 0, 1, "zz"}, {3, 1, 6, utf16be("Late")}}, std::nullopt},
      {"other name ids do not count", {{3, 1, 2, utf16be("Regular")}}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(sfnt_font_name(name_table(c.records)), c.expected) << c.name;

  // A string outside the table ends the walk.
  auto table = name_table({{3, 1, 6, utf16be("Out")}, {3, 1, 4, utf16be("In")}});
  // The header is 6 bytes and the string offset is at byte 10 of a record, so this moves the first
  // string to 0x7000, far past the table's end. The second record is good but is not reached.
  put_u16(table, 6 + 10, 0x7000);
  EXPECT_EQ(sfnt_font_name(table), std::nullopt);
}

TEST(SfntFace, CapAndXHeight) {
  struct Case {
    const char* name;
    uint16_t version;
    size_t length;
    std::optional<float> cap, x;
  };
  // The x-height is at byte 86 and the cap height at byte 88, two bytes each, so they need lengths
  // of 88 and 90. Version 1 yields neither although its 96 bytes hold both values.
  const Case cases[] = {
      {"version 1", 1, 96, std::nullopt, std::nullopt},
      {"version 2, 88 bytes", 2, 88, std::nullopt, 520.0f},
      {"version 2, 90 bytes", 2, 90, 700.0f, 520.0f},
      {"version 4, 96 bytes", 4, 96, 700.0f, 520.0f},
      {"version 2, 86 bytes", 2, 86, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    auto font = testing::make_small_font();
    std::vector<uint8_t> os2(c.length, 0);
    put_u16(os2, 0, c.version);
    if (c.length >= 88) put_u16(os2, 86, 520);
    if (c.length >= 90) put_u16(os2, 88, 700);
    font.set(sfnt_tag("OS/2"), os2);
    auto bytes = font.bytes();
    auto face = SfntFace::parse(bytes, 0);
    ASSERT_TRUE(face) << c.name;
    EXPECT_EQ(face->cap_height(), c.cap) << c.name;
    EXPECT_EQ(face->x_height(), c.x) << c.name;
  }
}

TEST(SfntFace, HorizontalMetricsPastTheLongMetrics) {
  auto font = testing::make_small_font();
  // Two long metrics (500/50, 640/40) and one trailing side bearing (-7).
  std::vector<uint8_t> hmtx = {0x01, 0xF4, 0x00, 0x32, 0x02, 0x80, 0x00, 0x28, 0xFF, 0xF9};
  font.set(sfnt_tag("hmtx"), hmtx);
  // Byte 34 of hhea counts the long metrics. Glyph 2 comes after those two, so its bearing is read
  // at 2 * 4 + (2 - 2) * 2 = 8, where FF F9 is -7; glyph 3 would need byte 10, which is the
  // table's end.
  put_u16(*font.find(sfnt_tag("hhea")), 34, 2);
  auto bytes = font.bytes();
  auto face = SfntFace::parse(bytes, 0);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->advance_width(1), 640);
  EXPECT_EQ(face->advance_width(2), 640) << "repeats the last advance";
  EXPECT_EQ(face->left_side_bearing(2), -7);
  // The repeated last advance has no end of its own in hmtx, so the glyph count has to stop it.
  EXPECT_EQ(face->advance_width(3), std::nullopt) << "beyond the glyph count";
  EXPECT_EQ(face->left_side_bearing(3), std::nullopt) << "beyond the table";
  EXPECT_EQ(face->glyf_x_min(1), 40);
  EXPECT_EQ(face->glyf_x_min(2), std::nullopt) << "space has no glyf data";
  EXPECT_EQ(face->advance_height(1), std::nullopt) << "no vmtx";
}

TEST(SfntFace, UnreadableFaces) {
  auto good = testing::make_small_font().bytes();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t face;
  };
  auto typ1 = good;
  typ1[0] = 't', typ1[1] = 'y', typ1[2] = 'p', typ1[3] = '1';
  auto no_head = testing::make_small_font();
  no_head.remove(sfnt_tag("head"));
  auto no_maxp = testing::make_small_font();
  no_maxp.remove(sfnt_tag("maxp"));
  auto no_hhea = testing::make_small_font();
  no_hhea.remove(sfnt_tag("hhea"));
  // In the cut case, 30 bytes hold the 12-byte header, one 16-byte record and 2 bytes of the next.
  const Case cases[] = {
      {"face 5 of a single font", good, 5},
      {"typ1 version", typ1, 0},
      {"no head", no_head.bytes(), 0},
      {"no maxp", no_maxp.bytes(), 0},
      {"no hhea", no_hhea.bytes(), 0},
      {"cut in the directory", std::vector<uint8_t>(good.begin(), good.begin() + 30), 0},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) EXPECT_FALSE(SfntFace::parse(c.bytes, c.face)) << c.name;
  // The unchanged font must parse, which ties the refusals above to what their cases changed.
  EXPECT_TRUE(SfntFace::parse(good, 0));
}

}  // namespace
}  // namespace kx
