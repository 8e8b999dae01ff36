// The running sum of one row of coverage cells, turned into coverage bytes:
// a scalar form and, where SSE2 is at hand, one that sums four cells at a
// time (the sum is the rasteriser's only serial step).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kx/render/coverage.h"

namespace kx::raster {

struct SweepResult {
  float sum = 0;  // the running sum after the last cell
  bool any = false;  // whether a byte is not zero
};

// Turns cells[0..n) into coverage bytes out[0..n) under `rule`, starting the
// running sum at `sum`, and clears the cells.
SweepResult sweep_cells(float* cells, size_t n, uint8_t* out, FillRule rule, float sum = 0);
// The plain loop: the reference the fast form is tested against, and its tail.
SweepResult sweep_cells_scalar(float* cells, size_t n, uint8_t* out, FillRule rule, float sum = 0);

}  // namespace kx::raster
