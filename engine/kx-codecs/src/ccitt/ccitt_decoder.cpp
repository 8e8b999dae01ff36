/*
 * Turns fax-coded bits into rows of changing elements, the column positions where the colour flips
 * on a line that starts white. decode_rows drives it: it looks for end patterns, picks one- or
 * two-dimensional coding from k, hands the decoded positions to the CcittOutput, then calls
 * finish_row so that they become the reference line of the next row. All steps share one bit
 * reader, so each starts at the bit where the last one stopped.
 */
#include "ccitt_decoder.h"

#include <algorithm>
#include <limits>

namespace kx::ccitt {
namespace {

constexpr uint32_t kEol = 0x001;        // 000000000001
constexpr uint32_t kTaggedEol = 0x1001;  // 1 000000000001: T.4 return to control with tag bits

Error end_of_data() { return Error::codec("CCITT: unexpected end of data"); }

// Sticks at the maximum, so a long chain of makeup codes cannot wrap round to a short run.
uint32_t saturating_add(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<uint32_t>::max() : sum;
}

}  // namespace

// Adds up codes until one below 64 ends the run: 200 is makeup 192, then terminating 8. A
// terminating code that ran past the data is still returned as a value, so callers must test
// past_end themselves.
Result<uint32_t> read_run(CcittBitReader& reader, Colour colour) {
  const RunTable& table = run_table(colour);
  uint32_t total = 0;
  for (;;) {
    const RunEntry entry = table[reader.peek(kRunBits)];
    if (entry.length == 0) return Error::codec("CCITT: invalid run code");
    reader.consume(entry.length);
    total = saturating_add(total, entry.run);
    if (entry.run < 64) return total;
    if (reader.past_end()) return end_of_data();
  }
}

// The reference line starts as all white, with no change before the right edge, as the first
// two-dimensional row needs.
CcittDecoder::CcittDecoder(std::span<const uint8_t> data, uint32_t columns)
    : reader_(data), columns_(columns), reference_{columns, columns} {
  coding_.reserve(64);
}

// Must follow push_row, because the swap takes the row out of coding_. The two closing elements
// let a search near the right edge find columns_ for both b1 and b2.
void CcittDecoder::finish_row() {
  coding_.push_back(columns_);
  coding_.push_back(columns_);
  std::swap(reference_, coding_);
}

Result<CcittDecoder::RowEnd> CcittDecoder::decode_1d_row() {
  coding_.clear();
  // No run code starts with eleven zeros, so this is an EOL, fill or the zeros read past the end.
  if (reader_.peek(11) == 0) return RowEnd::EndOfData;
  uint32_t a0 = 0;
  Colour colour = Colour::White;
  while (a0 < columns_) {
    KX_TRY_ASSIGN(const uint32_t run, read_run(reader_, colour));
    // With 8 columns, white 3 and black 5 store 3, 8. A line that begins black has a white run of
    // 0 first, which stores 0 and keeps black starts at even indices.
    a0 = std::min(columns_, saturating_add(a0, run));
    coding_.push_back(a0);
    colour = colour == Colour::White ? Colour::Black : Colour::White;
    if (reader_.past_end()) return end_of_data();
  }
  return RowEnd::Decoded;
}

Result<CcittDecoder::RowEnd> CcittDecoder::decode_2d_row() {
  coding_.clear();
  const ModeTable& modes = mode_table();
  const int64_t columns = columns_;
  // Left of the first pixel, so that a reference change at column 0 still counts as right of a0.
  int64_t a0 = -1;
  unsigned colour = 0;  // 0 white, 1 black
  size_t i = 0;         // search position in the reference line
  const size_t ref_size = reference_.size();
  while (a0 < columns) {
    // b1: the first changing element right of a0 of the colour opposite
    // to a0's, that is at an index of a0's colour parity.
    while (i > 0 && int64_t{reference_[i - 1]} > a0) --i;
    while (i < ref_size && (int64_t{reference_[i]} <= a0 || (i & 1) != colour)) ++i;
    // With reference 3, 5, 8, 8 and white at the line start, b1 is 3 and b2 is 5.
    const int64_t b1 = i < ref_size ? reference_[i] : columns;
    const int64_t b2 = i + 1 < ref_size ? reference_[i + 1] : columns;

    const ModeEntry mode = modes[reader_.peek(kModeBits)];
    reader_.consume(mode.length);
    switch (mode.kind) {
      case ModeKind::Pass:
        // Nothing is stored and the colour stays: the current run goes on below b2.
        a0 = b2;
        break;
      case ModeKind::Horizontal: {
        const Colour first = colour == 0 ? Colour::White : Colour::Black;
        const Colour second = colour == 0 ? Colour::Black : Colour::White;
        KX_TRY_ASSIGN(const uint32_t run1, read_run(reader_, first));
        KX_TRY_ASSIGN(const uint32_t run2, read_run(reader_, second));
        // The start value of -1 counts as column 0 here, or the first run would be one pixel
        // short.
        const int64_t a1 = std::min(columns, std::max<int64_t>(a0, 0) + run1);
        const int64_t a2 = std::min(columns, a1 + run2);
        coding_.push_back(static_cast<uint32_t>(a1));
        coding_.push_back(static_cast<uint32_t>(a2));
        a0 = a2;
        break;
      }
      case ModeKind::Vertical: {
        // A negative offset may point left of a0; the clamp keeps the stored positions from
        // decreasing, which push_row relies on.
        const int64_t a1 = std::clamp<int64_t>(b1 + mode.offset, std::max<int64_t>(a0, 0), columns);
        coding_.push_back(static_cast<uint32_t>(a1));
        a0 = a1;
        colour ^= 1;
        break;
      }
      case ModeKind::Invalid:
        // An invalid entry has length 0, so the unmatched bits are still in the reader for this
        // test.
        if (reader_.peek(11) != 0) return Error::codec("CCITT: invalid mode code");
        if (a0 == -1 && coding_.empty()) return RowEnd::EndOfData;
        return Error::codec("CCITT: EOL inside a line");
    }
    if (reader_.past_end()) return end_of_data();
  }
  return RowEnd::Decoded;
}

bool CcittDecoder::take_eol(const CcittParams& params) {
  if (params.end_of_line) {
    // 11 to 31 zero bits, then the 1 bit: fill before the EOL is allowed.
    const uint32_t bits = reader_.peek(32);
    // The leading-zero count is undefined for 0, so this test must come first.
    if (bits == 0) return false;
    const unsigned zeros = static_cast<unsigned>(__builtin_clz(bits));
    if (zeros < 11) return false;
    reader_.consume(zeros + 1);
    return true;
  }
  // The alignment stays in effect even when no EOL follows, which puts the reader at the row's
  // first byte.
  if (params.encoded_byte_align) reader_.align();
  if (reader_.peek(12) != kEol) return false;
  reader_.consume(12);
  return true;
}

Status CcittDecoder::decode_rows(const CcittParams& params, CcittOutput& out) {
  const uint64_t row_limit = params.rows > 0 ? params.rows : std::numeric_limits<uint64_t>::max();
  for (;;) {
    if (out.rows_stored() >= row_limit || reader_.exhausted()) return ok_status();
    if (cancelled(params.cancel)) return cancelled_error("CCITT");
    bool two_dimensional = params.k < 0;
    if (params.k < 0) {
      if (params.encoded_byte_align) reader_.align();
      if (reader_.peek(12) == kEol) return ok_status();  // an EOFB ends the data
    } else {
      if (take_eol(params)) {
        if (params.k > 0 && reader_.peek(13) == kTaggedEol) return ok_status();
        if (take_eol(params)) return ok_status();  // two EOLs in a row end the data
        if (reader_.exhausted()) return ok_status();
      } else if (reader_.exhausted()) {
        return ok_status();
      }
      if (params.end_of_line && params.encoded_byte_align) reader_.align();
      if (params.k > 0) {
        two_dimensional = reader_.peek(1) == 0;
        reader_.consume(1);
      }
    }

    Result<RowEnd> row = two_dimensional ? decode_2d_row() : decode_1d_row();
    if (row.ok()) {
      if (*row == RowEnd::EndOfData) return ok_status();
      // Store before finish_row; a row that fails reaches neither, so reference_ still holds the
      // last good row.
      KX_TRY(out.push_row(coding_));
      finish_row();
      continue;
    }

    // A damaged row: in Group 3 data resume at the next EOL with a copy of
    // the row above; otherwise keep what was decoded when the data ran out.
    if (params.k < 0 || reader_.exhausted()) {
      if (reader_.past_end() && out.rows_stored() > 0) return ok_status();
      return std::move(row).error();
    }
    // Moves bit by bit and leaves the EOL unread for the next pass of the row loop.
    for (;;) {
      if (reader_.exhausted()) return std::move(row).error();
      if (reader_.peek(12) == kEol) break;
      reader_.consume(1);
    }
    // The copy matches reference_, which was not swapped; before any good row both are white.
    KX_TRY(out.push_copy_of_last());
  }
}

}  // namespace kx::ccitt
