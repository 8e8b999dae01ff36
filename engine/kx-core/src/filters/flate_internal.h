// The pieces of deflate decoding below `flate_decode`, open to the tests,
// fuzz targets and benchmark that check one path against another.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kx/core/filter_inflate.h"
#include "kx/core/filters.h"

namespace kx::filters {

struct InflateOutcome {
  std::vector<uint8_t> data;
  bool finished = false;   // stream end, input exhausted, or stopped at the cap
  bool truncated = false;  // the cap cut the output and more would have come
};

// Streaming inflate of `input` in one mode (no white space skipping, no
// retry), never holding more than `cap` bytes of output. A known size
// (capped, at least 1) sizes the first buffer; otherwise the output starts
// in a per-thread scratch buffer and the ratio seen there sizes the next;
// output past that buffer is counted and decoded again at its exact size.
Result<InflateOutcome> inflate_to_vec(std::span<const uint8_t> input, DeflateMode mode, uint64_t cap,
                                      std::optional<uint64_t> known_size);

// `flate_decode`, with the whole-buffer decoder of known sizes switchable
// so that the streaming path can be checked against it.
Result<FilterOutput> flate_decode_with(std::span<const uint8_t> input, uint64_t cap, bool exact_size,
                                       uint64_t size_hint, bool whole_buffer_first);

// `inflate_into` through zlib's streaming interface alone.
Result<InflateIntoResult> inflate_into_streaming(std::span<const uint8_t> input, DeflateMode mode,
                                                 std::span<uint8_t> output);

}  // namespace kx::filters
