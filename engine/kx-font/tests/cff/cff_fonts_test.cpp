// Real CFF fonts (the 'CFF ' tables of installed OpenType fonts): outlines,
// advances, glyph names, CIDs and encodings agree with FreeType's.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <string>

#include "../type1/freetype_outline.h"
#include "kx/font/cff.h"

#include FT_CID_H

namespace kx {
namespace {

using ByteString = std::vector<uint8_t>;
using testing::Contour;

// Takes the 'CFF ' table out of an installed OpenType file, parses it, opens the same font in
// FreeType and walks both side by side by glyph id. sfnt_table supplies the bytes; compare_glyphs
// compares outlines and, on request, advances, and adds to a CompareStats that the test checks
// afterwards, so that a run in which FreeType loaded few glyphs does not pass. The URW tests hand
// FreeType the bare table, the collection test the whole file with a face number. A test whose
// fonts are not installed is skipped.
uint32_t be32(const ByteString& d, size_t at) {
  return uint32_t{d[at]} << 24 | uint32_t{d[at + 1]} << 16 | uint32_t{d[at + 2]} << 8 | d[at + 3];
}

// The bytes of table `tag` of face `face` of an sfnt file or collection.
ByteString sfnt_table(const ByteString& file, uint32_t face, const char* tag) {
  // Twelve bytes hold the sfnt header and also the fixed part of a collection header, so the tag
  // can be read without a further check.
  if (file.size() < 12) return {};
  size_t dir = 0;
  if (std::memcmp(file.data(), "ttcf", 4) == 0) {
    // The directory offsets of the faces start at byte 12, four bytes each: face 3 has its offset
    // at byte 24 and needs a file of at least 28 bytes.
    if (file.size() < 12 + 4 * (face + 1)) return {};
    dir = be32(file, 12 + 4 * face);
  }
  if (dir + 12 > file.size()) return {};
  const uint32_t tables = uint32_t{file[dir + 4]} << 8 | file[dir + 5];
  for (uint32_t t = 0; t < tables; ++t) {
    // A table record is 16 bytes: tag, checksum, offset and length, four bytes each. That puts the
    // offset at rec + 8 and the length at rec + 12.
    size_t rec = dir + 12 + 16 * t;
    if (rec + 16 > file.size()) return {};
    if (std::memcmp(file.data() + rec, tag, 4) != 0) continue;
    const uint32_t off = be32(file, rec + 8), len = be32(file, rec + 12);
    // The length is compared with what is left after off, because the 32-bit sum off + len could
    // wrap round to a small number. The first test must come first: it keeps file.size() - off
    // from going below zero.
    if (off > file.size() || len > file.size() - off) return {};
    return ByteString(file.begin() + off, file.begin() + off + len);
  }
  return {};
}

struct CompareStats {
  int glyphs = 0;
  int failures = 0;
};

// Compares glyphs `first`, `first + step`, ... of a CFF font with FreeType's
// reading of the same glyph ids.
void compare_glyphs(const std::string& label, const CffFont& font, testing::FreeTypeFont& ft, uint32_t step,
                    bool compare_advance, CompareStats& stats) {
  for (uint32_t gid = 0; gid < font.glyph_count(); gid += step) {
    std::vector<Contour> theirs;
    float their_advance = 0;
    // A glyph FreeType cannot load is passed over and not counted, so the callers have to check
    // stats.glyphs themselves.
    if (!ft.load(gid, theirs, their_advance)) continue;
    CffGlyph g = font.glyph(gid);
    // A failed ASSERT leaves this helper only; the calling test goes on with the counts reached so
    // far.
    ASSERT_TRUE(g.ok) << label << " glyph " << gid;
    std::string diff = testing::compare_contours(testing::contours_of(g.path), theirs, 1.01f);
    // The counter goes up only when there is a difference, and it goes on counting after the fifth
    // message, so one broken font does not flood the log.
    if (!diff.empty() && ++stats.failures <= 5) ADD_FAILURE() << label << " glyph " << gid << ": " << diff;
    if (compare_advance) {
      ASSERT_TRUE(g.width.has_value()) << label << " glyph " << gid;
      EXPECT_NEAR(*g.width, their_advance, 0.51f) << label << " glyph " << gid;
      // The width asked for on its own must be exactly the one that drawing the glyph gave, so
      // there is no tolerance here.
      EXPECT_EQ(font.glyph_width(gid), g.width) << label << " glyph " << gid;
    }
    ++stats.glyphs;
  }
}

TEST(CffFonts, NamedFontsAgreeWithFreeType) {
  const std::string dir = "/usr/share/fonts/opentype/urw-base35/";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "URW OpenType fonts are not installed";
  const char* const files[] = {"NimbusSans-Regular", "NimbusRoman-BoldItalic", "C059-Roman", "NimbusMonoPS-Italic",
                               "Z003-MediumItalic",  "StandardSymbolsPS",      "D050000L"};
  for (const char* name : files) {
    ByteString file = testing::read_bytes(dir + name + ".otf");
    ByteString table = sfnt_table(file, 0, "CFF ");
    ASSERT_FALSE(table.empty()) << name;
    auto info = parse_cff_program(table);
    ASSERT_TRUE(info.ok()) << name << ": " << info.error().to_string();
    // The reference points into info, which has to live as long as font is used.
    const CffFont& font = info->font;
    EXPECT_FALSE(font.is_cid()) << name;
    // The file names double as the expected font names, so a font added to the list must carry its
    // file's stem as its CFF name.
    EXPECT_EQ(info->font_name, name) << name;

    // FreeType reads the bare table too. (Its hmtx, in the OpenType file,
    // gives .notdef another width than the charstring in some of these fonts.)
    testing::FreeTypeFont ft;
    ASSERT_TRUE(ft.open(table)) << name;
    ASSERT_EQ(font.glyph_count(), static_cast<uint32_t>(ft.face()->num_glyphs)) << name;
    CompareStats stats;
    compare_glyphs(name, font, ft, 1, /*compare_advance=*/true, stats);
    EXPECT_EQ(stats.glyphs, static_cast<int>(font.glyph_count())) << name;

    // Glyph names from the charset.
    for (uint32_t gid = 0; gid < font.glyph_count(); ++gid) {
      char buf[128] = {};
      ASSERT_EQ(FT_Get_Glyph_Name(ft.face(), gid, buf, sizeof buf), 0) << name;
      ASSERT_EQ(font.glyph_name(gid), std::string_view(buf)) << name << " glyph " << gid;
      // The way back from name to glyph must give the same id, which also fails if two glyphs of a
      // font share a name.
      ASSERT_EQ(font.glyph_for_name(buf), gid) << name << " " << buf;
    }
  }
}

TEST(CffFonts, BareCffEncodingsAgreeWithFreeType) {
  const std::string dir = "/usr/share/fonts/opentype/urw-base35/";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "URW OpenType fonts are not installed";
  for (const char* name : {"NimbusSans-Bold", "StandardSymbolsPS", "D050000L"}) {
    ByteString table = sfnt_table(testing::read_bytes(dir + name + ".otf"), 0, "CFF ");
    auto font = CffFont::parse(table);
    ASSERT_TRUE(font.ok()) << name;
    // FreeType reads bare CFF data too, and offers its encoding as a charmap.
    testing::FreeTypeFont ft;
    ASSERT_TRUE(ft.open(table)) << name;
    FT_CharMap adobe = nullptr;
    // FreeType may offer a Unicode charmap as well, whose codes are characters and not the byte
    // codes of the font's own encoding, so the Adobe one is searched for.
    for (int k = 0; k < ft.face()->num_charmaps; ++k) {
      FT_Encoding e = ft.face()->charmaps[k]->encoding;
      if (e == FT_ENCODING_ADOBE_STANDARD || e == FT_ENCODING_ADOBE_CUSTOM || e == FT_ENCODING_ADOBE_EXPERT) {
        adobe = ft.face()->charmaps[k];
      }
    }
    ASSERT_NE(adobe, nullptr) << name;
    ASSERT_EQ(FT_Set_Charmap(ft.face(), adobe), 0);
    int mapped = 0;
    for (uint32_t code = 0; code < 256; ++code) {
      const uint32_t theirs = FT_Get_Char_Index(ft.face(), code);
      EXPECT_EQ(font->glyph_for_code(static_cast<uint8_t>(code)), theirs) << name << " code " << code;
      // Index 0 is FreeType's answer for a code without a glyph. Such codes are compared too, so
      // glyph_for_code must give 0 for them.
      mapped += theirs != 0;
    }
    // Keeps the loop above from passing on an encoding that both sides read as empty.
    if (std::string_view(name) == "NimbusSans-Bold") {
      EXPECT_GT(mapped, 140) << name;
    }
    // Bare CFF widths are the charstrings' own.
    CompareStats stats;
    compare_glyphs(std::string(name) + " (bare)", *font, ft, 7, /*compare_advance=*/true, stats);
    // With a step of 7 the 26th glyph is number 175, so the font needs at least 176 glyphs to
    // pass.
    EXPECT_GT(stats.glyphs, 25) << name;
  }
}

TEST(CffFonts, CidKeyedCollectionFacesAgreeWithFreeType) {
  const std::string path = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "Noto CJK fonts are not installed";
  ByteString file = testing::read_bytes(path);
  // Face 3 makes sure that a directory offset other than the first is followed.
  for (uint32_t face : {0u, 3u}) {
    ByteString table = sfnt_table(file, face, "CFF ");
    ASSERT_FALSE(table.empty()) << face;
    auto info = parse_cff_program(table);
    ASSERT_TRUE(info.ok()) << info.error().to_string();
    const CffFont& font = info->font;
    EXPECT_TRUE(font.is_cid());
    // The charset of a CID-keyed font holds CIDs in place of names, so there is no name to return.
    EXPECT_EQ(font.glyph_name(5), std::nullopt);
    EXPECT_NEAR(info->font_matrix.a, 0.001f, 1e-9);

    testing::FreeTypeFont ft;
    ASSERT_TRUE(ft.open(file, face));
    ASSERT_EQ(font.glyph_count(), static_cast<uint32_t>(ft.face()->num_glyphs));
    CompareStats stats;
    // Advances of this font come from hmtx; the outlines are compared.
    compare_glyphs("NotoSansCJK face " + std::to_string(face), font, ft, 97, /*compare_advance=*/false, stats);
    EXPECT_GT(stats.glyphs, 600);
    // A step other than the 97 above samples other glyphs: after glyph 0 the two walks first meet
    // at 89 * 97 = 8633.
    for (uint32_t gid = 0; gid < font.glyph_count(); gid += 89) {
      FT_UInt cid = 0;
      ASSERT_EQ(FT_Get_CID_From_Glyph_Index(ft.face(), gid, &cid), 0);
      ASSERT_EQ(font.cid_for_glyph(gid), cid) << "glyph " << gid;
    }
  }
}

}  // namespace
}  // namespace kx
