/*
 * Integrates a row of signed deposits from left to right: the running sum at a cell is that
 * pixel's winding coverage, which the fill rule brings into [0, 1] before it becomes a byte. Cells
 * are zeroed as they are read, leaving the row ready for new deposits. With SSE2, blocks of four
 * cells go first and the scalar loop finishes the rest from their carry; otherwise the scalar loop
 * does the whole row.
 */
#include "sweep.h"

#include <cmath>
#include <cstring>

#include "kx/float_to_int.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kx::raster {

SweepResult sweep_cells_scalar(float* cells, size_t n, uint8_t* out, FillRule rule, float sum) {
  uint8_t any = 0;
  for (size_t k = 0; k < n; ++k) {
    sum += cells[k];
    cells[k] = 0;
    float a = std::fabs(sum);
    if (rule == FillRule::NonZero) {
      a = a < 1.0f ? a : 1.0f;
    } else {
      // A sum of -2.75 has a = 2.75, less 2 * floor(1.375) leaves 0.75; a sum of 1.25 stays 1.25
      // here and folds to 0.75 below.
      a -= 2.0f * std::floor(a * 0.5f);  // fmod(a, 2), exactly, for the sums met here
      a = a < 2.0f - a ? a : 2.0f - a;   // fold (1, 2) back onto (1, 0)
    }
    out[k] = unit_to_byte(a);
    any |= out[k];
  }
  return {sum, any != 0};
}

#if defined(__SSE2__)

SweepResult sweep_cells(float* cells, size_t n, uint8_t* out, FillRule rule, float sum) {
  const __m128 abs_mask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 two = _mm_set1_ps(2.0f);
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 k255 = _mm_set1_ps(255.0f);
  const bool even_odd = rule == FillRule::EvenOdd;
  __m128 carry = _mm_set1_ps(sum);
  __m128i seen = _mm_setzero_si128();
  size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    // Prefix sum of four cells in two shifted adds, plus the sum so far.
    __m128 x = _mm_loadu_ps(cells + k);
    // Cells 1, 2, 3, 4 become 1, 3, 5, 7 after this add and 1, 3, 6, 10 after the next.
    x = _mm_add_ps(x, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(x), 4)));
    x = _mm_add_ps(x, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(x), 8)));
    x = _mm_add_ps(x, carry);
    // The top lane has the sum through cell k + 3; every lane of the next block needs it.
    carry = _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 3, 3, 3));
    _mm_storeu_ps(cells + k, zero);
    __m128 a = _mm_and_ps(x, abs_mask);
    if (even_odd) {
      // a >= 0, so truncation is floor; winding sums stay far below 2^31.
      const __m128 pairs = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(a, half)));
      a = _mm_sub_ps(a, _mm_mul_ps(two, pairs));
      a = _mm_min_ps(a, _mm_sub_ps(two, a));
    } else {
      a = _mm_min_ps(a, one);
    }
    // a is within [0, 1] here (a NaN would convert to 0 through the packs).
    __m128i v = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(a, k255), half));
    v = _mm_packs_epi32(v, v);
    v = _mm_packus_epi16(v, v);
    const int32_t bytes = _mm_cvtsi128_si32(v);
    std::memcpy(out + k, &bytes, sizeof bytes);
    seen = _mm_or_si128(seen, v);
  }
  // At most three cells remain, and they must continue from carry, not from the sum passed in.
  const SweepResult tail = sweep_cells_scalar(cells + k, n - k, out + k, rule, _mm_cvtss_f32(carry));
  return {tail.sum, tail.any || _mm_cvtsi128_si32(seen) != 0};
}

#else

SweepResult sweep_cells(float* cells, size_t n, uint8_t* out, FillRule rule, float sum) {
  return sweep_cells_scalar(cells, n, out, rule, sum);
}

#endif

}  // namespace kx::raster
