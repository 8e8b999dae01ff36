// The reduced inverse DCT: N x N dequantised coefficients to N x N samples,
// in single precision, each product rounded before it is added, the sums in
// a fixed order (the component is built without contraction into fused
// multiply-adds), so that every thread count gives the same bytes.
#pragma once

#include <cstdint>

#include "kx/float_to_int.h"

namespace kx::dct {

// f: coefficients row-major by vertical then horizontal frequency; t: the
// cosine table (t[x * N + u]); dst: N rows of N bytes, `stride` apart.
// `dc_only`: every coefficient but f[0] is zero (the sums then reduce to
// one product each, exactly).
template <int N>
inline void reconstruct_block(const float* f, const float* t, bool dc_only, uint8_t* dst, size_t stride) {
  if constexpr (N == 1) {
    dst[0] = saturate_to_byte(f[0] * 0.125f + 128.5f);
  } else {
    if (dc_only) {
      const float row = 0.0f + t[0] * f[0];
      const uint8_t v = saturate_to_byte(128.5f + t[0] * row);
      for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) dst[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = v;
      return;
    }
    float inter[N * N];  // inter[v * N + x]
    for (int v = 0; v < N; ++v) {
      for (int x = 0; x < N; ++x) {
        float s = 0.0f;
        for (int u = 0; u < N; ++u) s = s + t[x * N + u] * f[v * N + u];
        inter[v * N + x] = s;
      }
    }
    for (int y = 0; y < N; ++y) {
      float s[N];
      for (int x = 0; x < N; ++x) s[x] = 128.5f;
      for (int v = 0; v < N; ++v) {
        const float c = t[y * N + v];
        for (int x = 0; x < N; ++x) s[x] = s[x] + c * inter[v * N + x];
      }
      uint8_t* row = dst + static_cast<size_t>(y) * stride;
      for (int x = 0; x < N; ++x) row[x] = saturate_to_byte(s[x]);
    }
  }
}

}  // namespace kx::dct
