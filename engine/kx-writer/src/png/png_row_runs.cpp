/*
 * Finds stretches of rows identical to the row above and writes each as a hand-built deflate
 * block. Under the Up filter such a row is the type byte 2 followed by zeros, so its symbols are
 * worked out once and their bits replayed for every row. The block carries its own Huffman tables,
 * built from the exact symbol counts. If no usable table comes out, the rows go through the
 * general compressor, which is fed the same filtered bytes, so checksum and length agree either
 * way.
 */
#include "kx/writer/png_row_runs.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <queue>
#include <stdexcept>

#include "kx/writer/deflate_segment.h"
#include "kx/writer/png_piece.h"

namespace kx {
namespace {

// A match always has distance 1 and a length from 3 to 258; literal counts only when match is
// false.
struct RowToken {
  bool match = false;
  uint8_t literal = 0;
  uint16_t length = 0;
};

// The tokens of one filtered row: Up, then rb zeros as literals and
// distance-1 matches.
std::vector<RowToken> row_tokens(uint64_t rb) {
  std::vector<RowToken> tokens;
  tokens.push_back({false, 2, 0});
  if (rb == 0) return tokens;
  // The first zero must be a literal, because a distance-1 match copies the preceding byte and
  // that is the filter type 2.
  tokens.push_back({false, 0, 0});
  const uint64_t z = rb - 1;
  if (z == 0) return tokens;
  if (z <= 2) {
    for (uint64_t i = 0; i < z; ++i) tokens.push_back({false, 0, 0});
    return tokens;
  }
  const uint64_t q = z / 258;
  const uint64_t r = z % 258;
  const auto match = [&](uint64_t length) { tokens.push_back({true, 0, static_cast<uint16_t>(length)}); };
  if (r == 0) {
    for (uint64_t i = 0; i < q; ++i) match(258);
  } else if (r >= 3) {
    for (uint64_t i = 0; i < q; ++i) match(258);
    match(r);
  } else {
    // A remainder of 1 or 2 is too short for a match, so the last 258 gives up some length. For z
    // = 259 the matches are 256 and 3.
    for (uint64_t i = 0; i + 1 < q; ++i) match(258);
    match(255 + r);
    match(3);
  }
  return tokens;
}

// RFC 1951 length symbol, its extra bit count and extra value.
struct LengthCode {
  uint32_t symbol;
  uint32_t extra_bits;
  uint32_t extra;
};

LengthCode length_code(uint32_t length) {
  static constexpr uint16_t kBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr uint8_t kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  // Searching from the top gives 258 its own code without extra bits. Length 100 falls on base 99:
  // symbol 279, 4 extra bits, value 1. The length must be at least 3 or the index runs below zero.
  uint32_t i = 28;
  while (kBase[i] > length) --i;
  return {257 + i, kExtra[i], length - kBase[i]};
}

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  // Bits go out lowest first. Fewer than 8 are pending between calls, so up to 32 more fit the
  // accumulator; bits must have nothing set above count, or it would leak into the next code.
  void put(uint32_t bits, uint32_t count) {
    acc_ |= uint64_t{bits} << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      out_.push_back(static_cast<uint8_t>(acc_));
      acc_ >>= 8;
      filled_ -= 8;
    }
  }
  void align() {
    if (filled_) put(0, 8 - filled_);
  }

 private:
  std::vector<uint8_t>& out_;
  uint64_t acc_ = 0;
  uint32_t filled_ = 0;
};

constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct CodeLengthItem {
  uint8_t symbol;
  uint8_t extra;  // count - 11 for 18, count - 3 for 17
};

// Symbol 16, which repeats the previous length, is not used. A run of 150 zeros becomes 18 with
// extra 127 and 18 with extra 1; a run of 140 leaves two zeros written singly.
std::vector<CodeLengthItem> run_length_code(std::span<const uint8_t> lengths) {
  std::vector<CodeLengthItem> items;
  size_t i = 0;
  while (i < lengths.size()) {
    if (lengths[i] != 0) {
      items.push_back({lengths[i], 0});
      ++i;
      continue;
    }
    size_t run = 0;
    while (i + run < lengths.size() && lengths[i + run] == 0) ++run;
    if (run < 3) {
      for (size_t k = 0; k < run; ++k) items.push_back({0, 0});
      i += run;
      continue;
    }
    while (run >= 11) {
      const size_t n = std::min<size_t>(run, 138);
      items.push_back({18, static_cast<uint8_t>(n - 11)});
      run -= n;
      i += n;
    }
    if (run >= 3) {
      items.push_back({17, static_cast<uint8_t>(run - 3)});
      i += run;
      run = 0;
    }
    for (; run > 0; --run, ++i) items.push_back({0, 0});
  }
  return items;
}

Status fallback_up_rows(const PngLayout& layout, const RowSegment& segment, bool final, std::vector<uint8_t>& out,
                        uint32_t& adler, uint64_t& raw_length, DeflateSlot& slot) {
  std::vector<uint8_t> rows;
  KX_TRY(filter_rows(layout, segment.first_row, segment.end_row, 2, rows));
  KX_TRY(deflate_segment(slot, rows, final, out));
  adler = adler32_combine(adler, libdeflate_adler32(1, rows.data(), rows.size()), rows.size());
  raw_length += rows.size();
  return {};
}

}  // namespace

std::vector<RowSegment> find_row_runs(const PngLayout& layout, uint32_t first_row, uint32_t end_row, uint8_t level) {
  std::vector<RowSegment> segments;
  if (first_row >= end_row) return segments;
  if (level == 0) {
    segments.push_back({RowSegment::Kind::Normal, first_row, end_row});
    return segments;
  }
  const size_t n = static_cast<size_t>(layout.source_row_bytes());
  const auto same_as_above = [&](uint32_t r) {
    return std::memcmp(layout.source_row(r), layout.source_row(r - 1), n) == 0;
  };
  uint32_t segment_start = first_row;
  // Row 0 has no row above. For later pieces the first row is compared with the last row of the
  // piece before, which matches what the Up filter sees.
  uint32_t r = std::max<uint32_t>(first_row, 1);
  while (r < end_row) {
    if (!same_as_above(r)) {
      ++r;
      continue;
    }
    uint32_t g = r + 1;
    while (g < end_row && same_as_above(g)) ++g;
    // Shorter runs stay in the surrounding normal segment. If rows 4 to 7 of 10 equal the row
    // above, the result is Normal 0-4, Repeat 4-8, Normal 8-10.
    if (g - r >= 3) {
      if (segment_start < r) segments.push_back({RowSegment::Kind::Normal, segment_start, r});
      segments.push_back({RowSegment::Kind::Repeat, r, g});
      segment_start = g;
    }
    r = g;
  }
  if (segment_start < end_row) segments.push_back({RowSegment::Kind::Normal, segment_start, end_row});
  return segments;
}

// Builds a Huffman tree by joining the two lightest nodes and takes each leaf's depth as its code
// length. Ties go to the lower number, so the result is repeatable. Frequencies 1, 1, 2 give
// lengths 2, 2, 1. With fewer than two used symbols or a depth over limit it returns nullopt and
// does not rebalance.
std::optional<std::vector<uint8_t>> huffman_code_lengths(std::span<const uint64_t> frequencies, uint32_t limit) {
  struct Node {
    uint64_t weight;
    uint32_t number;
    bool operator>(const Node& o) const { return weight != o.weight ? weight > o.weight : number > o.number; }
  };
  std::vector<uint32_t> leaf_symbol;
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
  for (size_t s = 0; s < frequencies.size(); ++s) {
    if (frequencies[s] == 0) continue;
    heap.push({frequencies[s], static_cast<uint32_t>(leaf_symbol.size())});
    leaf_symbol.push_back(static_cast<uint32_t>(s));
  }
  if (leaf_symbol.size() < 2) return std::nullopt;
  std::vector<uint32_t> parent(leaf_symbol.size(), 0);
  while (heap.size() >= 2) {
    const Node a = heap.top();
    heap.pop();
    const Node b = heap.top();
    heap.pop();
    const uint32_t number = static_cast<uint32_t>(parent.size());
    parent.push_back(0);
    parent[a.number] = number;
    parent[b.number] = number;
    heap.push({a.weight + b.weight, number});
  }
  const uint32_t root = static_cast<uint32_t>(parent.size() - 1);
  std::vector<uint8_t> lengths(frequencies.size(), 0);
  for (size_t leaf = 0; leaf < leaf_symbol.size(); ++leaf) {
    uint32_t depth = 0;
    for (uint32_t node = static_cast<uint32_t>(leaf); node != root; node = parent[node]) ++depth;
    if (depth > limit) return std::nullopt;
    lengths[leaf_symbol[leaf]] = static_cast<uint8_t>(depth);
  }
  return lengths;
}

std::vector<uint32_t> canonical_codes(std::span<const uint8_t> lengths) {
  uint32_t count[16] = {};
  for (uint8_t l : lengths) ++count[l];
  count[0] = 0;
  uint32_t next[16] = {};
  uint32_t code = 0;
  for (uint32_t bits = 1; bits <= 15; ++bits) {
    code = (code + count[bits - 1]) << 1;
    next[bits] = code;
  }
  std::vector<uint32_t> codes(lengths.size(), 0);
  for (size_t s = 0; s < lengths.size(); ++s) {
    const uint32_t len = lengths[s];
    if (len == 0) continue;
    const uint32_t c = next[len]++;
    // Huffman codes are sent from their top bit while BitWriter sends the low bit first, so codes
    // are stored reversed. Lengths 2, 2, 1 give codes 10, 11, 0, stored as 01, 11, 0.
    uint32_t reversed = 0;
    for (uint32_t i = 0; i < len; ++i) reversed |= ((c >> i) & 1u) << (len - 1 - i);
    codes[s] = reversed;
  }
  return codes;
}

Status write_repeat_block(const PngLayout& layout, const RowSegment& segment, bool final, std::vector<uint8_t>& out,
                          uint32_t& adler, uint64_t& raw_length, DeflateSlot& fallback_slot) {
  const uint64_t n = segment.end_row - segment.first_row;
  const uint64_t rb = layout.row_bytes();
  const std::vector<RowToken> tokens = row_tokens(rb);

  std::vector<uint64_t> literal_freq(286, 0);
  // Counts are for the whole block: each row's symbols n times, the end-of-block symbol 256 once.
  for (const RowToken& t : tokens) literal_freq[t.match ? length_code(t.length).symbol : t.literal] += n;
  literal_freq[256] += 1;
  auto literal_lengths = huffman_code_lengths(literal_freq, 15);
  if (!literal_lengths) return fallback_up_rows(layout, segment, final, out, adler, raw_length, fallback_slot);
  uint32_t hlit = 256;
  for (uint32_t s = 0; s < 286; ++s)
    if ((*literal_lengths)[s]) hlit = std::max(hlit, s);
  hlit += 1;
  // Two one-bit distance codes make a complete code, though only code 0, distance 1, is used.
  const uint8_t distance_lengths[2] = {1, 1};

  std::vector<uint8_t> all_lengths(literal_lengths->begin(), literal_lengths->begin() + hlit);
  all_lengths.push_back(distance_lengths[0]);
  all_lengths.push_back(distance_lengths[1]);
  const std::vector<CodeLengthItem> items = run_length_code(all_lengths);
  std::vector<uint64_t> cl_freq(19, 0);
  for (const CodeLengthItem& item : items) ++cl_freq[item.symbol];
  // huffman_code_lengths needs two used symbols, so a dummy one is added when the lengths produce
  // a single symbol.
  if (std::count_if(cl_freq.begin(), cl_freq.end(), [](uint64_t f) { return f != 0; }) < 2) {
    if (cl_freq[0] == 0) cl_freq[0] = 1;
    else cl_freq[1] = 1;
  }
  auto cl_lengths = huffman_code_lengths(cl_freq, 7);
  if (!cl_lengths) return fallback_up_rows(layout, segment, final, out, adler, raw_length, fallback_slot);
  uint32_t hclen = 4;
  for (uint32_t i = 0; i < 19; ++i)
    if ((*cl_lengths)[kCodeLengthOrder[i]]) hclen = std::max(hclen, i + 1);

  const std::vector<uint32_t> literal_codes = canonical_codes(*literal_lengths);
  const std::vector<uint32_t> cl_codes = canonical_codes(*cl_lengths);
  const std::vector<uint32_t> distance_codes = canonical_codes(distance_lengths);

  // The row's symbols as (bits, count) pairs, replayed n times.
  struct Piece {
    uint32_t bits;
    uint32_t count;
  };
  std::vector<Piece> row_bits;
  uint64_t bits_per_row = 0;
  for (const RowToken& t : tokens) {
    if (!t.match) {
      row_bits.push_back({literal_codes[t.literal], (*literal_lengths)[t.literal]});
    } else {
      const LengthCode lc = length_code(t.length);
      // Code, extra bits and the one-bit distance code 0 fit one piece.
      const uint32_t code_len = (*literal_lengths)[lc.symbol];
      const uint32_t bits = literal_codes[lc.symbol] | (lc.extra << code_len) |
                            (distance_codes[0] << (code_len + lc.extra_bits));
      row_bits.push_back({bits, code_len + lc.extra_bits + distance_lengths[0]});
    }
    bits_per_row += row_bits.back().count;
  }

  // Room for the header, the rows and the end marker is reserved before the first bit, so an
  // allocation failure here leaves out unchanged.
  const uint64_t estimate = 64 + (n * bits_per_row + 7) / 8 + 16;
  try {
    out.reserve(out.size() + static_cast<size_t>(estimate));
  } catch (const std::bad_alloc&) {
    return Error::limit("cannot allocate deflate buffer");
  } catch (const std::length_error&) {
    return Error::limit("cannot allocate deflate buffer");
  }

  BitWriter w(out);
  w.put(final ? 1 : 0, 1);
  w.put(2, 2);
  w.put(hlit - 257, 5);
  w.put(2 - 1, 5);
  w.put(hclen - 4, 4);
  for (uint32_t i = 0; i < hclen; ++i) w.put((*cl_lengths)[kCodeLengthOrder[i]], 3);
  for (const CodeLengthItem& item : items) {
    w.put(cl_codes[item.symbol], (*cl_lengths)[item.symbol]);
    if (item.symbol == 17) w.put(item.extra, 3);
    if (item.symbol == 18) w.put(item.extra, 7);
  }
  // Matches reach back one byte only, within their own row, so the same bits are valid for each
  // row.
  for (uint64_t row = 0; row < n; ++row)
    for (const Piece& p : row_bits) w.put(p.bits, p.count);
  w.put(literal_codes[256], (*literal_lengths)[256]);
  if (final) {
    w.align();
  } else {
    // An empty stored block brings the stream to a byte boundary without ending it, so the next
    // segment's bytes can be appended directly.
    w.put(0, 3);
    w.align();
    const uint8_t empty_lengths[4] = {0x00, 0x00, 0xFF, 0xFF};
    out.insert(out.end(), empty_lengths, empty_lengths + 4);
  }

  // All n filtered rows are identical, so one checksum is computed and combined n times.
  std::vector<uint8_t> filtered_row(static_cast<size_t>(rb + 1), 0);
  filtered_row[0] = 2;
  const uint32_t row_adler = libdeflate_adler32(1, filtered_row.data(), filtered_row.size());
  for (uint64_t row = 0; row < n; ++row) adler = adler32_combine(adler, row_adler, rb + 1);
  raw_length += n * (rb + 1);
  return {};
}

}  // namespace kx
