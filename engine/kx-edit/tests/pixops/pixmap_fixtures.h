// Pixmaps for the scan tool tests: filled ones with room past each row, and
// a page of slanted dashes standing in for lines of text.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "kx/pixmap.h"

namespace kx::pixops_test {

// `width` x `height` pixels of `pixel`, each row followed by `padding`
// bytes of 0xAB.
inline Pixmap filled(uint32_t width, uint32_t height, std::vector<uint8_t> pixel, size_t padding = 0) {
  Pixmap p;
  p.width = width;
  p.height = height;
  p.channels = static_cast<uint8_t>(pixel.size());
  p.alpha = pixel.size() == 2 || pixel.size() == 4;
  p.kind = pixel.size() >= 3 ? ColorKind::rgb() : ColorKind::gray();
  p.stride = width * pixel.size() + padding;
  p.data.assign(p.stride * height, 0xAB);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      for (size_t c = 0; c < pixel.size(); ++c) p.data[y * p.stride + x * pixel.size() + c] = pixel[c];
    }
  }
  return p;
}

inline uint8_t* at(Pixmap& p, uint32_t x, uint32_t y) { return p.data.data() + y * p.stride + x * p.channels; }
inline const uint8_t* at(const Pixmap& p, uint32_t x, uint32_t y) {
  return p.data.data() + y * p.stride + x * p.channels;
}

// A white gray page with rows of black dashes ("words" 3 px thick) whose
// lines rise toward the right by `degrees`.
inline Pixmap dashed_page(uint32_t width, uint32_t height, double degrees) {
  Pixmap page = filled(width, height, {255});
  const double rise = std::tan(degrees * M_PI / 180.0);
  for (uint32_t base = height / 8; base < height * 7 / 8; base += 24) {
    for (uint32_t x = width / 10; x < width * 9 / 10; ++x) {
      if ((x / 30) % 4 == 3) continue;  // the gap between words
      const double y = base - (x - width / 2.0) * rise;
      for (int t = 0; t < 3; ++t) {
        const auto row = static_cast<int64_t>(std::lround(y)) + t;
        if (row >= 0 && row < int64_t{height}) *at(page, x, static_cast<uint32_t>(row)) = 0;
      }
    }
  }
  return page;
}

}  // namespace kx::pixops_test
