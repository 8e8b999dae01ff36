// A test-only MQ encoder (the recommendation's encoder procedures), to
// make arithmetically coded decisions and integers the decoder must read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "../../src/jbig2/mq_decoder.h"

namespace kx::jbig2::test {

// Steps contexts through the decoder's own kMqStates, so both sides adapt alike if given equal
// starting contexts and the same order of calls. The caller owns the contexts; finish comes once,
// after the last decision.
class MqEncoder {
 public:
  MqEncoder() { out_.push_back(0); }  // the byte before the first, dropped

  void encode_bit(MqContext& cx, int d) {
    const MqState& s = kMqStates[cx];
    const int mps = cx & 1;
    a_ -= s.qe;
    if (d == mps) {
      if ((a_ & 0x8000) != 0) {
        c_ += s.qe;
        return;
      }
      // The less probable symbol takes the lower part, of size qe. When that part is the larger
      // one the two swap, so the likelier symbol keeps the bigger share.
      if (a_ < s.qe) {
        a_ = s.qe;
      } else {
        c_ += s.qe;
      }
      cx = s.next_mps;
    } else {
      if (a_ < s.qe) {
        c_ += s.qe;
      } else {
        a_ = s.qe;
      }
      cx = s.next_lps;
    }
    // Doubles the interval until bit 15 is set again; ct_ counts the shifts left before a byte is
    // due.
    do {
      a_ <<= 1;
      c_ <<= 1;
      if (--ct_ == 0) byte_out();
    } while ((a_ & 0x8000) == 0);
  }

  // The integer procedure's inverse; nullopt codes out-of-band.
  void encode_int(IntContexts& contexts, std::optional<int32_t> value) {
    // Out-of-band is coded as minus zero; 64 bits let any int32_t be negated.
    const int64_t v = value.value_or(0);
    encode_sign_magnitude(contexts, !value.has_value() || v < 0, static_cast<uint64_t>(v < 0 ? -v : v));
  }

  // Any sign and magnitude up to 2^32 - 1 + 4436, as the coding allows.
  void encode_sign_magnitude(IntContexts& contexts, bool negative, uint64_t magnitude) {
    uint32_t prev = 1;
    auto bit = [&](uint32_t d) {
      encode_bit(contexts[prev], static_cast<int>(d));
      // From 256 on, prev keeps the last eight bits under a fixed top bit, so the index stays
      // below 512: 300 then 1 gives 345.
      prev = prev < 256 ? (prev << 1 | d) : (((prev << 1 | d) & 511) | 256);
    };
    bit(negative ? 1 : 0);
    struct Range {
      unsigned prefix_ones, bits;
      uint64_t offset;
    };
    const Range ranges[] = {{0, 2, 0}, {1, 4, 4}, {2, 6, 20}, {3, 8, 84}, {4, 12, 340}, {5, 32, 4436}};
    const Range* r = &ranges[0];
    for (const Range& candidate : ranges) {
      if (magnitude >= candidate.offset) r = &candidate;
    }
    // Magnitude 25 falls in the range at 20: ones 1 1, a closing 0, then 5 in six bits. Five ones
    // need no closing 0.
    for (unsigned i = 0; i < r->prefix_ones; ++i) bit(1);
    if (r->prefix_ones < 5) bit(0);
    const uint64_t rest = magnitude - r->offset;
    for (unsigned i = r->bits; i-- > 0;) bit(static_cast<uint32_t>(rest >> i) & 1);
  }

  // Needs 1 << code_length contexts; length 0 codes nothing.
  void encode_iaid(std::span<MqContext> contexts, unsigned code_length, uint32_t value) {
    uint32_t prev = 1;
    for (unsigned i = code_length; i-- > 0;) {
      const uint32_t d = (value >> i) & 1;
      encode_bit(contexts[prev], static_cast<int>(d));
      prev = prev << 1 | d;
    }
  }

  std::vector<uint8_t> finish() {
    const uint32_t top = c_ + a_;
    // Picks a value inside the final interval with as many low one bits as fit.
    c_ |= 0xFFFF;
    if (c_ >= top) c_ -= 0x8000;
    c_ <<= ct_;
    byte_out();
    c_ <<= ct_;
    byte_out();
    if (out_.back() != 0xFF) out_.push_back(0xFF);
    out_.push_back(0xAC);
    return {out_.begin() + 1, out_.end()};
  }

 private:
  void byte_out() {
    uint8_t& b = out_.back();
    if (b == 0xFF) {
      // After 0xFF only seven new bits go out, leaving the top bit for a carry.
      out_.push_back(static_cast<uint8_t>(c_ >> 20));
      c_ &= 0xFFFFF;
      ct_ = 7;
    } else if (c_ < 0x8000000) {
      out_.push_back(static_cast<uint8_t>(c_ >> 19));
      c_ &= 0x7FFFF;
      ct_ = 8;
    } else {
      // The carry goes into the byte already written; the cast below drops it from the new one.
      ++b;
      if (b == 0xFF) {
        c_ &= 0x7FFFFFF;
        out_.push_back(static_cast<uint8_t>(c_ >> 20));
        c_ &= 0xFFFFF;
        ct_ = 7;
      } else {
        out_.push_back(static_cast<uint8_t>(c_ >> 19));
        c_ &= 0x7FFFF;
        ct_ = 8;
      }
    }
  }

  std::vector<uint8_t> out_;
  uint32_t a_ = 0x8000;
  uint32_t c_ = 0;
  unsigned ct_ = 12;
};

}  // namespace kx::jbig2::test
