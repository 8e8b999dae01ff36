#include "kx/core/text_string.h"
#include "kx/font/cmap.h"
#include "kx/font/ps_lexer.h"

namespace kx {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

uint32_t parse_hex_code(std::string_view hex_text) {
  uint32_t value = 0;
  size_t digits = 0;
  for (char c : hex_text) {
    int d = hex_digit(c);
    if (d < 0) continue;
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

std::optional<std::string> token_text(const PsToken& token) {
  if (token.kind != PsToken::Name && token.kind != PsToken::String) return std::nullopt;
  return utf8_lossy(token.text);
}

}  // namespace kx
