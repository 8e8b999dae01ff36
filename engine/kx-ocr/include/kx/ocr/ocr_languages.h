// OCR language lists: names joined by '+', as Tesseract takes them.
#pragma once

#include <string_view>
#include <vector>

#include "kx/result.h"

namespace kx::ocr {

inline constexpr size_t kMaxOcrLanguages = 16;
inline constexpr size_t kMaxOcrLanguageLength = 64;

// The names of a list, trimmed of Unicode white space first: at most 16
// pieces (counted before any is checked), each 1 to 64 ASCII letters,
// digits, '-' or '_'; duplicates allowed. The names point into `text`.
// Fails with invalid argument: "empty OCR language", "too many OCR
// languages (max 16)" or `invalid OCR language "x" in "list"`.
Result<std::vector<std::string_view>> parse_ocr_languages(std::string_view text);

// `text` in double quotes, with quotes, backslashes and control characters
// escaped and invalid UTF-8 replaced by U+FFFD, for messages.
std::string quoted_text(std::string_view text);

// `text` without leading and trailing characters of the Unicode White_Space
// property.
std::string_view trim_white_space(std::string_view text);

}  // namespace kx::ocr
