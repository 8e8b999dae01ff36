/*
 * Converts between UTF-8 bytes and code points, putting U+FFFD where a sequence is broken rather
 * than failing.
 */
#include "kx/testing/utf8.h"

#include <cstdint>

namespace kx::testing {

std::u32string decode_utf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    // Zero marks a byte that cannot start a sequence: a continuation byte, or 0xF8 and above.
    const size_t len = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    bool ok = len != 0 && i + len <= utf8.size();
    // Keeps the lead byte's payload bits. For E2 82 AC the mask is 0x0F, leaving 2; the loop makes
    // that 0x82, then 0x20AC.
    char32_t c = len <= 1 ? lead : lead & (0xFF >> (len + 1));
    for (size_t k = 1; ok && k < len; ++k) {
      const auto next = static_cast<uint8_t>(utf8[i + k]);
      ok = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    out.push_back(ok ? c : U'\uFFFD');
    // After a failure only one byte is skipped, so a cut E2 82 yields two replacements.
    i += ok ? len : 1;
  }
  return out;
}

void encode_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace kx::testing
