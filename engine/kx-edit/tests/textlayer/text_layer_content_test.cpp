#include <gtest/gtest.h>

#include "kx/edit/text_layer.h"

namespace kx {
namespace {

// Device space of an upright 200 x 300 page: y runs down from the top.
const Matrix kToPage{1, 0, 0, -1, 0, 300};

TEST(TextLayerContent, OneCharacterSpansItsBox) {
  const TextLayerWord word{"A", 10, 20, 60, 30};  // 50 x 10
  const TextLayerContent layer = build_text_layer({&word, 1}, kToPage, "KxOcr1");
  // Size 10, 1000% scaling of one 5-point glyph; the baseline on the box's
  // bottom, device y 30, set as -30 in the layer's y-up space that the
  // matrix takes to page y 270.
  EXPECT_EQ(layer.content,
            "q\n1 0 0 1 0 300 cm\nBT\n3 Tr\n/KxOcr1 10 Tf\n1000 Tz\n1 0 0 1 10 -30 Tm <0001> Tj\nET\nQ\n");
  EXPECT_EQ(layer.words, 1u);
}

TEST(TextLayerContent, WordsThatCannotBePlacedAreSkipped) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Words skipped for their box number no characters; a huge box is
  // written with finite numbers only.
  const struct {
    TextLayerWord word;
    size_t glyphs;
    uint32_t written;
    const char* why;
  } cases[] = {
      {{"ab", 10, 10, 10, 20}, 0, 0, "zero width"},
      {{"ab", 10, 10, 20, 10}, 0, 0, "zero height"},
      {{"ab", nan, 10, 20, 20}, 0, 0, "NaN corner"},
      {{"ab", -inf, 10, 20, 20}, 0, 0, "infinite left"},
      {{"ab", 10, 10, 20, inf}, 0, 0, "infinite bottom: no finite origin"},
      {{"\x01\x1f\x7f\xc2\x85", 10, 10, 20, 20}, 0, 0, "control characters only"},
      {{"", 10, 10, 20, 20}, 0, 0, "empty"},
      {{"abcdefghij", 0, 0, 1e37f, 3e38f}, 11, 1, "infinite natural width (the space added)"},
  };
  for (const auto& c : cases) {
    const TextLayerContent layer = build_text_layer({&c.word, 1}, kToPage, "F");
    EXPECT_EQ(layer.words, c.written) << c.why;
    if (c.written == 0) {
      EXPECT_EQ(layer.content, "q\n1 0 0 1 0 300 cm\nQ\n") << c.why;
    }
    for (const char* bad : {"nan", "inf", "NaN", "Inf"})
      EXPECT_EQ(layer.content.find(bad), std::string::npos) << c.why << layer.content;
    EXPECT_EQ(layer.chars.size(), c.glyphs) << c.why;
  }
}

TEST(TextLayerContent, GlyphsAreNumberedOnceInOrderOfFirstUse) {
  // Corners in either order; controls inside a word are passed over.
  const TextLayerWord words[] = {{"abc", 40, 20, 10, 10}, {"c\x07" "ad", 10, 30, 40, 40}};
  const TextLayerContent layer = build_text_layer(words, kToPage, "F");
  EXPECT_EQ(layer.words, 2u);
  // The space last, for the gaps between words.
  EXPECT_EQ(layer.chars.chars(), (std::vector<char32_t>{U'a', U'b', U'c', U'd', U' '}));
  EXPECT_NE(layer.content.find("<000100020003> Tj\n"), std::string::npos) << layer.content;
  EXPECT_NE(layer.content.find("<000300010004> Tj\n"), std::string::npos) << layer.content;
  // Three 5-point glyphs over 30 points: 200%, on the box's bottom.
  EXPECT_NE(layer.content.find("/F 10 Tf\n200 Tz\n1 0 0 1 10 -20 Tm "), std::string::npos) << layer.content;
}

TEST(TextLayerContent, ScalingIsClamped) {
  const TextLayerWord words[] = {{std::string(3000, 'x'), 0, 0, 0.001f, 10}, {"y", 0, 0, 1e9f, 0.001f}};
  const TextLayerContent layer = build_text_layer(words, kToPage, "F");
  EXPECT_NE(layer.content.find("0.01 Tz"), std::string::npos) << layer.content;
  EXPECT_NE(layer.content.find("/F 0.01 Tf\n100000 Tz"), std::string::npos) << layer.content;
}

TEST(TextLayerContent, NextGlyphNumberSkipsUnnumberedCharacters) {
  TextLayerCharMap chars;
  chars.add_char(U'x');
  std::u32string_view rest = U"\u0001x\u0085\u0002x\u0003";
  EXPECT_EQ(next_glyph_number(rest, chars), std::optional<uint16_t>(1));
  EXPECT_EQ(rest, U"\u0085\u0002x\u0003");
  EXPECT_EQ(next_glyph_number(rest, chars), std::optional<uint16_t>(1));
  EXPECT_EQ(next_glyph_number(rest, chars), std::nullopt);
  EXPECT_TRUE(rest.empty());
}

}  // namespace
}  // namespace kx
