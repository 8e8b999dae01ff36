// The five PNG row filters (None, Sub, Up, Average, Paeth) and the per-row
// adaptive choice among them, for 1 to 4 bytes per pixel.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kx {

// 0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth; 5 and above choose per row.
inline constexpr uint8_t kPngFilterAdaptive = 5;

// Five reusable rows of the row size; rows 1 to 4 receive the Sub, Up,
// Average and Paeth forms during an adaptive choice.
struct PngFilterScratch {
  std::vector<uint8_t> rows[5];
  explicit PngFilterScratch(size_t row_bytes = 0) {
    for (auto& r : rows) r.assign(row_bytes, 0);
  }
};

// Appends the filter type byte and the row filtered against `previous`
// (zeros above the first row). `bpp` outside 1..4 writes the row unfiltered
// with type 0. `scratch` is read only in adaptive mode.
void png_filter_row(uint8_t mode, uint64_t bpp, std::span<const uint8_t> row, std::span<const uint8_t> previous,
                    PngFilterScratch* scratch, std::vector<uint8_t>& out);

// Writes the row filtered with type 0..4 into `dest` (row.size() bytes).
template <int Bpp>
void apply_png_filter(uint8_t type, const uint8_t* row, const uint8_t* previous, uint8_t* dest, size_t row_bytes);

// The adaptive score of filtered bytes: each byte's magnitude read as a
// signed 8-bit value.
uint64_t png_filter_score(const uint8_t* bytes, size_t count);

}  // namespace kx
