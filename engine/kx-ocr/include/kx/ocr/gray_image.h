// The 8-bit gray image that recognition hands to Tesseract, made from any
// engine pixmap, and the bounds of its ink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "kx/pixmap.h"

namespace kx::ocr {

// Rows of `stride` bytes, one byte a pixel. The samples are either borrowed
// (from a pixmap, or a view into another image) or held in `owned`.
struct GrayImage {
  const uint8_t* data = nullptr;
  size_t length = 0;
  size_t stride = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytes_per_pixel = 1;
  std::vector<uint8_t> owned;

  GrayImage() = default;
  // Moves keep `owned`'s buffer and so `data`; a copy would point into the
  // source.
  GrayImage(GrayImage&&) noexcept = default;
  GrayImage& operator=(GrayImage&&) noexcept = default;
  GrayImage(const GrayImage&) = delete;
  GrayImage& operator=(const GrayImage&) = delete;

  // The samples of an alpha-less gray pixmap, borrowed with its stride.
  static GrayImage borrow(const Pixmap& pixmap);
  // A borrowed view of the rectangle at (x, y), inside this image.
  GrayImage view(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const;
};

// One byte a pixel, rows packed: alpha is laid over white, colour reduced
// by its luma, Lab by its L. For any checked pixmap but an alpha-less gray
// one, whose samples are used as they are (GrayImage::borrow).
GrayImage to_gray(const Pixmap& pixmap);

// Inclusive bounds of the pixels darker than 248.
struct InkBounds {
  uint32_t x_min, y_min, x_max, y_max;
  bool operator==(const InkBounds&) const = default;
};
std::optional<InkBounds> ink_bounds(const GrayImage& image);

}  // namespace kx::ocr
