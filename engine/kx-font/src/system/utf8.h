// Small UTF-8 and UTF-16 helpers of the installed-font code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kx/core/text_string.h"

namespace kx::detail {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The character at `pos` (advanced past it); an invalid sequence gives
// U+FFFD and advances one byte.
char32_t decode_utf8(std::string_view text, size_t& pos);
// UTF-16BE bytes to UTF-8: an odd final byte ignored, unpaired surrogates
// become U+FFFD.
std::string utf16be_to_utf8(std::string_view bytes);
// True when `cp` is Unicode white space.
bool is_unicode_space(char32_t cp);
// `text` without Unicode white space at either end.
std::string_view trim_unicode_space(std::string_view text);
// The longest prefix of at most `limit` bytes that ends on a character
// boundary of valid UTF-8 `text`.
size_t utf8_prefix_length(std::string_view text, size_t limit);

}  // namespace kx::detail

namespace kx {
using detail::decode_utf8;
}  // namespace kx
