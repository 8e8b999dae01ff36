// One row of the TIFF and PNG predictors, for the whole-buffer and the
// streaming decoders alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kx/core/predictor.h"

namespace kx::filters {

// Undoes TIFF predictor 2 in place over one row of `len` bytes (a short
// last row as far as it goes).
void tiff_row(uint8_t* row, size_t len, const PredictorParams& p);

// Restores one PNG row of `len` bytes from `in` into `out`, given the
// restored row above (`prior`, zeros for the first row) and the PNG
// filter type; unknown types copy the row unchanged.
void png_row(unsigned type, const uint8_t* __restrict in, uint8_t* __restrict out,
             const uint8_t* __restrict prior, size_t len, size_t bpp);

}  // namespace kx::filters
