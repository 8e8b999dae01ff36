// Most-significant-bit-first reader of fax data; bits past the end read as
// zero, and the consumed count keeps growing there so that the decoder can
// tell a row that ran off the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kx::ccitt {

class CcittBitReader {
 public:
  explicit CcittBitReader(std::span<const uint8_t> data) : data_(data) {}

  // The next n bits (1 to 32) without consuming them.
  uint32_t peek(unsigned n) {
    if (valid_ < 32) refill();
    return static_cast<uint32_t>(buffer_ >> (64 - n));
  }
  void consume(unsigned n) {
    if (valid_ < n) refill();
    buffer_ <<= n;
    valid_ -= n;
  }
  // Drops the rest of the current input byte.
  void align() { consume(valid_ % 8); }

  uint64_t consumed() const { return uint64_t{taken_} * 8 - valid_; }
  uint64_t total_bits() const { return uint64_t{data_.size()} * 8; }
  bool exhausted() const { return consumed() >= total_bits(); }
  bool past_end() const { return consumed() > total_bits(); }

 private:
  // Tops the buffer up to at least 57 valid bits; zeros past the end.
  void refill() {
    if (taken_ + 8 <= data_.size()) {
      uint64_t word = 0;
      for (unsigned i = 0; i < 8; ++i) word = word << 8 | data_[taken_ + i];
      const unsigned take = (64 - valid_) / 8;
      const unsigned fill = valid_ + take * 8;
      uint64_t incoming = word >> valid_;
      if (fill < 64) incoming &= ~uint64_t{0} << (64 - fill);
      buffer_ |= incoming;
      valid_ = fill;
      taken_ += take;
      return;
    }
    while (valid_ <= 56) {
      const uint64_t byte = taken_ < data_.size() ? data_[taken_] : 0;
      buffer_ |= byte << (56 - valid_);
      valid_ += 8;
      ++taken_;
    }
  }

  std::span<const uint8_t> data_;
  size_t taken_ = 0;
  uint64_t buffer_ = 0;  // valid bits at the top, zeros below
  unsigned valid_ = 0;
};

}  // namespace kx::ccitt
