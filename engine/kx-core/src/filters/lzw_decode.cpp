// LZW decoding. The string table is kept as three parallel arrays (prefix
// code, last byte, length), so each output string is written once, back to
// front, by walking its prefixes. The whole-buffer decoder drives the
// resumable one through the same single-buffer sink as deflate, so a bomb
// costs its cap once, never a buffer doubled past it.
#include <algorithm>
#include <cstring>
#include <new>

#include "decode_sink.h"
#include "kx/core/filters.h"
#include "lzw_decoder.h"
#include "output_buffer.h"

namespace kx {
namespace filters {
namespace {

constexpr unsigned kClearCode = 256;
constexpr unsigned kEndCode = 257;
constexpr unsigned kFirstFreeCode = 258;
constexpr unsigned kTableSize = 4096;

unsigned code_width(unsigned table_size, unsigned early_change) {
  const unsigned s = table_size + early_change;
  if (s > 2047) return 12;
  if (s > 1023) return 11;
  if (s >= 512) return 10;
  return 9;
}

}  // namespace

struct LzwDecoder::State {
  uint16_t prefix[kTableSize];
  uint8_t last[kTableSize];
  uint16_t length[kTableSize];
  unsigned size = 0;  // next free code
  unsigned early = 1;

  uint32_t bits = 0;  // pending input bits, the newest in the low end
  unsigned nbits = 0;
  unsigned width = 9;
  int prev = -1;
  bool ended = false;

  // A string that did not fit the output, handed out from `pending_pos`.
  uint8_t pending[kTableSize];
  unsigned pending_pos = 0;
  unsigned pending_len = 0;

  void reset_table() {
    if (size == 0) {
      for (unsigned i = 0; i < 256; ++i) {
        prefix[i] = 0;
        last[i] = static_cast<uint8_t>(i);
        length[i] = 1;
      }
      for (unsigned i : {kClearCode, kEndCode}) {
        prefix[i] = 0;
        last[i] = 0;
        length[i] = 0;
      }
    }
    size = kFirstFreeCode;
  }

  // Writes the `len` bytes of the string of `code` at `dest`.
  void write(unsigned code, unsigned len, uint8_t* dest) const {
    for (unsigned i = len - 1; i > 0; --i) {
      dest[i] = last[code];
      code = prefix[code];
    }
    dest[0] = last[code];
  }
};

Result<LzwDecoder> LzwDecoder::create(int early_change) {
  std::unique_ptr<State> state(new (std::nothrow) State);
  if (!state) return out_of_memory_decoding();
  state->early = early_change != 0 ? 1 : 0;
  state->reset_table();
  return LzwDecoder(std::move(state));
}

LzwDecoder::LzwDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
LzwDecoder::LzwDecoder(LzwDecoder&&) noexcept = default;
LzwDecoder& LzwDecoder::operator=(LzwDecoder&&) noexcept = default;
LzwDecoder::~LzwDecoder() = default;

bool LzwDecoder::ended() const { return state_->ended && state_->pending_pos == state_->pending_len; }

LzwDecoder::Step LzwDecoder::decode(std::span<const uint8_t> input, std::span<uint8_t> output) {
  State& s = *state_;
  Step step;
  uint8_t* out = output.data();
  const size_t out_size = output.size();
  size_t w = 0;
  if (s.pending_pos < s.pending_len) {
    const size_t n = std::min<size_t>(s.pending_len - s.pending_pos, out_size);
    std::memcpy(out, s.pending + s.pending_pos, n);
    s.pending_pos += static_cast<unsigned>(n);
    w = n;
  }
  const uint8_t* in = input.data();
  const size_t n = input.size();
  size_t pos = 0;
  uint32_t bits = s.bits;
  unsigned nbits = s.nbits;
  unsigned width = s.width;
  int prev = s.prev;
  while (!s.ended && w < out_size) {
    while (nbits < width && pos < n) {
      bits = (bits << 8) | in[pos++];
      nbits += 8;
    }
    if (nbits < width) break;  // the rest of this code comes with the next input
    nbits -= width;
    const unsigned code = (bits >> nbits) & ((1u << width) - 1);

    if (code == kClearCode) {
      s.reset_table();
      width = 9;
      prev = -1;
      continue;
    }
    if (code == kEndCode) {
      s.ended = true;
      break;
    }
    unsigned len;
    if (code < s.size) {
      len = s.length[code];
    } else if (code == s.size && prev >= 0) {
      len = s.length[prev] + 1u;
    } else {
      s.ended = true;  // a code the table cannot know yet: the data is damaged
      break;
    }

    const size_t room = out_size - w;
    uint8_t* dest = len <= room ? out + w : s.pending;
    if (code < s.size) {
      s.write(code, len, dest);
    } else {
      // The string of the previous code followed by its own first byte.
      s.write(static_cast<unsigned>(prev), len - 1, dest);
      dest[len - 1] = dest[0];
    }
    if (dest == s.pending) {
      std::memcpy(out + w, s.pending, room);
      s.pending_pos = static_cast<unsigned>(room);
      s.pending_len = len;
      w = out_size;
    } else {
      w += len;
    }

    if (prev >= 0 && s.size < kTableSize) {
      const unsigned entry = s.size++;
      s.prefix[entry] = static_cast<uint16_t>(prev);
      s.last[entry] = dest[0];
      s.length[entry] = static_cast<uint16_t>(s.length[prev] + 1);
    }
    prev = static_cast<int>(code);
    width = code_width(s.size, s.early);
  }
  s.bits = bits;
  s.nbits = nbits;
  s.width = width;
  s.prev = prev;
  step.consumed = pos;
  step.written = w;
  return step;
}

namespace {

// The second pass over counted output: the counted bytes decoded again into
// one buffer of that length.
Result<std::vector<uint8_t>> lzw_counted(std::span<const uint8_t> input, int early_change, DecodeSink& sink) {
  KX_TRY_ASSIGN(std::vector<uint8_t> out, sink.exact_buffer(sink.total()));
  KX_TRY_ASSIGN(LzwDecoder decoder, LzwDecoder::create(early_change));
  const LzwDecoder::Step step = decoder.decode(input, out);
  out.resize(step.written);
  return out;
}

}  // namespace
}  // namespace filters

Result<FilterOutput> lzw_decode(std::span<const uint8_t> input, int early_change, uint64_t cap) {
  using filters::DecodeSink;
  using filters::LzwDecoder;
  KX_TRY_ASSIGN(LzwDecoder decoder, LzwDecoder::create(early_change));
  DecodeSink out(cap, "out of memory while decoding");
  KX_TRY(out.start(std::nullopt));
  FilterOutput result;
  size_t pos = 0;
  for (;;) {
    std::span<uint8_t> room = out.room();
    if (room.empty()) {
      if (out.total() >= cap) {
        uint8_t probe[1];
        result.truncated = decoder.decode(input.subspan(pos), probe).written > 0;
        break;
      }
      KX_TRY(out.grow(pos, input.size()));
      room = out.room();
    }
    const LzwDecoder::Step step = decoder.decode(input.subspan(pos), room);
    pos += step.consumed;
    out.wrote(step.written);
    // With room left, a call stops only at the end of the codes or of the input.
    if (step.written < room.size()) break;
  }
  if (out.counted_only()) {
    KX_TRY_ASSIGN(result.data, filters::lzw_counted(input, early_change, out));
  } else {
    KX_TRY_ASSIGN(result.data, out.finish());
  }
  if (result.data.size() > cap) {
    // Only a zero cap lets the (at least one byte) first buffer exceed it.
    result.data.resize(filters::to_buffer_size(cap));
    result.truncated = true;
  }
  return result;
}

}  // namespace kx
