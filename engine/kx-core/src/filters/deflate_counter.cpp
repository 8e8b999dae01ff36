#include "deflate_counter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kx::filters {

namespace {

using Code = DeflateCounter::Code;

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                        33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                        1025, 1537, 2049, 3073, 4097, 6145,  8193,  12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block stores the lengths of its code-length code.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

enum class Kind : uint8_t { CodeLengths, Literals, Distances };

uint32_t reversed(uint32_t code, unsigned length) {
  uint32_t out = 0;
  for (unsigned i = 0; i < length; ++i) {
    out = out << 1 | (code & 1);
    code >>= 1;
  }
  return out;
}

// Builds the code of `lengths`; false where zlib refuses the set: one that
// is over-subscribed, or incomplete (the code-length code always; the
// others unless they hold a single code of one bit). A set of no codes at
// all is accepted and fails when used.
bool build(Code& code, std::span<const uint8_t> lengths, Kind kind) {
  code = Code{};
  for (uint8_t len : lengths) ++code.count[len];
  code.count[0] = 0;
  unsigned longest = 0;
  for (unsigned len = 1; len < 16; ++len) {
    if (code.count[len] != 0) longest = len;
  }
  if (longest == 0) return true;
  int64_t left = 1;
  for (unsigned len = 1; len < 16; ++len) {
    left = left * 2 - code.count[len];
    if (left < 0) return false;
  }
  if (left > 0 && (kind == Kind::CodeLengths || longest != 1)) return false;
  std::array<uint16_t, 17> offset{};
  for (unsigned len = 1; len < 16; ++len) offset[len + 1] = static_cast<uint16_t>(offset[len] + code.count[len]);
  code.symbols.assign(offset[16], 0);
  // Canonical codes: within a length in symbol order, each length
  // starting where the one before ended, doubled.
  std::array<uint32_t, 16> next{};
  for (unsigned len = 1; len < 16; ++len) next[len] = (next[len - 1] + code.count[len - 1]) << 1;
  for (size_t sym = 0; sym < lengths.size(); ++sym) {
    const unsigned len = lengths[sym];
    if (len == 0) continue;
    code.symbols[offset[len]++] = static_cast<uint16_t>(sym);
    const uint32_t value = next[len]++;
    if (len > Code::kFastBits) continue;
    for (uint32_t i = reversed(value, len); i < (1u << Code::kFastBits); i += 1u << len) {
      code.fast[i] = static_cast<uint16_t>(sym << 4 | len);
    }
  }
  code.empty = false;
  return true;
}

const Code& fixed_literals() {
  static const Code code = [] {
    uint8_t lengths[288];
    std::fill(lengths, lengths + 144, uint8_t{8});
    std::fill(lengths + 144, lengths + 256, uint8_t{9});
    std::fill(lengths + 256, lengths + 280, uint8_t{7});
    std::fill(lengths + 280, lengths + 288, uint8_t{8});
    Code c;
    build(c, lengths, Kind::Literals);
    return c;
  }();
  return code;
}

const Code& fixed_distances() {
  static const Code code = [] {
    uint8_t lengths[32];
    std::fill(lengths, lengths + 32, uint8_t{5});
    Code c;
    build(c, lengths, Kind::Distances);
    return c;
  }();
  return code;
}

}  // namespace

DeflateCounter::DeflateCounter(std::span<const uint8_t> input, DeflateMode mode)
    : input_(input), state_(mode == DeflateMode::Zlib ? State::Header : State::BlockHeader) {}

// The next bits from bit_ on, least significant first (64 of them where
// the input has them, zeros past its end).
uint64_t DeflateCounter::window() const {
  const size_t at = static_cast<size_t>(bit_ / 8);
  uint64_t word = 0;
  if (at + 8 <= input_.size()) {
    std::memcpy(&word, input_.data() + at, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  } else {
    for (size_t i = at; i < input_.size(); ++i) word |= uint64_t{input_[i]} << (8 * (i - at));
  }
  return word >> (bit_ % 8);
}

// Reads `n` (at most 32) bits; false, reading nothing, when the input ends
// before them.
bool DeflateCounter::bits(unsigned n, uint32_t& value) {
  if (bit_ + n > uint64_t{input_.size()} * 8) return false;
  value = static_cast<uint32_t>(window() & ((uint64_t{1} << n) - 1));
  bit_ += n;
  return true;
}

// One symbol of `code`: true with it; false at the end of the input
// (nothing read) or on a code the set lacks (then refused).
bool DeflateCounter::decode(const Code& code, uint32_t& symbol) {
  if (code.empty) {
    refuse();
    return false;
  }
  const uint64_t left = uint64_t{input_.size()} * 8 - bit_;
  const uint64_t ahead = window();
  if (const uint16_t entry = code.fast[ahead & ((1u << Code::kFastBits) - 1)]; entry != 0) {
    const unsigned len = entry & 15u;
    if (len > left) return false;
    bit_ += len;
    symbol = entry >> 4;
    return true;
  }
  // Longer codes, one bit at a time: `first` is the first code of each length.
  uint32_t value = 0, first = 0, index = 0;
  for (unsigned len = 1; len < 16; ++len) {
    if (len > left) return false;
    value |= static_cast<uint32_t>(ahead >> (len - 1)) & 1u;
    const uint32_t count = code.count[len];
    if (value - first < count) {
      bit_ += len;
      symbol = code.symbols[index + value - first];
      return true;
    }
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  refuse();
  return false;
}

void DeflateCounter::read_header() {
  uint32_t cmf = 0, flg = 0;
  if (!bits(8, cmf) || !bits(8, flg)) {
    state_ = State::Ended;
    return;
  }
  // zlib's checks: the check bits, method 8, a window of at most 32 KiB,
  // no preset dictionary (PDF has none to give).
  if ((cmf << 8 | flg) % 31 != 0 || (cmf & 15) != 8 || (cmf >> 4) > 7 || (flg & 0x20) != 0) {
    refuse();
    return;
  }
  state_ = State::BlockHeader;
}

void DeflateCounter::read_block_header() {
  if (last_block_) {
    state_ = State::Ended;
    return;
  }
  uint32_t head = 0;
  if (!bits(3, head)) {
    state_ = State::Ended;
    return;
  }
  last_block_ = (head & 1) != 0;
  switch (head >> 1) {
    case 0: {
      bit_ = (bit_ + 7) / 8 * 8;
      uint32_t len = 0, nlen = 0;
      if (!bits(16, len) || !bits(16, nlen)) {
        state_ = State::Ended;
        return;
      }
      if (len != (~nlen & 0xFFFFu)) return refuse();
      stored_left_ = len;
      state_ = State::Stored;
      return;
    }
    case 1:
      lengths_ = fixed_literals();
      distances_ = fixed_distances();
      state_ = State::Huffman;
      return;
    case 2:
      if (read_dynamic_codes()) state_ = State::Huffman;
      return;
    default:
      return refuse();
  }
}

// The codes of a dynamic block; false when refused or cut short (the state
// then says which).
bool DeflateCounter::read_dynamic_codes() {
  uint32_t hlit = 0, hdist = 0, hclen = 0;
  if (!bits(5, hlit) || !bits(5, hdist) || !bits(4, hclen)) {
    state_ = State::Ended;
    return false;
  }
  const uint32_t nlen = hlit + 257, ndist = hdist + 1;
  if (nlen > 286 || ndist > 30) {
    refuse();
    return false;
  }
  uint8_t code_lengths[19] = {};
  for (uint32_t i = 0; i < hclen + 4; ++i) {
    uint32_t len = 0;
    if (!bits(3, len)) {
      state_ = State::Ended;
      return false;
    }
    code_lengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(len);
  }
  Code length_code;
  if (!build(length_code, code_lengths, Kind::CodeLengths)) {
    refuse();
    return false;
  }
  uint8_t lens[286 + 30] = {};
  const uint32_t total = nlen + ndist;
  for (uint32_t i = 0; i < total;) {
    uint32_t sym = 0;
    if (!decode(length_code, sym)) {
      end_unless_refused();
      return false;
    }
    if (sym < 16) {
      lens[i++] = static_cast<uint8_t>(sym);
      continue;
    }
    uint32_t extra = 0;
    uint8_t value = 0;
    uint32_t repeat = 0;
    const bool have = sym == 16 ? bits(2, extra) : sym == 17 ? bits(3, extra) : bits(7, extra);
    if (!have) {
      state_ = State::Ended;
      return false;
    }
    if (sym == 16) {
      if (i == 0) {
        refuse();
        return false;
      }
      value = lens[i - 1];
      repeat = 3 + extra;
    } else {
      repeat = (sym == 17 ? 3 : 11) + extra;
    }
    if (i + repeat > total) {
      refuse();
      return false;
    }
    std::fill(lens + i, lens + i + repeat, value);
    i += repeat;
  }
  if (lens[256] == 0 || !build(lengths_, std::span<const uint8_t>(lens, nlen), Kind::Literals) ||
      !build(distances_, std::span<const uint8_t>(lens + nlen, ndist), Kind::Distances)) {
    refuse();
    return false;
  }
  return true;
}

// One symbol of the current block: its bytes become pending, or the block
// or the stream ends.
void DeflateCounter::step_huffman() {
  uint32_t sym = 0;
  if (!decode(lengths_, sym)) return end_unless_refused();
  if (sym < 256) {
    pending_ = 1;
    output_ += 1;
    return;
  }
  if (sym == 256) {
    state_ = State::BlockHeader;
    return;
  }
  if (sym > 285) return refuse();
  uint32_t extra = 0, dsym = 0, dextra = 0;
  if (!bits(kLengthExtra[sym - 257], extra)) return end_unless_refused();
  const uint32_t length = kLengthBase[sym - 257] + extra;
  if (!decode(distances_, dsym)) return end_unless_refused();
  if (dsym > 29) return refuse();
  if (!bits(kDistanceExtra[dsym], dextra)) return end_unless_refused();
  // zlib refuses a distance reaching before the first byte of output.
  if (kDistanceBase[dsym] + dextra > output_) return refuse();
  pending_ = length;
  output_ += length;
}

uint64_t DeflateCounter::advance(uint64_t want) {
  uint64_t counted = 0;
  while (counted < want && !ended()) {
    if (pending_ > 0) {
      const uint64_t n = std::min(pending_, want - counted);
      pending_ -= n;
      counted += n;
      continue;
    }
    switch (state_) {
      case State::Header:
        read_header();
        break;
      case State::BlockHeader:
        read_block_header();
        break;
      case State::Stored: {
        if (stored_left_ == 0) {
          state_ = State::BlockHeader;
          break;
        }
        const uint64_t at = bit_ / 8;
        const uint64_t available = input_.size() - std::min<uint64_t>(at, input_.size());
        const uint64_t n = std::min({stored_left_, available, want - counted});
        if (n == 0) {
          state_ = State::Ended;
          break;
        }
        bit_ += n * 8;
        stored_left_ -= n;
        output_ += n;
        counted += n;
        break;
      }
      case State::Huffman:
        step_huffman();
        break;
      case State::Ended:
      case State::Refused:
        break;
    }
  }
  return counted;
}

}  // namespace kx::filters
