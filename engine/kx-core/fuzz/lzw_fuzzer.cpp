// LZW decoding of arbitrary bytes, and of those bytes encoded by a plain
// encoder, which must come back unchanged.
//
// Input: 1 byte of options (early change, cap), then the data.
#include <cstdio>
#include <cstdlib>

#include "../tests/filters/filter_test_util.h"
#include "kx/core/filters.h"

namespace {

// The largest small cap is 127 * 97 = 12319, far below this one, so even a full output cut here
// can be compared with the capped output.
constexpr uint64_t kCap = uint64_t{1} << 24;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "lzw_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > (1u << 18)) return 0;
  const int early = bytes[0] & 1;
  // Bit 0 is the early change and the upper seven bits set the cap: byte 5 gives early change 1
  // and a cap of 2 * 97 = 194, while bytes 0 and 1 give a cap of zero.
  const uint64_t small_cap = uint64_t{bytes[0]} / 2 * 97;
  const std::vector<uint8_t> data(bytes + 1, bytes + size);

  kx::Result<kx::FilterOutput> full = kx::lzw_decode(data, early, kCap);
  check(full.ok(), "decoding failed");
  check(full->data.size() <= kCap, "output beyond the cap");

  kx::Result<kx::FilterOutput> capped = kx::lzw_decode(data, early, small_cap);
  check(capped.ok(), "capped decoding failed");
  // Checked before the prefix, because that comparison reads this many bytes of the full output.
  check(capped->data.size() == std::min<uint64_t>(small_cap, full->data.size()), "capped length");
  check(std::equal(capped->data.begin(), capped->data.end(), full->data.begin()), "capped output is not a prefix");
  // Output that ends exactly at the cap must not be flagged.
  check(capped->truncated == (full->data.size() > small_cap), "truncated flag");

  if (data.size() <= 4096) {
    kx::filter_test::LzwEncodeOptions options;
    options.early_change = early;
    options.clear_when_full = (bytes[0] & 2) != 0;
    kx::Result<kx::FilterOutput> round = kx::lzw_decode(kx::filter_test::lzw_encode(data, options), early, kCap);
    check(round.ok() && round->data == data, "encoded data does not round-trip");
  }
  return 0;
}
