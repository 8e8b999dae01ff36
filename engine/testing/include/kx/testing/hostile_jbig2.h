// Hostile JBIG2 streams made at test or benchmark time, in the embedded
// form of PDF streams: pages and regions far larger than the image that
// shows them, and chains of thousands of refinements. Their coded data is
// noise (a hostile file needs no encoder): it decodes to something, and the
// decoder's work is what these streams are about.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx::testing::jbig2 {

inline void put32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(v >> s);
}

// A segment of page 1 referring to at most one segment (in one byte while
// the segment's number is at most 256, in two after).
inline std::string segment(uint32_t number, uint8_t type, std::string_view data,
                           std::optional<uint32_t> referred = std::nullopt) {
  std::string out;
  put32(out, number);
  out += static_cast<char>(type);
  out += static_cast<char>(referred ? 0x20 : 0);
  if (referred) {
    if (number > 256) out += static_cast<char>(*referred >> 8);
    out += static_cast<char>(*referred);
  }
  out += '\x01';
  put32(out, static_cast<uint32_t>(data.size()));
  return out.append(data);
}

inline std::string page_information(uint32_t width, uint32_t height) {
  std::string d;
  put32(d, width);
  put32(d, height);
  put32(d, 0);
  put32(d, 0);
  return d + std::string(3, '\0');
}

inline std::string noise(size_t n, uint32_t seed) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += static_cast<char>((i * 131 + seed * 17 + (i >> 3)) & 0xFF);
  return out;
}

// A region of width x height at (0, 0), combined by OR: its information,
// then the flags and data given.
inline std::string region(uint32_t width, uint32_t height, std::string_view flags_and_data) {
  std::string d;
  put32(d, width);
  put32(d, height);
  put32(d, 0);
  put32(d, 0);
  return (d + '\0').append(flags_and_data);
}

// A generic region of template 0 (AT pixels at their nominal places) over
// `bytes` bytes of noise.
inline std::string generic_region(uint32_t width, uint32_t height, uint32_t seed, size_t bytes = 400) {
  return region(width, height, std::string("\0\x03\xFF\xFD\xFF\x02\xFE\xFE\xFE", 9) + noise(bytes, seed));
}

// A page of `side` x `side` with one region over all of it: a few hundred
// bytes.
inline std::string huge_page(uint32_t side, uint32_t seed = 1) {
  return segment(1, 48, page_information(side, side)) + segment(2, 38, generic_region(side, side, seed));
}

// An intermediate region of `side` x `side` refined `steps` times, each
// refinement (template 1) refining the one before, the last onto the page.
inline std::string refinement_chain(uint32_t side, uint32_t steps, size_t bytes_each = 24) {
  std::string out = segment(1, 48, page_information(side, side)) + segment(2, 36, generic_region(side, side, 3));
  for (uint32_t i = 0; i < steps; ++i) {
    const uint8_t type = i + 1 < steps ? 40 : 42;
    out += segment(3 + i, type, region(side, side, std::string("\x01", 1) + noise(bytes_each, i)), 2 + i);
  }
  return out;
}

}  // namespace kx::testing::jbig2
