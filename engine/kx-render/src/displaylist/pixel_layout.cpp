/*
 * Converts pixmaps between premultiplied RGB with alpha and straight-alpha BGRA, and from RGB to
 * gray. Each conversion writes a new, tightly packed buffer and leaves its source untouched;
 * source rows are reached through row(), so they may be padded. The position, size and resolution
 * carry over through one shared helper.
 */
#include "kx/render/pixel_layout.h"

#include <algorithm>
#include <new>

namespace kx {

namespace {

// A pixmap over `data` with tightly packed rows, the source's resolution.
Pixmap packed(std::vector<uint8_t> data, const Pixmap& source, ColorKind kind, bool alpha, uint8_t channels) {
  Pixmap out;
  out.data = std::move(data);
  out.width = source.width;
  out.height = source.height;
  out.stride = size_t{source.width} * channels;
  out.x = source.x;
  out.y = source.y;
  out.xres = source.xres;
  out.yres = source.yres;
  out.kind = kind;
  out.alpha = alpha;
  out.channels = channels;
  return out;
}

}  // namespace

Result<Pixmap> pixmap_to_bgra(const Pixmap& source) {
  if (source.kind.tag() != ColorKind::Tag::Rgb) return Error::invalid_argument("BGRA output needs an RGB pixmap");
  std::vector<uint8_t> data;
  try {
    // The zero fill matters: pixels with alpha 0 are skipped below and stay transparent black.
    data.assign(size_t{4} * source.width * source.height, 0);
  } catch (const std::bad_alloc&) {
    return Error::limit("cannot allocate BGRA pixmap");
  }
  const bool four = source.channels == 4;
  for (uint32_t y = 0; y < source.height; ++y) {
    const uint8_t* s = source.row(y).data();
    uint8_t* d = data.data() + size_t{4} * source.width * y;
    for (uint32_t x = 0; x < source.width; ++x, d += 4) {
      if (!four) {
        d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = 255;
        s += 3;
        continue;
      }
      const uint32_t a = s[3];
      if (a != 0) {
        // Undoes the premultiplication with rounding and swaps red and blue: 64 at alpha 128 gives
        // (16320 + 64) / 128 = 128. The clamp catches a colour above its alpha, such as 200 at
        // alpha 100, which would give 510.
        for (int c = 0; c < 3; ++c) d[2 - c] = static_cast<uint8_t>(std::min<uint32_t>(255, (s[c] * 255u + a / 2) / a));
        d[3] = static_cast<uint8_t>(a);
      }
      s += 4;
    }
  }
  return packed(std::move(data), source, source.kind, true, 4);
}

// Reads four bytes per pixel without checking the kind or channel count, so the caller must pass
// BGRA.
Pixmap pixmap_from_bgra(const Pixmap& source) {
  std::vector<uint8_t> data(size_t{4} * source.width * source.height);
  for (uint32_t y = 0; y < source.height; ++y) {
    const uint8_t* s = source.row(y).data();
    uint8_t* d = data.data() + size_t{4} * source.width * y;
    for (uint32_t x = 0; x < source.width; ++x, s += 4, d += 4) {
      const uint32_t a = s[3];
      // Premultiplies, rounding to nearest: 128 at alpha 128 gives (16384 + 127) / 255 = 64.
      d[0] = static_cast<uint8_t>((s[2] * a + 127) / 255);
      d[1] = static_cast<uint8_t>((s[1] * a + 127) / 255);
      d[2] = static_cast<uint8_t>((s[0] * a + 127) / 255);
      d[3] = static_cast<uint8_t>(a);
    }
  }
  return packed(std::move(data), source, ColorKind::rgb(), true, 4);
}

Pixmap pixmap_rgb_to_gray(const Pixmap& source) {
  const bool alpha = source.channels == 4;
  const uint8_t channels = alpha ? 2 : 1;
  std::vector<uint8_t> data(size_t{channels} * source.width * source.height);
  for (uint32_t y = 0; y < source.height; ++y) {
    const uint8_t* s = source.row(y).data();
    uint8_t* d = data.data() + size_t{channels} * source.width * y;
    for (uint32_t x = 0; x < source.width; ++x, s += source.channels, d += channels) {
      // The weights add up to 256, so white stays 255 and pure red becomes 77. Premultiplied input
      // gives premultiplied gray, so alpha is copied as it is.
      d[0] = static_cast<uint8_t>((77u * s[0] + 150u * s[1] + 29u * s[2] + 128u) >> 8);
      if (alpha) d[1] = s[3];
    }
  }
  return packed(std::move(data), source, ColorKind::gray(), alpha, channels);
}

}  // namespace kx
