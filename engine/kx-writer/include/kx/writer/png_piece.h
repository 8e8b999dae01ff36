// One piece of a PNG image (a range of rows) turned into its share of the
// image's deflate stream: rows converted to PNG samples, filtered by a plan
// made from trial compressions, repeated rows written as direct blocks, the
// rest compressed in segments that concatenate.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kx/result.h"
#include "kx/writer/png_encoder.h"

namespace kx {

class DeflateSlot;

struct FilterPlanEntry {
  uint32_t first_row = 0;
  uint32_t end_row = 0;
  uint64_t estimate = 0;  // compressed bytes
  bool adaptive = false;
};

// The compressed bytes of a piece, and the filtered bytes they stand for:
// their count and Adler-32.
struct PngPiece {
  std::vector<uint8_t> bytes;
  uint64_t raw_length = 0;
  uint32_t adler = 1;
};

// Encodes rows [first_row, end_row); `last_piece` closes the stream.
Result<PngPiece> encode_png_image(const PngLayout& layout, uint32_t first_row, uint32_t end_row, bool last_piece,
                                  const PngOptions& options);

// Appends rows [first_row, end_row) filtered with `mode` (0..4 fixed, 5 adaptive).
Status filter_rows(const PngLayout& layout, uint32_t first_row, uint32_t end_row, uint8_t mode,
                   std::vector<uint8_t>& out);

// Writes row `r`'s PNG samples (row_bytes() of them).
void convert_row(const PngLayout& layout, uint32_t r, uint8_t* out);

// The filter plan of a piece's Normal row ranges: one trial per group of
// 512 KiB of filtered rows.
Result<std::vector<FilterPlanEntry>> build_filter_plan(const PngLayout& layout,
                                                       std::span<const std::pair<uint32_t, uint32_t>> ranges,
                                                       DeflateSlot& first, DeflateSlot& second);

}  // namespace kx
