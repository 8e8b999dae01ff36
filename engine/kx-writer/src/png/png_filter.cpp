/*
 * Applies the five PNG row filters with SSE2 and appends each filtered row, led by its filter type
 * byte, to an output vector. A bytes-per-pixel value known at run time selects a template
 * instance, so the distance to the left neighbour is a compile-time constant. In adaptive mode the
 * candidates are built in the caller's scratch rows and the one with the lowest score wins. The
 * filters read only the unfiltered row and the unfiltered row above, which is why whole vectors
 * can be processed at once.
 */
#include "kx/writer/png_filter.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>

namespace kx {
namespace {

// Ties resolve in the order a, b, c, which a PNG decoder repeats, so changing a comparison here
// would corrupt images. For a=10, b=20, c=15 the distances are 5, 5 and 0, and c is the
// prediction.
inline uint8_t paeth_predict(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

inline __m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// SSE2 has no 16-bit absolute value; differences of bytes stay far from -32768, the one value
// whose negation overflows.
inline __m128i abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }
inline __m128i select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Paeth predictions of eight pixels' bytes held in 16-bit lanes.
inline __m128i paeth8(__m128i a, __m128i b, __m128i c) {
  const __m128i bc = _mm_sub_epi16(b, c);
  const __m128i ac = _mm_sub_epi16(a, c);
  const __m128i pa = abs16(bc);
  const __m128i pb = abs16(ac);
  const __m128i pc = abs16(_mm_add_epi16(bc, ac));
  const __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  const __m128i b_or_c = select(_mm_cmpgt_epi16(pb, pc), c, b);
  return select(not_a, b_or_c, a);
}

template <int Bpp>
void filter_sub(const uint8_t* x, uint8_t* d, size_t n) {
  size_t i = 0;
  // The first pixel has no left neighbour, which counts as zero, and stopping at Bpp also keeps
  // the load at i - Bpp inside the row.
  for (; i < n && i < Bpp; ++i) d[i] = x[i];
  for (; i + 16 <= n; i += 16) store(d + i, _mm_sub_epi8(load(x + i), load(x + i - Bpp)));
  for (; i < n; ++i) d[i] = static_cast<uint8_t>(x[i] - x[i - Bpp]);
}

void filter_up(const uint8_t* x, const uint8_t* b, uint8_t* d, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) store(d + i, _mm_sub_epi8(load(x + i), load(b + i)));
  for (; i < n; ++i) d[i] = static_cast<uint8_t>(x[i] - b[i]);
}

template <int Bpp>
void filter_average(const uint8_t* x, const uint8_t* b, uint8_t* d, size_t n) {
  size_t i = 0;
  for (; i < n && i < Bpp; ++i) d[i] = static_cast<uint8_t>(x[i] - (b[i] >> 1));
  // The 16-bit shift below lets a bit of the upper byte slide into the lower one; this mask clears
  // it. For a=5 and b=8 the average is 0 + (13 >> 1) = 6.
  const __m128i low7 = _mm_set1_epi8(0x7F);
  for (; i + 16 <= n; i += 16) {
    const __m128i va = load(x + i - Bpp);
    const __m128i vb = load(b + i);
    // floor((a + b) / 2) without leaving 8 bits: (a & b) + ((a ^ b) >> 1).
    const __m128i half = _mm_and_si128(_mm_srli_epi16(_mm_xor_si128(va, vb), 1), low7);
    const __m128i avg = _mm_add_epi8(_mm_and_si128(va, vb), half);
    store(d + i, _mm_sub_epi8(load(x + i), avg));
  }
  for (; i < n; ++i) d[i] = static_cast<uint8_t>(x[i] - ((x[i - Bpp] + b[i]) >> 1));
}

template <int Bpp>
void filter_paeth(const uint8_t* x, const uint8_t* b, uint8_t* d, size_t n) {
  size_t i = 0;
  // With a and c both zero the Paeth predictor reduces to b.
  for (; i < n && i < Bpp; ++i) d[i] = static_cast<uint8_t>(x[i] - b[i]);
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i va = load(x + i - Bpp);
    const __m128i vb = load(b + i);
    const __m128i vc = load(b + i - Bpp);
    const __m128i lo = paeth8(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero), _mm_unpacklo_epi8(vc, zero));
    const __m128i hi = paeth8(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero), _mm_unpackhi_epi8(vc, zero));
    // Each prediction is one of the input bytes, so the pack does not clip, and it undoes the
    // split made by the two unpacks.
    store(d + i, _mm_sub_epi8(load(x + i), _mm_packus_epi16(lo, hi)));
  }
  for (; i < n; ++i) d[i] = static_cast<uint8_t>(x[i] - paeth_predict(x[i - Bpp], b[i], b[i - Bpp]));
}

template <int Bpp>
void filter_row_fixed_or_adaptive(uint8_t mode, std::span<const uint8_t> row, std::span<const uint8_t> previous,
                                  PngFilterScratch* scratch, std::vector<uint8_t>& out) {
  const size_t n = row.size();
  const size_t at = out.size();
  // Fixed modes do not touch scratch, so it may be null for them.
  if (mode < kPngFilterAdaptive) {
    out.resize(at + 1 + n);
    out[at] = mode;
    apply_png_filter<Bpp>(mode, row.data(), previous.data(), out.data() + at + 1, n);
    return;
  }
  uint8_t best = 0;
  // Type 0 is scored straight from the row and needs no scratch copy. Only a strictly lower score
  // replaces the best, so ties go to the lower type number.
  uint64_t best_score = png_filter_score(row.data(), n);
  for (uint8_t type = 1; type <= 4; ++type) {
    uint8_t* dest = scratch->rows[type].data();
    apply_png_filter<Bpp>(type, row.data(), previous.data(), dest, n);
    const uint64_t score = png_filter_score(dest, n);
    if (score < best_score) {
      best_score = score;
      best = type;
    }
  }
  const uint8_t* chosen = best == 0 ? row.data() : scratch->rows[best].data();
  out.resize(at + 1 + n);
  out[at] = best;
  if (n) std::copy(chosen, chosen + n, out.data() + at + 1);
}

}  // namespace

template <int Bpp>
void apply_png_filter(uint8_t type, const uint8_t* row, const uint8_t* previous, uint8_t* dest, size_t row_bytes) {
  switch (type) {
    case 1: filter_sub<Bpp>(row, dest, row_bytes); break;
    case 2: filter_up(row, previous, dest, row_bytes); break;
    case 3: filter_average<Bpp>(row, previous, dest, row_bytes); break;
    case 4: filter_paeth<Bpp>(row, previous, dest, row_bytes); break;
    default:
      if (row_bytes) std::copy(row, row + row_bytes, dest);
      break;
  }
}

// The template body lives in this source file, so other translation units link against these four
// instances.
template void apply_png_filter<1>(uint8_t, const uint8_t*, const uint8_t*, uint8_t*, size_t);
template void apply_png_filter<2>(uint8_t, const uint8_t*, const uint8_t*, uint8_t*, size_t);
template void apply_png_filter<3>(uint8_t, const uint8_t*, const uint8_t*, uint8_t*, size_t);
template void apply_png_filter<4>(uint8_t, const uint8_t*, const uint8_t*, uint8_t*, size_t);

uint64_t png_filter_score(const uint8_t* bytes, size_t count) {
  // |signed byte| = min(v, -v) read unsigned; sums of eight bytes per lane.
  const __m128i zero = _mm_setzero_si128();
  __m128i acc = zero;
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i v = load(bytes + i);
    // A byte of 254 stands for -2 and counts 2, while 128 counts 128, both here and in the scalar
    // tail.
    const __m128i mag = _mm_min_epu8(v, _mm_sub_epi8(zero, v));
    acc = _mm_add_epi64(acc, _mm_sad_epu8(mag, zero));
  }
  uint64_t lanes[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), acc);
  uint64_t total = lanes[0] + lanes[1];
  for (; i < count; ++i) total += bytes[i] < 128 ? bytes[i] : 256u - bytes[i];
  return total;
}

void png_filter_row(uint8_t mode, uint64_t bpp, std::span<const uint8_t> row, std::span<const uint8_t> previous,
                    PngFilterScratch* scratch, std::vector<uint8_t>& out) {
  switch (bpp) {
    case 1: filter_row_fixed_or_adaptive<1>(mode, row, previous, scratch, out); break;
    case 2: filter_row_fixed_or_adaptive<2>(mode, row, previous, scratch, out); break;
    case 3: filter_row_fixed_or_adaptive<3>(mode, row, previous, scratch, out); break;
    case 4: filter_row_fixed_or_adaptive<4>(mode, row, previous, scratch, out); break;
    // Any other pixel size is written unfiltered, whatever mode was asked for, because no filter
    // is instantiated for that distance.
    default: filter_row_fixed_or_adaptive<1>(0, row, previous, scratch, out); break;
  }
}

}  // namespace kx
