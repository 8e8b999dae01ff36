/*
 * Checks a generated TrueType font twice over: by reading its table directory and name table byte
 * by byte, and by loading it through FreeType. The be16 and be32 helpers index the vector
 * directly, so the tests assert a size before reading. The FreeType tests open the font from
 * memory without a copy, so the byte vector has to outlive the face, and the face is released
 * before the library.
 */
#include "kx/writer/invisible_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>

namespace kx {
namespace {

// The first byte is widened before shifting because a byte promoted to int would reach the sign
// bit at 24.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// Adds big-endian words modulo 2^32, as sfnt checksums do. A partial last word is filled with
// zeros: the 54 bytes of head end in a word of bytes 52 and 53 and two zeros.
uint32_t sum_words(const std::vector<uint8_t>& b, size_t at, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i < length; i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < length ? b[at + i + k] : 0);
    sum += word;
  }
  return sum;
}

TEST(InvisibleFont, TablesAndChecksumsVerify) {
  for (int32_t descent : {0, -200}) {
    SCOPED_TRACE(descent);
    const std::vector<uint8_t> font = invisible_font_program(descent);
    // The 12-byte header and ten 16-byte directory records take 172 bytes, so the loop can read
    // the whole directory.
    ASSERT_GE(font.size(), 172u);
    EXPECT_EQ(be32(font, 0), 0x00010000u);
    std::map<std::string, std::pair<uint32_t, uint32_t>> tables;
    uint32_t expected_offset = 172;
    for (int i = 0; i < 10; ++i) {
      const size_t rec = 12 + 16 * i;
      const std::string tag(font.begin() + rec, font.begin() + rec + 4);
      const uint32_t sum = be32(font, rec + 4), offset = be32(font, rec + 8), length = be32(font, rec + 12);
      EXPECT_EQ(offset, expected_offset) << tag;
      // Tables start on 4-byte boundaries: head takes 56 bytes for its 54 and loca 8 for its 6.
      // The lengths below bring the final offset to 680.
      expected_offset += (length + 3) & ~3u;
      uint32_t actual = sum_words(font, offset, length);
      // The checksum of head is defined with its adjustment field, the word at byte 8, taken as
      // zero, so the stored value is taken out again.
      if (tag == "head") actual -= be32(font, offset + 8);
      EXPECT_EQ(sum, actual) << tag;
      tables[tag] = {offset, length};
    }
    EXPECT_EQ(expected_offset, font.size());
    const std::map<std::string, uint32_t> lengths = {{"OS/2", 96}, {"cmap", 36}, {"glyf", 36}, {"head", 54},
                                                     {"hhea", 36}, {"hmtx", 8},  {"loca", 6},  {"maxp", 32},
                                                     {"name", 168}, {"post", 32}};
    for (const auto& [tag, length] : lengths) EXPECT_EQ(tables[tag].second, length) << tag;
    // The adjustment in head makes the words of the finished font add up to this constant;
    // changing a byte after it is computed breaks the sum.
    EXPECT_EQ(sum_words(font, 0, font.size()), 0xB1B0AFBAu);
  }
}

uint16_t be16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }

TEST(InvisibleFont, NameTableIsTheFixedKxInvisibleTable) {
  const std::vector<uint8_t> table = invisible_font_name_table();
  ASSERT_EQ(table.size(), 168u);
  EXPECT_EQ(table, invisible_font_name_table());
  // format 0, 5 records, storage at 66; then record 1: Windows, Unicode BMP,
  // en-US, family, 22 bytes at 0.
  const std::vector<uint8_t> head = {0x00, 0x00, 0x00, 0x05, 0x00, 0x42, 0x00, 0x03, 0x00,
                                     0x01, 0x04, 0x09, 0x00, 0x01, 0x00, 0x16, 0x00, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.begin() + 18), head);
  struct Record {
    uint16_t id;
    const char* text;
    uint16_t length, offset;
  };
  // Ascending name IDs, as the format requires.
  const Record records[] = {{1, "KxInvisible", 22, 0},
                            {2, "Regular", 14, 22},
                            {3, "KxInvisible", 22, 36},
                            {4, "KxInvisible", 22, 58},
                            {6, "KxInvisible", 22, 80}};
  for (size_t i = 0; i < std::size(records); ++i) {
    const Record& r = records[i];
    SCOPED_TRACE(r.id);
    // Five 12-byte records after the 6-byte header end at 66, where the strings begin. The last
    // string ends at 66 + 80 + 22 = 168, the table's size.
    const size_t at = 6 + 12 * i;
    EXPECT_EQ(be16(table, at), 3);
    EXPECT_EQ(be16(table, at + 2), 1);
    EXPECT_EQ(be16(table, at + 4), 0x0409);
    EXPECT_EQ(be16(table, at + 6), r.id);
    ASSERT_EQ(be16(table, at + 8), r.length);
    ASSERT_EQ(be16(table, at + 10), r.offset);
    std::string text;
    for (size_t k = 0; k < r.length; k += 2) {
      EXPECT_EQ(table[66 + r.offset + k], 0);  // UTF-16BE of ASCII text
      text += static_cast<char>(table[66 + r.offset + k + 1]);
    }
    EXPECT_EQ(text, r.text);
  }
}

TEST(InvisibleFont, FreeTypeReadsKxInvisibleAsFamilyAndPostScriptName) {
  const std::vector<uint8_t> font = invisible_font_program();
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(lib, font.data(), static_cast<FT_Long>(font.size()), 0, &face), 0);
  EXPECT_STREQ(face->family_name, "KxInvisible");
  const char* postscript = FT_Get_Postscript_Name(face);
  ASSERT_NE(postscript, nullptr);
  EXPECT_STREQ(postscript, "KxInvisible");
  EXPECT_EQ(FT_Get_Sfnt_Name_Count(face), 5u);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST(InvisibleFont, FreeTypeLoadsItWithABlankGlyphOne) {
  const std::vector<uint8_t> font = invisible_font_program();
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(lib, font.data(), static_cast<FT_Long>(font.size()), 0, &face), 0);
  EXPECT_EQ(face->num_glyphs, 2);
  EXPECT_EQ(face->units_per_EM, 1000);
  EXPECT_STREQ(face->family_name, "KxInvisible");
  EXPECT_STREQ(face->style_name, "Regular");
  // Without scaling, FreeType reports font units and needs no size set, so an advance of 500 is
  // half the em. Glyph 1 is checked before glyph 0 is loaded because both land in the same glyph
  // slot.
  ASSERT_EQ(FT_Load_Glyph(face, 1, FT_LOAD_NO_SCALE), 0);
  EXPECT_EQ(face->glyph->outline.n_points, 0);
  EXPECT_EQ(face->glyph->advance.x, 500);
  ASSERT_EQ(FT_Load_Glyph(face, 0, FT_LOAD_NO_SCALE), 0);
  EXPECT_EQ(face->glyph->outline.n_points, 4);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST(InvisibleFont, TheEmBoxHangsBelowTheBaselineAsAsked) {
  const std::vector<uint8_t> font = invisible_font_program(-200);
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(lib, font.data(), static_cast<FT_Long>(font.size()), 0, &face), 0);
  // A descent of -200 leaves 800 above the baseline, so the box still spans the full 1000 units.
  EXPECT_EQ(face->ascender, 800);
  EXPECT_EQ(face->descender, -200);
  EXPECT_EQ(face->bbox.yMin, -200);
  EXPECT_EQ(face->bbox.yMax, 800);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

}  // namespace
}  // namespace kx
