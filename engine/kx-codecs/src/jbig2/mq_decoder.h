// The JBIG2 arithmetic (MQ) decoder and its integer procedures. The decoder
// never fails: past the end of its data, or at a marker, it supplies fill
// bytes and counts them, and the region decoders stop on that count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kx::jbig2 {

// One probability context: (state index << 1) | MPS. Zero is the start.
using MqContext = uint8_t;

struct MqState {
  uint32_t qe;
  uint8_t next_mps;  // context byte after an MPS decision
  uint8_t next_lps;  // context byte after an LPS decision
};

// Indexed by the raw context byte; entries past state 46 repeat it.
extern const std::array<MqState, 256> kMqStates;

// The contexts of one integer decoder (IADH, IADW, IAAI, ...).
using IntContexts = std::array<MqContext, 512>;

class MqDecoder {
 public:
  explicit MqDecoder(std::span<const uint8_t> data);

  // One decision under context `cx`, which is updated in place.
  int decode_bit(MqContext& cx) {
    const MqState& s = kMqStates[cx];
    const uint32_t a = a_ - s.qe;
    if (c_ >= (s.qe << 16) && (a & 0x8000) != 0) {
      a_ = a;
      c_ -= s.qe << 16;
      return cx & 1;
    }
    return decode_slow(cx, a);
  }

  // An arithmetically coded integer; nullopt for out-of-band.
  std::optional<int32_t> decode_int(IntContexts& contexts);
  // A symbol index of `code_length` bits over 2^(code_length + 1) contexts.
  uint32_t decode_iaid(std::span<MqContext> contexts, unsigned code_length);

  // Bytes supplied from nothing (at a marker or past the end); saturates.
  uint32_t fill_count() const { return fills_; }

 private:
  int decode_slow(MqContext& cx, uint32_t a);
  void byte_in();
  void fill() {
    c_ += 0xFF00;
    if (fills_ != UINT32_MAX) ++fills_;
    ct_ = 8;
  }

  std::span<const uint8_t> data_;
  size_t position_ = 0;
  uint32_t c_ = 0;
  uint32_t a_ = 0x8000;
  uint32_t ct_ = 0;
  uint32_t fills_ = 0;
};

}  // namespace kx::jbig2
