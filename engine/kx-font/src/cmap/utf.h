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

// The scalar starting at `text[pos]` and its length; an invalid sequence
// reads as U+FFFD of length 1.
struct Utf8Char {
  char32_t scalar;
  size_t length;
};
Utf8Char decode_utf8(std::string_view text, size_t pos);

}  // namespace kx
