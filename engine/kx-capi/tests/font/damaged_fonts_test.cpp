// Damaged TrueType fonts through the font handles: subsets draw their kept
// glyphs as the whole font drew them, characters map only to glyphs the
// font has, and a repaired font's bytes read back as the same font.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../support/owned_font.h"
#include "kx/testing/corpus.h"

namespace kx::capi_test {
namespace {

// Glyphs: 0 a box, 1 and 2 simple outlines with curves, 3 a composite of 1
// and 2, 4 empty; short loca offsets [0, 34, 104, 178, 212, 212] into a
// glyf table of 212 bytes.
std::vector<uint8_t> small_font() {
  const std::string bytes =
      kx::testing::read_file(kx::testing::source_dir() / "engine/kx-capi/tests/font/fixtures/small_glyf.ttf");
  return {bytes.begin(), bytes.end()};
}

constexpr size_t kMaxpLengthAt = 136;  // in the table directory
constexpr size_t kPostLengthAt = 168;  // in the table directory
constexpr size_t kHeadAt = 540;
constexpr size_t kLongMetricsAt = 596 + 34;  // in hhea
constexpr size_t kMaxpAt = 664;
constexpr size_t kLocaAt = 652;
constexpr int kGlyphs = 5;

void put16(std::vector<uint8_t>& font, size_t at, uint16_t v) {
  font.at(at) = uint8_t(v >> 8);
  font.at(at + 1) = uint8_t(v);
}

// Segment kinds and points of a glyph's outline; "null" when there is none.
std::string outline(KxFont* font, int glyph) {
  KxPath* path = kx_font_glyph_path(font, glyph);
  if (!path) return "null";
  std::string out;
  for (int s = 0; s < kx_path_segment_count(path); ++s) {
    int kind = -1;
    float points[6] = {};
    EXPECT_EQ(kx_path_segment(path, s, &kind, points), 0);
    out += std::to_string(kind);
    for (float p : points) out += " " + std::to_string(p);
    out += ";";
  }
  kx_path_free(path);
  return out;
}

TEST(DamagedFonts, SubsetsDrawKeptGlyphsAsTheWholeFontDid) {
  struct Case {
    const char* why;
    std::vector<std::pair<int, uint16_t>> loca;  // entry, byte offset (halved when written)
    uint16_t head_format;
    bool maxp_past_the_end;
    bool no_long_metrics = false;
  } cases[] = {
      {"an end past glyf's end empties a glyph that is not the last", {{1, 400}}, 0, false},
      {"the last glyph's end past glyf's end is cut there", {{4, 178}, {5, 400}}, 0, false},
      {"an end before the start leaves the record's own length", {{2, 0}}, 0, false},
      {"a start past glyf's end", {{2, 300}}, 0, false},
      {"head claims long offsets that only fit as short ones", {}, 1, false},
      {"a format value other than 0 and 1", {}, 7, false},
      {"a maxp table running past the end of the file", {}, 0, true},
      {"no long horizontal metrics: every advance and bearing reads as 0", {}, 0, false, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> font = small_font();
    ASSERT_EQ(font.size(), 756u) << "the fixture changed";
    for (const auto& [entry, offset] : c.loca) put16(font, kLocaAt + 2 * size_t(entry), uint16_t(offset / 2));
    put16(font, kHeadAt + 50, c.head_format);
    if (c.maxp_past_the_end) put16(font, kMaxpLengthAt, 0x10);
    if (c.no_long_metrics) put16(font, kLongMetricsAt, 0);
    OwnedFont whole(kx_font_load_memory(font.data(), font.size(), 0));
    ASSERT_NE(whole, nullptr) << c.why << ": " << kx_last_error();
    for (int g = 0; g < kGlyphs; ++g) {
      KxBuffer cut{};
      ASSERT_EQ(kx_font_subset_ttf(font.data(), font.size(), &g, 1, &cut), 0) << c.why << ": " << kx_last_error();
      OwnedFont part(kx_font_load_memory(cut.data, cut.len, 0));
      ASSERT_NE(part, nullptr) << c.why;
      EXPECT_EQ(outline(part.get(), g), outline(whole.get(), g)) << c.why << ", glyph " << g;
      kx_free_buffer(&cut);
    }
    if (c.maxp_past_the_end) {
      EXPECT_NE(outline(whole.get(), 1), "") << "the font's glyphs are still drawn";
    }
  }
}

TEST(DamagedFonts, CharactersMapOnlyToGlyphsTheFontHas) {
  std::vector<uint8_t> font = small_font();
  put16(font, kMaxpAt + 4, 2);  // the cmap still maps 'e' to 2 and 's' to 3
  OwnedFont owned(kx_font_load_memory(font.data(), font.size(), 0));
  KxFont* f = owned.get();
  ASSERT_NE(f, nullptr) << kx_last_error();
  ASSERT_EQ(kx_font_glyph_count(f), 2);
  const struct {
    int codepoint;
    int glyph;
  } cases[] = {{'K', 1}, {'e', 0}, {'s', 0}, {' ', 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(kx_font_glyph(f, c.codepoint), c.glyph) << char(c.codepoint);
    EXPECT_EQ(kx_font_has_glyph(f, c.codepoint), c.glyph != 0 ? 1 : 0) << char(c.codepoint);
  }
  EXPECT_EQ(kx_font_text_width(f, "es"), 0.0f);
}

TEST(DamagedFonts, ARepairedFontReadsBackAsTheSameFont) {
  std::vector<uint8_t> font = small_font();
  put16(font, kLocaAt + 4, 0);  // entries out of order in either format: repaired on every reading
  put16(font, kPostLengthAt, 0);
  put16(font, kPostLengthAt + 2, 0);  // an empty post table
  OwnedFont first(kx_font_load_memory(font.data(), font.size(), 0));
  ASSERT_NE(first, nullptr) << kx_last_error();
  KxBuffer bytes{};
  ASSERT_EQ(kx_font_data(first.get(), &bytes), 0);
  OwnedFont again(kx_font_load_memory(bytes.data, bytes.len, 0));
  ASSERT_NE(again, nullptr) << kx_last_error();
  uint8_t d1[16], d2[16];
  ASSERT_EQ(kx_font_digest(first.get(), d1), 0);
  ASSERT_EQ(kx_font_digest(again.get(), d2), 0);
  EXPECT_EQ(std::vector<uint8_t>(d1, d1 + 16), std::vector<uint8_t>(d2, d2 + 16));
  kx_free_buffer(&bytes);
}

}  // namespace
}  // namespace kx::capi_test
