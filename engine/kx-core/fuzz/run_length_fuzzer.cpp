// Run-length decoding of arbitrary bytes with a large and a small cap.
//
// Input: 1 byte choosing the small cap, then the data.
#include <cstdio>
#include <cstdlib>

#include "kx/core/filters.h"

namespace {

// Long runs can expand a large input past this cap, but the small cap is at most 255 * 33 = 8415,
// so the comparisons below still hold.
constexpr uint64_t kCap = uint64_t{1} << 24;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "run_length_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const uint64_t small_cap = uint64_t{bytes[0]} * 33;
  const std::span<const uint8_t> data(bytes + 1, size - 1);

  kx::Result<kx::FilterOutput> full = kx::run_length_decode(data, kCap);
  check(full.ok(), "decoding failed");
  // A loose bound: the longest run makes 128 bytes out of two.
  check(full->data.size() <= data.size() * 128, "output larger than the input allows");

  kx::Result<kx::FilterOutput> capped = kx::run_length_decode(data, small_cap);
  check(capped.ok(), "capped decoding failed");
  // A first byte of zero makes the cap zero; the capped output must then be empty, and flagged as
  // truncated exactly when the full one is not empty.
  check(capped->data.size() == std::min<uint64_t>(small_cap, full->data.size()), "capped length");
  check(std::equal(capped->data.begin(), capped->data.end(), full->data.begin()), "capped output is not a prefix");
  check(capped->truncated == (full->data.size() > small_cap), "truncated flag");
  return 0;
}
