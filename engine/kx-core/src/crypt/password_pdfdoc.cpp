// The PDFDocEncoding form of a UTF-8 password (revisions 2 to 4 predate
// Unicode passwords; writers stored non-ASCII ones in PDFDocEncoding).
#include "kx/core/security_keys.h"

namespace kx {
namespace {

// Code points of the PDFDocEncoding bytes that do not map to themselves:
// 0x18-0x1F, then 0x80-0xA0 (0x9F is undefined: U+FFFD).
constexpr char32_t kLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr char32_t kHigh[33] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC};

bool maps_to_itself(char32_t c) {
  return c <= 0x17 || (c >= 0x20 && c <= 0x7F) || (c >= 0xA1 && c <= 0xFF && c != 0xAD);
}

std::optional<uint8_t> pdfdoc_code(char32_t c) {
  if (maps_to_itself(c)) return static_cast<uint8_t>(c);
  if (c == 0xFFFD) return std::nullopt;
  for (uint8_t k = 0; k < 8; ++k) {
    if (kLow[k] == c) return static_cast<uint8_t>(0x18 + k);
  }
  for (uint8_t k = 0; k < 33; ++k) {
    if (kHigh[k] == c) return static_cast<uint8_t>(0x80 + k);
  }
  return std::nullopt;
}

// Decodes one UTF-8 character at `pos` (strict: no overlongs, surrogates or
// values above U+10FFFF); advances `pos`.
std::optional<char32_t> next_utf8(std::string_view s, size_t& pos) {
  const auto lead = static_cast<uint8_t>(s[pos]);
  size_t extra = 0;
  char32_t c = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, c = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, c = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, c = lead & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (s.size() - pos <= extra) return std::nullopt;
  for (size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<uint8_t>(s[pos + k]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  pos += extra + 1;
  return c;
}

}  // namespace

std::optional<std::string> password_to_pdfdoc(std::string_view password) {
  bool ascii = true;
  for (char ch : password) ascii = ascii && static_cast<uint8_t>(ch) < 0x80;
  if (ascii) return std::nullopt;
  std::string out;
  out.reserve(password.size());
  for (size_t pos = 0; pos < password.size();) {
    const std::optional<char32_t> c = next_utf8(password, pos);
    if (!c) return std::nullopt;
    const std::optional<uint8_t> code = pdfdoc_code(*c);
    if (!code) return std::nullopt;
    out.push_back(static_cast<char>(*code));
  }
  return out;
}

}  // namespace kx
