// Pixmaps reduced to the gray that Tesseract reads, and their ink.
#include "kx/ocr/gray_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::ocr {
namespace {

// Builds the pixmap field by field. The channel count comes from the number of samples, alpha
// included, so the samples must agree with kind and alpha. Their size is read before the move
// empties them.
Pixmap one_pixel(ColorKind kind, bool alpha, std::vector<uint8_t> samples) {
  Pixmap pixmap;
  pixmap.width = pixmap.height = 1;
  pixmap.kind = kind;
  pixmap.alpha = alpha;
  pixmap.channels = static_cast<uint8_t>(samples.size());
  pixmap.stride = samples.size();
  pixmap.data = std::move(samples);
  return pixmap;
}

// Colour samples are premultiplied, so laying them over white adds 255 - alpha: gray 40 at alpha
// 100 gives 40 + 155 = 195, and 120 gives 275, held at 255. The luma weights 77, 150 and 29 add up
// to 256, which keeps white at 255.
TEST(ToGray, EachKindReducesAsPromised) {
  struct Case {
    const char* why;
    ColorKind kind;
    bool alpha;
    std::vector<uint8_t> samples;
    uint8_t gray;
  };
  const Case cases[] = {
      {"rgb luma", ColorKind::rgb(), false, {200, 100, 50}, 124},  // (15400 + 15000 + 1450 + 128) >> 8
      {"rgb white", ColorKind::rgb(), false, {255, 255, 255}, 255},
      {"rgb half covered", ColorKind::rgb(), true, {100, 0, 0, 128}, 157},  // lifted to 227, 127, 127
      {"rgb transparent", ColorKind::rgb(), true, {0, 0, 0, 0}, 255},
      {"gray over white", ColorKind::gray(), true, {40, 100}, 195},
      {"gray sample above alpha", ColorKind::gray(), true, {120, 100}, 255},
      {"cmyk", ColorKind::cmyk(), false, {0, 255, 255, 0}, 77},                // red
      {"cmyk ink past 255", ColorKind::cmyk(), false, {200, 0, 0, 100}, 108},  // r 0, g 155, b 155
      {"cmyk transparent", ColorKind::cmyk(), true, {9, 9, 9, 9, 0}, 255},
      // straight c = (64 x 255 + 64) / 128 = 128: r 127, g = 217, then
      // (217 x 128 + 127 x 255 + 127) / 255 = 236.
      {"cmyk half covered", ColorKind::cmyk(), true, {64, 0, 0, 0, 128}, 236},
      {"lab takes L", ColorKind::lab(), false, {90, 200, 10}, 90},
      {"lab over white", ColorKind::lab(), true, {40, 1, 2, 100}, 195},
  };
  for (const Case& c : cases) {
    const GrayImage gray = to_gray(one_pixel(c.kind, c.alpha, c.samples));
    ASSERT_EQ(gray.length, 1u) << c.why;
    EXPECT_EQ(gray.data[0], c.gray) << c.why;
  }
}

TEST(ToGray, RowsArePackedWhateverTheStrideAndFillEveryRow) {
  // Taller than one chunk of rows, with padding after each row.
  Pixmap pixmap;
  pixmap.width = 300;
  pixmap.height = 700;
  pixmap.kind = ColorKind::rgb();
  pixmap.channels = 3;
  pixmap.stride = 3 * 300 + 7;
  pixmap.data.assign(pixmap.stride * pixmap.height, 0);
  for (uint32_t y = 0; y < pixmap.height; ++y) {
    // Only green is set, and the sum wraps at 256, so a shifted row or column gives other values.
    // At y 200, x 100 the sample is 300 - 256 = 44 and the gray (6600 + 128) >> 8 = 26.
    for (uint32_t x = 0; x < pixmap.width; ++x) pixmap.row(y)[size_t{x} * 3 + 1] = static_cast<uint8_t>(y + x);
  }
  const GrayImage gray = to_gray(pixmap);
  ASSERT_EQ(gray.stride, 300u);
  // Counts the mismatches so that a broken conversion reports one failure, not up to 210000.
  size_t wrong = 0;
  for (uint32_t y = 0; y < pixmap.height; ++y) {
    for (uint32_t x = 0; x < pixmap.width; ++x) {
      const uint32_t g = static_cast<uint8_t>(y + x);
      wrong += gray.data[size_t{y} * 300 + x] != static_cast<uint8_t>((150 * g + 128) >> 8);
    }
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(InkBounds, FindsThePixelsDarkerThanPaperAcrossRowChunks) {
  struct Dot {
    uint32_t x, y;
    uint8_t value;
  };
  struct Case {
    const char* why;
    uint32_t width, height;
    std::vector<Dot> dots;
    std::optional<InkBounds> bounds;
  };
  // Bounds are left, top, right, bottom, with both ends included. With 131 rows a chunk, rows 2,
  // 200 and 390 fall into three different chunks, and the joined result must take each side from
  // the right one. At width 70000 a single row exceeds the 65500 pixels of such a chunk.
  const Case cases[] = {
      {"white", 500, 400, {}, std::nullopt},
      {"248 is paper", 500, 400, {{10, 10, 248}}, std::nullopt},
      {"one dot", 500, 400, {{17, 33, 247}}, InkBounds{17, 33, 17, 33}},
      // Rows of chunks far apart (131 rows a chunk at this width).
      {"dots in different chunks", 500, 400, {{400, 2, 0}, {3, 390, 0}, {250, 200, 100}}, InkBounds{3, 2, 400, 390}},
      {"the corners", 70000, 3, {{0, 0, 0}, {69999, 2, 0}}, InkBounds{0, 0, 69999, 2}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels(size_t{c.width} * c.height, 255);
    for (const Dot& dot : c.dots) pixels[size_t{dot.y} * c.width + dot.x] = dot.value;
    // The image only points at the pixels, so the vector has to live until ink_bounds returns.
    GrayImage image;
    image.data = pixels.data();
    image.length = pixels.size();
    image.stride = c.width;
    image.width = c.width;
    image.height = c.height;
    EXPECT_EQ(ink_bounds(image), c.bounds) << c.why;
  }
}

}  // namespace
}  // namespace kx::ocr
