// Text as form values treat it: trimmed of Unicode white space at both
// ends, "blank" when nothing is left, and taken as scalars.
#pragma once

#include <string>
#include <string_view>

// utf8_scalars, which the form readers decode text with.
#include "kx/core/text_string.h"

namespace kx {

// The UTF-8 text without the white space at its ends; bytes that are not
// valid UTF-8 are not white space.
std::string_view trim_white_space(std::string_view text);

inline bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

// The letters and digits of form values, masks, scripts and dates: ASCII
// letters and characters at or above U+00AA with the Alphabetic property;
// with them ASCII digits and numeric characters (Nd, Nl, No) at or above
// U+00B2.
inline bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_form_letter(char32_t c);
bool is_form_letter_or_digit(char32_t c);

// The scalars as UTF-8.
std::string scalars_utf8(std::u32string_view scalars);

}  // namespace kx
