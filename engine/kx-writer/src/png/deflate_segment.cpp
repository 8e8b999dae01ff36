/*
 * Compresses pieces of data into deflate segments that can be laid end to end to form one stream.
 * libdeflate ends its output with a final block, so for a segment that is not the last, the stream
 * is walked block by block to find that block, its final bit is cleared and an empty stored block
 * is added to reach a byte boundary. The walk decodes Huffman symbols only to find where blocks
 * end and produces no data. Where compression is not wanted or the walk fails, stored blocks are
 * written instead.
 */
#include "kx/writer/deflate_segment.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <stdexcept>

namespace kx {
namespace {

Error buffer_error() { return Error::limit("cannot allocate deflate buffer"); }

// Grows the capacity to hold `extra` more bytes; false when it cannot.
bool try_reserve_more(std::vector<uint8_t>& out, uint64_t extra) {
  try {
    // Compared by subtraction, because size plus `extra` could wrap.
    if (extra > out.max_size() - out.size()) return false;
    out.reserve(out.size() + static_cast<size_t>(extra));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

// Reads a deflate stream least significant bit first. Peeks past the end
// read zeros: a code is only out of bounds when its own length passes the
// end, not when the table's longest code would.
class BitWalker {
 public:
  explicit BitWalker(std::span<const uint8_t> bytes) : bytes_(bytes), total_(uint64_t{bytes.size()} * 8) {}

  uint64_t position() const { return pos_; }
  void seek(uint64_t pos) { pos_ = pos; }
  // `seek` takes any position, also one past the end; that counts as nothing left instead of
  // wrapping.
  uint64_t left() const { return pos_ < total_ ? total_ - pos_ : 0; }

  // The shift is at most 7, so a 64-bit word holds far more than the 16 bits a caller asks for.
  // The eight-byte load equals the byte loop below on a little-endian machine.
  uint32_t peek(uint32_t count) const {
    const size_t byte = static_cast<size_t>(pos_ >> 3);
    const unsigned shift = static_cast<unsigned>(pos_ & 7);
    uint64_t word = 0;
    if (byte + 8 <= bytes_.size()) {
      std::memcpy(&word, bytes_.data() + byte, 8);
    } else {
      for (size_t i = 0; byte + i < bytes_.size(); ++i) word |= uint64_t{bytes_[byte + i]} << (8 * i);
    }
    return static_cast<uint32_t>((word >> shift) & ((uint64_t{1} << count) - 1));
  }

  // Takes `count` bits (at most 16); false when fewer are left.
  bool take(uint32_t count, uint32_t& value) {
    if (count > left()) return false;
    value = count ? peek(count) : 0;
    pos_ += count;
    return true;
  }
  bool skip(uint64_t count) {
    if (count > left()) return false;
    pos_ += count;
    return true;
  }

  // The symbol of the next code of `table`; nothing for an empty entry or a
  // code longer than the bits left.
  std::optional<uint32_t> decode(const DecodeTable& table) {
    const uint16_t entry = table.entries[peek(table.max_length)];
    if (entry == 0) return std::nullopt;
    // An entry holds the code's length in its low four bits and the symbol above them. A real code
    // has length 1 or more, so 0 can mark an empty entry.
    const uint32_t length = entry & 15u;
    if (length > left()) return std::nullopt;
    pos_ += length;
    return entry >> 4;
  }

 private:
  std::span<const uint8_t> bytes_;
  uint64_t total_;
  uint64_t pos_ = 0;
};

constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Symbols 0 to 3 carry no extra bits, then every two symbols add one: 4 gives 1, 29 gives 13.
uint32_t distance_extra(uint32_t symbol) { return symbol < 4 ? 0 : symbol / 2 - 1; }

// Walks from the first symbol of a block to just past its end-of-block code. Distances are skipped
// and not compared with the data before them, since only the bit position matters.
std::optional<uint64_t> skip_block(BitWalker& walker, const DecodeTable& literals, const DecodeTable& distances) {
  for (;;) {
    const auto symbol = walker.decode(literals);
    if (!symbol) return std::nullopt;
    if (*symbol < 256) continue;
    if (*symbol == 256) return walker.position();
    if (*symbol > 285) return std::nullopt;
    if (!walker.skip(kLengthExtra[*symbol - 257])) return std::nullopt;
    const auto distance = walker.decode(distances);
    if (!distance || *distance > 29) return std::nullopt;
    if (!walker.skip(distance_extra(*distance))) return std::nullopt;
  }
}

// The lengths of a dynamic block's two codes, read from its header.
bool read_dynamic_tables(BitWalker& walker, DecodeTable& literals, DecodeTable& distances) {
  uint32_t hlit = 0, hdist = 0, hclen = 0;
  if (!walker.take(5, hlit) || !walker.take(5, hdist) || !walker.take(4, hclen)) return false;
  hlit += 257;
  hdist += 1;
  hclen += 4;
  std::array<uint8_t, 19> code_lengths{};
  for (uint32_t i = 0; i < hclen; ++i) {
    uint32_t length = 0;
    if (!walker.take(3, length)) return false;
    code_lengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(length);
  }
  const auto code_table = build_decode_table(code_lengths);
  if (!code_table) return false;
  // Large enough for the greatest counts the header can state: 31 + 257 literal lengths and 31 + 1
  // distance lengths.
  std::array<uint8_t, 288 + 32> lengths{};
  const uint32_t total = hlit + hdist;
  uint32_t filled = 0;
  while (filled < total) {
    const auto symbol = walker.decode(*code_table);
    if (!symbol) return false;
    if (*symbol < 16) {
      lengths[filled++] = static_cast<uint8_t>(*symbol);
      continue;
    }
    uint32_t extra = 0;
    uint32_t repeat = 0;
    uint8_t value = 0;
    if (*symbol == 16) {
      if (filled == 0 || !walker.take(2, extra)) return false;
      repeat = 3 + extra;
      // Both codes' lengths are one sequence, so a repeat may run from the literal lengths into
      // the distance lengths. With nothing before it there is no length to repeat, hence the check
      // above.
      value = lengths[filled - 1];
    } else if (*symbol == 17) {
      if (!walker.take(3, extra)) return false;
      repeat = 3 + extra;
    } else {
      if (!walker.take(7, extra)) return false;
      repeat = 11 + extra;
    }
    // Keeps the fill below within `total`, and so within the array.
    if (repeat > total - filled) return false;
    for (uint32_t i = 0; i < repeat; ++i) lengths[filled++] = value;
  }
  // Without a code for symbol 256 the block could not end.
  if (lengths[256] == 0) return false;
  auto lit = build_decode_table(std::span<const uint8_t>(lengths.data(), hlit));
  auto dist = build_decode_table(std::span<const uint8_t>(lengths.data() + hlit, hdist));
  if (!lit || !dist) return false;
  literals = std::move(*lit);
  distances = std::move(*dist);
  return true;
}

struct FixedTables {
  DecodeTable literals;
  DecodeTable distances;
};

FixedTables make_fixed_tables() {
  std::array<uint8_t, 288> lit{};
  for (int i = 0; i < 288; ++i) lit[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
  std::array<uint8_t, 30> dist{};
  dist.fill(5);
  // These lengths form valid codes, so both results hold a table. Only 30 distance symbols get
  // codes; the two unused five-bit patterns stay empty and fail to decode.
  return {*build_decode_table(lit), *build_decode_table(dist)};
}

// The bit position just after the final block of the stream, or nothing
// when the stream is malformed; `header` receives the final block's first bit.
std::optional<uint64_t> find_final_block_end(std::span<const uint8_t> bytes, uint64_t& header) {
  BitWalker walker(bytes);
  std::optional<FixedTables> fixed;
  DecodeTable literals, distances;
  for (;;) {
    // Overwritten for each block, so on success it is left at the final one.
    header = walker.position();
    uint32_t final = 0, type = 0;
    if (!walker.take(1, final) || !walker.take(2, type)) return std::nullopt;
    if (type == 0) {
      // A stored block's lengths start at the next byte boundary: position 3 moves to 8, and 8
      // stays.
      walker.seek((walker.position() + 7) & ~uint64_t{7});
      uint32_t len = 0, nlen = 0;
      if (!walker.take(16, len) || !walker.take(16, nlen)) return std::nullopt;
      if (nlen != (len ^ 0xFFFFu)) return std::nullopt;
      if (!walker.skip(uint64_t{len} * 8)) return std::nullopt;
    } else if (type == 1) {
      if (!fixed) fixed = make_fixed_tables();
      if (!skip_block(walker, fixed->literals, fixed->distances)) return std::nullopt;
    } else if (type == 2) {
      if (!read_dynamic_tables(walker, literals, distances)) return std::nullopt;
      if (!skip_block(walker, literals, distances)) return std::nullopt;
    } else {
      return std::nullopt;
    }
    if (final) return walker.position();
  }
}

}  // namespace

DeflateSlot::~DeflateSlot() {
  if (compressor_) libdeflate_free_compressor(compressor_);
}

Result<libdeflate_compressor*> DeflateSlot::compressor() {
  if (!compressor_) {
    // 12 is the highest level libdeflate accepts. The compressor is made on first use and kept for
    // later calls until the slot is destroyed.
    compressor_ = libdeflate_alloc_compressor(std::min<int>(level_, 12));
    if (!compressor_) return Error::limit("out of memory: cannot allocate deflate compressor");
  }
  return compressor_;
}

// Each block has a five-byte header and at most 65535 bytes, the most its 16-bit length can state.
// 70000 bytes become blocks of 65535 and 4465, 70010 bytes in all. The output appended is whole
// bytes, so with `final` false another segment can follow directly.
Status write_stored_blocks(std::span<const uint8_t> data, bool final, std::vector<uint8_t>& out) {
  const uint64_t length = data.size();
  if (!try_reserve_more(out, length + (length / 65535) * 5 + 10)) return buffer_error();
  if (data.empty()) {
    // Empty input still gets a block, as a final segment must carry the final bit somewhere.
    const uint8_t empty[5] = {static_cast<uint8_t>(final ? 1 : 0), 0x00, 0x00, 0xFF, 0xFF};
    out.insert(out.end(), empty, empty + 5);
    return {};
  }
  size_t at = 0;
  while (at < data.size()) {
    const size_t n = std::min<size_t>(65535, data.size() - at);
    const bool last = at + n == data.size();
    const uint16_t len = static_cast<uint16_t>(n);
    const uint16_t nlen = static_cast<uint16_t>(~len);
    const uint8_t header[5] = {static_cast<uint8_t>(last && final ? 1 : 0), static_cast<uint8_t>(len & 0xFF),
                               static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(nlen & 0xFF),
                               static_cast<uint8_t>(nlen >> 8)};
    out.insert(out.end(), header, header + 5);
    out.insert(out.end(), data.begin() + static_cast<ptrdiff_t>(at), data.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
  }
  return {};
}

Status deflate_append(DeflateSlot& slot, std::span<const uint8_t> data, std::vector<uint8_t>& out,
                      uint64_t size_hint) {
  if (data.empty() || slot.level() == 0) return write_stored_blocks(data, true, out);
  KX_TRY_ASSIGN(libdeflate_compressor * compressor, slot.compressor());
  const size_t old = out.size();
  const uint64_t bound = libdeflate_deflate_compress_bound(compressor, data.size());
  // The hint only limits the first try. When the output does not fit, libdeflate returns 0 and a
  // second try uses the bound.
  const uint64_t first = std::min(bound, size_hint);
  const auto attempt = [&](uint64_t window) -> std::optional<size_t> {
    if (!try_reserve_more(out, window + 8)) return std::nullopt;
    out.resize(old + static_cast<size_t>(window));
    return libdeflate_deflate_compress(compressor, data.data(), data.size(), out.data() + old,
                                       static_cast<size_t>(window));
  };
  auto produced = attempt(first);
  if (!produced) {
    // Every failure path cuts `out` back to its old size, so the caller's earlier bytes stay as
    // they were.
    out.resize(old);
    return buffer_error();
  }
  if (*produced == 0 && first < bound) {
    out.resize(old);
    produced = attempt(bound);
    if (!produced) {
      out.resize(old);
      return buffer_error();
    }
  }
  if (*produced == 0) {
    out.resize(old);
    return Error::codec("deflate: InsufficientSpace");
  }
  out.resize(old + *produced);
  return {};
}

Status deflate_segment(DeflateSlot& slot, std::span<const uint8_t> data, bool final, std::vector<uint8_t>& out,
                       uint64_t size_hint) {
  const size_t base = out.size();
  KX_TRY(deflate_append(slot, data, out, size_hint));
  if (final) return {};
  uint64_t header = 0;
  const auto end = find_final_block_end(std::span<const uint8_t>(out.data() + base, out.size() - base), header);
  if (!end) {
    // The compressed bytes must go before the same data is written again as stored blocks.
    out.resize(base);
    return write_stored_blocks(data, false, out);
  }
  // Clears the final bit, the first bit of the last block, so that a decoder reads on into the
  // next segment.
  out[base + header / 8] &= static_cast<uint8_t>(~(1u << (header % 8)));
  // Keeps the bytes up to the end and zeroes the bits after it, then makes room for three zero
  // bits, the header of a non-final stored block. An end at bit 21 keeps 3 bytes, masks the last
  // with 0x1F and needs no more; an end at 22 needs a fourth byte.
  out.resize(base + static_cast<size_t>((*end + 7) / 8));
  if (*end % 8) out.back() &= static_cast<uint8_t>((1u << (*end % 8)) - 1);
  out.resize(base + static_cast<size_t>((*end + 3 + 7) / 8), 0);
  // Length 0 and its complement: the block adds no data but ends on a byte boundary.
  const uint8_t empty_lengths[4] = {0x00, 0x00, 0xFF, 0xFF};
  out.insert(out.end(), empty_lengths, empty_lengths + 4);
  return {};
}

// Builds a table indexed by the next `max_length` bits of the stream. Lengths over 15 or more
// codes than fit give nothing. A code that leaves patterns unused is accepted, and those entries
// stay 0. With no lengths at all every lookup fails, which suits a block of literals that never
// uses a distance.
std::optional<DecodeTable> build_decode_table(std::span<const uint8_t> lengths) {
  uint32_t max_length = 0;
  for (uint8_t l : lengths) max_length = std::max<uint32_t>(max_length, l);
  if (max_length > 15) return std::nullopt;
  DecodeTable table;
  if (max_length == 0) {
    table.entries.assign(2, 0);
    table.max_length = 1;
    return table;
  }
  table.max_length = max_length;
  table.entries.assign(size_t{1} << max_length, 0);
  uint32_t count[16] = {};
  for (uint8_t l : lengths) ++count[l];
  // Length 0 means an unused symbol; counted, it would shift every code.
  count[0] = 0;
  uint32_t next[16] = {};
  uint32_t code = 0;
  for (uint32_t bits = 1; bits <= 15; ++bits) {
    // First code of each length, as deflate assigns them. Lengths 1, 2, 2 give first codes 0 and
    // 2, so the codes are 0, 10 and 11.
    code = (code + count[bits - 1]) << 1;
    next[bits] = code;
  }
  for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    const uint32_t len = lengths[symbol];
    if (len == 0) continue;
    const uint32_t c = next[len]++;
    if (c >= (1u << len)) return std::nullopt;
    // Codes are stored from their top bit while the walker reads low bits first, so the code is
    // reversed to serve as an index.
    uint32_t reversed = 0;
    for (uint32_t i = 0; i < len; ++i) reversed |= ((c >> i) & 1u) << (len - 1 - i);
    const uint16_t entry = static_cast<uint16_t>(len | (symbol << 4));
    // The higher index bits belong to whatever follows, so the entry is repeated for each value of
    // them. In a two-bit table the code 0 fills entries 0 and 2.
    for (size_t at = reversed; at < table.entries.size(); at += size_t{1} << len) table.entries[at] = entry;
  }
  return table;
}

// `position` and the result are bit offsets from the start of `bits`, and `position` must be at
// the block's first symbol, after its header and tables.
std::optional<uint64_t> skip_huffman_block(std::span<const uint8_t> bits, uint64_t position,
                                           const DecodeTable& literals, const DecodeTable& distances) {
  BitWalker walker(bits);
  walker.seek(position);
  return skip_block(walker, literals, distances);
}

}  // namespace kx
