// Walking UTF-8 text as Unicode scalars, and writing scalars back. Bytes
// that do not form a valid sequence (stray continuation bytes, overlong
// forms, surrogates, values above U+10FFFF, cut-off sequences) read as
// U+FFFD, one per bad byte or cut sequence, so any byte string can be walked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kx/core/text_string.h"

namespace kx::font_text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// The scalar at `at` and the number of bytes it took (at least 1).
struct Utf8Step {
  char32_t scalar;
  size_t length;
};
Utf8Step utf8_step(std::string_view text, size_t at);

template <class Visit>
void for_each_scalar(std::string_view text, Visit&& visit) {
  for (size_t at = 0; at < text.size();) {
    Utf8Step step = utf8_step(text, at);
    visit(step.scalar);
    at += step.length;
  }
}

std::vector<char32_t> utf8_scalars(std::string_view text);
using kx::append_utf8;

}  // namespace kx::font_text
