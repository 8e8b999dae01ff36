// Finding the end of encoded data without keeping its decoded bytes: the
// text filters and run-length are scanned, deflate and LZW are decoded into
// a scratch buffer, JPEG is walked marker by marker and CCITT fax data bit
// by bit for its end-of-block codes.
#include "kx/core/filter_data_end.h"

#include <array>
#include <cstring>

#include "kx/core/filter_inflate.h"
#include "kx/core/filters.h"
#include "kx/core/lexer.h"
#include "kx/core/object.h"
#include "lzw_decoder.h"

namespace kx {
namespace {

using Kind = FilterDataEnd::Kind;
using Data = std::span<const uint8_t>;

// Decoded bytes go here and are dropped: only the input position matters.
constexpr size_t kScratch = 16 * 1024;

FilterDataEnd found(uint64_t end, uint64_t work) { return {Kind::Found, end, work}; }
FilterDataEnd ran_out(uint64_t work) { return {Kind::RanOut, 0, work}; }
FilterDataEnd none(uint64_t work) { return {Kind::None, 0, work}; }

bool is_hex_digit(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Hex digits and white space up to ">"; any other byte means the data is not
// what the filter says, and its end cannot be told.
FilterDataEnd ascii_hex_end(Data data) {
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '>') return found(i + 1, i + 1);
    if (!is_hex_digit(data[i]) && !is_white_space(data[i])) return none(i + 1);
  }
  return ran_out(data.size());
}

// Base-85 digits, "z" and white space up to "~>", after an optional "<~".
FilterDataEnd ascii85_end(Data data) {
  size_t i = 0;
  while (i < data.size() && is_white_space(data[i])) ++i;
  if (data.size() - i >= 2 && data[i] == '<' && data[i + 1] == '~') i += 2;
  for (; i < data.size(); ++i) {
    const uint8_t c = data[i];
    if (c == '~') {
      if (i + 1 == data.size()) return ran_out(data.size());
      return data[i + 1] == '>' ? found(i + 2, i + 2) : none(i + 2);
    }
    if (!(c >= '!' && c <= 'u') && c != 'z' && !is_white_space(c)) return none(i + 1);
  }
  return ran_out(data.size());
}

// Length bytes with their runs, up to the end-of-data length 128.
FilterDataEnd run_length_end(Data data) {
  size_t i = 0;
  while (i < data.size()) {
    const uint8_t length = data[i++];
    if (length == 128) return found(i, i);
    const size_t run = length < 128 ? size_t{length} + 1 : 1;
    if (data.size() - i < run) break;
    i += run;
  }
  return ran_out(data.size());
}

FilterDataEnd with_decoded(FilterDataEnd r, uint64_t decoded) {
  r.decoded = decoded;
  return r;
}

FilterDataEnd flate_end(Data data, uint64_t cap) {
  const size_t start = deflate_data_start(data);
  const Data stream = data.subspan(start);
  Result<Inflater> inflater = Inflater::create(deflate_mode_of(stream));
  if (!inflater) return none(start);
  std::array<uint8_t, kScratch> scratch;
  size_t in = 0;
  uint64_t out = 0;
  for (;;) {
    Result<Inflater::Step> step = inflater->inflate(stream.subspan(in), scratch);
    if (!step) return with_decoded(none(start + in), out);
    in += step->consumed;
    out += step->written;
    const uint64_t at = start + in;
    if (step->status == Inflater::Status::StreamEnd) return with_decoded(found(at, at), out);
    if (step->status == Inflater::Status::DataError || out > cap) return with_decoded(none(at), out);
    if (step->consumed == 0 && step->written == 0) return with_decoded(ran_out(at), out);
  }
}

FilterDataEnd lzw_end(Data data, const Dict* parms, uint64_t cap) {
  Result<filters::LzwDecoder> decoder = filters::LzwDecoder::create(lzw_early_change(parms));
  if (!decoder) return none(0);
  std::array<uint8_t, kScratch> scratch;
  size_t in = 0;
  uint64_t out = 0;
  for (;;) {
    const filters::LzwDecoder::Step step = decoder->decode(data.subspan(in), scratch);
    in += step.consumed;
    out += step.written;
    // Damaged data ends the decoder too; the caller's "EI" test tells them apart.
    if (decoder->ended()) return with_decoded(found(in, in), out);
    if (out > cap) return with_decoded(none(in), out);
    if (step.consumed == 0 && step.written == 0) return with_decoded(ran_out(in), out);
  }
}

bool standalone_jpeg_marker(uint8_t m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD7); }

// Segments from the start-of-image marker to the end-of-image marker; the
// entropy-coded data after each start of scan runs to the next marker that
// is neither a stuffed zero nor a restart.
FilterDataEnd jpeg_end(Data data) {
  const size_t n = data.size();
  if (n < 2) return ran_out(n);
  if (data[0] != 0xFF || data[1] != 0xD8) return none(2);
  size_t i = 2;
  for (;;) {
    if (i >= n) return ran_out(n);
    if (data[i] != 0xFF) return none(i + 1);
    while (i < n && data[i] == 0xFF) ++i;
    if (i >= n) return ran_out(n);
    const uint8_t marker = data[i++];
    if (marker == 0xD9) return found(i, i);
    if (standalone_jpeg_marker(marker)) continue;
    // A second start of image: the first image never ended, and its end
    // must not be taken from the next one.
    if (marker == 0x00 || marker == 0xD8) return none(i);
    if (n - i < 2) return ran_out(n);
    const size_t length = (size_t{data[i]} << 8) | data[i + 1];
    if (length < 2) return none(i + 2);
    if (n - i < length) return ran_out(n);
    i += length;
    if (marker != 0xDA) continue;
    for (;;) {
      const void* hit = i < n ? std::memchr(data.data() + i, 0xFF, n - i) : nullptr;
      if (!hit) return ran_out(n);
      const size_t at = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data.data());
      if (at + 1 >= n) return ran_out(n);
      const uint8_t next = data[at + 1];
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
        i = at + 2;
        continue;
      }
      i = at;
      break;
    }
  }
}

// The end-of-block codes: two end-of-line codes for two-dimensional (K < 0)
// data, else six in a row (each followed by a one-bit tag when K > 0). An
// end-of-line code is eleven or more zero bits and a one.
FilterDataEnd ccitt_end(Data data, const Dict* parms) {
  const int64_t k = parms ? parms->get_int("K").value_or(0) : 0;
  if (parms && parms->get_bool("EndOfBlock") == false) return none(0);
  const int wanted = k < 0 ? 2 : 6;
  int zeros = 0;
  int in_row = 0;
  bool after_eol = false;
  bool tag_next = false;
  for (size_t i = 0; i < data.size(); ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool one = (data[i] >> bit) & 1;
      if (tag_next) {
        tag_next = false;
        if (in_row == wanted) return found(i + 1, i + 1);
        continue;
      }
      if (!one) {
        ++zeros;
        continue;
      }
      if (zeros >= 11) {
        in_row = after_eol ? in_row + 1 : 1;
        after_eol = true;
        if (k > 0) {
          tag_next = true;
        } else if (in_row == wanted) {
          return found(i + 1, i + 1);
        }
      } else {
        after_eol = false;
        in_row = 0;
      }
      zeros = 0;
    }
  }
  return ran_out(data.size());
}

}  // namespace

FilterDataEnd filter_data_end(std::string_view filter, const Dict* parms, Data data, uint64_t decode_cap) {
  switch (filter_kind(filter)) {
    case FilterKind::AsciiHex:
      return ascii_hex_end(data);
    case FilterKind::Ascii85:
      return ascii85_end(data);
    case FilterKind::RunLength:
      return run_length_end(data);
    case FilterKind::Flate:
      return flate_end(data, decode_cap);
    case FilterKind::Lzw:
      return lzw_end(data, parms, decode_cap);
    case FilterKind::Dct:
      return jpeg_end(data);
    case FilterKind::CcittFax:
      return ccitt_end(data, parms);
    default:
      return none(0);
  }
}

}  // namespace kx
