// A stencil kept 1 bit a pixel (MaskBits) samples exactly like the same
// stencil expanded to a coverage byte a pixel (Mask): through every
// sampling road of the image paint, and in its reduced and resampled
// copies, which are coverage bytes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kx/render/paint.h"

namespace kx {
namespace {
namespace stencil_bits_test {

constexpr uint32_t kH = 7;

// Pixel (x, y) of the stencil: an irregular pattern, so that a bit read
// from the wrong column, row or bit order shows.
bool covered(uint32_t x, uint32_t y) { return ((x * 7 + y * 5 + (x * y) % 3) % 4) < 2; }

DecodedImagePtr as_bits(uint32_t width) {
  const uint32_t stride = (width + 7) / 8;
  // Padding bits set: they must never be read.
  std::vector<uint8_t> bytes(size_t{stride} * kH, 0x00);
  for (uint32_t y = 0; y < kH; ++y) {
    for (uint32_t x = 0; x < stride * 8; ++x) {
      if (x >= width || covered(x, y)) bytes[y * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return DecodedImage::create(width, kH, ImageKind::MaskBits, std::move(bytes));
}

DecodedImagePtr as_bytes(uint32_t width) {
  std::vector<uint8_t> bytes(size_t{width} * kH);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < width; ++x) bytes[y * width + x] = covered(x, y) ? 255 : 0;
  return DecodedImage::create(width, kH, ImageKind::Mask, std::move(bytes));
}

std::vector<uint8_t> pixels_of(const DecodedImage& image) {
  return {image.data(), image.data() + image.byte_size()};
}

// Two widths: a narrow stencil, and one whose spans cross several bytes
// of bits starting at every bit of a byte.
class StencilBits : public testing::TestWithParam<uint32_t> {};

TEST_P(StencilBits, SampledLikeItsCoverageBytes) {
  const uint32_t width = GetParam();
  const DecodedImagePtr bits = as_bits(width);
  const DecodedImagePtr bytes = as_bytes(width);
  ASSERT_TRUE(bits && bytes);
  EXPECT_EQ(bits->byte_size(), uint64_t{(width + 7) / 8} * kH);
  const float turn = 0.4f;
  struct Case {
    const char* what;
    Matrix inverse;  // device to image pixels
    bool smooth;
  };
  const Case cases[] = {
      {"1:1 nearest", Matrix{1, 0, 0, 1, -2, -1}, false},
      {"enlarged 3x nearest", Matrix{1.0f / 3, 0, 0, 1.0f / 3, 0, 0}, false},
      // Every span of 48 pixels from x = -3 falls inside the stencil's columns.
      {"enlarged 4x nearest, spans inside", Matrix{0.25f, 0, 0, 0.25f, 1, 0}, false},
      {"mirrored 4x nearest, spans inside", Matrix{-0.25f, 0, 0, 0.25f, 12, 0}, false},
      {"enlarged 3x smooth (column table)", Matrix{1.0f / 3, 0, 0, 1.0f / 3, -0.25f, 0.5f}, true},
      {"mirrored 2.5x smooth", Matrix{-0.4f, 0, 0, 0.4f, 13, 0}, true},
      {"turned nearest", Matrix{0.5f * std::cos(turn), 0.5f * std::sin(turn), -0.5f * std::sin(turn),
                                0.5f * std::cos(turn), 3, -2},
       false},
      {"turned smooth", Matrix{0.5f * std::cos(turn), 0.5f * std::sin(turn), -0.5f * std::sin(turn),
                               0.5f * std::cos(turn), 3, -2},
       true},
  };
  const std::array<uint8_t, 3> colour{200, 40, 90};
  for (const Case& c : cases) {
    const ImagePaint from_bits(c.inverse, bits, colour, c.smooth);
    const ImagePaint from_bytes(c.inverse, bytes, colour, c.smooth);
    for (int32_t y = -2; y < 30; ++y) {
      for (const int32_t x : {-3, 2, 5}) {
        std::vector<uint8_t> a(4 * 48), b(4 * 48);
        from_bits.sample_span(x, y, a);
        from_bytes.sample_span(x, y, b);
        ASSERT_EQ(a, b) << c.what << ", row " << y << " from " << x;
      }
    }
  }

  // Copies are coverage bytes, equal to those of the expanded stencil.
  const DecodedImagePtr reduced = DecodedImage::reduced(bits, 2, 3);
  EXPECT_EQ(reduced->kind(), ImageKind::Mask);
  EXPECT_EQ(pixels_of(*reduced), pixels_of(*DecodedImage::reduced(bytes, 2, 3)));
  const std::vector<BoxWeights> columns = box_weights(width, 5, 0, width / 5.0);
  const std::vector<BoxWeights> rows = box_weights(kH, 3, 0, kH / 3.0);
  EXPECT_EQ(pixels_of(*DecodedImage::resampled(bits, ResampleKey{1}, columns, rows)),
            pixels_of(*DecodedImage::resampled(bytes, ResampleKey{1}, columns, rows)));
  // Turned a quarter: source columns and rows become output rows and columns.
  const std::vector<BoxWeights> source_columns = box_weights(width, 6, 0, width / 6.0);
  const std::vector<BoxWeights> source_rows = box_weights(kH, 4, 0, kH / 4.0);
  EXPECT_EQ(pixels_of(*DecodedImage::resampled_transposed(bits, ResampleKey{2}, source_columns, source_rows)),
            pixels_of(*DecodedImage::resampled_transposed(bytes, ResampleKey{2}, source_columns, source_rows)));
}

INSTANTIATE_TEST_SUITE_P(Widths, StencilBits, testing::Values(13u, 45u));

TEST(StencilBitsSize, TooFewBytesForTheSizeAreRefused) {
  EXPECT_EQ(DecodedImage::create(9, 2, ImageKind::MaskBits, std::vector<uint8_t>(3)), nullptr);
  EXPECT_NE(DecodedImage::create(9, 2, ImageKind::MaskBits, std::vector<uint8_t>(4)), nullptr);
}

}  // namespace stencil_bits_test
}  // namespace
}  // namespace kx
