// Rules found in hand-drawn images and whitened, and the ink that is not a
// rule kept.
#include "kx/ocr/rule_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kx::ocr {
namespace {

// Later boxes overwrite earlier ones, so a case draws a light fringe first and its dark rule over
// it. Value comes last and defaults to black, so most boxes need only four numbers.
struct Box {
  uint32_t x, y, width, height;
  uint8_t value = 0;
};

constexpr uint32_t kWidth = 200, kHeight = 120;
constexpr uint8_t kLight = 200;  // anti-aliased edge: lighter than kRuleInk, darker than paper

// A white kWidth x kHeight image with the boxes drawn in order, inside a
// wider buffer (rows 7 bytes longer), as a crop of a page would be.
struct Canvas {
  // Each row takes 207 bytes for 200 pixels, and code that took the width for the stride would
  // drift by 7 pixels a row.
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t{kWidth + 7} * kHeight, 255);
  explicit Canvas(const std::vector<Box>& boxes) {
    for (const Box& box : boxes) {
      for (uint32_t y = box.y; y < box.y + box.height; ++y) {
        // Nothing is clipped here: a box must keep x + width within 200 and y + height within 120,
        // or it spills into the row padding or past the buffer.
        std::fill_n(pixels.begin() + static_cast<ptrdiff_t>(y * (kWidth + 7) + box.x), box.width, box.value);
      }
    }
  }
  // The view points into pixels without copying them, so the Canvas must outlive it.
  GrayImage image() const {
    GrayImage view;
    view.data = pixels.data();
    view.length = pixels.size();
    view.stride = kWidth + 7;
    view.width = kWidth;
    view.height = kHeight;
    return view;
  }
};

TEST(RuleSize, HalfAnInchLongAtMostTwoPointsThick) {
  // At 300 dpi two points are 300 * 2 / 72 = 8.33 pixels and at 100 dpi 2.78; both are rounded
  // down, to 8 and 2.
  EXPECT_EQ(rule_size(300).min_length, 150u);
  EXPECT_EQ(rule_size(300).max_thickness, 8u);
  EXPECT_EQ(rule_size(100).min_length, 50u);
  EXPECT_EQ(rule_size(100).max_thickness, 2u);
}

TEST(WithoutRuleLines, WhitensRulesAndTheirFringeAndKeepsOtherInk) {
  struct Case {
    const char* why;
    std::vector<Box> drawn;
    std::optional<std::vector<Box>> kept;  // none: no rule found
  };
  // The uprights run from y 20 to 101, so they cover the full thickness of the rules at 20 and 100
  // and the corners are true crossings.
  const std::vector<Box> grid = {{10, 20, 180, 2}, {10, 100, 180, 2}, {10, 20, 2, 82}, {188, 20, 2, 82},
                                 {100, 20, 2, 82}};
  // At 100 dpi a rule needs 50 pixels of length and at most 2 of thickness, so the 49-pixel
  // strokes and the 3-pixel bar each miss by one.
  const Case cases[] = {
      {"blank", {}, std::nullopt},
      {"strokes shorter than half an inch", {{20, 30, 49, 2}, {100, 10, 2, 49}}, std::nullopt},
      {"a bar thicker than two points", {{20, 30, 150, 3}}, std::nullopt},
      {"a filled area", {{20, 20, 120, 80}}, std::nullopt},
      {"light ink only", {{20, 30, 150, 2, kLight}}, std::nullopt},
      {"a horizontal rule with its fringe, beside a light box", {{10, 59, 180, 4, kLight}, {10, 60, 180, 2},
        {60, 80, 20, 20, kLight}}, std::vector<Box>{{60, 80, 20, 20, kLight}}},
      {"an upright rule with its fringe", {{99, 5, 4, 110, kLight}, {100, 5, 2, 110}}, std::vector<Box>{}},
      {"a grid, crossings and all", grid, std::vector<Box>{}},
      {"a glyph standing on a rule keeps its foot", {{10, 60, 180, 2}, {100, 40, 6, 22}},
       std::vector<Box>{{100, 40, 6, 22}}},
      {"a glyph beside a rule", {{100, 5, 2, 110}, {104, 40, 6, 20}}, std::vector<Box>{{104, 40, 6, 20}}},
      {"a filled band ruled along its edge keeps its body", {{10, 40, 180, 2}, {40, 40, 80, 30}},
       std::vector<Box>{{40, 40, 80, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Canvas drawn(c.drawn);
    const std::optional<GrayImage> cleaned = without_rule_lines(drawn.image(), 100);
    ASSERT_EQ(cleaned.has_value(), c.kept.has_value());
    if (!cleaned) continue;
    ASSERT_EQ(cleaned->width, kWidth);
    ASSERT_EQ(cleaned->height, kHeight);
    // Drawing only the kept boxes on white gives the whole expected image. An empty list therefore
    // means rules were found and nothing else remains, unlike nullopt.
    const Canvas expected(*c.kept);
    size_t wrong = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        const uint8_t want = expected.image().data[y * (kWidth + 7) + x];
        // The count rises only on a mismatch, and the first five are reported by position. Each
        // image is indexed by its own stride, since the cleaned one need not share the padding.
        if (cleaned->data[y * cleaned->stride + x] != want && wrong++ < 5) ADD_FAILURE() << "at " << x << "," << y;
      }
    }
    EXPECT_EQ(wrong, 0u);
  }
}

}  // namespace
}  // namespace kx::ocr
