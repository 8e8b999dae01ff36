// Raw deflate data in segments that concatenate byte for byte: every
// segment but the last of a stream ends without a final block, at a byte
// boundary, after an empty stored block. Compression is libdeflate's; the
// stored path and the un-finalising walk over the blocks are our own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kx/result.h"

struct libdeflate_compressor;

namespace kx {

inline constexpr uint64_t kNoSizeHint = ~uint64_t{0};

// One compressor of one piece encoder: a level 0..9 and the libdeflate
// compressor made on first use. Never shared between threads.
class DeflateSlot {
 public:
  explicit DeflateSlot(uint8_t level = 0) : level_(level) {}
  ~DeflateSlot();
  DeflateSlot(const DeflateSlot&) = delete;
  DeflateSlot& operator=(const DeflateSlot&) = delete;
  DeflateSlot(DeflateSlot&& other) noexcept : level_(other.level_), compressor_(other.compressor_) {
    other.compressor_ = nullptr;
  }

  uint8_t level() const { return level_; }
  Result<libdeflate_compressor*> compressor();

 private:
  uint8_t level_;
  libdeflate_compressor* compressor_ = nullptr;
};

// Appends one complete raw deflate stream of `data` whose last block is
// final. `size_hint` caps the first output window.
Status deflate_append(DeflateSlot& slot, std::span<const uint8_t> data, std::vector<uint8_t>& out,
                      uint64_t size_hint = kNoSizeHint);

// Appends `data` as stored blocks of at most 65,535 bytes.
Status write_stored_blocks(std::span<const uint8_t> data, bool final, std::vector<uint8_t>& out);

// Appends `data` as a segment of a larger stream: with `final` exactly what
// deflate_append writes, otherwise blocks without a final one that end
// byte-aligned with an empty stored block.
Status deflate_segment(DeflateSlot& slot, std::span<const uint8_t> data, bool final, std::vector<uint8_t>& out,
                       uint64_t size_hint = kNoSizeHint);

// A single-level prefix-code table used only to walk a stream: 2^max_length
// entries of (code length | symbol << 4), 0 meaning no code.
struct DecodeTable {
  std::vector<uint16_t> entries;
  uint32_t max_length = 1;
};

// Nothing when the lengths are over-subscribed or longer than 15.
std::optional<DecodeTable> build_decode_table(std::span<const uint8_t> lengths);

// Walks one Huffman block starting at bit `position` of `bits` (least
// significant bit first) to just past its end-of-block code; nothing when
// the block is malformed or runs past the end.
std::optional<uint64_t> skip_huffman_block(std::span<const uint8_t> bits, uint64_t position,
                                           const DecodeTable& literals, const DecodeTable& distances);

}  // namespace kx
