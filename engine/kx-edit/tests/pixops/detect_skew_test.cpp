// detect_skew on pages of slanted dashes: the angle and its sign, pages it
// must not judge, and its parts dark_points and skew_score.
#include <gtest/gtest.h>

#include "kx/edit/pixops.h"
#include "pixmap_fixtures.h"

namespace kx::pixops_test {
namespace {

TEST(DetectSkew, FindsTheSlantOfTheLinesAndDeskewLevelsThem) {
  EXPECT_EQ(detect_skew(dashed_page(1000, 1300, 0.0)), 0.0f) << "straight lines: no angle beats 0 by 2 %";
  for (const double degrees : {3.0, -2.5, 7.0, 0.8}) {
    const Pixmap page = dashed_page(1000, 1300, degrees);
    const float found = detect_skew(page);
    EXPECT_NEAR(found, degrees, 0.2) << "lines rising to the right are positive";
    EXPECT_FLOAT_EQ(found * 10.0f, std::round(found * 10.0f)) << "steps of 0.1";
    Result<Pixmap> level = deskew(page, found);
    ASSERT_TRUE(level) << level.error().message();
    EXPECT_EQ(detect_skew(*level), 0.0f) << "after deskew by " << found;
  }
}

TEST(DetectSkew, PagesItCannotJudgeGiveZero) {
  const Pixmap page = dashed_page(1000, 1300, 4.0);
  ASSERT_NE(detect_skew(page), 0.0f);

  Pixmap inverted = page;  // white lines on black: more than half is dark
  for (uint8_t& v : inverted.data) v = static_cast<uint8_t>(255 - v);
  EXPECT_EQ(detect_skew(inverted), 0.0f) << "mostly dark";
  EXPECT_EQ(detect_skew(filled(1000, 1300, {255})), 0.0f) << "blank";
  EXPECT_EQ(detect_skew(dashed_page(15, 1000, 4.0)), 0.0f) << "15 pixels wide";
  EXPECT_EQ(detect_skew(dashed_page(1000, 15, 4.0)), 0.0f) << "15 pixels high";
  // 12000 high reduces by 10: 70 pixels give 7 cells across.
  EXPECT_EQ(detect_skew(dashed_page(70, 12000, 4.0)), 0.0f) << "reduced to fewer than 8 cells";

  // A single slanted row of dots, one cell each at this size: 50 are
  // enough to measure, 49 are not.
  for (const int dots : {49, 50}) {
    Pixmap sparse = filled(400, 400, {255});
    for (int i = 0; i < dots; ++i) {
      const int x = 100 + 4 * i;
      const long y = std::lround(200 - (x - 200) * std::tan(5 * M_PI / 180));
      *at(sparse, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = 0;
    }
    const float found = detect_skew(sparse);
    if (dots == 49) {
      EXPECT_EQ(found, 0.0f);
    } else {
      EXPECT_NEAR(found, 5.0, 0.2);
    }
  }
}

TEST(DetectSkew, DarkPointsAreCentredCellsInRowOrder) {
  const std::vector<uint8_t> cells = {0, 200, 99, 200, 100, 7};
  const std::vector<SkewPoint> points = dark_points(cells, 3, 2, 100);
  ASSERT_EQ(points.size(), 3u);
  const float expected[][2] = {{-1.5f, -1.0f}, {0.5f, -1.0f}, {0.5f, 0.0f}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(points[i].x, expected[i][0]) << i;
    EXPECT_EQ(points[i].y, expected[i][1]) << i;
  }
}

TEST(DetectSkew, ScoreSquaresTheBinCounts) {
  // Four bins around position 2: -1 falls into bin 0 with 0.5, 2 into
  // bin 2, 4.5 is past the last bin and dropped: 2^2 + 1^2.
  const std::vector<SkewPoint> column = {{0, -3}, {0, -1.5f}, {0, 0}, {0, 2.5f}};
  EXPECT_EQ(skew_score(4, column, 0.0f), 5.0);
  // The same points along x all land in bin 2 at 0 degrees; turned by 90
  // degrees they spread by x instead.
  const std::vector<SkewPoint> row = {{-1, 0}, {0, 0}, {1, 0}};
  EXPECT_EQ(skew_score(6, row, 0.0f), 9.0);
  EXPECT_EQ(skew_score(6, row, 90.0f), 3.0);
}

}  // namespace
}  // namespace kx::pixops_test
