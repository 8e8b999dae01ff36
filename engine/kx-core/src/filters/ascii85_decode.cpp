#include "kx/core/filters.h"
#include "output_buffer.h"

namespace kx {

namespace {

inline bool is_digit85(uint8_t c) { return c >= '!' && c <= 'u'; }

inline void put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

}  // namespace

Result<std::vector<uint8_t>> ascii85_decode(std::span<const uint8_t> input) {
  const uint8_t* in = input.data();
  const size_t n = input.size();
  size_t i = (n >= 2 && in[0] == '<' && in[1] == '~') ? 2 : 0;

  filters::OutputBuffer out(SIZE_MAX);
  if (!out.reserve(n / 5 * 4 + 4)) return out.failure();
  // A group's value is taken modulo 2^32: unsigned arithmetic wraps as wanted.
  uint32_t value = 0;
  unsigned digits = 0;
  while (i < n) {
    const uint8_t c = in[i++];
    if (c == '~') break;
    if (digits == 0) {
      if (c == 'z') {
        if (!out.ensure(4)) return out.failure();
        put_be32(out.end(), 0);
        out.advance(4);
        continue;
      }
      if (!is_digit85(c)) continue;
      value = c - 33u;
      digits = 1;
      continue;
    }
    // Inside a group "z" and other stray bytes are ignored alike.
    if (!is_digit85(c)) continue;
    value = value * 85u + (c - 33u);
    if (++digits == 5) {
      if (!out.ensure(4)) return out.failure();
      put_be32(out.end(), value);
      out.advance(4);
      digits = 0;
    }
  }
  if (digits >= 2) {
    // Missing digits count as the highest one, "u"; k digits give k - 1 bytes.
    for (unsigned d = digits; d < 5; ++d) value = value * 85u + 84u;
    if (!out.ensure(4)) return out.failure();
    put_be32(out.end(), value);
    out.advance(digits - 1);
  }
  return out.take();
}

}  // namespace kx
