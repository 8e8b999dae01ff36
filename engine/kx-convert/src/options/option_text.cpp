#include "option_text_p.h"

namespace kx::conversion::detail {
namespace {

// Length in bytes of the white-space character starting at `i`, or 0.
size_t space_at(std::string_view s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 == 0x20 || (b0 >= 0x09 && b0 <= 0x0D)) return 1;
  const size_t left = s.size() - i;
  if (b0 == 0xC2) {  // U+0085, U+00A0
    if (left < 2) return 0;
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    return (b1 == 0x85 || b1 == 0xA0) ? 2 : 0;
  }
  if (b0 < 0xE1 || b0 > 0xE3 || left < 3) return 0;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  const auto b2 = static_cast<unsigned char>(s[i + 2]);
  if (b0 == 0xE1) return (b1 == 0x9A && b2 == 0x80) ? 3 : 0;  // U+1680
  if (b0 == 0xE3) return (b1 == 0x80 && b2 == 0x80) ? 3 : 0;  // U+3000
  if (b1 == 0x80) {  // U+2000..U+200A, U+2028, U+2029, U+202F
    return ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF) ? 3 : 0;
  }
  return (b1 == 0x81 && b2 == 0x9F) ? 3 : 0;  // U+205F
}

}  // namespace

std::string_view trim_space(std::string_view text) {
  while (!text.empty()) {
    const size_t n = space_at(text, 0);
    if (n == 0) break;
    text.remove_prefix(n);
  }
  // Every multi-byte space starts with a lead byte, so matching backwards by
  // full length cannot land inside another character.
  for (;;) {
    size_t n = 0;
    for (size_t len = 1; len <= 3 && len <= text.size(); ++len) {
      if (space_at(text, text.size() - len) == len) {
        n = len;
        break;
      }
    }
    if (n == 0) break;
    text.remove_suffix(n);
  }
  return text;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace kx::conversion::detail
