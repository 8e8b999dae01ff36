/*
 * Decodes one UTF-8 character at a given position; any malformed sequence is charged a single
 * byte, so a caller that advances by the returned length picks up again at the very next byte.
 */
#include "utf.h"

namespace kx {

Utf8Char decode_utf8(std::string_view text, size_t pos) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t b0 = byte(pos);
  if (b0 < 0x80) return {b0, 1};
  size_t length;
  char32_t c;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return {0xFFFD, 1};
  }
  if (text.size() - pos < length) return {0xFFFD, 1};
  for (size_t i = 1; i < length; ++i) {
    const uint8_t b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
    c = (c << 6) | (b & 0x3F);
  }
  // Rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (c < min || !is_unicode_scalar(c)) return {0xFFFD, 1};
  return {c, length};
}

}  // namespace kx
