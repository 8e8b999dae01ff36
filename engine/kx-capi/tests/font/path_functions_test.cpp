// Glyph outlines read through the path functions: segments and their
// points, bounds, the content-stream text under a matrix, and the checks.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "font_files.h"

namespace kx::capi_test {
namespace {

// The path functions are run on NULL handles, on a blank glyph and on a real outline, whose
// segments are then held against the text written for them. Font handles are dropped as soon as
// the path is made, since a path stands on its own and is freed separately. Text from
// kx_path_to_pdf is released with kx_free_text.
TEST(PathFunctions, ChecksAndEmptyPaths) {
  // Nonzero values show whether a call wrote to the box: a refused one leaves x0 at 1, an empty
  // path sets all four to 0.
  KxRect box{1, 2, 3, 4};
  // The count returns its error negated, so it cannot be taken for a number of segments; the calls
  // below return the code as it is.
  EXPECT_EQ(kx_path_segment_count(nullptr), -KX_ERR_ARGUMENT);
  EXPECT_STREQ(kx_last_error(), "invalid argument: path handle must not be NULL");
  EXPECT_EQ(kx_path_segment(nullptr, 0, nullptr, nullptr), KX_ERR_ARGUMENT);
  EXPECT_STREQ(kx_last_error(), "invalid argument: path handle must not be NULL");
  EXPECT_EQ(kx_path_bounds(nullptr, nullptr), KX_ERR_ARGUMENT);
  EXPECT_STREQ(kx_last_error(), "invalid argument: out must not be NULL");  // out first
  EXPECT_EQ(kx_path_bounds(nullptr, &box), KX_ERR_ARGUMENT);
  EXPECT_STREQ(kx_last_error(), "invalid argument: path handle must not be NULL");
  EXPECT_EQ(box.x0, 1);
  EXPECT_EQ(kx_path_to_pdf(nullptr, nullptr), nullptr);
  EXPECT_STREQ(kx_last_error(), "invalid argument: path handle must not be NULL");
  kx_path_free(nullptr);

  // The checks above need no font and run even where the rest is skipped.
  KX_REQUIRE_FONT(kDejaVuSans);
  KxFont* font = kx_font_load_file(kDejaVuSans.c_str(), 0);
  ASSERT_NE(font, nullptr) << kx_last_error();
  KxPath* empty = kx_font_glyph_path(font, kx_font_glyph(font, ' '));
  kx_font_drop(font);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(kx_path_segment_count(empty), 0);
  ASSERT_EQ(kx_path_bounds(empty, &box), 0);
  EXPECT_EQ(box.x0, 0);
  EXPECT_EQ(box.y0, 0);
  EXPECT_EQ(box.x1, 0);
  EXPECT_EQ(box.y1, 0);
  // A NULL matrix is accepted. An empty path gives an empty string, as NULL means failure, and the
  // string still has to be freed.
  char* text = kx_path_to_pdf(empty, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
  kx_free_text(text);
  // With no segments, index 0 is already out of range.
  EXPECT_EQ(kx_path_segment(empty, 0, nullptr, nullptr), KX_ERR_ARGUMENT);
  EXPECT_STREQ(kx_last_error(), "invalid argument: segment index out of range");
  kx_path_free(empty);
}

// The numbers of a content line, its operator taken off.
std::vector<float> numbers_of(const std::string& line, std::string* op) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  *op = words.empty() ? "" : words.back();
  std::vector<float> out;
  // Stops before the last word, the operator: "10 20 l" gives 10 and 20, "h" gives nothing.
  // Written as i + 1, the test also holds for an empty line, where size() - 1 would wrap around.
  for (size_t i = 0; i + 1 < words.size(); ++i) out.push_back(std::stof(words[i]));
  return out;
}

TEST(PathFunctions, ContentTextFollowsTheSegmentsUnderTheMatrix) {
  KX_REQUIRE_FONT(kDejaVuSans);
  KxFont* font = kx_font_load_file(kDejaVuSans.c_str(), 0);
  ASSERT_NE(font, nullptr) << kx_last_error();
  // TrueType outlines: moves, lines, quadratic segments and closes.
  KxPath* path = kx_font_glyph_path(font, kx_font_glyph(font, '&'));
  kx_font_drop(font);
  ASSERT_NE(path, nullptr) << kx_last_error();
  const int n = kx_path_segment_count(path);
  ASSERT_GT(n, 4);

  const KxMatrix m{0.012f, 0, 0, -0.012f, 100, 700};  // 12 pt text, y flipped, placed
  char* text = kx_path_to_pdf(path, &m);
  ASSERT_NE(text, nullptr) << kx_last_error();
  // The stream keeps its own copy, so the text can be freed at once.
  std::istringstream lines(text);
  kx_free_text(text);

  int quads = 0, closes = 0;
  for (int i = 0; i < n; ++i) {
    int kind = -1;
    float pts[6] = {};
    ASSERT_EQ(kx_path_segment(path, i, &kind, pts), 0);
    ASSERT_EQ(kx_path_segment(path, i, nullptr, nullptr), 0);  // both outputs may be NULL
    std::string line;
    // Segments and lines advance together, one line for each segment.
    ASSERT_TRUE(std::getline(lines, line)) << "segment " << i;
    std::string op;
    const std::vector<float> nums = numbers_of(line, &op);
    // Indexed by kind. Content streams have no quadratic operator, so kind 2 is written as a cubic
    // "c" like kind 3.
    const char* expected_op[] = {"m", "l", "c", "c", "h"};
    // Both bounds are asserted before kind is used as an index.
    ASSERT_GE(kind, 0);
    ASSERT_LE(kind, 4);
    EXPECT_EQ(op, expected_op[kind]) << line;
    quads += kind == 2;
    closes += kind == 4;
    if (kind == 4) {
      EXPECT_TRUE(nums.empty()) << line;
      continue;
    }
    // The last point of the line is the segment's end point mapped by m,
    // to the three decimals written.
    const int end = kind == 2 ? 2 : kind == 3 ? 4 : 0;
    // A point at (500, 1000) lands at 0.012 * 500 + 100 = 106 and -0.012 * 1000 + 700 = 688.
    const float x = m.a * pts[end] + m.c * pts[end + 1] + m.e;
    const float y = m.b * pts[end] + m.d * pts[end + 1] + m.f;
    // Curves carry three points, quadratics too once written as cubics; moves and lines carry one.
    ASSERT_EQ(nums.size(), kind >= 2 ? 6u : 2u) << line;
    // Rounding to three decimals is off by at most 0.0005; the rest allows for float error.
    EXPECT_NEAR(nums[nums.size() - 2], x, 0.0006f) << line;
    EXPECT_NEAR(nums.back(), y, 0.0006f) << line;
  }
  std::string rest;
  EXPECT_FALSE(std::getline(lines, rest)) << "more lines than segments: " << rest;
  // Makes sure the glyph really exercised the quadratic and close cases.
  EXPECT_GT(quads, 0);
  EXPECT_GT(closes, 0);
  kx_path_free(path);
}

}  // namespace
}  // namespace kx::capi_test
