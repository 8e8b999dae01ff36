// Small text pieces of written files: decimal numbers, zero-padded ones of
// cross-reference lines, and random hexadecimal names.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

#include "kx/result.h"

namespace kx {

inline void append_decimal(std::string& out, uint64_t value) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

// `digits` decimal digits with leading zeros (the value must fit).
inline void append_padded_decimal(std::string& out, uint64_t value, int digits) {
  char buf[24];
  for (int i = digits - 1; i >= 0; --i, value /= 10) buf[i] = static_cast<char>('0' + value % 10);
  out.append(buf, static_cast<size_t>(digits));
}

// `bytes` bytes of the system's random source in lower-case hexadecimal.
Result<std::string> random_hex(size_t bytes);

}  // namespace kx
