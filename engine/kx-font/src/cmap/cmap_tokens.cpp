/*
 * Turns the text of PostScript tokens into numbers, bytes and strings for the CMap and ToUnicode
 * readers. The hex functions share one digit table and skip any character that is not a hex digit,
 * so spaces inside a hex string do no harm.
 */
#include <array>

#include "kx/core/text_string.h"
#include "kx/font/cmap.h"
#include "kx/font/ps_lexer.h"

namespace kx {
namespace {

// Each byte's hex digit value, or -1: ToUnicode maps are read digit by digit.
constexpr std::array<int8_t, 256> make_hex_digits() {
  std::array<int8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    t[static_cast<size_t>(c)] = c >= '0' && c <= '9'   ? static_cast<int8_t>(c - '0')
                                : c >= 'a' && c <= 'f' ? static_cast<int8_t>(c - 'a' + 10)
                                : c >= 'A' && c <= 'F' ? static_cast<int8_t>(c - 'A' + 10)
                                                       : int8_t{-1};
  }
  return t;
}
constexpr std::array<int8_t, 256> kHexDigits = make_hex_digits();

// The cast matters where char is signed: a byte of 0x80 or more would otherwise index below the
// table.
int hex_digit(char c) { return kHexDigits[static_cast<uint8_t>(c)]; }

}  // namespace

uint32_t parse_hex_code(std::string_view hex_text) {
  uint32_t value = 0;
  size_t digits = 0;
  for (char c : hex_text) {
    int d = hex_digit(c);
    if (d < 0) continue;
    // Digits past the eighth are counted but not used, so "123456789" gives 0x12345678. "041"
    // gives 0x0410, and text without digits gives 0.
    if (digits < 8) value = value * 16 + static_cast<uint32_t>(d);
    ++digits;
  }
  // A final odd digit stands for that digit followed by 0.
  if (digits < 8 && digits % 2 == 1) value <<= 4;
  return value;
}

size_t hex_digit_count(std::string_view hex_text) {
  size_t digits = 0;
  for (char c : hex_text) digits += hex_digit(c) >= 0 ? 1 : 0;
  return digits;
}

// Replaces the contents of out, so callers can reuse one vector's storage. "ABC" gives AB C0.
void hex_to_bytes_into(std::string_view hex_text, std::vector<uint8_t>& out) {
  out.clear();
  int high = -1;
  for (char c : hex_text) {
    int d = hex_digit(c);
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + d));
      high = -1;
    }
  }
  if (high >= 0) out.push_back(static_cast<uint8_t>(high * 16));
}

std::vector<uint8_t> hex_to_bytes(std::string_view hex_text) {
  std::vector<uint8_t> out;
  out.reserve(hex_text.size() / 2 + 1);
  hex_to_bytes_into(hex_text, out);
  return out;
}

// Hex strings, numbers and the other kinds give no text.
std::optional<std::string> token_text(const PsToken& token) {
  if (token.kind != PsToken::Name && token.kind != PsToken::String) return std::nullopt;
  return utf8_lossy(token.text);
}

}  // namespace kx
