/*
 * Classifies decoded characters and trims or encodes UTF-8 text for the tokenizer and the value
 * formatting.
 */
#include "kx/annot/form_text.h"

#include <cstddef>
#include <cstdint>

#include "kx/annot/pdf_values.h"
#include "kx/core/text_string.h"
#include "kx/text/text_unicode.h"

namespace kx {

bool is_form_letter(char32_t c) {
  // Below U+00AA the only letters are ASCII ones, so the Unicode lookup is skipped there.
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0xAA && text::is_alphabetic(c));
}

bool is_form_letter_or_digit(char32_t c) {
  // U+00B2 is likewise the first numeric character beyond ASCII.
  return is_form_letter(c) || is_ascii_digit(c) || (c >= 0xB2 && text::is_numeric(c));
}

std::string_view trim_white_space(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t next = begin;
    if (!text::is_unicode_white_space(next_utf8_scalar(text, next))) break;
    begin = next;
  }
  size_t end = text.size();
  while (end > begin) {
    // The last scalar starts at most three continuation bytes back.
    size_t start = end - 1;
    while (start > begin && end - start < 4 && (static_cast<uint8_t>(text[start]) & 0xC0) == 0x80) --start;
    size_t next = start;
    const char32_t c = next_utf8_scalar(text.substr(0, end), next);
    // The decoded scalar must end exactly at end; malformed trailing bytes that do not form one
    // scalar stop the trimming and are kept.
    if (next != end || !text::is_unicode_white_space(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::string scalars_utf8(std::u32string_view scalars) {
  std::string out;
  out.reserve(scalars.size());
  for (char32_t c : scalars) append_utf8(out, c);
  return out;
}

}  // namespace kx
