// Neutral colour renders become one gray channel with the same values and
// resolution; a single coloured pixel, or any other pixel layout, keeps the
// pixmap as it was.
#include <gtest/gtest.h>

#include "kx/convert/gray_if_neutral.h"

namespace kx::conversion {
namespace {

// Tall enough that the rows are checked in several pieces on the pool.
Pixmap neutral_rgb(uint32_t width, uint32_t height) {
  Result<Pixmap> made = Pixmap::create(width, height, ColorKind::rgb(), false);
  EXPECT_TRUE(made.ok());
  Pixmap pixmap = std::move(made).value();
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const auto v = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
      uint8_t* p = pixmap.row(y).data() + size_t{x} * 3;
      p[0] = p[1] = p[2] = v;
    }
  }
  pixmap.xres = 300;
  pixmap.yres = 150;
  pixmap.x = -4;
  pixmap.y = 9;
  return pixmap;
}

TEST(GrayIfNeutral, NeutralPageBecomesGray) {
  const Pixmap rgb = neutral_rgb(37, 301);
  const Pixmap gray = gray_if_neutral(rgb);
  EXPECT_EQ(gray.kind, ColorKind::gray());
  EXPECT_EQ(gray.channels, 1);
  EXPECT_FALSE(gray.alpha);
  ASSERT_EQ(gray.width, 37u);
  ASSERT_EQ(gray.height, 301u);
  EXPECT_EQ(gray.stride, 37u);
  EXPECT_EQ((std::pair{gray.xres, gray.yres}), (std::pair{300u, 150u}));
  EXPECT_EQ((std::pair{gray.x, gray.y}), (std::pair{-4, 9}));
  for (uint32_t y = 0; y < gray.height; ++y) {
    for (uint32_t x = 0; x < gray.width; ++x) {
      ASSERT_EQ(gray.row(y)[x], rgb.row(y)[size_t{x} * 3]) << x << "," << y;
    }
  }
}

TEST(GrayIfNeutral, ColourOrOtherLayoutsStayAsTheyAre) {
  Pixmap one_pixel = neutral_rgb(37, 301);
  one_pixel.row(300)[36 * 3 + 2] ^= 1;  // the very last pixel
  EXPECT_EQ(gray_if_neutral(one_pixel), one_pixel);

  Pixmap first = neutral_rgb(5, 5);
  first.row(0)[1] ^= 0x80;
  EXPECT_EQ(gray_if_neutral(first), first);

  Result<Pixmap> rgba = Pixmap::create(4, 4, ColorKind::rgb(), true);
  Result<Pixmap> gray = Pixmap::create(4, 4, ColorKind::gray(), false);
  Result<Pixmap> cmyk = Pixmap::create(4, 4, ColorKind::cmyk(), false);
  ASSERT_TRUE(rgba.ok() && gray.ok() && cmyk.ok());
  for (const Pixmap& other : {*rgba, *gray, *cmyk}) EXPECT_EQ(gray_if_neutral(other), other) << other.kind.name();

  Result<Pixmap> empty = Pixmap::create(0, 0, ColorKind::rgb(), false);
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(gray_if_neutral(*empty), *empty) << "nothing to make gray";
}

}  // namespace
}  // namespace kx::conversion
