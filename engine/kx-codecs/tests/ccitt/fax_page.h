// A scanned-looking bilevel page for the fax tests and benchmark.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace kx::fax_test {

using Bytes = std::vector<uint8_t>;

// A 1-bit image, rows of ceil(width / 8) bytes, 1 = black (WhiteIsZero).
struct Bilevel {
  uint32_t width = 0, height = 0;
  Bytes bits;
  uint32_t row_bytes() const { return (width + 7) / 8; }
};

// Something like a scanned page: lines of word blocks, rules, a few
// speckles and a solid box, so that every coding mode occurs.
inline Bilevel text_page(uint32_t width, uint32_t height, uint32_t seed) {
  Bilevel img{width, height, Bytes(size_t{(width + 7) / 8} * height, 0)};
  std::mt19937 rng(seed);
  auto set = [&](uint32_t x, uint32_t y) { img.bits[size_t{y} * img.row_bytes() + x / 8] |= 0x80 >> (x % 8); };
  const uint32_t line = std::max<uint32_t>(8, height / 40);
  for (uint32_t top = 2; top + line < height; top += line + line / 2) {
    for (uint32_t x = 3 + rng() % 20; x + 4 < width;) {
      const uint32_t w = 2 + rng() % (line * 3);
      for (uint32_t y = top; y < top + line; ++y) {
        for (uint32_t i = x; i < std::min(width, x + w); ++i) {
          if ((rng() % 7) != 0 || y == top) set(i, y);
        }
      }
      x += w + 1 + rng() % (line + 1);
    }
  }
  for (uint32_t i = 0; i < width * height / 500; ++i) set(rng() % width, rng() % height);
  for (uint32_t y = height / 3; y < height / 3 + height / 8; ++y) {
    for (uint32_t x = width / 2; x < width - 1; ++x) set(x, y);
  }
  return img;
}

}  // namespace kx::fax_test
