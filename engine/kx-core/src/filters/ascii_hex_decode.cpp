#include <array>

#include "kx/core/filters.h"
#include "output_buffer.h"

namespace kx {

namespace {

constexpr uint8_t kSkip = 0xFF;
constexpr uint8_t kEnd = 0xFE;

// Byte -> digit value, or kSkip / kEnd.
constexpr std::array<uint8_t, 256> make_hex_table() {
  std::array<uint8_t, 256> t{};
  for (auto& v : t) v = kSkip;
  for (unsigned c = '0'; c <= '9'; ++c) t[c] = static_cast<uint8_t>(c - '0');
  for (unsigned c = 'a'; c <= 'f'; ++c) t[c] = static_cast<uint8_t>(c - 'a' + 10);
  for (unsigned c = 'A'; c <= 'F'; ++c) t[c] = static_cast<uint8_t>(c - 'A' + 10);
  t[unsigned{'>'}] = kEnd;
  return t;
}
constexpr std::array<uint8_t, 256> kHex = make_hex_table();

}  // namespace

Result<std::vector<uint8_t>> ascii_hex_decode(std::span<const uint8_t> input) {
  filters::OutputBuffer out(SIZE_MAX);
  // Every output byte takes two digits, except a last odd one.
  if (!out.reserve(input.size() / 2 + 1)) return out.failure();
  uint8_t* o = out.data();
  const uint8_t* in = input.data();
  const size_t n = input.size();
  size_t i = 0;
  unsigned high = 0;
  bool have_high = false;
  while (i < n) {
    if (!have_high && i + 1 < n) {
      // The common case: two digits in a row make a byte.
      const uint8_t a = kHex[in[i]], b = kHex[in[i + 1]];
      if ((a | b) < 16) {
        *o++ = static_cast<uint8_t>(a << 4 | b);
        i += 2;
        continue;
      }
    }
    const uint8_t v = kHex[in[i++]];
    if (v < 16) {
      if (have_high) {
        *o++ = static_cast<uint8_t>(high << 4 | v);
      } else {
        high = v;
      }
      have_high = !have_high;
    } else if (v == kEnd) {
      break;
    }
  }
  if (have_high) *o++ = static_cast<uint8_t>(high << 4);
  out.advance(static_cast<size_t>(o - out.data()));
  return out.take();
}

}  // namespace kx
