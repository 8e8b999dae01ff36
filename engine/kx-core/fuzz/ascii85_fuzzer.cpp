// ASCII base-85 decoding of arbitrary bytes, and of bytes encoded here,
// which must come back unchanged.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kx/core/filters.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "ascii85_fuzzer: %s\n", what);
    std::abort();
  }
}

// Groups of five digits, "z" for zero groups, a short last group, "~>".
std::string encode(std::span<const uint8_t> in) {
  std::string out = "<~";
  for (size_t i = 0; i < in.size(); i += 4) {
    const size_t n = std::min<size_t>(4, in.size() - i);
    uint32_t v = 0;
    // Missing bytes of a short last group count as zero, so the real bytes fill the high end of v.
    for (size_t k = 0; k < 4; ++k) v = v << 8 | (k < n ? in[i + k] : 0);
    // "z" stands for four bytes, so a short group of zeros must be spelled out in digits.
    if (n == 4 && v == 0) {
      out += 'z';
      continue;
    }
    char digits[5];
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<char>('!' + v % 85);
      v /= 85;
    }
    // n bytes need n + 1 digits: the lone byte 0x01 gives v = 16777216, whose first two digits, 0
    // and 27, are written as "!<".
    out.append(digits, n + 1);
    if (i % 64 == 60) out += '\n';
  }
  return out + "~>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::span<const uint8_t> data(bytes, size);
  kx::Result<std::vector<uint8_t>> out = kx::ascii85_decode(data);
  check(out.ok(), "decoding failed");
  // The bound is reached by "z", one input byte that yields four.
  check(out->size() <= size * 4, "output larger than the input allows");

  const std::string text = encode(data);
  kx::Result<std::vector<uint8_t>> round =
      kx::ascii85_decode({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  // The four-iterator form of std::equal also fails when the lengths differ.
  check(round.ok() && std::equal(round->begin(), round->end(), data.begin(), data.end()),
        "encoded data does not round-trip");
  return 0;
}
