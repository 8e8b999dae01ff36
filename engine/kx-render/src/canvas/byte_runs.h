// Whole-row tests on coverage bytes, eight at a time: masks and spans hold
// many empty or full rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kx::canvas {

// Whether the n bytes from p are all `value`.
inline bool all_bytes(const uint8_t* p, size_t n, uint8_t value) {
  const uint64_t word = 0x0101010101010101ull * value;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w != word) return false;
  }
  for (; i < n; ++i) {
    if (p[i] != value) return false;
  }
  return true;
}

inline bool all_zero(const uint8_t* p, size_t n) { return all_bytes(p, n, 0); }
inline bool all_full(const uint8_t* p, size_t n) { return all_bytes(p, n, 255); }

}  // namespace kx::canvas
