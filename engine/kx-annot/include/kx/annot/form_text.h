// Text as form values treat it: trimmed of Unicode white space at both
// ends, and "blank" when nothing is left.
#pragma once

#include <string_view>

namespace kx {

// Whether the scalar is one of Unicode's White_Space characters.
bool is_unicode_white_space(char32_t c);

// The UTF-8 text without the white space at its ends; bytes that are not
// valid UTF-8 are not white space.
std::string_view trim_white_space(std::string_view text);

inline bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

}  // namespace kx
