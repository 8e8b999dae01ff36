// Bounds-checked big-endian reads over font bytes.
#pragma once

#include <cstdint>
#include <optional>

#include "kx/core/shared_bytes.h"

namespace kx::sfnt {

inline bool in_range(Bytes b, uint64_t offset, uint64_t length) {
  return offset <= b.size() && length <= b.size() - offset;
}

inline uint16_t be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline std::optional<uint16_t> u16(Bytes b, uint64_t offset) {
  if (!in_range(b, offset, 2)) return std::nullopt;
  return be16(b.data() + offset);
}
inline std::optional<int16_t> i16(Bytes b, uint64_t offset) {
  auto v = u16(b, offset);
  if (!v) return std::nullopt;
  return int16_t(*v);
}
inline std::optional<uint32_t> u32(Bytes b, uint64_t offset) {
  if (!in_range(b, offset, 4)) return std::nullopt;
  return be32(b.data() + offset);
}

// Value-or-zero forms for fields whose absence the caller has already ruled out
// or treats as 0.
inline uint16_t u16_or0(Bytes b, uint64_t offset) { return u16(b, offset).value_or(0); }
inline uint32_t u32_or0(Bytes b, uint64_t offset) { return u32(b, offset).value_or(0); }

inline void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
inline void put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

}  // namespace kx::sfnt
