// A JPEG file with some of its pixels painted over, changed block by block:
// the coefficients of every 8x8 block that holds no covered sample are
// copied as they are, so the rest of the picture decodes exactly as before
// (a decode and a new encode would shift it by the second quantization).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kx/result.h"

namespace kx {

// `covered` holds one byte a pixel of the file's width x height, rows from
// the top, non-zero where the pixel is painted over with `fill`: one value
// per component of the file as a decoder returns it (gray, RGB or CMYK as
// stored, so an Adobe inverted CMYK fill is given inverted). A component
// sample is covered when any pixel under it is (chroma subsampled 2x2
// covers four); a block of only covered samples becomes flat, one that
// also holds others is decoded, painted and quantized again with the
// file's own tables. The result is a baseline file of the same frame,
// tables and colour transform (its markers written by libjpeg for that
// transform). Errors: the invalid-argument error "cover of {w}x{h} pixels
// or fill of {n} values does not fit the JPEG" when the grid or the fill
// does not match the file, and the codec error "JPEG recoding failed:
// {message}".
Result<std::vector<uint8_t>> jpeg_paint_blocks(std::span<const uint8_t> jpeg, uint32_t width, uint32_t height,
                                               std::span<const uint8_t> covered, std::span<const uint8_t> fill);

}  // namespace kx
