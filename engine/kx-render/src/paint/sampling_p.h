// Sampling rules every paint shares: pixel centres mapped through the
// paint's inverse matrix, float-to-index and float-to-weight conversions,
// and bilinear interpolation of bytes.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "kx/geometry.h"
#include "kx/render/byte_math.h"
#include "kx/float_to_int.h"

namespace kx::paint_detail {

// The centre of the span's first pixel mapped to (u0, v0); pixel k lies at
// (u0 + k * a, v0 + k * b), computed afresh for each k so that no error
// accumulates along the span.
struct SpanMap {
  float u0, v0, du, dv;

  static SpanMap of(const Matrix& m, int32_t x, int32_t y, float bias = 0) {
    const float px = static_cast<float>(x) + 0.5f - bias;
    const float py = static_cast<float>(y) + 0.5f - bias;
    return {m.a * px + m.c * py + m.e, m.b * px + m.d * py + m.f, m.a, m.b};
  }
  float u(size_t k) const { return static_cast<float>(k) * du + u0; }
  float v(size_t k) const { return static_cast<float>(k) * dv + v0; }
};

// floor(t) as a saturated 64-bit index (NaN gives 0).
inline int64_t floor_index(float t) { return saturating_cast<int64_t>(std::floor(t)); }

// floor(t) clamped to [0, size - 1]; NaN gives 0. Plain comparisons keep the
// common case cheap.
inline uint32_t clamped_index(float t, uint32_t size) {
  if (!(t >= 0)) return 0;
  if (t >= static_cast<float>(size)) return size - 1;
  const auto i = static_cast<uint32_t>(t);
  return i < size ? i : size - 1;
}

inline uint32_t clamp_index(int64_t i, uint32_t size) {
  if (i < 0) return 0;
  if (i >= int64_t{size}) return size - 1;
  return static_cast<uint32_t>(i);
}

// The left and right neighbours of a position for bilinear sampling, both
// clamped (the edge repeats beyond the image).
inline void clamped_pair(int64_t i, uint32_t size, uint32_t& lo, uint32_t& hi) {
  lo = clamp_index(i, size);
  hi = i >= int64_t{size} - 1 ? size - 1 : (i < -1 ? 0 : static_cast<uint32_t>(i + 1));
}

// Euclidean remainder, never negative.
inline uint32_t wrap_index(int64_t i, uint32_t size) {
  const int64_t r = i % int64_t{size};
  return static_cast<uint32_t>(r < 0 ? r + size : r);
}

// 256 * the fractional part of t, truncated; 0 for NaN and negatives.
inline uint32_t weight_of(float t) { return saturating_cast<uint32_t>(256.0f * (t - std::floor(t))); }

// Bilinear interpolation of four bytes with 8-bit weights.
inline uint8_t bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
  const uint32_t ifx = 256 - fx;
  const uint32_t ify = 256 - fy;
  return static_cast<uint8_t>(
      (p00 * ifx * ify + p10 * fx * ify + p01 * ifx * fy + p11 * fx * fy + 32768) >> 16);
}

inline void store_rgba(uint8_t* out, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  out[0] = r;
  out[1] = g;
  out[2] = b;
  out[3] = a;
}

// Fills n pixels with one RGBA value through 32-bit stores.
inline void fill_pixels(uint8_t* out, size_t n, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  uint8_t px[4] = {r, g, b, a};
  uint32_t word;
  std::memcpy(&word, px, 4);
  for (size_t k = 0; k < n; ++k) std::memcpy(out + 4 * k, &word, 4);
}

}  // namespace kx::paint_detail
