// Edges that cross many rows of a raster's area, deposited row by row: in
// each row, every edge of the batch in turn. Walking edge by edge, an
// edge's rows lie a row's cells apart, and a band of a page holding a
// million edges that cross it keeps writing more cells than the first-level
// cache holds; row by row, only one row's cells are written at a time. Each
// row still gets its deposits from the edges in their order, each deposit
// computed as add_line computes it, so the cells end bit for bit as
// add_line leaves them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx::raster {

// One edge as the walks see it: y from ystart to yend inside the area (in
// the edge's coordinates), x at y being x_top + (y - ymin) * slope, and the
// deposit's sign (+1 drawn downwards).
struct CrossingEdge {
  float ystart = 0;
  float yend = 0;
  float ymin = 0;
  float x_top = 0;
  float slope = 0;
  float sign = 0;
};

// Up to kCapacity edges, their fields side by side so that up to sixteen are
// read at once; `rows` counts the area rows each touches, summed.
struct CrossingBatch {
  static constexpr uint32_t kCapacity = 256;
  alignas(64) float ystart[kCapacity];
  alignas(64) float yend[kCapacity];
  alignas(64) float ymin[kCapacity];
  alignas(64) float x_top[kCapacity];
  alignas(64) float slope[kCapacity];
  alignas(64) float sign[kCapacity];
  uint32_t count = 0;
  uint32_t first_row = 0;  // the rows the edges touch, in the area
  uint32_t last_row = 0;
  uint64_t rows = 0;

  void push(const CrossingEdge& e, uint32_t first, uint32_t last);
  CrossingEdge edge(uint32_t k) const { return {ystart[k], yend[k], ymin[k], x_top[k], slope[k], sign[k]}; }
  void clear() {
    count = 0;
    rows = 0;
  }
};

// The raster's cells as the walk writes them: row r's cells at
// cells + r * stride (at least width + 4 of them), the area's row 0 at
// device row `top`.
struct RowCells {
  float* cells = nullptr;
  size_t stride = 0;
  uint32_t width = 0;
  uint32_t* firsts = nullptr;
  uint32_t* lasts = nullptr;
  int32_t top = 0;
};

// Deposits every edge of the batch in rows first_row..last_row, by the
// widest of the roads below that the processor has, chosen once (the slots
// past the count are filled with edges that meet no row). The rows' device
// y lie below 2^24 in magnitude.
void deposit_crossing_rows(CrossingBatch& batch, const RowCells& out);
// One edge at a time: the reference of the others.
void deposit_crossing_rows_scalar(const CrossingBatch& batch, const RowCells& out);

// The ways through a batch, all leaving the same cells: one edge at a time,
// four with SSE2, eight with AVX2, sixteen with AVX-512.
enum class CrossingRoad { scalar, sse2, avx2, avx512 };
bool crossing_road_at_hand(CrossingRoad road);
// The batch by the given road, which must be at hand (for the tests, which
// compare every road this processor has).
void deposit_crossing_rows_by(CrossingRoad road, CrossingBatch& batch, const RowCells& out);

}  // namespace kx::raster
