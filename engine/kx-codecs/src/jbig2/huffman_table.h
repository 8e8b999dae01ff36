// JBIG2 prefix-code tables: the bit reader over Huffman-coded segment data,
// code assignment to table lines and the decoding of one value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kx/result.h"

namespace kx::jbig2 {

class Jbig2BitReader {
 public:
  explicit Jbig2BitReader(std::span<const uint8_t> data) : data_(data) {}

  // The next n bits (0 to 32), most significant first; zeros past the end.
  uint32_t read(unsigned n);
  // Drops the bits left in the current byte.
  void align() { drop(count_ % 8); }
  // Aligns, then hands out the next n bytes (fewer where the data ends) and
  // goes on after them with an empty buffer: coded data embedded in a
  // prefix-coded stream.
  std::span<const uint8_t> take_bytes(uint64_t n);

  uint64_t consumed() const { return uint64_t{next_} * 8 - count_; }
  uint64_t past_end_bits() const { return past_end_; }
  uint64_t total_bits() const { return uint64_t{data_.size()} * 8; }

 private:
  void top_up(unsigned n);
  void drop(unsigned n) {
    buffer_ = n >= 64 ? 0 : buffer_ << n;
    count_ -= n;
  }

  std::span<const uint8_t> data_;
  size_t next_ = 0;
  uint64_t buffer_ = 0;  // unread bits at the top
  unsigned count_ = 0;
  uint64_t past_end_ = 0;
};

enum class LineKind : uint8_t { Normal = 0, Lower = 1, Upper = 2, OutOfBand = 3 };

struct HuffmanLine {
  int32_t range_low = 0;
  uint32_t code = 0;
  uint8_t prefix_length = 0;
  uint8_t range_length = 0;
  LineKind kind = LineKind::Normal;
};

class HuffmanTable {
 public:
  // Assigns the codes; refuses prefixes over 32 bits and tables whose
  // lengths ask for more codes than a prefix code has.
  static Result<HuffmanTable> build(std::vector<HuffmanLine> lines);
  // Line i: value i with the i-th prefix length.
  static Result<HuffmanTable> from_code_lengths(std::span<const uint8_t> lengths);

  // A value, or nullopt for out-of-band.
  Result<std::optional<int32_t>> decode(Jbig2BitReader& reader) const;

  std::span<const HuffmanLine> lines() const { return lines_; }

 private:
  std::vector<HuffmanLine> lines_;  // by (prefix length, code)
  std::vector<size_t> first_;       // 35 entries: lines of length L are [first_[L], first_[L + 1])
};

}  // namespace kx::jbig2
