// Big-endian fields of JBIG2 segment headers and segment data, and the
// signed-byte AT pixel pairs of region and dictionary headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kx::jbig2 {

inline uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
inline int32_t be32s(const uint8_t* p) { return static_cast<int32_t>(be32(p)); }
inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Pairs of signed bytes (x, y) into the first bytes.size() / 2 entries of `at`.
template <class AtArray>
void read_at_pixels(std::span<const uint8_t> bytes, AtArray& at) {
  for (size_t i = 0; i + 1 < bytes.size() && i / 2 < at.size(); i += 2) {
    at[i / 2].x = static_cast<int8_t>(bytes[i]);
    at[i / 2].y = static_cast<int8_t>(bytes[i + 1]);
  }
}

}  // namespace kx::jbig2
