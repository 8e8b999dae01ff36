// Gray and RGB images sampled nearest (rows of their own, spans inside the
// image or reaching past it) give the pixels of the same image stored as
// RGBA, whose samples are expanded one by one.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "kx/render/paint.h"

namespace kx {
namespace {
namespace image_nearest_test {

constexpr uint32_t kW = 11, kH = 5;

uint8_t sample(uint32_t x, uint32_t y, uint32_t c) { return static_cast<uint8_t>(x * 23 + y * 71 + c * 101 + 7); }

DecodedImagePtr image_of(ImageKind kind) {
  const size_t channels = kind == ImageKind::Gray ? 1 : kind == ImageKind::Rgb ? 3 : 4;
  std::vector<uint8_t> bytes;
  for (uint32_t y = 0; y < kH; ++y) {
    for (uint32_t x = 0; x < kW; ++x) {
      if (kind == ImageKind::Gray) {
        bytes.push_back(sample(x, y, 0));
        continue;
      }
      for (uint32_t c = 0; c < 3; ++c) bytes.push_back(sample(x, y, c));
      if (channels == 4) bytes.push_back(255);
    }
  }
  return DecodedImage::create(kW, kH, kind, std::move(bytes));
}

// The Gray image as RGBA: each sample in all three colours.
DecodedImagePtr gray_as_rgba() {
  std::vector<uint8_t> bytes;
  for (uint32_t y = 0; y < kH; ++y) {
    for (uint32_t x = 0; x < kW; ++x) bytes.insert(bytes.end(), {sample(x, y, 0), sample(x, y, 0), sample(x, y, 0), 255});
  }
  return DecodedImage::create(kW, kH, ImageKind::Rgba, std::move(bytes));
}

TEST(ImageNearest, GrayAndRgbSampleLikeTheirRgbaForm) {
  struct Case {
    const char* what;
    Matrix inverse;  // device to image pixels
  };
  const Case cases[] = {
      {"1:1, spans past both sides", Matrix{1, 0, 0, 1, -2, -1}},
      {"enlarged 4x, spans inside", Matrix{0.25f, 0, 0, 0.25f, 0.5f, 0}},
      {"mirrored 4x, spans inside", Matrix{-0.25f, 0, 0, 0.25f, 10.5f, 0}},
      {"enlarged 3x from the left edge", Matrix{1.0f / 3, 0, 0, 1.0f / 3, 0, 0}},
      {"reduced 2x, spans past the right", Matrix{2, 0, 0, 2, 0, 0}},
      {"sheared (rows vary along the span)", Matrix{0.25f, 0.1f, 0, 0.25f, 0.5f, 0}},
  };
  const std::array<uint8_t, 3> no_colour{0, 0, 0};
  const DecodedImagePtr rgb = image_of(ImageKind::Rgb), rgba = image_of(ImageKind::Rgba);
  const DecodedImagePtr gray = image_of(ImageKind::Gray), gray_rgba = gray_as_rgba();
  ASSERT_TRUE(rgb && rgba && gray && gray_rgba);
  for (const Case& c : cases) {
    const ImagePaint pairs[2][2] = {{{c.inverse, rgb, no_colour, false}, {c.inverse, rgba, no_colour, false}},
                                    {{c.inverse, gray, no_colour, false}, {c.inverse, gray_rgba, no_colour, false}}};
    for (const auto& [paint, reference] : pairs) {
      for (int32_t y = -1; y < 22; ++y) {
        for (int32_t x : {-3, 0, 5}) {
          std::vector<uint8_t> got(4 * 40), expected(4 * 40);
          paint.sample_span(x, y, got);
          reference.sample_span(x, y, expected);
          ASSERT_EQ(got, expected) << c.what << ", span at " << x << ", " << y;
        }
      }
      // Row after row of one span (whose columns are found once), spans of
      // another length and place between, and the other paint's spans.
      for (int32_t x : {-3, 5}) {
        for (int32_t y = -1; y < 22; ++y) {
          for (size_t n : {size_t{40}, size_t{40}, size_t{17}, size_t{70}}) {
            std::vector<uint8_t> got(4 * n), expected(4 * n);
            paint.sample_span(x, y, got);
            reference.sample_span(x, y, expected);
            ASSERT_EQ(got, expected) << c.what << ", span of " << n << " at " << x << ", " << y;
          }
          std::vector<uint8_t> other(4 * 40);
          pairs[0][0].sample_span(x + 1, y, other);
          pairs[1][0].sample_span(x, y, other);
        }
      }
    }
  }
}

}  // namespace image_nearest_test
}  // namespace
}  // namespace kx
