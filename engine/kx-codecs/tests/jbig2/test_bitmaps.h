// Test-only bitmaps for the region decoders: random glyphs, and the
// variations of a bitmap that a refinement corrects.
#pragma once

#include <cstdint>
#include <random>

#include "../../src/jbig2/jbig2_bitmap.h"

namespace kx::jbig2::test {

inline constexpr uint64_t kTestLimit = uint64_t{1} << 30;

// A w x h glyph: a solid top row and left column, the rest one pixel in three.
inline Jbig2Bitmap random_glyph(uint32_t w, uint32_t h, uint32_t seed) {
  std::mt19937 rng(seed);
  Jbig2Bitmap b = *Jbig2Bitmap::create(w, h, false, kTestLimit, kTestLimit);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      if (x == 0 || y == 0 || rng() % 3 == 0) b.set_pixel(x, y);
    }
  }
  return b;
}

// A w x h bitmap whose pixel (x, y) is base's (x - dx, y - dy) (0 outside
// base), one pixel in `flip_one_in` flipped.
inline Jbig2Bitmap variation_of(const Jbig2Bitmap& base, uint32_t w, uint32_t h, int64_t dx, int64_t dy,
                                uint32_t seed, uint32_t flip_one_in = 11) {
  std::mt19937 rng(seed);
  Jbig2Bitmap b = *Jbig2Bitmap::create(w, h, false, kTestLimit, kTestLimit);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const int64_t sx = int64_t{x} - dx, sy = int64_t{y} - dy;
      int v = sx >= 0 && sy >= 0 && sx < base.width && sy < base.height ? base.pixel(uint32_t(sx), uint32_t(sy)) : 0;
      if (rng() % flip_one_in == 0) v ^= 1;
      if (v != 0) b.set_pixel(x, y);
    }
  }
  return b;
}

}  // namespace kx::jbig2::test
