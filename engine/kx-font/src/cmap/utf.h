// Small UTF-8 and UTF-16 helpers of the ToUnicode code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kx/core/text_string.h"

namespace kx {

constexpr bool is_surrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
constexpr bool is_unicode_scalar(uint64_t c) { return c <= 0x10FFFF && !is_surrogate(static_cast<uint32_t>(c)); }

// Writes the UTF-8 form of a character below 0x10000 into `out` and
// returns its length (computed, so the map reading touches no table).
inline size_t bmp_utf8(uint32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (c >> 12));
  out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (c & 0x3F));
  return 3;
}

// The scalar starting at `text[pos]` and its length; an invalid sequence
// reads as U+FFFD of length 1.
struct Utf8Char {
  char32_t scalar;
  size_t length;
};
Utf8Char decode_utf8(std::string_view text, size_t pos);

}  // namespace kx
