// JPEG files written in tests: a gradient (red or gray growing left to
// right, green down the rows) of any size, gray or RGB, at quality 90.
#pragma once

#include <cstdint>
#include <string>

#include "kx/testing/jpeg_writer.h"

namespace kx::image_test {

inline std::string write_jpeg(uint32_t w, uint32_t h, int components) {
  std::string px(size_t{w} * h * components, '\0');
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < components; ++c)
        px[(size_t{y} * w + x) * components + c] = static_cast<char>(c == 0 ? x * 255 / w : y * 255 / h);
  return testing::jpeg_of_samples(px, w, h, components);
}

}  // namespace kx::image_test
