// Integer sums that wrap or saturate, for decoders whose formats define
// 32-bit two's-complement arithmetic and for sizes computed from hostile
// values: a signed overflow would be undefined behaviour. Float-to-integer
// conversions are in kx/float_to_int.h.
#pragma once

#include <cstdint>

namespace kx {

constexpr int32_t wrapping_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t wrapping_sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr int32_t wrapping_mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The low 16 bits of v as a signed value.
constexpr int16_t low_int16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Unsigned 64-bit sums and products that stop at the largest value.
constexpr uint64_t saturating_add(uint64_t a, uint64_t b) {
  uint64_t r = 0;
  return __builtin_add_overflow(a, b, &r) ? UINT64_MAX : r;
}
constexpr uint64_t saturating_mul(uint64_t a, uint64_t b) {
  uint64_t r = 0;
  return __builtin_mul_overflow(a, b, &r) ? UINT64_MAX : r;
}

// a / b rounded toward minus infinity, and the remainder that goes with it
// (0 <= r < b): the byte and the bit of a column that may lie left of 0.
// b must be above 0.
constexpr int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }
constexpr int64_t euclid_mod(int64_t a, int64_t b) {
  const int64_t r = a % b;
  return r < 0 ? r + b : r;
}

// a / b rounded up; b must not be 0.
constexpr uint64_t ceil_div(uint64_t a, uint64_t b) { return a / b + (a % b != 0 ? 1 : 0); }

}  // namespace kx
