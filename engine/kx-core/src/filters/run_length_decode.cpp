#include <algorithm>
#include <cstring>

#include "kx/core/filters.h"
#include "output_buffer.h"

namespace kx {

Result<FilterOutput> run_length_decode(std::span<const uint8_t> input, uint64_t cap) {
  filters::OutputBuffer out(cap);
  if (!out.reserve(std::min<uint64_t>(cap, uint64_t{input.size()} * 2))) return out.failure();
  FilterOutput result;
  const uint8_t* in = input.data();
  const size_t n = input.size();
  size_t pos = 0;
  while (pos < n) {
    const unsigned length = in[pos++];
    if (length == 128) break;
    size_t run;
    bool literal = length < 128;
    if (literal) {
      run = std::min<size_t>(length + 1, n - pos);  // a short literal copies what remains
    } else {
      if (pos >= n) break;  // a repeat code without its byte
      run = 257 - length;
    }
    const bool fits = run <= out.room_to_cap();
    if (!fits) run = out.room_to_cap();
    if (!out.ensure(run)) return out.failure();
    if (run == 0) {
      // Nothing fits (a zero cap): no copy from or to an empty buffer.
    } else if (literal) {
      std::memcpy(out.end(), in + pos, run);
      pos += run;
    } else {
      std::memset(out.end(), in[pos++], run);
    }
    out.advance(run);
    if (!fits) {
      result.truncated = true;
      break;
    }
  }
  result.data = out.take();
  return result;
}

}  // namespace kx
