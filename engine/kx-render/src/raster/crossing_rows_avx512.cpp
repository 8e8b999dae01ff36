// The row-by-row walk sixteen edges at a time, with AVX-512F: every deposit
// is computed with the scalar step's float operations in its order, and the
// cells of each row get them in the edges' order, so they end bit for bit as
// the scalar walk leaves them. The file is built without fused
// multiply-adds, which round once where the scalar step rounds twice.
//
// The vector step takes every piece inside the sides that ends by pixel
// i + 2, i its first (nearly all of a page of long edges): up to four cells
// from i, given as two rows of four deposits added one after the other, the
// second holding what deposit() adds to a cell that already had a deposit
// of the piece. The other pieces go in their turn, those over up to fifteen
// more cells inside the sides the same way over a window of sixteen cells,
// the rest through the scalar step. Lanes without a piece add zeros, which
// leave any cell as it was (no sum of cells that start at +0 gives -0).
#include "crossing_lanes.h"

#if defined(__x86_64__)

// GCC 12 takes the self-initialised "undefined" vectors of its AVX-512
// headers for uninitialised values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include "deposit.h"

namespace kx::raster {
namespace {

// What the lanes the vector step leaves out need, lane by lane: the piece,
// and for those inside the sides over four to fifteen cells (`window`),
// deposit()'s values of its second form and the offset of its end pixel.
struct OtherLanes {
  alignas(64) float lo[16];
  alignas(64) float hi[16];
  alignas(64) float d[16];
  alignas(64) float first[16];   // (1 - o) * h
  alignas(64) float second[16];  // h * o
  alignas(64) float s[16];
  alignas(64) float s_half[16];
  alignas(64) float end_first[16];   // (1 - b / 2) * s * b
  alignas(64) float end_second[16];  // b * s * b / 2
  alignas(64) int32_t end[16];       // end - i
  uint32_t window = 0;
};

// A piece inside the sides from cell i over four to fifteen more: its
// deposits in the scalar step's order, as two rows added one after the
// other over the cells from i (the second holding the second deposits of
// pixel i + 1 and of the end pixel).
[[gnu::always_inline]] __attribute__((target("avx512f"))) inline void add_window(float* p, const OtherLanes& o,
                                                                                 int lane) {
  const int e = o.end[lane];
  const __mmask16 at_end = static_cast<__mmask16>(1u << e);
  __m512 first = _mm512_set1_ps(o.s[lane]);
  first = _mm512_mask_mov_ps(first, 1, _mm512_set1_ps(o.first[lane]));
  first = _mm512_mask_mov_ps(first, 2, _mm512_set1_ps(o.second[lane]));
  first = _mm512_mask_mov_ps(first, at_end, _mm512_set1_ps(o.s_half[lane]));
  first = _mm512_mask_mov_ps(first, static_cast<__mmask16>(at_end << 1), _mm512_set1_ps(o.end_second[lane]));
  __m512 second = _mm512_maskz_mov_ps(2, _mm512_set1_ps(o.s_half[lane]));
  second = _mm512_mask_mov_ps(second, at_end, _mm512_set1_ps(o.end_first[lane]));
  const __mmask16 cells = static_cast<__mmask16>((1u << (e + 2)) - 1);
  const __m512 v = _mm512_add_ps(_mm512_add_ps(_mm512_maskz_loadu_ps(cells, p), first), second);
  _mm512_mask_storeu_ps(p, cells, v);
}

// Lane by lane, in order, the four lanes 4j .. 4j + 3 held in chunk j of the
// transposed rows: the two rows of deposits added to the lane's four cells,
// and a lane the vector step left out by a window or the scalar step.
template <int kChunk>
[[gnu::always_inline]] __attribute__((target("avx512f"))) inline void add_chunk(
    float* c, const int32_t* at, const __m512 (&first)[4], const __m512 (&second)[4], uint32_t slow,
    const OtherLanes& other, uint32_t& row_first, uint32_t& row_last, uint32_t width) {
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    const int lane = 4 * kChunk + k;
    float* p = c + at[lane];
    __m128 v = _mm_loadu_ps(p);
    v = _mm_add_ps(v, _mm512_extractf32x4_ps(first[k], kChunk));
    v = _mm_add_ps(v, _mm512_extractf32x4_ps(second[k], kChunk));
    _mm_storeu_ps(p, v);
    if (slow >> lane & 1) {
      if (other.window >> lane & 1) {
        add_window(p, other, lane);
        row_first = std::min(row_first, static_cast<uint32_t>(at[lane]));
        row_last = std::max(row_last, static_cast<uint32_t>(at[lane] + other.end[lane] + 1));
      } else {
        deposit_clipped(c, row_first, row_last, other.lo[lane], other.hi[lane], other.d[lane], width);
      }
    }
  }
}

// Lane k's four values of a..d side by side: out[j] holds, in its chunk i,
// the values of lane 4i + j.
[[gnu::always_inline]] __attribute__((target("avx512f"))) inline void transpose(__m512 a, __m512 b, __m512 c, __m512 d,
                                                                                __m512 (&out)[4]) {
  const __m512 ab_lo = _mm512_unpacklo_ps(a, b);
  const __m512 ab_hi = _mm512_unpackhi_ps(a, b);
  const __m512 cd_lo = _mm512_unpacklo_ps(c, d);
  const __m512 cd_hi = _mm512_unpackhi_ps(c, d);
  out[0] = _mm512_shuffle_ps(ab_lo, cd_lo, 0x44);
  out[1] = _mm512_shuffle_ps(ab_lo, cd_lo, 0xEE);
  out[2] = _mm512_shuffle_ps(ab_hi, cd_hi, 0x44);
  out[3] = _mm512_shuffle_ps(ab_hi, cd_hi, 0xEE);
}

}  // namespace

__attribute__((target("avx512f"))) void deposit_crossing_rows_avx512(CrossingBatch& batch, const RowCells& out) {
  if (batch.count == 0) return;
  const uint32_t padded = pad_batch(batch, 16);
  const __m512 zero = _mm512_setzero_ps();
  const __m512 one = _mm512_set1_ps(1.0f);
  const __m512 three = _mm512_set1_ps(3.0f);
  const __m512 fifteen = _mm512_set1_ps(15.0f);
  const __m512 half = _mm512_set1_ps(0.5f);
  const __m512 none_low = _mm512_set1_ps(kNoneLow);
  const __m512 w = _mm512_set1_ps(static_cast<float>(out.width));
  const __m512i width = _mm512_set1_epi32(static_cast<int32_t>(out.width));
  for (uint32_t row = batch.first_row; row <= batch.last_row; ++row) {
    const int64_t device_row = int64_t{out.top} + row;
    const __m512 top = _mm512_set1_ps(static_cast<float>(device_row));
    const __m512 bottom = _mm512_set1_ps(static_cast<float>(device_row + 1));
    float* c = out.cells + size_t{row} * out.stride;
    uint32_t first = UINT32_MAX;
    uint32_t last = 0;
    __m512 lowest = none_low;
    __m512 highest = zero;
    for (uint32_t k = 0; k < padded; k += 16) {
      const __m512 ymin = _mm512_load_ps(batch.ymin + k);
      const __m512 x_top = _mm512_load_ps(batch.x_top + k);
      const __m512 slope = _mm512_load_ps(batch.slope + k);
      const __m512 y = _mm512_max_ps(_mm512_load_ps(batch.ystart + k), top);
      const __m512 ynext = _mm512_min_ps(_mm512_load_ps(batch.yend + k), bottom);
      const __m512 dy = _mm512_sub_ps(ynext, y);
      const __mmask16 active = _mm512_cmp_ps_mask(dy, zero, _CMP_GT_OQ);
      if (active == 0) continue;
      const __m512 xa = _mm512_add_ps(x_top, _mm512_mul_ps(_mm512_sub_ps(y, ymin), slope));
      const __m512 xb = _mm512_add_ps(x_top, _mm512_mul_ps(_mm512_sub_ps(ynext, ymin), slope));
      const __m512 d = _mm512_mul_ps(_mm512_load_ps(batch.sign + k), dy);
      const __m512 x0 = _mm512_min_ps(xa, xb);
      const __m512 x1 = _mm512_max_ps(xa, xb);
      const __m512 span = _mm512_sub_ps(x1, x0);
      const __m512i i = _mm512_cvttps_epi32(x0);
      const __m512 left = _mm512_cvtepi32_ps(i);
      const __m512 left1 = _mm512_add_ps(left, one);
      // The last cell a piece of the vector step adds to: i + 1, or i + 2
      // when it leaves pixel i; end + 1 over more than a pixel, where end
      // is deposit()'s pixel of x1.
      const __m512 to = _mm512_max_ps(_mm512_roundscale_ps(x1, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC), left1);
      const __m512 end = _mm512_sub_ps(to, one);
      const __m512 cells_on = _mm512_sub_ps(to, left);
      // The pieces the vector step takes: inside the sides, and within a
      // pixel (deposit()'s first form) or ending by pixel i + 2 (its second).
      const __mmask16 inside =
          _mm512_cmp_ps_mask(x0, zero, _CMP_GE_OQ) & _mm512_cmp_ps_mask(x1, w, _CMP_LE_OQ) & active;
      const __mmask16 one_pixel = _mm512_cmp_ps_mask(span, one, _CMP_LE_OQ);
      const __mmask16 narrow = inside & one_pixel;
      const __mmask16 wide = inside & ~one_pixel & _mm512_cmp_ps_mask(cells_on, three, _CMP_LE_OQ);
      const __mmask16 fast = narrow | wide;
      const uint32_t slow = active & ~fast;
      // Over more than a pixel: ending in pixel i + 2 (past the middle
      // pixel) or in i + 1.
      const __mmask16 past_middle = wide & _mm512_cmp_ps_mask(cells_on, three, _CMP_EQ_OQ);
      const __mmask16 near_end = wide & ~past_middle;
      // The one division of either form: the share left of the split over
      // the span, or the height per unit of x.
      const __m512 xm = _mm512_min_ps(x1, left1);
      const __m512 q = _mm512_div_ps(_mm512_mask_sub_ps(d, narrow, xm, x0), span);
      // Within a pixel or reaching into the next: its shares either side
      // of the split (all of the height left of it when vertical).
      const __m512 da = _mm512_mask_mul_ps(d, _mm512_cmp_ps_mask(span, zero, _CMP_GT_OQ), d, q);
      const __m512 db = _mm512_sub_ps(d, da);
      const __m512 ma = _mm512_sub_ps(_mm512_mul_ps(_mm512_add_ps(x0, xm), half), left);
      const __m512 mb = _mm512_sub_ps(_mm512_sub_ps(_mm512_mul_ps(_mm512_add_ps(xm, x1), half), left), one);
      // Over more than a pixel: the first pixel, the middle one's halves
      // when the piece ends past it, and the two of its end.
      const __m512 m = _mm512_sub_ps(left1, x0);
      const __m512 h = _mm512_mul_ps(q, m);
      const __m512 o = _mm512_sub_ps(one, _mm512_mul_ps(half, m));
      const __m512 b = _mm512_sub_ps(x1, end);
      const __m512 sb = _mm512_mul_ps(q, b);
      const __m512 bsb = _mm512_mul_ps(b, sb);
      const __m512 end_left = _mm512_sub_ps(one, _mm512_mul_ps(half, b));
      // The two rows of deposits, each form's in its lanes and zero in the
      // lanes the step leaves out (the last multiply or add of each value
      // picks its lanes).
      const __m512 f0 = _mm512_mask_mul_ps(_mm512_maskz_mul_ps(narrow, da, _mm512_sub_ps(one, ma)), wide,
                                           _mm512_sub_ps(one, o), h);
      const __m512 f1 = _mm512_mask_mul_ps(
          _mm512_maskz_add_ps(narrow, _mm512_mul_ps(da, ma), _mm512_mul_ps(db, _mm512_sub_ps(one, mb))), wide, h, o);
      const __m512 f2 = _mm512_mask_mul_ps(_mm512_mask_mul_ps(_mm512_maskz_mul_ps(narrow, db, mb), past_middle, q, half),
                                           near_end, bsb, half);
      const __m512 f3 = _mm512_maskz_mul_ps(past_middle, bsb, half);
      const __m512 g1 = _mm512_mask_mul_ps(_mm512_maskz_mul_ps(near_end, end_left, sb), past_middle, q, half);
      const __m512 g2 = _mm512_maskz_mul_ps(past_middle, end_left, sb);
      __m512 first_rows[4];
      __m512 second_rows[4];
      transpose(f0, f1, f2, f3, first_rows);
      // The second row is (0, g1, g2, 0) in every lane.
      const __m512 g_lo = _mm512_unpacklo_ps(g1, g2);
      const __m512 g_hi = _mm512_unpackhi_ps(g1, g2);
      second_rows[0] = _mm512_maskz_permute_ps(0x6666, g_lo, 0x10);
      second_rows[1] = _mm512_maskz_permute_ps(0x6666, g_lo, 0x38);
      second_rows[2] = _mm512_maskz_permute_ps(0x6666, g_hi, 0x10);
      second_rows[3] = _mm512_maskz_permute_ps(0x6666, g_hi, 0x38);
      lowest = _mm512_mask_min_ps(lowest, fast, lowest, left);
      highest = _mm512_mask_max_ps(highest, fast, highest, to);
      // The other lanes add their zeros near their own column, inside the
      // row: spread out, they do not wait on each other's stores. (A column
      // out of range converts to INT32_MIN, and goes to 0.)
      alignas(64) int32_t at[16];
      _mm512_store_si512(at, _mm512_min_epi32(_mm512_max_epi32(i, _mm512_setzero_si512()), width));
      OtherLanes other;
      if (slow != 0) {
        _mm512_store_ps(other.lo, x0);
        _mm512_store_ps(other.hi, x1);
        _mm512_store_ps(other.d, d);
        other.window = slow & inside & ~one_pixel & _mm512_cmp_ps_mask(cells_on, fifteen, _CMP_LE_OQ);
        if (other.window != 0) {
          _mm512_store_ps(other.first, _mm512_mul_ps(_mm512_sub_ps(one, o), h));
          _mm512_store_ps(other.second, _mm512_mul_ps(h, o));
          _mm512_store_ps(other.s, q);
          _mm512_store_ps(other.s_half, _mm512_mul_ps(q, half));
          _mm512_store_ps(other.end_first, _mm512_mul_ps(end_left, sb));
          _mm512_store_ps(other.end_second, _mm512_mul_ps(bsb, half));
          _mm512_store_si512(other.end, _mm512_cvttps_epi32(_mm512_sub_ps(end, left)));
        }
      }
      add_chunk<0>(c, at, first_rows, second_rows, slow, other, first, last, out.width);
      add_chunk<1>(c, at, first_rows, second_rows, slow, other, first, last, out.width);
      add_chunk<2>(c, at, first_rows, second_rows, slow, other, first, last, out.width);
      add_chunk<3>(c, at, first_rows, second_rows, slow, other, first, last, out.width);
    }
    finish_row_bounds(out, row, first, last, _mm512_reduce_min_ps(lowest), _mm512_reduce_max_ps(highest));
  }
}

}  // namespace kx::raster

#endif
