// ASCII hexadecimal decoding of arbitrary bytes, against a byte-at-a-time reading.
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "kx/core/filters.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "ascii_hex_fuzzer: %s\n", what);
    std::abort();
  }
}

std::vector<uint8_t> reference(std::span<const uint8_t> in) {
  std::vector<uint8_t> out;
  // The first digit of a pair waits here; -1 means none is waiting, since 0 is a valid digit.
  int high = -1;
  for (uint8_t c : in) {
    if (c == '>') break;
    // Other bytes are skipped even between the two digits of a pair, so "4x1" still reads as 0x41.
    if (!std::isxdigit(c)) continue;
    const int v = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  // An odd last digit is the high half of its byte: "7>" gives 0x70.
  if (high >= 0) out.push_back(static_cast<uint8_t>(high * 16));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::span<const uint8_t> data(bytes, size);
  kx::Result<std::vector<uint8_t>> out = kx::ascii_hex_decode(data);
  check(out.ok(), "decoding failed");
  check(*out == reference(data), "differs from the byte-at-a-time reading");
  return 0;
}
