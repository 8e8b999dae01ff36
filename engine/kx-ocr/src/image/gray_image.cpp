/*
 * Provides the 8-bit images that recognition works on, either as views of existing samples or as a
 * new gray copy. The copy is laid over white and converted row by row in parallel chunks. Views
 * own nothing, so the memory they point to must outlive them.
 */
#include "kx/ocr/gray_image.h"

#include <algorithm>

#include "kx/core/worker_pool.h"

namespace kx::ocr {
namespace {

uint8_t luma(uint32_t r, uint32_t g, uint32_t b) {
  // The weights add up to 256 and 128 rounds, so white stays 255 and pure red gives 77.
  return static_cast<uint8_t>((77 * r + 150 * g + 29 * b + 128) >> 8);
}

uint8_t cmyk_gray(uint32_t c, uint32_t m, uint32_t y, uint32_t k) {
  return luma(255 - std::min<uint32_t>(c + k, 255), 255 - std::min<uint32_t>(m + k, 255),
              255 - std::min<uint32_t>(y + k, 255));
}

// A premultiplied sample with alpha laid over white.
uint8_t over_white(uint32_t c, uint32_t a) { return c > a ? 255 : static_cast<uint8_t>(255 - a + c); }

uint8_t to_gray_pixel(const uint8_t* p, ColorKind::Tag tag, bool alpha) {
  switch (tag) {
    case ColorKind::Tag::Gray:
      return alpha ? over_white(p[0], p[1]) : p[0];
    case ColorKind::Tag::Lab:
      // The first Lab sample, lightness, serves as the gray; alpha is the fourth.
      return alpha ? over_white(p[0], p[3]) : p[0];
    case ColorKind::Tag::Rgb: {
      if (!alpha) return luma(p[0], p[1], p[2]);
      // Adding the missing coverage to each premultiplied channel puts it over white.
      const uint32_t lift = 255u - p[3];
      return luma(std::min<uint32_t>(p[0] + lift, 255), std::min<uint32_t>(p[1] + lift, 255),
                  std::min<uint32_t>(p[2] + lift, 255));
    }
    case ColorKind::Tag::Cmyk: {
      if (!alpha) return cmyk_gray(p[0], p[1], p[2], p[3]);
      const uint32_t a = p[4];
      // Fully transparent is white; this also keeps the division below from dividing by zero.
      if (a == 0) return 255;
      // Ink amounts are undone from alpha before conversion: 64 at alpha 128 becomes 128.
      const auto straight = [a](uint32_t c) { return std::min<uint32_t>((c * 255 + a / 2) / a, 255); };
      const uint32_t g = cmyk_gray(straight(p[0]), straight(p[1]), straight(p[2]), straight(p[3]));
      return static_cast<uint8_t>((g * a + (255 - a) * 255 + 127) / 255);
    }
    case ColorKind::Tag::Other:
      break;
  }
  return 255;
}

}  // namespace

GrayImage GrayImage::borrow(const Pixmap& pixmap) {
  GrayImage image;
  image.data = pixmap.data.data();
  image.length = pixmap.data.size();
  image.stride = pixmap.stride;
  image.width = pixmap.width;
  image.height = pixmap.height;
  return image;
}

GrayImage GrayImage::view(uint32_t x, uint32_t y, uint32_t view_width, uint32_t view_height) const {
  GrayImage region;
  // The region must lie inside the image; nothing here checks it, and an offset past the end would
  // wrap the length.
  const size_t offset = size_t{y} * stride + size_t{x} * bytes_per_pixel;
  region.data = data + offset;
  region.length = length - offset;
  region.stride = stride;
  region.width = view_width;
  region.height = view_height;
  region.bytes_per_pixel = bytes_per_pixel;
  return region;
}

GrayImage to_gray(const Pixmap& pixmap) {
  GrayImage image;
  image.width = pixmap.width;
  image.height = pixmap.height;
  image.stride = pixmap.width;
  image.owned.resize(size_t{pixmap.width} * pixmap.height);
  image.data = image.owned.data();
  image.length = image.owned.size();
  // An empty width would divide by zero below.
  if (pixmap.width == 0) return image;
  // About 65536 pixels per chunk: a width of 1000 gives 66 rows. Chunks write separate rows, so
  // they need no lock.
  const size_t rows_per_chunk = 65536 / pixmap.width + 1;
  const size_t chunks = (pixmap.height + rows_per_chunk - 1) / rows_per_chunk;
  const ColorKind::Tag tag = pixmap.kind.tag();
  uint8_t* out = image.owned.data();
  parallel_for(chunks, [&](size_t chunk) {
    const size_t end = std::min<size_t>((chunk + 1) * rows_per_chunk, pixmap.height);
    for (size_t y = chunk * rows_per_chunk; y < end; ++y) {
      const uint8_t* in = pixmap.data.data() + y * pixmap.stride;
      uint8_t* row = out + y * pixmap.width;
      for (uint32_t x = 0; x < pixmap.width; ++x)
        row[x] = to_gray_pixel(in + size_t{x} * pixmap.channels, tag, pixmap.alpha);
    }
  });
  return image;
}

}  // namespace kx::ocr
