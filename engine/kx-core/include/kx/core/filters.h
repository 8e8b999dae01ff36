// Decoders of the general-purpose stream filters (deflate, LZW, ASCII hex,
// ASCII base-85, run-length), the table of filter names and the dispatch of
// one filter by name.
//
// Every decoder survives damaged data: malformed input ends decoding and the
// bytes decoded so far are the result. The decoders fail only when memory
// runs out ("out of memory while ..."); the dispatch adds the errors of
// unknown names and exhausted limits. Decoders that take a cap never
// allocate more than it and report whether the output was cut there.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kx/limits.h"
#include "kx/result.h"

namespace kx {

class Dict;

// Decoded bytes and whether they were cut at the decoder's cap.
struct FilterOutput {
  std::vector<uint8_t> data;
  bool truncated = false;
};

// --- filter names ---

enum class FilterKind : uint8_t {
  Unknown,
  Flate,
  Lzw,
  AsciiHex,
  Ascii85,
  RunLength,
  Crypt,
  Dct,
  Jpx,
  Jbig2,
  CcittFax,
};

// The kind of a filter name, full or abbreviated; compared byte for byte.
FilterKind filter_kind(std::string_view name);
// True for the image codec filters (DCT, JPX, JBIG2, CCITT fax), abbreviations included.
bool is_image_filter(std::string_view name);
// The full name of an abbreviation ("Fl" -> "FlateDecode"); other names unchanged.
std::string_view expand_filter_abbreviation(std::string_view name);

// --- decoders ---

// Deflate, zlib-wrapped or raw (chosen by the header after leading white
// space; when the first mode yields nothing, the other is tried once). The
// first output buffer is sized from `size_hint` when `exact_size` is set,
// else from the input. Fails only when memory runs out.
Result<FilterOutput> flate_decode(std::span<const uint8_t> input, uint64_t cap, bool exact_size = false,
                                  uint64_t size_hint = 0);

// LZW with codes read most significant bit first; `early_change` is 0 or 1.
Result<FilterOutput> lzw_decode(std::span<const uint8_t> input, int early_change, uint64_t cap);

// The run-length filter: length bytes, literal runs and repeated bytes.
Result<FilterOutput> run_length_decode(std::span<const uint8_t> input, uint64_t cap);

// Hexadecimal text ending at ">"; other bytes are ignored. The output is at
// most half the input (rounded up), so it takes no cap.
Result<std::vector<uint8_t>> ascii_hex_decode(std::span<const uint8_t> input);

// Base-85 text with "z" for four zero bytes, ending at "~". The output can
// be four times the input; callers cut it to their cap.
Result<std::vector<uint8_t>> ascii85_decode(std::span<const uint8_t> input);

// The "EarlyChange" of LZW decode parameters (1 when absent or without parameters).
int lzw_early_change(const Dict* parms);

// --- dispatch ---

// Runs one filter by name with the output cut at `cap`, then, for deflate and
// LZW with parameters, the predictor they describe. `exact_size` and
// `size_hint` only size the first deflate buffer. Unknown and image codec
// filter names are unsupported errors.
Result<FilterOutput> run_filter(std::string_view name, const Dict* parms, std::span<const uint8_t> input,
                                const Limits& limits, uint64_t cap, bool exact_size = false,
                                uint64_t size_hint = 0);

// One filter with the output capped at the limits' byte limit; a cut output
// is an error.
Result<std::vector<uint8_t>> decode_filter(std::string_view name, const Dict* parms,
                                           std::span<const uint8_t> input, const Limits& limits);

}  // namespace kx
