// Where encoded data ends by its filter's own rules: the end-of-data marks
// of the text filters and run-length, the end of a deflate or LZW stream,
// the end-of-image marker of a JPEG and the end-of-block codes of CCITT
// fax data. Inline images use it to tell their data from an "EI" inside it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kx {

class Dict;

struct FilterDataEnd {
  enum class Kind : uint8_t {
    Found,    // `end` is the byte after the filter's end of data
    RanOut,  // the data stopped before the filter's end (more may follow)
    None,     // no end can be told: damaged data, or a filter without one
  };
  Kind kind = Kind::None;
  uint64_t end = 0;
  // Bytes of `data` examined.
  uint64_t work = 0;
  // Bytes decoded on the way (deflate and LZW).
  uint64_t decoded = 0;
};

// The end of the data encoded by `filter` (a name, full or abbreviated) with
// decode parameters `parms` (may be null). Decoding writes no more than
// `decode_cap` bytes in all; past that the answer is None.
FilterDataEnd filter_data_end(std::string_view filter, const Dict* parms, std::span<const uint8_t> data,
                              uint64_t decode_cap);

}  // namespace kx
