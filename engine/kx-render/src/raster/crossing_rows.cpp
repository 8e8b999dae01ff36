#include "crossing_rows.h"

#include <algorithm>

#include "crossing_lanes.h"
#include "deposit.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace kx::raster {

void CrossingBatch::push(const CrossingEdge& e, uint32_t first, uint32_t last) {
  ystart[count] = e.ystart;
  yend[count] = e.yend;
  ymin[count] = e.ymin;
  x_top[count] = e.x_top;
  slope[count] = e.slope;
  sign[count] = e.sign;
  first_row = count == 0 ? first : std::min(first_row, first);
  last_row = count == 0 ? last : std::max(last_row, last);
  rows += last - first + 1;
  ++count;
}

void deposit_crossing_rows_scalar(const CrossingBatch& batch, const RowCells& out) {
  if (batch.count == 0) return;
  for (uint32_t row = batch.first_row; row <= batch.last_row; ++row) {
    const int64_t device_row = int64_t{out.top} + row;
    const float top = static_cast<float>(device_row);
    const float bottom = static_cast<float>(device_row + 1);
    float* c = out.cells + size_t{row} * out.stride;
    uint32_t first = UINT32_MAX;
    uint32_t last = 0;
    for (uint32_t k = 0; k < batch.count; ++k) {
      const CrossingEdge e = batch.edge(k);
      // As add_line steps: y from the later of the edge's start and the
      // row's top to the earlier of its end and the row's bottom.
      const float y = std::max(e.ystart, top);
      const float ynext = std::min(e.yend, bottom);
      const float dy = ynext - y;
      if (!(dy > 0)) continue;
      const float x = e.x_top + (y - e.ymin) * e.slope;
      const float xnext = e.x_top + (ynext - e.ymin) * e.slope;
      deposit_clipped(c, first, last, std::min(x, xnext), std::max(x, xnext), e.sign * dy, out.width);
    }
    merge_row_bounds(out, row, first, last);
  }
}

#if defined(__x86_64__)

namespace {

void deposit_crossing_rows_sse2(CrossingBatch& batch, const RowCells& out) {
  if (batch.count == 0) return;
  const uint32_t padded = pad_batch(batch, 4);
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 zero = _mm_setzero_ps();
  const __m128 none_low = _mm_set1_ps(kNoneLow);
  const __m128 w = _mm_set1_ps(static_cast<float>(out.width));
  for (uint32_t row = batch.first_row; row <= batch.last_row; ++row) {
    const int64_t device_row = int64_t{out.top} + row;
    const __m128 top = _mm_set1_ps(static_cast<float>(device_row));
    const __m128 bottom = _mm_set1_ps(static_cast<float>(device_row + 1));
    float* c = out.cells + size_t{row} * out.stride;
    uint32_t first = UINT32_MAX;
    uint32_t last = 0;
    __m128 lowest = none_low;
    __m128 highest = zero;
    for (uint32_t k = 0; k < padded; k += 4) {
      // Every step below is the scalar walk's, in the same order, on four
      // edges at once: the same values, bit for bit.
      const __m128 ymin = _mm_load_ps(batch.ymin + k);
      const __m128 x_top = _mm_load_ps(batch.x_top + k);
      const __m128 slope = _mm_load_ps(batch.slope + k);
      const __m128 y = _mm_max_ps(_mm_load_ps(batch.ystart + k), top);
      const __m128 ynext = _mm_min_ps(_mm_load_ps(batch.yend + k), bottom);
      const __m128 dy = _mm_sub_ps(ynext, y);
      const __m128 active_mask = _mm_cmpgt_ps(dy, zero);
      const int active = _mm_movemask_ps(active_mask);
      if (active == 0) continue;
      const __m128 xa = _mm_add_ps(x_top, _mm_mul_ps(_mm_sub_ps(y, ymin), slope));
      const __m128 xb = _mm_add_ps(x_top, _mm_mul_ps(_mm_sub_ps(ynext, ymin), slope));
      const __m128 d = _mm_mul_ps(_mm_load_ps(batch.sign + k), dy);
      const __m128 x0 = _mm_min_ps(xa, xb);
      const __m128 x1 = _mm_max_ps(xa, xb);
      const __m128 span = _mm_sub_ps(x1, x0);
      // Pieces of at most a pixel inside the sides take the step below;
      // the others the scalar one.
      const __m128 narrow =
          _mm_and_ps(_mm_cmple_ps(span, one), _mm_and_ps(_mm_cmpge_ps(x0, zero), _mm_cmple_ps(x1, w)));
      // deposit()'s piece within a pixel or reaching into the next.
      const __m128i i = _mm_cvttps_epi32(x0);
      const __m128 left = _mm_cvtepi32_ps(i);
      const __m128 left1 = _mm_add_ps(left, one);
      const __m128 xm = _mm_min_ps(x1, left1);
      const __m128 share = _mm_mul_ps(d, _mm_div_ps(_mm_sub_ps(xm, x0), span));
      const __m128 sloped = _mm_cmpgt_ps(span, zero);
      const __m128 da = _mm_or_ps(_mm_and_ps(sloped, share), _mm_andnot_ps(sloped, d));
      const __m128 db = _mm_sub_ps(d, da);
      const __m128 ma = _mm_sub_ps(_mm_mul_ps(_mm_add_ps(x0, xm), half), left);
      const __m128 mb = _mm_sub_ps(_mm_sub_ps(_mm_mul_ps(_mm_add_ps(xm, x1), half), left), one);
      const __m128 ca = _mm_mul_ps(da, _mm_sub_ps(one, ma));
      const __m128 cb = _mm_add_ps(_mm_mul_ps(da, ma), _mm_mul_ps(db, _mm_sub_ps(one, mb)));
      const __m128 cc = _mm_mul_ps(db, mb);
      // Lane k's three deposits and a zero, to add to its four cells from
      // i at once (the same sums: the fourth cell adds exactly zero).
      const __m128 ab_lo = _mm_unpacklo_ps(ca, cb);
      const __m128 ab_hi = _mm_unpackhi_ps(ca, cb);
      const __m128 c0_lo = _mm_unpacklo_ps(cc, zero);
      const __m128 c0_hi = _mm_unpackhi_ps(cc, zero);
      const __m128 lane_cells[4] = {_mm_movelh_ps(ab_lo, c0_lo), _mm_movehl_ps(c0_lo, ab_lo),
                                    _mm_movelh_ps(ab_hi, c0_hi), _mm_movehl_ps(c0_hi, ab_hi)};
      alignas(16) int32_t at[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(at), i);
      // The row's touched cells: from i to i + 1, or i + 2 when the piece
      // leaves pixel i, kept as floats (exact below 2^24) over the fast lanes.
      const __m128 fast_mask = _mm_and_ps(narrow, active_mask);
      const __m128 to = _mm_add_ps(left1, _mm_and_ps(_mm_cmpgt_ps(x1, left1), one));
      lowest = _mm_min_ps(lowest, _mm_or_ps(_mm_and_ps(fast_mask, left), _mm_andnot_ps(fast_mask, none_low)));
      highest = _mm_max_ps(highest, _mm_and_ps(fast_mask, to));
      const int fast = _mm_movemask_ps(fast_mask);
      if (fast == 15) {
        for (int lane = 0; lane < 4; ++lane) {
          float* p = c + static_cast<uint32_t>(at[lane]);
          _mm_storeu_ps(p, _mm_add_ps(_mm_loadu_ps(p), lane_cells[lane]));
        }
        continue;
      }
      // Some edge is not in this row, runs over more than a pixel in it or
      // leaves the sides: lane by lane, those through the scalar step.
      alignas(16) float lo[4];
      alignas(16) float hi[4];
      alignas(16) float dd[4];
      _mm_store_ps(lo, x0);
      _mm_store_ps(hi, x1);
      _mm_store_ps(dd, d);
      for (int lane = 0; lane < 4; ++lane) {
        if (fast >> lane & 1) {
          float* p = c + static_cast<uint32_t>(at[lane]);
          _mm_storeu_ps(p, _mm_add_ps(_mm_loadu_ps(p), lane_cells[lane]));
        } else if (active >> lane & 1) {
          deposit_clipped(c, first, last, lo[lane], hi[lane], dd[lane], out.width);
        }
      }
    }
    // The fast lanes' bounds joined to the scalar ones.
    lowest = _mm_min_ps(lowest, _mm_movehl_ps(lowest, lowest));
    lowest = _mm_min_ss(lowest, _mm_shuffle_ps(lowest, lowest, 1));
    highest = _mm_max_ps(highest, _mm_movehl_ps(highest, highest));
    highest = _mm_max_ss(highest, _mm_shuffle_ps(highest, highest, 1));
    finish_row_bounds(out, row, first, last, _mm_cvtss_f32(lowest), _mm_cvtss_f32(highest));
  }
}

}  // namespace

#endif

bool crossing_road_at_hand(CrossingRoad road) {
#if defined(__x86_64__)
  switch (road) {
    case CrossingRoad::scalar:
    case CrossingRoad::sse2:
      return true;
    case CrossingRoad::avx2:
      return __builtin_cpu_supports("avx2");
    case CrossingRoad::avx512:
      return __builtin_cpu_supports("avx512f");
  }
  return false;
#else
  return road == CrossingRoad::scalar;
#endif
}

void deposit_crossing_rows_by(CrossingRoad road, CrossingBatch& batch, const RowCells& out) {
#if defined(__x86_64__)
  switch (road) {
    case CrossingRoad::scalar:
      break;
    case CrossingRoad::sse2:
      deposit_crossing_rows_sse2(batch, out);
      return;
    case CrossingRoad::avx2:
      deposit_crossing_rows_avx2(batch, out);
      return;
    case CrossingRoad::avx512:
      deposit_crossing_rows_avx512(batch, out);
      return;
  }
#endif
  deposit_crossing_rows_scalar(batch, out);
}

namespace {

CrossingRoad widest_road() {
  for (const CrossingRoad road : {CrossingRoad::avx512, CrossingRoad::avx2, CrossingRoad::sse2}) {
    if (crossing_road_at_hand(road)) return road;
  }
  return CrossingRoad::scalar;
}

}  // namespace

void deposit_crossing_rows(CrossingBatch& batch, const RowCells& out) {
  static const CrossingRoad road = widest_road();
  deposit_crossing_rows_by(road, batch, out);
}

}  // namespace kx::raster
