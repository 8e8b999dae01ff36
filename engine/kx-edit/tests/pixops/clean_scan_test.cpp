// clean_scan: the background each tile finds, its smoothing and floor, the
// stretch of samples against it, alpha and the bytes between rows; and the
// gray plane both scan tools read.
#include <gtest/gtest.h>

#include "kx/edit/pixops.h"
#include "pixmap_fixtures.h"

namespace kx::pixops_test {
namespace {

TEST(GrayPlane, EachLayoutOverWhite) {
  struct Case {
    std::vector<uint8_t> pixel;
    ColorKind kind;
    uint8_t gray;
    const char* why;
  };
  const Case cases[] = {
      {{93}, ColorKind::gray(), 93, "gray as it is"},
      {{100, 200}, ColorKind::gray(), 155, "gray and alpha laid over white"},
      {{200, 100}, ColorKind::gray(), 255, "over white capped at 255"},
      {{255, 0, 0}, ColorKind::rgb(), 77, "red: (77 x 255 + 128) / 256"},
      {{0, 0, 255}, ColorKind::rgb(), 29, "blue"},
      {{100, 50, 0, 128}, ColorKind::rgb(), 186, "premultiplied RGBA: luma 59, plus 127"},
      {{40, 250, 250}, ColorKind::gray(), 40, "three samples of kind Gray: the first"},
  };
  for (const Case& c : cases) {
    Pixmap p = filled(2, 1, c.pixel, 3);
    p.kind = c.kind;
    EXPECT_EQ(gray_plane(p), (std::vector<uint8_t>{c.gray, c.gray})) << c.why;
  }
}

TEST(CleanScan, StretchesSamplesAgainstTheirPaper) {
  // A page of one level with a few samples on it: too few (under 2 %) to
  // move the level. v x 255 / H gives B: below 41 black, 41 -> 1,
  // 234 -> 253, above 234 white, between (255 B - 10200) / 195.
  struct Case {
    uint8_t paper, v, out;
    const char* why;
  };
  const Case cases[] = {
      {255, 40, 0, "B 40 is black"},
      {255, 41, 1, "B 41 is the first step up"},
      {255, 128, 115, "B 128: 22440 / 195"},
      {255, 234, 253, "B 234 is the last step below white"},
      {255, 235, 255, "B 235 is white"},
      {255, 255, 255, "white stays white"},
      {200, 32, 0, "B 40.8 rounds down to 40"},
      {200, 33, 2, "B 42.075 -> 42"},
      {200, 184, 253, "B 234.6 -> 234"},
      {200, 185, 255, "B 235.9 -> 235"},
      {200, 200, 255, "the paper itself becomes white"},
      {200, 250, 255, "brighter than the paper (B above 255) is white"},
  };
  for (const Case& c : cases) {
    Pixmap page = filled(64, 64, {c.paper, c.paper, c.paper}, 5);
    uint8_t* px = at(page, 10, 10);
    px[0] = px[1] = px[2] = c.v;
    const Pixmap before = page;
    clean_scan(page);
    EXPECT_EQ(std::vector<uint8_t>(px, px + 3), (std::vector<uint8_t>{c.out, c.out, c.out})) << c.why;
    EXPECT_EQ(*at(page, 40, 40), 255) << c.why << ": the paper";
    for (uint32_t y = 0; y < 64; ++y) {
      for (size_t i = 64 * 3; i < page.stride; ++i) {
        ASSERT_EQ(page.data[y * page.stride + i], before.data[y * page.stride + i]) << "padding of row " << y;
      }
    }
  }
}

TEST(CleanScan, TileLevelsAreTheBrightestTwoPercent) {
  // 32 x 32 pixels: 2048 / 100 = 20 must be exceeded, so 20 bright pixels
  // are not yet paper and 21 are.
  for (const int bright : {20, 21}) {
    Pixmap tile = filled(32, 32, {100});
    for (int i = 0; i < bright; ++i) *at(tile, static_cast<uint32_t>(i), 5) = 250;
    clean_scan(tile);
    // Paper 100: 100 is white. Paper 250: B = 102, (26010 - 10200) / 195.
    EXPECT_EQ(*at(tile, 0, 0), bright == 20 ? 255 : 81) << bright << " bright pixels";
  }
}

TEST(CleanScan, NeighboursLiftThePaperAndItNeverFallsBelow64) {
  // Three tiles in a row: white, then two of gray 100. The middle tile
  // takes the white neighbour's level, the right one keeps its own.
  Pixmap row = filled(96, 32, {100});
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 32; ++x) *at(row, x, y) = 255;
  clean_scan(row);
  EXPECT_EQ(*at(row, 0, 0), 255);
  EXPECT_EQ(*at(row, 40, 3), 78) << "paper 255: B 100, 15300 / 195";
  EXPECT_EQ(*at(row, 95, 31), 255) << "its own paper";

  // Solid gray 50 finds level 50, raised to 64: B = 199, not white.
  Pixmap dark = filled(96, 40, {50});
  clean_scan(dark);
  EXPECT_EQ(*at(dark, 0, 0), 207) << "40545 / 195";
  EXPECT_EQ(*at(dark, 95, 39), 207) << "the short tiles of the last row and column";
  Pixmap black = filled(33, 33, {0});
  clean_scan(black);
  EXPECT_EQ(black.data, filled(33, 33, {0}).data) << "ink stays ink";
}

TEST(CleanScan, PremultipliedAlphaScalesTheResultAndIsKept) {
  // Gray 128 at alpha 128 lies over white as 255, the paper; the sample
  // itself has B 128 -> 115, scaled back: 128 x 115 / 255 = 57.
  Pixmap gray = filled(40, 40, {128, 128}, 2);
  clean_scan(gray);
  EXPECT_EQ(std::vector<uint8_t>(at(gray, 39, 39), at(gray, 39, 39) + 2), (std::vector<uint8_t>{57, 128}));
  EXPECT_EQ(gray.data[gray.stride - 1], 0xAB);

  Pixmap rgba = filled(8, 8, {255, 128, 40, 255});
  clean_scan(rgba);
  EXPECT_EQ(std::vector<uint8_t>(at(rgba, 3, 3), at(rgba, 3, 3) + 4), (std::vector<uint8_t>{255, 221, 32, 255}))
      << "paper: luma 156; 128 gives B 209, 43095 / 195; 40 gives B 65, 6375 / 195";
}

TEST(CleanScan, NoPixelsNothingToDo) {
  Pixmap empty = filled(0, 5, {255});
  clean_scan(empty);
  EXPECT_EQ(empty.width, 0u);
  Pixmap flat = filled(7, 0, {3});
  clean_scan(flat);
  EXPECT_TRUE(flat.data.empty());
}

}  // namespace
}  // namespace kx::pixops_test
