/*
 * Composites one row of a solid colour or of premultiplied RGBA pixels onto a premultiplied RGBA
 * row, in place, weighted by a coverage byte per pixel. blend_span cuts the row to the length its
 * inputs share, then picks a loop by mode: Normal has vector loops with scalar tails, six modes
 * share an integer template, and the rest go pixel by pixel through blend_pixel. The loops do no
 * bounds checks of their own and rely on that length. knockout_span stands apart: it replaces what
 * lies under the shape instead of blending with it.
 */
#include "kx/render/span_blend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kx/render/byte_math.h"

namespace kx {

namespace {

// Byte 0 lands in the low bits and alpha in the top eight whatever the host's byte order, so
// per_pixel_span can test alpha with s >> 24.
inline uint32_t pack_pixel(const uint8_t* p) { return p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }

// --- Normal -----------------------------------------------------------------

// colour * c / 255 + dest * (255 - c) / 255 on all four channels, the
// source alpha being 255: c = 255 stores the colour, c = 0 keeps dest.
inline void normal_solid_pixel(uint8_t* d, const uint8_t* s, uint32_t c) {
  const uint32_t ic = 255 - c;
  // The two products are at most c and 255 - c, so their sum fits a byte without a clamp.
  for (int k = 0; k < 4; ++k) d[k] = static_cast<uint8_t>(mul255(s[k], c) + mul255(d[k], ic));
}

// Source-over with a premultiplied source: coverage scales all four channels, and the scaled alpha
// decides how much of dest remains. Source alpha 128 at coverage 128 gives s[3] = 64 and inv =
// 191, so a dest alpha of 255 becomes 64 + 191 = 255.
inline void normal_pixels_pixel(uint8_t* d, const uint8_t* src, uint32_t c) {
  if (src[3] == 0) return;
  if (c == 255 && src[3] == 255) {
    std::memcpy(d, src, 4);
    return;
  }
  uint32_t s[4];
  for (int k = 0; k < 4; ++k) s[k] = mul255(src[k], c);
  const uint32_t inv = 255 - s[3];
  // The clamp matters when a source colour exceeds its own alpha, as the sum can then pass 255.
  for (int k = 0; k < 4; ++k) d[k] = static_cast<uint8_t>(std::min<uint32_t>(255, s[k] + mul255(d[k], inv)));
}

#if defined(__SSE2__)
// Four coverage bytes, each repeated over its pixel's four channels, as
// 16-bit lanes: pixels 0-1 in lo, 2-3 in hi.
inline void spread_coverage(uint32_t cov4, __m128i& lo, __m128i& hi) {
  __m128i c = _mm_cvtsi32_si128(static_cast<int>(cov4));
  // Bytes a b c d become aabbccdd here and aaaabbbbccccdddd after the next step, ready to widen
  // with zeros.
  c = _mm_unpacklo_epi8(c, c);
  c = _mm_unpacklo_epi16(c, c);
  lo = _mm_unpacklo_epi8(c, _mm_setzero_si128());
  hi = _mm_unpackhi_epi8(c, _mm_setzero_si128());
}
#endif

void normal_solid_span(uint8_t* d, const uint8_t* rgb, const uint8_t* cov, size_t n) {
  const uint8_t s[4] = {rgb[0], rgb[1], rgb[2], 255};
  uint32_t word;
  // Copied in memory order, so storing word back writes r, g, b, 255 on any host.
  std::memcpy(&word, s, 4);
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(word)), zero);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i solid4 = _mm_set1_epi32(static_cast<int>(word));
  const __m128i ones = _mm_set1_epi8(-1);
  // Four pixels at once.
  auto quad = [&](size_t at) {
    uint32_t cov4;
    std::memcpy(&cov4, cov + at, 4);
    if (cov4 == 0) return;
    uint8_t* p = d + 4 * at;
    if (cov4 == 0xFFFFFFFFu) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), solid4);
      return;
    }
    __m128i c_lo, c_hi;
    spread_coverage(cov4, c_lo, c_hi);
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i d_lo = _mm_unpacklo_epi8(dv, zero);
    const __m128i d_hi = _mm_unpackhi_epi8(dv, zero);
    // The largest product, 255 * 255 = 65025, still fits an unsigned 16-bit lane, so the low half
    // that mullo keeps is the whole product.
    const __m128i r_lo = _mm_add_epi16(div255_u16(_mm_mullo_epi16(s16, c_lo)),
                                       div255_u16(_mm_mullo_epi16(d_lo, _mm_sub_epi16(full, c_lo))));
    const __m128i r_hi = _mm_add_epi16(div255_u16(_mm_mullo_epi16(s16, c_hi)),
                                       div255_u16(_mm_mullo_epi16(d_hi, _mm_sub_epi16(full, c_hi))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(r_lo, r_hi));
  };
  // Runs of empty or full coverage, common inside and around shapes, go
  // sixteen pixels at a time.
  for (; i + 16 <= n; i += 16) {
    const __m128i c16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cov + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(c16, zero)) == 0xFFFF) continue;
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(c16, ones)) == 0xFFFF) {
      for (size_t k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * (i + 4 * k)), solid4);
      continue;
    }
    for (size_t k = 0; k < 4; ++k) quad(i + 4 * k);
  }
  // At most fifteen pixels are left here, and at most three for the scalar loop: n = 23 runs as 16
  // + 4 + 3.
  for (; i + 4 <= n; i += 4) quad(i);
#endif
  for (; i < n; ++i) {
    const uint32_t c = cov[i];
    if (c == 0) continue;
    if (c == 255) {
      std::memcpy(d + 4 * i, &word, 4);
    } else {
      normal_solid_pixel(d + 4 * i, s, c);
    }
  }
}

void normal_pixels_span(uint8_t* d, const uint8_t* src, const uint8_t* cov, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alpha_bits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= n; i += 4) {
    uint32_t cov4;
    std::memcpy(&cov4, cov + i, 4);
    if (cov4 == 0) continue;
    uint8_t* p = d + 4 * i;
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
    const __m128i sa = _mm_and_si128(sv, alpha_bits);
    // The plain copy needs full coverage and alpha 255 in all four pixels; one that falls short
    // sends the whole group through the blend.
    if (cov4 == 0xFFFFFFFFu && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alpha_bits)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), sv);
      continue;
    }
    __m128i c_lo, c_hi;
    spread_coverage(cov4, c_lo, c_hi);
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i s_lo = div255_u16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), c_lo));
    const __m128i s_hi = div255_u16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), c_hi));
    // 255 - the scaled source alpha, over each pixel's four lanes.
    const __m128i ia_lo = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(s_lo, 0xFF), 0xFF));
    const __m128i ia_hi = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(s_hi, 0xFF), 0xFF));
    const __m128i r_lo = _mm_add_epi16(s_lo, div255_u16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), ia_lo)));
    const __m128i r_hi = _mm_add_epi16(s_hi, div255_u16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), ia_hi)));
    const __m128i r = _mm_packus_epi16(r_lo, r_hi);  // saturates: min(255, ...)
    // Source pixels with alpha 0 leave the destination alone.
    const __m128i keep = _mm_cmpeq_epi32(sa, zero);
    // Without the mask, a source pixel with alpha 0 but nonzero colour would still add that
    // colour, since its ia is 255. The scalar tail returns early for such pixels.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, r)));
  }
#endif
  for (; i < n; ++i) {
    if (cov[i] != 0) normal_pixels_pixel(d + 4 * i, src + 4 * i, cov[i]);
  }
}

// --- The six modes worked in 8-bit premultiplied arithmetic --------------------

template <BlendMode M>
inline int32_t blend_term(int32_t cs, int32_t cb, int32_t as, int32_t ab) {
  if constexpr (M == BlendMode::Multiply) return cs * cb;
  if constexpr (M == BlendMode::Screen) return cb * as + cs * (ab - cb);
  if constexpr (M == BlendMode::Darken) return std::min(cs * ab, cb * as);
  if constexpr (M == BlendMode::Lighten) return std::max(cs * ab, cb * as);
  if constexpr (M == BlendMode::Difference) return std::abs(cb * as - cs * ab);
  if constexpr (M == BlendMode::Exclusion) return cb * as + cs * (ab - 2 * cb);
  return 0;
}

// Each colour is the source where dest is transparent, plus dest where the source is, plus
// blend_term where both overlap. With ab = 0, cb is clamped to 0 and the sum is cs * 255, which
// stores the source unchanged.
template <BlendMode M>
void integer_mode_span(uint8_t* d, const SpanSource& src, const uint8_t* cov, size_t n) {
  const bool solid = src.is_solid();
  // The row is fetched just for pixel sources; a solid one leaves it null and never indexes it.
  const uint8_t* row = solid ? nullptr : src.row().data();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t c = cov[i];
    if (c == 0) continue;
    const uint8_t* s = solid ? src.colour() : row + 4 * i;
    uint32_t as;
    if (solid) {
      as = c;
    } else {
      if (s[3] == 0) continue;
      as = mul255(s[3], c);
      // A faint pixel can scale to nothing: alpha 1 at coverage 100 gives 0.
      if (as == 0) continue;
    }
    uint8_t* p = d + 4 * i;
    const uint32_t ab = p[3];
    for (int k = 0; k < 3; ++k) {
      // Holding cs to as, and cb to ab below, keeps colours valid as premultiplied values, which
      // blend_term's formulas assume.
      const uint32_t cs = solid ? mul255(s[k], c) : std::min(as, mul255(s[k], c));
      const uint32_t cb = std::min<uint32_t>(ab, p[k]);
      // Signed arithmetic is needed because ab - 2 * cb in Exclusion can drop below zero: 255 -
      // 400 = -145.
      const int32_t x = blend_term<M>(static_cast<int32_t>(cs), static_cast<int32_t>(cb), static_cast<int32_t>(as),
                                      static_cast<int32_t>(ab));
      const int32_t sum = static_cast<int32_t>(cs * (255 - ab) + cb * (255 - as)) + x;
      p[k] = static_cast<uint8_t>(std::min<uint32_t>(255, div255(static_cast<uint32_t>(std::max(sum, 0)))));
    }
    // Union of the two alphas: 128 over 128 gives 128 + 128 - 64 = 192.
    p[3] = static_cast<uint8_t>(std::min<uint32_t>(255, as + ab - mul255(as, ab)));
  }
}

void per_pixel_span(uint8_t* d, const SpanSource& src, const uint8_t* cov, size_t n, BlendMode mode) {
  const bool solid = src.is_solid();
  // The colour's fourth byte is masked off and replaced by alpha 255, so it cannot act as an
  // alpha.
  const uint32_t solid_word = solid ? (pack_pixel(src.colour()) & 0x00FFFFFFu) | 0xFF000000u : 0;
  for (size_t i = 0; i < n; ++i) {
    if (cov[i] == 0) continue;
    uint32_t s = solid_word;
    if (!solid) {
      s = pack_pixel(src.row().data() + 4 * i);
      if ((s >> 24) == 0) continue;
    }
    blend_pixel(mode, d + 4 * i, s, cov[i]);
  }
}

}  // namespace

void blend_span(std::span<uint8_t> dst, const SpanSource& src, std::span<const uint8_t> coverage, BlendMode mode) {
  // The shortest input sets the length, and a trailing partial pixel is dropped: 35 dst bytes hold
  // 8 pixels.
  const size_t n = std::min({coverage.size(), dst.size() / 4, src.pixel_count()});
  if (n == 0) return;
  uint8_t* d = dst.data();
  const uint8_t* cov = coverage.data();
  switch (mode) {
    case BlendMode::Normal:
      if (src.is_solid()) {
        normal_solid_span(d, src.colour(), cov, n);
      } else {
        normal_pixels_span(d, src.row().data(), cov, n);
      }
      return;
    case BlendMode::Multiply:
      return integer_mode_span<BlendMode::Multiply>(d, src, cov, n);
    case BlendMode::Screen:
      return integer_mode_span<BlendMode::Screen>(d, src, cov, n);
    case BlendMode::Darken:
      return integer_mode_span<BlendMode::Darken>(d, src, cov, n);
    case BlendMode::Lighten:
      return integer_mode_span<BlendMode::Lighten>(d, src, cov, n);
    case BlendMode::Difference:
      return integer_mode_span<BlendMode::Difference>(d, src, cov, n);
    case BlendMode::Exclusion:
      return integer_mode_span<BlendMode::Exclusion>(d, src, cov, n);
    default:
      return per_pixel_span(d, src, cov, n, mode);
  }
}

// Dest fades by shape alone while the source is scaled by opacity and shape. At shape 255 and
// opacity 128, an opaque dest under a solid colour ends with alpha 128, where normal blending
// would keep 255.
void knockout_span(std::span<uint8_t> dst, const SpanSource& src, std::span<const uint8_t> shape,
                   std::span<const uint8_t> opacity) {
  // Bounded by the source as well: a caller's short row is never read past.
  const size_t n = std::min({shape.size(), dst.size() / 4, src.pixel_count()});
  const uint8_t solid[4] = {src.colour()[0], src.colour()[1], src.colour()[2], 255};
  for (size_t i = 0; i < n; ++i) {
    const uint32_t b = shape[i];
    if (b == 0) continue;
    // Pixels past the end of opacity count as fully opaque, so an empty span means opacity 255
    // throughout.
    const uint32_t o = i < opacity.size() ? opacity[i] : 255;
    const uint8_t* s = src.is_solid() ? solid : src.row().data() + 4 * i;
    uint8_t* p = dst.data() + 4 * i;
    for (int k = 0; k < 4; ++k) {
      p[k] = static_cast<uint8_t>(std::min<uint32_t>(255, mul255(mul255(s[k], o), b) + mul255(p[k], 255 - b)));
    }
  }
}

}  // namespace kx
