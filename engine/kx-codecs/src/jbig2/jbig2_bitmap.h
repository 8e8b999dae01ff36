// The one bitmap type of JBIG2 decoding (page, regions, symbols, patterns):
// 1 = black, most significant bit leftmost, rows of (width + 7) / 8 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kx/result.h"

namespace kx::jbig2 {

// The combination operators; any other value combines as OR.
enum ComposeOp : uint8_t { kOr = 0, kAnd = 1, kXor = 2, kXnor = 3, kReplace = 4 };

struct Jbig2Bitmap {
  std::vector<uint8_t> data;
  size_t stride = 0;
  uint32_t width = 0;
  uint32_t height = 0;

  static Result<Jbig2Bitmap> create(uint32_t width, uint32_t height, bool fill, uint64_t max_pixels,
                                    uint64_t max_bytes);
  // A copy of a rectangle; pixels outside this bitmap read as 0.
  Result<Jbig2Bitmap> extract(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint64_t max_pixels,
                              uint64_t max_bytes) const;
  // Makes the bitmap at least `new_height` rows tall, new rows of `default_pixel`.
  Status grow_height(uint32_t new_height, bool default_pixel, uint64_t max_pixels, uint64_t max_bytes);
  // Combines `source` with its top-left pixel at (x, y), clipped to this bitmap.
  void compose(const Jbig2Bitmap& source, int64_t x, int64_t y, uint8_t op);

  int pixel(uint32_t x, uint32_t y) const { return (data[y * stride + x / 8] >> (7 - x % 8)) & 1; }
  void set_pixel(uint32_t x, uint32_t y) { data[y * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); }
};

}  // namespace kx::jbig2
