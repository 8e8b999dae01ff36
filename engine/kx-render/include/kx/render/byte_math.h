// Byte arithmetic shared by the paint, blending and canvas code.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kx {

// A product of two bytes divided by 255 with rounding, without a division
// (exact for every such product). Sums of products use the same expression.
constexpr uint32_t div255(uint32_t t) { return (t + 128 + ((t + 128) >> 8)) >> 8; }

// a * b / 255 rounded, for bytes.
constexpr uint32_t mul255(uint32_t a, uint32_t b) { return div255(a * b); }

#if defined(__SSE2__)
// div255 of eight 16-bit lanes, each a product of two bytes (which fits).
inline __m128i div255_u16(__m128i t) {
  t = _mm_add_epi16(t, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// mul255 of sixteen byte pairs.
inline __m128i mul255_u8x16(__m128i a, __m128i b) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = div255_u16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)));
  const __m128i hi = div255_u16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
  return _mm_packus_epi16(lo, hi);
}
#endif

}  // namespace kx
