// Reading fuzz input as bytes and numbers. Numbers are tagged so that small
// values, the special values hostile files hold (NaN, infinities, huge and
// tiny magnitudes, the clamp border) and raw floats are all easy to reach.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace kx::fuzz {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return pos_ >= size_; }
  // 0 once the input is used up.
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  // Tags below 200 give (tag - 100) / 4 (-25 .. 24.75); the next ones the
  // special values; the rest read four more bytes as a float's bits.
  float number() {
    static constexpr float kSpecial[] = {
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 4e6f, -4e6f, 1e7f, 3.4e38f, -3.4e38f,
        1e-30f, 1e-45f, 0.5f, 1e5f, -1e5f, 65536.0f};
    const uint8_t tag = byte();
    if (tag < 200) return (static_cast<float>(tag) - 100.0f) / 4.0f;
    if (tag < 200 + std::size(kSpecial)) return kSpecial[tag - 200];
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | byte();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace kx::fuzz
