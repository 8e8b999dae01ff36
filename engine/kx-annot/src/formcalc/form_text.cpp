#include "kx/annot/form_text.h"

#include <cstddef>
#include <cstdint>

#include "kx/core/text_string.h"
#include "kx/text/text_unicode.h"

namespace kx {

namespace {

// The scalar of the well-formed UTF-8 sequence at `pos` and its length, or
// length 0.
size_t decode_at(std::string_view s, size_t pos, char32_t& out) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t b0 = byte(pos);
  size_t n = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (b0 < 0x80) {
    out = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    n = 2, c = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, c = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, c = b0 & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (s.size() - pos < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    const uint8_t b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return 0;
    c = c << 6 | (b & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  out = c;
  return n;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    char32_t c = 0;
    const size_t n = decode_at(text, begin, c);
    if (n == 0 || !text::is_unicode_white_space(c)) break;
    begin += n;
  }
  size_t end = text.size();
  while (end > begin) {
    // The last scalar starts at most three continuation bytes back.
    size_t start = end - 1;
    while (start > begin && end - start < 4 && (static_cast<uint8_t>(text[start]) & 0xC0) == 0x80) --start;
    char32_t c = 0;
    if (decode_at(text.substr(0, end), start, c) != end - start || !text::is_unicode_white_space(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::u32string utf8_scalars(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    char32_t c = 0;
    const size_t n = decode_at(text, at, c);
    out += n == 0 ? U'\uFFFD' : c;
    at += n == 0 ? 1 : n;
  }
  return out;
}

std::string scalars_utf8(std::u32string_view scalars) {
  std::string out;
  out.reserve(scalars.size());
  for (char32_t c : scalars) append_utf8(out, c);
  return out;
}

}  // namespace kx
