// Big-endian appenders shared by the ICC writer and the tag builders:
// every multi-byte number in a profile is stored most significant byte first.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace kx::conversion {

inline void put_u8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }

inline void put_u16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

inline void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline void put_zeros(std::vector<uint8_t>& out, size_t count) { out.insert(out.end(), count, 0); }

inline void put_signature(std::vector<uint8_t>& out, std::array<char, 4> sig) {
  for (const char c : sig) out.push_back(static_cast<uint8_t>(c));
}

inline void put_signature(std::vector<uint8_t>& out, std::string_view sig) {
  for (const char c : sig) out.push_back(static_cast<uint8_t>(c));
}

// s15Fixed16: rounded, halves away from zero, held to the 32-bit range; NaN
// has no sensible value and is written as 0.
inline void put_s15f16(std::vector<uint8_t>& out, double value) {
  double fixed = std::round(value * 65536.0);
  if (std::isnan(fixed)) fixed = 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  fixed = fixed < lo ? lo : fixed > hi ? hi : fixed;
  put_u32(out, static_cast<uint32_t>(static_cast<int32_t>(fixed)));
}

// A 16-bit table entry: round(value) held to 0..65535.
inline uint16_t clamp_u16(double value) {
  const double r = std::round(value);
  return r <= 0 ? 0 : r >= 65535 ? 65535 : static_cast<uint16_t>(r);
}

}  // namespace kx::conversion
