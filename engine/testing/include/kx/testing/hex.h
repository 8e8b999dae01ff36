// Bytes written as lowercase hexadecimal text and read back, for expected
// values copied from published vectors and other tools' output.
#pragma once

#include <string>
#include <string_view>

namespace kx::testing {

inline std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// Pairs of hexadecimal digits (either case); an odd last digit is ignored.
inline std::string unhex(std::string_view text) {
  auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string out;
  out.reserve(text.size() / 2);
  for (size_t k = 0; k + 1 < text.size(); k += 2) {
    out.push_back(static_cast<char>(value(text[k]) * 16 + value(text[k + 1])));
  }
  return out;
}

}  // namespace kx::testing
