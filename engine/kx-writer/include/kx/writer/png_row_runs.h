// Runs of image rows equal to the row above: each run of three or more
// becomes one dynamic-Huffman deflate block written directly, spelling every
// row as the Up filter byte followed by zeros.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kx/result.h"
#include "kx/writer/png_encoder.h"

namespace kx {

class DeflateSlot;

struct RowSegment {
  enum class Kind : uint32_t { Normal = 0, Repeat = 1 };
  Kind kind = Kind::Normal;
  uint32_t first_row = 0;
  uint32_t end_row = 0;  // exclusive

  bool operator==(const RowSegment&) const = default;
};

// Normal and Repeat segments covering rows [first_row, end_row) in order;
// level 0 searches nothing and gives one Normal segment.
std::vector<RowSegment> find_row_runs(const PngLayout& layout, uint32_t first_row, uint32_t end_row, uint8_t level);

// Appends the block of one Repeat segment and advances the piece's Adler-32
// and raw length; falls back to Up-filtered rows through `fallback_slot`
// when no code fits the length limits.
Status write_repeat_block(const PngLayout& layout, const RowSegment& segment, bool final, std::vector<uint8_t>& out,
                          uint32_t& adler, uint64_t& raw_length, DeflateSlot& fallback_slot);

// Huffman code lengths of the frequencies (ties to the lower node number);
// nothing with fewer than two used symbols or a length above `limit`.
std::optional<std::vector<uint8_t>> huffman_code_lengths(std::span<const uint64_t> frequencies, uint32_t limit);

// Canonical codes of the lengths, bit-reversed for least-significant-bit-first output.
std::vector<uint32_t> canonical_codes(std::span<const uint8_t> lengths);

}  // namespace kx
