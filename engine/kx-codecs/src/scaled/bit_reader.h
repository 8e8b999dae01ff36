// The bit reader over one scan's entropy-coded bytes, and Huffman symbol
// decoding (T.81 F.2.2.3 with two 11-bit lookups in front). Stuffed zero
// bytes are dropped; a marker, or the end of the data, reads as zero bits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dct_model.h"

#define KX_DCT_INLINE inline __attribute__((always_inline))

namespace kx::dct {

class BitReader {
 public:
  BitReader() = default;

  // A reader at logical bit position `bit` of the scan.
  static BitReader seek(const EntropyIndex& index, uint64_t bit) {
    BitReader r;
    r.data_ = index.data.data();
    r.end_ = index.physical_end;
    const uint64_t logical = bit / 8;
    auto it = std::upper_bound(index.removals.begin(), index.removals.end(), logical,
                               [](uint64_t l, const EntropyIndex::Removal& rm) { return l < rm.logical; });
    r.pos_ = logical + (it == index.removals.begin() ? 0 : std::prev(it)->removed);
    uint64_t word = 0;
    if (r.pos_ + 8 <= r.end_ && !(has_ff(word = load_be(r.data_ + r.pos_)))) {
      r.buf_ = word & ~uint64_t{0xFF};
      r.bits_ = 56;
      r.pos_ += 7;
      r.loaded_ = logical + 7;
    } else {
      r.loaded_ = logical;
      for (int i = 0; i < 8; ++i) r.append_byte();
    }
    const uint32_t skip = static_cast<uint32_t>(bit % 8);
    r.buf_ <<= skip;
    r.bits_ -= skip;
    return r;
  }

  uint64_t bit_position() const { return 8 * loaded_ - bits_; }

  // Ensures more than 56 valid bits.
  KX_DCT_INLINE void refill() {
    if (pos_ + 8 <= end_) {
      const uint64_t word = load_be(data_ + pos_);
      if (!has_ff(word)) {
        buf_ |= word >> bits_;
        const uint32_t bytes = (63 - bits_) / 8;
        pos_ += bytes;
        loaded_ += bytes;
        bits_ += bytes * 8;
        return;
      }
    }
    refill_slow();
  }
  __attribute__((noinline)) void refill_slow() {
    while (bits_ <= 56) append_byte();
  }
  KX_DCT_INLINE void refill_if(uint32_t below) {
    if (bits_ < below) refill();
  }

  KX_DCT_INLINE uint32_t peek(uint32_t n) const { return static_cast<uint32_t>(buf_ >> (64 - n)); }
  KX_DCT_INLINE void consume(uint32_t n) {
    buf_ <<= n;
    bits_ -= n;
  }
  KX_DCT_INLINE uint32_t take(uint32_t n) {
    if (n == 0) return 0;
    const uint32_t v = peek(n);
    consume(n);
    return v;
  }

 private:
  static uint64_t load_be(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
  }
  // True when any byte of the word is FF.
  static bool has_ff(uint64_t w) {
    const uint64_t x = ~w;
    return ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) != 0;
  }
  void append_byte() {
    uint8_t byte = 0;
    if (pos_ < end_) {
      if (data_[pos_] != 0xFF) {
        byte = data_[pos_++];
      } else if (pos_ + 1 < end_ && data_[pos_ + 1] == 0x00) {
        byte = 0xFF;
        pos_ += 2;
      }
    }
    buf_ |= uint64_t{byte} << (56 - bits_);
    bits_ += 8;
    ++loaded_;
  }

  const uint8_t* data_ = nullptr;
  uint64_t end_ = 0;
  uint64_t pos_ = 0;
  uint64_t loaded_ = 0;
  uint64_t buf_ = 0;
  uint32_t bits_ = 0;
};

// T.81 F.2.2.1 EXTEND.
KX_DCT_INLINE int32_t extend_bits(uint32_t v, uint32_t s) {
  if (s == 0) return 0;
  return v < (1u << (s - 1)) ? static_cast<int32_t>(v) - static_cast<int32_t>((1u << s) - 1) : static_cast<int32_t>(v);
}

// One decoded symbol: its byte, and the extended value of its magnitude
// bits (size = symbol & 15, consumed too). `ok` is false for a code that
// matches no symbol (16 bits are then consumed) or a value index out of
// range.
struct Symbol {
  uint32_t symbol;
  int32_t value;
  bool ok;
};

KX_DCT_INLINE Symbol decode_symbol(BitReader& r, const HuffmanTable& t) {
  const uint32_t index = r.peek(11);
  if (const uint32_t f = t.fast[index]) {
    r.consume(f >> 24);
    return {(f >> 16) & 0xFF, static_cast<int16_t>(f & 0xFFFF), true};
  }
  uint32_t symbol;
  if (const uint16_t l = t.lookup[index]) {
    r.consume(l >> 8);
    symbol = l & 0xFF;
  } else {
    uint32_t length = 12;
    for (; length <= 16; ++length) {
      if (static_cast<int32_t>(r.peek(length)) <= t.max_code[length]) break;
    }
    if (length > 16) {
      r.consume(16);
      return {0, 0, false};
    }
    const int32_t code = static_cast<int32_t>(r.peek(length));
    r.consume(length);
    const int64_t at = int64_t{code} + t.value_offset[length];
    if (at < 0 || at >= t.value_count) return {0, 0, false};
    symbol = t.values[static_cast<size_t>(at)];
  }
  const uint32_t size = symbol & 15;
  return {symbol, extend_bits(r.take(size), size), true};
}

}  // namespace kx::dct
