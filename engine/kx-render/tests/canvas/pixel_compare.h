// PPM files and the neighbourhood-tolerant comparison of rendered pixels
// with an independent renderer's: anti-aliased edges may differ where the
// renderers sample differently, flat areas may not.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kx::canvas_test {

struct RgbImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel

  const uint8_t* at(uint32_t x, uint32_t y) const { return rgb.data() + (size_t{y} * width + x) * 3; }
};

inline std::string to_ppm(const RgbImage& im) {
  return "P6\n" + std::to_string(im.width) + " " + std::to_string(im.height) + "\n255\n" +
         std::string(im.rgb.begin(), im.rgb.end());
}

// A binary PPM (P6, maxval 255); nothing for anything else.
inline std::optional<RgbImage> from_ppm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  uint32_t w = 0, h = 0, maxval = 0;
  if (!(in >> magic >> w >> h >> maxval) || magic != "P6" || maxval != 255) return std::nullopt;
  in.get();  // the single white-space byte before the samples
  RgbImage im{w, h, std::vector<uint8_t>(size_t{w} * h * 3)};
  if (!in.read(reinterpret_cast<char*>(im.rgb.data()), static_cast<std::streamsize>(im.rgb.size()))) return std::nullopt;
  return im;
}

// Premultiplied RGBA over nothing (the canvas was filled opaque) to RGB.
inline RgbImage rgb_of(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) {
  RgbImage im{width, height, std::vector<uint8_t>(size_t{width} * height * 3)};
  for (size_t i = 0; i < size_t{width} * height; ++i) std::copy_n(rgba.data() + 4 * i, 3, im.rgb.data() + 3 * i);
  return im;
}

struct PixelDiff {
  double bad_share = 1;  // pixels off by more than 16 levels from every reference pixel within one pixel
  int max_flat = 255;    // the largest difference where both 3x3 neighbourhoods are flat
  int max_near = 255;    // the largest neighbourhood difference anywhere
};

inline PixelDiff compare_pixels(const RgbImage& ours, const RgbImage& ref) {
  PixelDiff d;
  if (ours.width != ref.width || ours.height != ref.height || ours.width == 0 || ours.height == 0) return d;
  auto diff = [](const uint8_t* a, const uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
  };
  auto flat = [](const RgbImage& im, uint32_t x, uint32_t y) {
    if (x == 0 || y == 0 || x + 1 >= im.width || y + 1 >= im.height) return false;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (!std::equal(im.at(x, y), im.at(x, y) + 3, im.at(x + dx, y + dy))) return false;
      }
    }
    return true;
  };
  size_t bad = 0;
  d.max_flat = 0;
  d.max_near = 0;
  for (uint32_t y = 0; y < ours.height; ++y) {
    for (uint32_t x = 0; x < ours.width; ++x) {
      int best = 255;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int64_t qx = int64_t{x} + dx, qy = int64_t{y} + dy;
          if (qx < 0 || qy < 0 || qx >= ref.width || qy >= ref.height) continue;
          best = std::min(best, diff(ours.at(x, y), ref.at(static_cast<uint32_t>(qx), static_cast<uint32_t>(qy))));
        }
      }
      d.max_near = std::max(d.max_near, best);
      if (best > 16) ++bad;
      if (flat(ours, x, y) && flat(ref, x, y)) d.max_flat = std::max(d.max_flat, diff(ours.at(x, y), ref.at(x, y)));
    }
  }
  d.bad_share = static_cast<double>(bad) / (static_cast<double>(ours.width) * ours.height);
  return d;
}

}  // namespace kx::canvas_test
