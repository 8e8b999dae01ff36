// Colour conversion of finished 8-bit images: T.871 YCbCr to RGB in 16-bit
// fixed point, YCCK to CMYK, and inversion.
#include <algorithm>

#include "kx/codecs/dct_scaled.h"
#include "kx/core/worker_pool.h"
#include "kx/wrapping.h"

namespace kx {
namespace {

// Counted in pixels: callers multiply by 3 or 4, so no chunk border splits a pixel.
constexpr size_t kPixelsPerChunk = 4096;
constexpr size_t kInvertChunk = 65536;

inline uint8_t clamp_byte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Coefficients are scaled by 65536, and the 32768 in y rounds the shift. Y = 100, Cb = 128, Cr =
// 228 gives r = 15774468 >> 16 = 240. The input is read before the first write, so the outputs may
// point into it.
inline void ycbcr_pixel(const uint8_t* in, uint8_t* r, uint8_t* g, uint8_t* b) {
  const int32_t y = int32_t{in[0]} * 65536 + 32768;
  const int32_t cb = int32_t{in[1]} - 128;
  const int32_t cr = int32_t{in[2]} - 128;
  *r = clamp_byte((y + 91881 * cr) >> 16);
  *g = clamp_byte((y - 22554 * cb - 46802 * cr) >> 16);
  *b = clamp_byte((y + 116130 * cb) >> 16);
}

template <class Fn>
void in_chunks(std::span<uint8_t> bytes, size_t chunk, Fn&& fn) {
  const size_t count = static_cast<size_t>(ceil_div(bytes.size(), chunk));
  // A single chunk, or an empty span, is handled on the calling thread.
  if (count <= 1) {
    fn(bytes);
    return;
  }
  parallel_for(count, [&](size_t i) {
    const size_t start = i * chunk;
    fn(bytes.subspan(start, std::min(chunk, bytes.size() - start)));
  });
}

}  // namespace

// Sixteen pixels at a time: taken apart into planes, converted with plain
// loops the compiler turns into vector code, put back together.
void ycbcr_block16(uint8_t* p) {
  constexpr int kN = 16;
  int32_t y[kN], cb[kN], cr[kN];
  for (int i = 0; i < kN; ++i) {
    y[i] = int32_t{p[3 * i]} * 65536 + 32768;
    cb[i] = int32_t{p[3 * i + 1]} - 128;
    cr[i] = int32_t{p[3 * i + 2]} - 128;
  }
  int32_t r[kN], g[kN], b[kN];
  // Same arithmetic as ycbcr_pixel, so a pixel's result does not depend on which of the two
  // converts it.
  for (int i = 0; i < kN; ++i) {
    r[i] = std::clamp((y[i] + 91881 * cr[i]) >> 16, 0, 255);
    g[i] = std::clamp((y[i] - 22554 * cb[i] - 46802 * cr[i]) >> 16, 0, 255);
    b[i] = std::clamp((y[i] + 116130 * cb[i]) >> 16, 0, 255);
  }
  for (int i = 0; i < kN; ++i) {
    p[3 * i] = static_cast<uint8_t>(r[i]);
    p[3 * i + 1] = static_cast<uint8_t>(g[i]);
    p[3 * i + 2] = static_cast<uint8_t>(b[i]);
  }
}

void ycbcr_to_rgb(std::span<uint8_t> bytes) {
  in_chunks(bytes, 3 * kPixelsPerChunk, [](std::span<uint8_t> c) {
    size_t i = 0;
    // A full chunk is 12288 bytes, or 256 blocks of 48, so the loop below finds work only in the
    // last chunk. One or two bytes after the last whole pixel stay unchanged.
    for (; i + 48 <= c.size(); i += 48) ycbcr_block16(c.data() + i);
    for (; i + 3 <= c.size(); i += 3) {
      uint8_t* p = c.data() + i;
      ycbcr_pixel(p, &p[0], &p[1], &p[2]);
    }
  });
}

void ycck_to_cmyk(std::span<uint8_t> bytes, bool transform, bool invert) {
  if (!transform && !invert) return;
  in_chunks(bytes, 4 * kPixelsPerChunk, [&](std::span<uint8_t> c) {
    if (transform) {
      for (size_t i = 0; i + 4 <= c.size(); i += 4) {
        uint8_t* p = c.data() + i;
        uint8_t r, g, b;
        ycbcr_pixel(p, &r, &g, &b);
        p[0] = static_cast<uint8_t>(255 - r);
        p[1] = static_cast<uint8_t>(255 - g);
        p[2] = static_cast<uint8_t>(255 - b);
      }
    }
    // Must follow the transform: with both flags, C, M and Y end up holding r, g and b, and K is
    // inverted.
    if (invert) {
      for (uint8_t& v : c) v = static_cast<uint8_t>(255 - v);
    }
  });
}

// Works byte by byte, so chunk borders may fall inside a pixel.
void invert_samples(std::span<uint8_t> bytes) {
  in_chunks(bytes, kInvertChunk, [](std::span<uint8_t> c) {
    for (uint8_t& v : c) v = static_cast<uint8_t>(255 - v);
  });
}

}  // namespace kx
