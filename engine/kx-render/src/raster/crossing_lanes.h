// What the vector walks of crossing_rows share: the batch padded to whole
// groups of lanes, and a row's bounds joined to what the row had.
#pragma once

#include <algorithm>
#include <cstdint>

#include "crossing_rows.h"

namespace kx::raster {

// Pads the batch to a whole number of `lanes` with edges that meet no row
// (their end lies above their start), at columns a few cells apart so that
// the zeros a wide walk adds for them do not all wait on one cell.
inline uint32_t pad_batch(CrossingBatch& batch, uint32_t lanes) {
  const uint32_t padded = (batch.count + lanes - 1) / lanes * lanes;
  for (uint32_t k = batch.count; k < padded; ++k) {
    batch.ystart[k] = 1;
    batch.yend[k] = 0;
    batch.ymin[k] = batch.slope[k] = batch.sign[k] = 0;
    batch.x_top[k] = static_cast<float>(4 * (k % 16));
  }
  return padded;
}

inline void merge_row_bounds(const RowCells& out, uint32_t row, uint32_t first, uint32_t last) {
  out.firsts[row] = std::min(out.firsts[row], first);
  out.lasts[row] = std::max(out.lasts[row], last);
}

// Above any cell index: no vector lane's first cell yet.
constexpr float kNoneLow = 1e30f;

// A row's bounds: the scalar step's joined to the vector lanes' (their
// lowest first cell and highest last, as floats, exact below 2^24), then to
// what the row had.
inline void finish_row_bounds(const RowCells& out, uint32_t row, uint32_t first, uint32_t last, float low,
                              float high) {
  if (low < kNoneLow) {
    first = std::min(first, static_cast<uint32_t>(low));
    last = std::max(last, static_cast<uint32_t>(high));
  }
  merge_row_bounds(out, row, first, last);
}

// Eight and sixteen edges at a time; only where the processor has AVX2 or
// AVX-512F.
void deposit_crossing_rows_avx2(CrossingBatch& batch, const RowCells& out);
void deposit_crossing_rows_avx512(CrossingBatch& batch, const RowCells& out);

}  // namespace kx::raster
