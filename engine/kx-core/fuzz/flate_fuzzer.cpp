// Deflate decoding of arbitrary bytes: the streaming path, the whole-buffer
// path of known sizes and a smaller cap must agree with each other. The
// whole-buffer decoder is more lenient with some corrupt codes (reserved
// length symbols); where it decodes further, zlib must have stopped at an
// error after the same bytes. Counting the output instead of decoding it
// must give the decoding reader's length, cut and end.
//
// Input: 2 bytes of cap, 2 bytes of size hint, then the compressed data.
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "../src/filters/flate_internal.h"
#include "kx/core/filter_inflate.h"
#include "kx/core/filter_reader.h"
#include "kx/core/filters.h"

namespace {

constexpr uint64_t kCap = uint64_t{1} << 24;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "flate_fuzzer: %s\n", what);
    std::abort();
  }
}

// zlib applies a header's smaller window only across calls, so results of
// such streams depend on buffer sizes; raw data and 32 KiB windows do not.
bool buffer_independent(std::span<const uint8_t> data) {
  data = data.subspan(kx::deflate_data_start(data));
  return kx::deflate_mode_of(data) == kx::DeflateMode::Raw || (data[0] >> 4) == 7;
}

bool is_prefix(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// The length, and whether the cap cut it, of the reader's output; the
// data of a counted reader is not written, so one buffer serves every read.
std::pair<uint64_t, bool> reader_length(std::span<const uint8_t> data, uint64_t cap, bool counted) {
  kx::FilterReader reader(data);
  const kx::Status added = counted ? reader.add_counted("FlateDecode", nullptr, kx::Limits{}, cap)
                                   : reader.add("FlateDecode", nullptr, kx::Limits{}, cap);
  check(added.ok(), "reader refused deflate");
  static std::vector<uint8_t> piece(size_t{16} << 10);
  uint64_t length = 0;
  for (;;) {
    kx::Result<size_t> n = reader.read(piece);
    check(n.ok(), "reader failed");
    if (*n == 0) break;
    length += *n;
  }
  return {length, reader.truncated()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 4 || size > (1u << 20)) return 0;
  const uint64_t small_cap = (uint64_t{bytes[0]} | uint64_t{bytes[1]} << 8) * 4;
  const uint64_t hint = (uint64_t{bytes[2]} | uint64_t{bytes[3]} << 8) * 4;
  const std::span<const uint8_t> data(bytes + 4, size - 4);

  kx::Result<kx::FilterOutput> full = kx::flate_decode(data, kCap);
  check(full.ok(), "decoding failed");
  check(full->data.size() <= kCap, "output beyond the cap");
  const bool comparable = buffer_independent(data) && !full->truncated;

  kx::Result<kx::FilterOutput> capped = kx::flate_decode(data, small_cap);
  check(capped.ok(), "capped decoding failed");
  check(capped->data.size() <= small_cap, "output beyond the small cap");
  if (comparable) {
    check(is_prefix(capped->data, full->data), "capped output is not a prefix");
    if (full->data.size() <= small_cap) check(capped->data == full->data && !capped->truncated, "cap cut too early");
    if (capped->truncated) check(full->data.size() > small_cap, "flagged truncated without more output");
  }

  const std::span<const uint8_t> body = data.subspan(kx::deflate_data_start(data));
  const kx::DeflateMode mode = kx::deflate_mode_of(body);
  kx::Result<kx::filters::InflateOutcome> zlib_first = kx::filters::inflate_to_vec(body, mode, kCap, std::nullopt);
  check(zlib_first.ok(), "streaming inflate failed");

  kx::Result<kx::FilterOutput> exact = kx::flate_decode(data, kCap, true, hint);
  kx::Result<kx::FilterOutput> exact_streamed = kx::filters::flate_decode_with(data, kCap, true, hint, false);
  check(exact.ok() && exact_streamed.ok(), "exact-size decoding failed");
  if (comparable) {
    check(exact_streamed->data == full->data && !exact_streamed->truncated, "exact-size streaming differs");
    check(!exact->truncated, "whole-buffer path flagged truncated");
    if (exact->data != full->data) {
      check(!zlib_first->finished && is_prefix(zlib_first->data, exact->data), "whole-buffer path differs");
    }
  }

  if (buffer_independent(data)) {
    check(reader_length(data, small_cap, true) == reader_length(data, small_cap, false), "counted length differs");
  }

  std::vector<uint8_t> a(static_cast<size_t>(hint)), b(static_cast<size_t>(hint));
  kx::Result<kx::InflateIntoResult> whole = kx::inflate_into(body, mode, a);
  kx::Result<kx::InflateIntoResult> streamed = kx::filters::inflate_into_streaming(body, mode, b);
  check(whole.ok() && streamed.ok(), "inflate_into failed");
  check(whole->written <= a.size() && streamed->written <= b.size(), "inflate_into wrote too much");
  if (buffer_independent(data)) {
    check(std::equal(b.begin(), b.begin() + static_cast<long>(std::min(whole->written, streamed->written)), a.begin()),
          "inflate_into bytes differ");
    if (whole->written != streamed->written || whole->finished != streamed->finished) {
      check(whole->finished && !streamed->finished && streamed->written < whole->written,
            "inflate_into results differ");
    } else {
      check(whole->more_pending == streamed->more_pending, "inflate_into flags differ");
    }
  }
  return 0;
}
