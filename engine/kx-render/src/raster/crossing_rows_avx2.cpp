// The row-by-row walk eight edges at a time, with AVX2: the sixteen-lane
// walk's steps (crossing_rows_avx512.cpp says why they leave the cells bit
// for bit as the scalar walk does) with vector masks in place of mask
// registers. Built without fused multiply-adds, as that one is.
#include "crossing_lanes.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include "deposit.h"

namespace kx::raster {
namespace {

// b in the lanes of m, a in the others.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256 pick(__m256 a, __m256 m, __m256 b) {
  // The blend looks at the top bit of each mask lane alone, so m has to be a comparison result or
  // a combination of such, all ones or all zeros per lane.
  return _mm256_blendv_ps(a, b, m);
}

// a in the lanes of m, +0 in the others.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256 only(__m256 m, __m256 a) {
  return _mm256_and_ps(m, a);
}

// The smallest and the largest of the eight.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline float lowest_of(__m256 v) {
  // Folds eight lanes to four, to two, to one; the order of folding cannot change a minimum.
  __m128 m = _mm_min_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
  m = _mm_min_ps(m, _mm_movehl_ps(m, m));
  return _mm_cvtss_f32(_mm_min_ss(m, _mm_shuffle_ps(m, m, 1)));
}
[[gnu::always_inline]] __attribute__((target("avx2"))) inline float highest_of(__m256 v) {
  __m128 m = _mm_max_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
  m = _mm_max_ps(m, _mm_movehl_ps(m, m));
  return _mm_cvtss_f32(_mm_max_ss(m, _mm_shuffle_ps(m, m, 1)));
}

// Lane by lane, in order, the four lanes 4j .. 4j + 3 held in half j of the
// transposed rows: the two rows of deposits added to the lane's four cells,
// and a lane the vector step left out through the scalar step.
template <int kHalf>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void add_half(
    float* c, const int32_t* at, const __m256 (&first)[4], const __m256 (&second)[4], uint32_t slow,
    const float* lo, const float* hi, const float* dd, uint32_t& row_first, uint32_t& row_last, uint32_t width) {
#pragma GCC unroll 4
  // Neighbouring lanes may hit the same cells, so each lane's store has to land before the next
  // lane loads. The two rows are added one after the other, not summed first, because (cell +
  // first) + second rounds differently from cell + (first + second).
  for (int k = 0; k < 4; ++k) {
    const int lane = 4 * kHalf + k;
    float* p = c + at[lane];
    __m128 v = _mm_loadu_ps(p);
    v = _mm_add_ps(v, kHalf == 0 ? _mm256_castps256_ps128(first[k]) : _mm256_extractf128_ps(first[k], 1));
    v = _mm_add_ps(v, kHalf == 0 ? _mm256_castps256_ps128(second[k]) : _mm256_extractf128_ps(second[k], 1));
    _mm_storeu_ps(p, v);
    // A lane with its bit set had zeros in both rows, so its cells are still untouched here. lo,
    // hi and dd hold values only when slow is nonzero, and this test keeps them from being read
    // otherwise.
    if (slow >> lane & 1) deposit_clipped(c, row_first, row_last, lo[lane], hi[lane], dd[lane], width);
  }
}

}  // namespace

__attribute__((target("avx2"))) void deposit_crossing_rows_avx2(CrossingBatch& batch, const RowCells& out) {
  if (batch.count == 0) return;
  // The loop below loads whole groups of eight, so 13 edges are walked as 16 slots.
  const uint32_t padded = pad_batch(batch, 8);
  const __m256 zero = _mm256_setzero_ps();
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 three = _mm256_set1_ps(3.0f);
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256 none_low = _mm256_set1_ps(kNoneLow);
  const __m256 w = _mm256_set1_ps(static_cast<float>(out.width));
  const __m256i width = _mm256_set1_epi32(static_cast<int32_t>(out.width));
  // The middle two of each four: where the second row of deposits lies.
  const __m256 middle = _mm256_castsi256_ps(_mm256_setr_epi32(0, -1, -1, 0, 0, -1, -1, 0));
  for (uint32_t row = batch.first_row; row <= batch.last_row; ++row) {
    // Widened to 64 bits so that a negative top plus an unsigned row keeps its sign.
    const int64_t device_row = int64_t{out.top} + row;
    const __m256 top = _mm256_set1_ps(static_cast<float>(device_row));
    const __m256 bottom = _mm256_set1_ps(static_cast<float>(device_row + 1));
    float* c = out.cells + size_t{row} * out.stride;
    uint32_t first = UINT32_MAX;
    uint32_t last = 0;
    __m256 lowest = none_low;
    __m256 highest = zero;
    for (uint32_t k = 0; k < padded; k += 8) {
      const __m256 ymin = _mm256_load_ps(batch.ymin + k);
      const __m256 x_top = _mm256_load_ps(batch.x_top + k);
      const __m256 slope = _mm256_load_ps(batch.slope + k);
      // Clips each edge to the row. With ystart 2.25 and yend 5.5, device row 2 gives y 2.25,
      // ynext 3 and dy 0.75; row 6 gives y 6, ynext 5.5 and a negative dy, so the lane is
      // inactive.
      const __m256 y = _mm256_max_ps(_mm256_load_ps(batch.ystart + k), top);
      const __m256 ynext = _mm256_min_ps(_mm256_load_ps(batch.yend + k), bottom);
      const __m256 dy = _mm256_sub_ps(ynext, y);
      const __m256 active = _mm256_cmp_ps(dy, zero, _CMP_GT_OQ);
      const int active_bits = _mm256_movemask_ps(active);
      if (active_bits == 0) continue;
      // Both x are computed afresh from ymin in each row, not stepped from the row before, so no
      // rounding error builds up down the edge.
      const __m256 xa = _mm256_add_ps(x_top, _mm256_mul_ps(_mm256_sub_ps(y, ymin), slope));
      const __m256 xb = _mm256_add_ps(x_top, _mm256_mul_ps(_mm256_sub_ps(ynext, ymin), slope));
      const __m256 d = _mm256_mul_ps(_mm256_load_ps(batch.sign + k), dy);
      const __m256 x0 = _mm256_min_ps(xa, xb);
      const __m256 x1 = _mm256_max_ps(xa, xb);
      const __m256 span = _mm256_sub_ps(x1, x0);
      // Truncation equals the floor only for x0 >= 0; lanes with a negative x0 fail the inside
      // test and never use left in a deposit.
      const __m256i i = _mm256_cvttps_epi32(x0);
      const __m256 left = _mm256_cvtepi32_ps(i);
      const __m256 left1 = _mm256_add_ps(left, one);
      // The maximum matters when x1 is a whole number: a vertical piece at x = 3 has ceiling 3,
      // yet its last cell is 4.
      const __m256 to = _mm256_max_ps(_mm256_round_ps(x1, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC), left1);
      const __m256 end = _mm256_sub_ps(to, one);
      const __m256 cells_on = _mm256_sub_ps(to, left);
      const __m256 inside = _mm256_and_ps(
          _mm256_and_ps(_mm256_cmp_ps(x0, zero, _CMP_GE_OQ), _mm256_cmp_ps(x1, w, _CMP_LE_OQ)), active);
      const __m256 one_pixel = _mm256_cmp_ps(span, one, _CMP_LE_OQ);
      const __m256 narrow = _mm256_and_ps(inside, one_pixel);
      // andnot inverts its first operand, so this takes spans over one pixel. From 2.5 to 4.5,
      // left is 2, to is 5 and cells_on is 3 (past_middle); from 2.25 to 3.75 cells_on is 2
      // (near_end).
      const __m256 wide = _mm256_andnot_ps(one_pixel, _mm256_and_ps(inside, _mm256_cmp_ps(cells_on, three, _CMP_LE_OQ)));
      const __m256 fast = _mm256_or_ps(narrow, wide);
      const uint32_t slow = static_cast<uint32_t>(active_bits & ~_mm256_movemask_ps(fast));
      const __m256 past_middle = _mm256_and_ps(wide, _mm256_cmp_ps(cells_on, three, _CMP_EQ_OQ));
      const __m256 near_end = _mm256_andnot_ps(past_middle, wide);
      const __m256 xm = _mm256_min_ps(x1, left1);
      // Narrow lanes divide the part of the span left of the pixel border, the others the height
      // d. A vertical piece divides 0 by 0 here; the next line discards that NaN and puts the
      // whole of d in da.
      const __m256 q = _mm256_div_ps(pick(d, narrow, _mm256_sub_ps(xm, x0)), span);
      const __m256 da = pick(d, _mm256_cmp_ps(span, zero, _CMP_GT_OQ), _mm256_mul_ps(d, q));
      const __m256 db = _mm256_sub_ps(d, da);
      // Mean x of each part, measured from its own pixel. For x0 2.6, x1 3.1 and d 0.5: q is 0.8,
      // da 0.4, db 0.1, ma 0.8 and mb 0.05, giving deposits 0.08, 0.415 and 0.005, which add up to
      // d.
      const __m256 ma = _mm256_sub_ps(_mm256_mul_ps(_mm256_add_ps(x0, xm), half), left);
      const __m256 mb = _mm256_sub_ps(_mm256_sub_ps(_mm256_mul_ps(_mm256_add_ps(xm, x1), half), left), one);
      // For x0 2.5, x1 4.5 and d 1: q is 0.5, m 0.5, h 0.25, o 0.75 and b 0.5. Cells 2 to 5
      // receive 0.0625, 0.1875 + 0.25, 0.25 + 0.1875 and 0.0625, again d in total.
      const __m256 m = _mm256_sub_ps(left1, x0);
      const __m256 h = _mm256_mul_ps(q, m);
      const __m256 o = _mm256_sub_ps(one, _mm256_mul_ps(half, m));
      const __m256 b = _mm256_sub_ps(x1, end);
      const __m256 sb = _mm256_mul_ps(q, b);
      const __m256 bsb = _mm256_mul_ps(b, sb);
      const __m256 end_left = _mm256_sub_ps(one, _mm256_mul_ps(half, b));
      const __m256 s_half = _mm256_mul_ps(q, half);
      // Kept as (1 - o) * h, though it equals m / 2 * h on paper, since another form could round
      // differently. Each form's values are computed in all lanes, and the masks drop those that
      // do not apply.
      const __m256 f0 = pick(only(narrow, _mm256_mul_ps(da, _mm256_sub_ps(one, ma))), wide,
                             _mm256_mul_ps(_mm256_sub_ps(one, o), h));
      const __m256 f1 = pick(
          only(narrow, _mm256_add_ps(_mm256_mul_ps(da, ma), _mm256_mul_ps(db, _mm256_sub_ps(one, mb)))), wide,
          _mm256_mul_ps(h, o));
      const __m256 wf = _mm256_mul_ps(bsb, half);
      // Cell i + 2 gets the right part's share when narrow, half of the middle pixel's height when
      // the piece ends past it, and the tail of the end pixel when it ends in i + 1.
      const __m256 f2 = pick(pick(only(narrow, _mm256_mul_ps(db, mb)), past_middle, s_half), near_end, wf);
      const __m256 f3 = only(past_middle, wf);
      const __m256 we = _mm256_mul_ps(end_left, sb);
      const __m256 g1 = pick(only(near_end, we), past_middle, s_half);
      const __m256 g2 = only(past_middle, we);
      // Lane k's four deposits of each row side by side: rows[j] holds, in
      // its half h, those of lane 4h + j.
      const __m256 ab_lo = _mm256_unpacklo_ps(f0, f1);
      const __m256 ab_hi = _mm256_unpackhi_ps(f0, f1);
      const __m256 cd_lo = _mm256_unpacklo_ps(f2, f3);
      const __m256 cd_hi = _mm256_unpackhi_ps(f2, f3);
      // 0x44 joins the low pairs and 0xEE the high pairs within each half, so first_rows[0] holds
      // f0 to f3 of lane 0, then of lane 4.
      const __m256 first_rows[4] = {_mm256_shuffle_ps(ab_lo, cd_lo, 0x44), _mm256_shuffle_ps(ab_lo, cd_lo, 0xEE),
                                    _mm256_shuffle_ps(ab_hi, cd_hi, 0x44), _mm256_shuffle_ps(ab_hi, cd_hi, 0xEE)};
      const __m256 g_lo = _mm256_unpacklo_ps(g1, g2);
      const __m256 g_hi = _mm256_unpackhi_ps(g1, g2);
      // 0x10 moves a lane's g1 and g2 from places 0 and 1 to the middle, 0x38 from places 2 and 3;
      // the mask clears the outer two.
      const __m256 second_rows[4] = {only(middle, _mm256_permute_ps(g_lo, 0x10)), only(middle, _mm256_permute_ps(g_lo, 0x38)),
                                     only(middle, _mm256_permute_ps(g_hi, 0x10)), only(middle, _mm256_permute_ps(g_hi, 0x38))};
      // Lanes outside fast supply neutral values here; deposit_clipped is handed first and last
      // for the slow ones.
      lowest = _mm256_min_ps(lowest, pick(none_low, fast, left));
      highest = _mm256_max_ps(highest, only(fast, to));
      alignas(32) int32_t at[8];
      // Idle lanes load and store four cells too, so every column must lie in the row. The upper
      // limit is width itself, as x0 may equal it; cells width to width + 3 are then touched,
      // hence the width + 4 cells a row needs.
      _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                         _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), width));
      alignas(32) float lo[8];
      alignas(32) float hi[8];
      alignas(32) float dd[8];
      if (slow != 0) {
        _mm256_store_ps(lo, x0);
        _mm256_store_ps(hi, x1);
        _mm256_store_ps(dd, d);
      }
      // The lower half goes first to keep the edges' order within the group.
      add_half<0>(c, at, first_rows, second_rows, slow, lo, hi, dd, first, last, out.width);
      add_half<1>(c, at, first_rows, second_rows, slow, lo, hi, dd, first, last, out.width);
    }
    finish_row_bounds(out, row, first, last, lowest_of(lowest), highest_of(highest));
  }
}

}  // namespace kx::raster

#endif
