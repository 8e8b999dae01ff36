// A test-only writer of most-significant-bit-first bit strings, and the
// inverse of prefix-code decoding: a value written with a table's lines.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "../../src/jbig2/huffman_table.h"

namespace kx::jbig2::test {

class BitWriter {
 public:
  void put(uint64_t value, unsigned n) {
    for (unsigned i = n; i-- > 0;) put_bit(static_cast<unsigned>(value >> i) & 1);
  }
  void put_bit(unsigned bit) {
    if (used_ % 8 == 0) bytes_.push_back(0);
    if (bit != 0) bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
    ++used_;
  }
  void align() { used_ = (used_ + 7) / 8 * 8; }
  void put_bytes(const std::vector<uint8_t>& b) {
    align();
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    used_ += b.size() * 8;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t used_ = 0;
};

// Writes `value` (nullopt: out-of-band) with the table; a value no line
// covers is a fault of the test, thrown.
inline void put_huffman(BitWriter& w, const HuffmanTable& table, std::optional<int32_t> value) {
  for (const HuffmanLine& l : table.lines()) {
    const int64_t low = l.range_low;
    const int64_t v = value.value_or(0);
    bool fits = false;
    uint64_t offset = 0;
    switch (l.kind) {
      case LineKind::OutOfBand: fits = !value; break;
      case LineKind::Lower: fits = value && v <= low, offset = static_cast<uint64_t>(low - v); break;
      case LineKind::Upper: fits = value && v >= low, offset = static_cast<uint64_t>(v - low); break;
      case LineKind::Normal:
        fits = value && v >= low && v - low < (int64_t{1} << l.range_length), offset = static_cast<uint64_t>(v - low);
        break;
    }
    if (!fits) continue;
    w.put(l.code, l.prefix_length);
    w.put(offset, l.kind == LineKind::Normal ? l.range_length : (l.kind == LineKind::OutOfBand ? 0 : 32));
    return;
  }
  throw std::invalid_argument("no table line for the value");
}

}  // namespace kx::jbig2::test
