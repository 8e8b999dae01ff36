// Fonts loaded through the C interface held against FreeType reading the
// same files: glyph count, units per em, the glyphs of characters, their
// advances, text widths and outlines, for TrueType, CFF-flavoured OpenType,
// Type 1 and a face of a collection, loaded from files and from memory.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <string>
#include <vector>

#include "font_files.h"
#include "freetype_oracle.h"
#include "kx/testing/utf8.h"

namespace kx::capi_test {
namespace {

struct FontCase {
  std::string path;
  int face;
  int kind;
  std::u32string sample;  // characters whose glyphs are compared
  // Type 1 glyph numbers are each reader's own (FreeType moves .notdef to
  // 0): there the glyphs of a character are compared, not their numbers.
  bool same_ids = true;
};

std::vector<FontCase> font_cases() {
  const std::u32string latin = U"AHOQgjy&@%$?éßÆ§ 0123";
  return {
      {kDejaVuSans, 0, KX_FONT_KIND_TRUETYPE, latin + U"ŁΩЖ"},
      {kLiberationSerif, 0, KX_FONT_KIND_TRUETYPE, latin},
      {kNanumGothic, 0, KX_FONT_KIND_TRUETYPE, U"한글 가나다 ABC"},
      {kNimbusSansOtf, 0, KX_FONT_KIND_CFF, latin},
      {kNimbusSansType1, 0, KX_FONT_KIND_TYPE1, U"AHOQgjy&@%$? 0123", false},
      {kNotoSansCjk, 1, KX_FONT_KIND_CFF, U"中文かな한국 Ag"},  // face 1 of the collection
  };
}

std::vector<Segment> engine_outline(KxFont* font, int glyph) {
  std::vector<Segment> out;
  KxPath* path = kx_font_glyph_path(font, glyph);
  EXPECT_NE(path, nullptr) << kx_last_error();
  if (!path) return out;
  const int n = kx_path_segment_count(path);
  for (int i = 0; i < n; ++i) {
    int kind = -1;
    float pts[6] = {};
    EXPECT_EQ(kx_path_segment(path, i, &kind, pts), 0) << kx_last_error();
    const int floats = kind == 2 ? 4 : kind == 3 ? 6 : kind == 4 ? 0 : 2;
    out.push_back({kind, std::vector<float>(pts, pts + floats)});
  }
  kx_path_free(path);
  return out;
}

// The outline without closes and without a final line back to the
// contour's start (FreeType writes one where the engine may close instead).
std::vector<Segment> normalised(const std::vector<Segment>& in) {
  std::vector<Segment> out;
  std::vector<float> start;
  auto drop_closing_line = [&] {
    if (!out.empty() && out.back().kind == 1 && out.back().points == start) out.pop_back();
  };
  for (const Segment& s : in) {
    if (s.kind == 4) continue;
    if (s.kind == 0) {
      drop_closing_line();
      start = s.points;
    }
    out.push_back(s);
  }
  drop_closing_line();
  return out;
}

// FreeType's decomposer halves integer font units for the on-curve point
// between two TrueType control points (truncating); the engine keeps the
// exact midpoint. Half a font unit apart is therefore the same outline.
void expect_same_outline(const std::vector<Segment>& engine, const std::vector<Segment>& reference, float tolerance,
                         const std::string& what) {
  const std::vector<Segment> a = normalised(engine);
  const std::vector<Segment> b = normalised(reference);
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].kind, b[i].kind) << what << " segment " << i;
    ASSERT_EQ(a[i].points.size(), b[i].points.size()) << what << " segment " << i;
    for (size_t k = 0; k < a[i].points.size(); ++k) {
      EXPECT_NEAR(a[i].points[k], b[i].points[k], tolerance) << what << " segment " << i << " value " << k;
    }
  }
}

class FontAgainstFreeType : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontAgainstFreeType, GlyphsAdvancesWidthsAndOutlinesAgree) {
  const FontCase& c = GetParam();
  KX_REQUIRE_FONT(c.path);
  auto ft = FreeTypeFace::open(c.path, c.face);
  ASSERT_NE(ft, nullptr);

  const std::vector<uint8_t> bytes = file_bytes(c.path);
  KxFont* from_file = kx_font_load_file(c.path.c_str(), c.face);
  ASSERT_NE(from_file, nullptr) << kx_last_error();
  KxFont* from_memory = kx_font_load_memory(bytes.data(), bytes.size(), c.face);
  ASSERT_NE(from_memory, nullptr) << kx_last_error();

  const float tolerance = 500.0f / float(ft->units_per_em()) + 0.01f;
  for (KxFont* font : {from_file, from_memory}) {
    EXPECT_EQ(kx_font_kind(font), c.kind);
    EXPECT_EQ(kx_font_glyph_count(font), ft->glyph_count());
    EXPECT_EQ(kx_font_units_per_em(font), ft->units_per_em());
    EXPECT_EQ(kx_font_is_embedded_substitute(font), 0);
    float ascent = 0, descent = 0;
    ASSERT_EQ(kx_font_metrics(font, &ascent, &descent), 0);
    EXPECT_GT(ascent, 0.5f);
    EXPECT_LT(ascent, 3.0f);
    EXPECT_LT(descent, 0.0f);
    EXPECT_GT(descent, -3.0f);

    float width_sum = 0;
    std::string text;
    for (char32_t ch : c.sample) {
      const std::string what = c.path + " U+" + std::to_string(uint32_t(ch));
      const int glyph = kx_font_glyph(font, int(ch));
      const int ft_glyph = ft->char_index(ch);
      if (c.same_ids) {
        EXPECT_EQ(glyph, ft_glyph) << what;
      } else {
        EXPECT_EQ(glyph != 0, ft_glyph != 0) << what;
      }
      EXPECT_EQ(kx_font_has_glyph(font, int(ch)), glyph != 0 ? 1 : 0) << what;
      if (glyph == 0 || ft_glyph == 0) continue;
      const float advance = kx_font_advance(font, glyph);
      EXPECT_NEAR(advance, ft->advance_em(ft_glyph), 1e-5f) << what;
      width_sum += advance;
      kx::testing::encode_utf8(text, ch);
      expect_same_outline(engine_outline(font, glyph), ft->outline(ft_glyph), tolerance, what);
    }
    EXPECT_NEAR(kx_font_text_width(font, text.c_str()), width_sum, 1e-4f);
    EXPECT_STREQ(kx_last_error(), "");
  }

  // Both loads read the same file: the same name and the same digest.
  char* name_a = kx_font_name(from_file);
  char* name_b = kx_font_name(from_memory);
  ASSERT_NE(name_a, nullptr);
  ASSERT_NE(name_b, nullptr);
  EXPECT_STRNE(name_a, "");
  EXPECT_STREQ(name_a, name_b);
  kx_free_text(name_a);
  kx_free_text(name_b);
  uint8_t digest_a[16], digest_b[16];
  ASSERT_EQ(kx_font_digest(from_file, digest_a), 0);
  ASSERT_EQ(kx_font_digest(from_memory, digest_b), 0);
  EXPECT_EQ(std::vector<uint8_t>(digest_a, digest_a + 16), std::vector<uint8_t>(digest_b, digest_b + 16));

  kx_font_drop(from_file);
  kx_font_drop(from_memory);
}

INSTANTIATE_TEST_SUITE_P(InstalledFonts, FontAgainstFreeType, ::testing::ValuesIn(font_cases()),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                           std::string name = std::filesystem::path(info.param.path).filename().string();
                           for (char& ch : name) {
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name + "_face" + std::to_string(info.param.face);
                         });

TEST(FontAgainstFreeType, BlankGlyphHasAnEmptyPathAndTheBoundsAreTheControlBox) {
  KX_REQUIRE_FONT(kDejaVuSans);
  KxFont* font = kx_font_load_file(kDejaVuSans.c_str(), 0);
  ASSERT_NE(font, nullptr) << kx_last_error();

  KxPath* space = kx_font_glyph_path(font, kx_font_glyph(font, ' '));
  ASSERT_NE(space, nullptr) << kx_last_error();
  EXPECT_EQ(kx_path_segment_count(space), 0);
  kx_path_free(space);

  // The path outlives the handle it came from.
  KxPath* o = kx_font_glyph_path(font, kx_font_glyph(font, 'O'));
  ASSERT_NE(o, nullptr);
  kx_font_drop(font);
  auto ft = FreeTypeFace::open(kDejaVuSans, 0);
  ASSERT_NE(ft, nullptr);
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const Segment& s : ft->outline(ft->char_index('O'))) {
    for (size_t k = 0; k < s.points.size(); k += 2) {
      x0 = std::min(x0, s.points[k]);
      x1 = std::max(x1, s.points[k]);
      y0 = std::min(y0, s.points[k + 1]);
      y1 = std::max(y1, s.points[k + 1]);
    }
  }
  KxRect box{};
  ASSERT_EQ(kx_path_bounds(o, &box), 0) << kx_last_error();
  const float tolerance = 500.0f / float(ft->units_per_em()) + 0.01f;
  EXPECT_NEAR(box.x0, x0, tolerance);
  EXPECT_NEAR(box.y0, y0, tolerance);
  EXPECT_NEAR(box.x1, x1, tolerance);
  EXPECT_NEAR(box.y1, y1, tolerance);
  kx_path_free(o);
}

}  // namespace
}  // namespace kx::capi_test
