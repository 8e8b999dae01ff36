#include "document/image_resolution.h"

#include <algorithm>
#include <array>

namespace kx::capi {

namespace {

// Outside this range a recorded density is taken to be a placeholder (0, 1)
// or damage, and the page size would be absurd.
constexpr double kMinDpi = 10;
constexpr double kMaxDpi = 20000;

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t be32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | uint32_t{b[at + 3]};
}

uint16_t be16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }

bool plausible(double x, double y) { return x >= kMinDpi && x <= kMaxDpi && y >= kMinDpi && y <= kMaxDpi; }

ImageResolution png_resolution(std::span<const uint8_t> file) {
  // pHYs must come before the image data, so the walk stops there.
  size_t at = kPngSignature.size();
  while (file.size() - at >= 8) {
    const uint32_t length = be32(file, at);
    const uint32_t type = be32(file, at + 4);
    if (type == 0x49444154 /* IDAT */ || type == 0x49454E44 /* IEND */) break;
    const size_t data = at + 8;
    if (type == 0x70485973 /* pHYs */ && length == 9 && file.size() - data >= 9) {
      if (file[data + 8] != 1) break;  // unit unknown: only an aspect ratio
      const double x = be32(file, data) * 0.0254;
      const double y = be32(file, data + 4) * 0.0254;
      if (plausible(x, y)) return {x, y};
      break;
    }
    // Length, type and CRC around the data; a length past the end ends the walk.
    if (file.size() - data < uint64_t{length} + 4) break;
    at = data + length + 4;
  }
  return {};
}

ImageResolution jfif_resolution(std::span<const uint8_t> file) {
  const uint8_t unit = file[13];
  double x = be16(file, 14);
  double y = be16(file, 16);
  if (unit == 2) {
    x *= 2.54;
    y *= 2.54;
  } else if (unit != 1) {
    return {};  // 0: only an aspect ratio
  }
  if (plausible(x, y)) return {x, y};
  return {};
}

}  // namespace

ImageResolution image_resolution(std::span<const uint8_t> file) {
  if (file.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), file.begin())) {
    return png_resolution(file);
  }
  static constexpr std::array<uint8_t, 11> kJfif = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 'J', 'F', 'I', 'F', 0};
  if (file.size() >= 20 && std::equal(kJfif.begin(), kJfif.begin() + 4, file.begin()) &&
      std::equal(kJfif.begin() + 6, kJfif.end(), file.begin() + 6)) {
    return jfif_resolution(file);
  }
  return {};
}

}  // namespace kx::capi
