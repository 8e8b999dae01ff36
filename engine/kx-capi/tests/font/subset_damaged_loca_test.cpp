// TrueType subsets of fonts whose loca table is damaged: every glyph a
// subset keeps must draw as it drew in the whole font, so the subsetter has
// to find each glyph's bytes where the outline reader finds them.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kx/testing/corpus.h"

namespace kx::capi_test {
namespace {

// Glyphs: 0 a box, 1 and 2 simple outlines with curves, 3 a composite of 1
// and 2, 4 empty; short loca offsets [0, 34, 104, 186, 212, 212] into a
// glyf table of 212 bytes.
std::vector<uint8_t> small_font() {
  const std::string bytes =
      kx::testing::read_file(kx::testing::source_dir() / "engine/kx-capi/tests/font/fixtures/small_glyf.ttf");
  return {bytes.begin(), bytes.end()};
}

constexpr size_t kMaxpLengthAt = 136;  // in the table directory
constexpr size_t kHeadAt = 544;
constexpr size_t kLocaAt = 656;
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

TEST(SubsetDamagedLoca, KeptGlyphsDrawAsInTheWholeFont) {
  struct Case {
    const char* why;
    std::vector<std::pair<int, uint16_t>> loca;  // entry, byte offset (halved when written)
    uint16_t head_format;
    bool maxp_past_the_end;
  } cases[] = {
      {"an end past glyf's end empties a glyph that is not the last", {{1, 400}}, 0, false},
      {"the last glyph's end past glyf's end is cut there", {{4, 186}, {5, 400}}, 0, false},
      {"an end before the start leaves the record's own length", {{2, 0}}, 0, false},
      {"a start past glyf's end", {{2, 300}}, 0, false},
      {"head claims long offsets that only fit as short ones", {}, 1, false},
      {"a format value other than 0 and 1", {}, 7, false},
      {"a maxp table running past the end of the file", {}, 0, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> font = small_font();
    ASSERT_EQ(font.size(), 760u) << "the fixture changed";
    for (const auto& [entry, offset] : c.loca) put16(font, kLocaAt + 2 * size_t(entry), uint16_t(offset / 2));
    put16(font, kHeadAt + 50, c.head_format);
    if (c.maxp_past_the_end) put16(font, kMaxpLengthAt, 0x10);
    KxFont* whole = kx_font_load_memory(font.data(), font.size(), 0);
    ASSERT_NE(whole, nullptr) << c.why << ": " << kx_last_error();
    for (int g = 0; g < kGlyphs; ++g) {
      KxBuffer cut{};
      ASSERT_EQ(kx_font_subset_ttf(font.data(), font.size(), &g, 1, &cut), 0) << c.why << ": " << kx_last_error();
      KxFont* part = kx_font_load_memory(cut.data, cut.len, 0);
      ASSERT_NE(part, nullptr) << c.why;
      EXPECT_EQ(outline(part, g), outline(whole, g)) << c.why << ", glyph " << g;
      kx_font_drop(part);
      kx_free_buffer(&cut);
    }
    if (c.maxp_past_the_end) {
      EXPECT_NE(outline(whole, 1), "") << "the font's glyphs are still drawn";
    }
    kx_font_drop(whole);
  }
}

}  // namespace
}  // namespace kx::capi_test
