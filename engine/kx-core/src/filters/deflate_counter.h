// How many bytes a deflate stream decodes to, learnt without writing them:
// a match costs one step however long it is, so counting costs in
// proportion to the stored bytes, not to what they expand to. It accepts
// and refuses what zlib does (the same block, code and distance checks),
// so it stops where zlib's output stops; the zlib trailer's checksum, which
// needs the bytes, is not read (zlib reports a bad one only after the last
// byte of output).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "kx/core/filter_inflate.h"

namespace kx::filters {

class DeflateCounter {
 public:
  // Over `input` (the stored bytes after leading white space) in `mode`.
  DeflateCounter(std::span<const uint8_t> input, DeflateMode mode);

  // Counts up to `want` more bytes of output and returns how many.
  uint64_t advance(uint64_t want);
  // The stream ended, was refused or ran out of input: no more output.
  bool ended() const { return state_ == State::Ended || state_ == State::Refused; }
  // The data was refused (zlib's data error), as opposed to ending.
  bool refused() const { return state_ == State::Refused; }
  // Bytes handed out so far.
  uint64_t output() const { return output_ - pending_; }
  // Stored bytes read so far.
  size_t consumed() const { return (bit_ + 7) / 8; }

  // A canonical Huffman code: a direct table for the short codes and the
  // counts and symbols for the rest.
  struct Code {
    static constexpr unsigned kFastBits = 10;
    std::array<uint16_t, 16> count{};
    std::vector<uint16_t> symbols;           // by code length, then value
    std::array<uint16_t, 1u << kFastBits> fast{};  // symbol << 4 | length; 0: look further
    bool empty = true;
  };

 private:
  enum class State : uint8_t { Header, BlockHeader, Stored, Huffman, Ended, Refused };

  uint64_t window() const;
  bool bits(unsigned n, uint32_t& value);
  bool decode(const Code& code, uint32_t& symbol);
  void read_header();
  void read_block_header();
  bool read_dynamic_codes();
  void step_huffman();
  void refuse() { state_ = State::Refused; }
  // Where a read stopped short: the end of the input, unless it was refused.
  void end_unless_refused() {
    if (state_ != State::Refused) state_ = State::Ended;
  }

  std::span<const uint8_t> input_;
  uint64_t bit_ = 0;  // next bit to read
  State state_;
  bool last_block_ = false;
  uint64_t stored_left_ = 0;
  uint64_t pending_ = 0;  // bytes of the last symbol not yet handed out
  uint64_t output_ = 0;   // bytes decoded, pending ones included
  Code lengths_;
  Code distances_;
};

}  // namespace kx::filters
