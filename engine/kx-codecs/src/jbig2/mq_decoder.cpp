/*
 * Recovers binary decisions from arithmetically coded data and builds integers and symbol indices
 * out of them. The inline decode_bit settles the frequent case, and decode_slow takes over when
 * the less probable symbol may be involved or the interval must be renormalised, drawing bytes
 * through byte_in. The contexts belong to the caller and adapt with each coded decision, so
 * decisions must be asked for in exactly the order they were encoded.
 */
#include "mq_decoder.h"

namespace kx::jbig2 {
namespace {

struct StateRow {
  uint32_t qe;
  uint8_t nmps, nlps, switch_mps;
};

// The 47 probability states: Qe, next state after an MPS, after an LPS,
// and whether an LPS swaps the MPS.
constexpr StateRow kRows[47] = {
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},  {0x0521, 5, 29, 0},
    {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},  {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0},
    {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0}, {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1},
    {0x5401, 16, 14, 0}, {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0}, {0x1C01, 25, 22, 0},
    {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0}, {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0},
    {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0}, {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0},
    {0x02A1, 36, 33, 0}, {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0}, {0x0005, 45, 42, 0},
    {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
};

// Flattens the rows so that one lookup by context byte gives both successors with the MPS already
// in bit 0. Byte 0 (state 0, MPS 0) goes to 2 after an MPS and, as that row swaps the MPS, to 2 *
// 1 + 1 = 3 after an LPS. Bytes from 94 up repeat state 46, so no context byte indexes past the
// table.
constexpr std::array<MqState, 256> build_states() {
  std::array<MqState, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    const unsigned k = i / 2 < 47 ? i / 2 : 46;
    const unsigned mps = i & 1;
    const StateRow& r = kRows[k];
    t[i] = MqState{r.qe, static_cast<uint8_t>(2 * r.nmps + mps), static_cast<uint8_t>(2 * r.nlps + (mps ^ r.switch_mps))};
  }
  return t;
}

}  // namespace

const std::array<MqState, 256> kMqStates = build_states();

// Loads the first two bytes and shifts them by seven at once. ct_, the bits left before byte_in is
// needed, already allows for that shift: 8 - 7 = 1, or 7 - 7 = 0 when the first byte is 0xFF.
MqDecoder::MqDecoder(std::span<const uint8_t> data) : data_(data) {
  const size_t n = data.size();
  if (n == 0) {
    c_ = 0xFFFF00;
    ct_ = 1;
    fills_ = 1;
  } else if (data[0] == 0xFF && (n == 1 || data[1] > 0x8F)) {
    c_ = 0xFF0000 + 0xFF00;
    ct_ = 1;
    fills_ = 1;
  } else if (data[0] == 0xFF) {
    c_ = 0xFF0000 + (uint32_t{data[1]} << 9);
    ct_ = 0;
    position_ = 1;
  } else if (n == 1) {
    c_ = (uint32_t{data[0]} << 16) + 0xFF00;
    ct_ = 1;
    fills_ = 1;
    position_ = 1;
  } else {
    c_ = (uint32_t{data[0]} << 16) + (uint32_t{data[1]} << 8);
    ct_ = 1;
    position_ = 1;
  }
  c_ <<= 7;
  a_ = 0x8000;
}

// After 0xFF, a byte up to 0x8F adds only seven new bits, hence the shift by 9 and the count of 7.
// A larger one is a marker: position_ stays on the 0xFF, so every later call supplies fill as
// well.
void MqDecoder::byte_in() {
  const size_t n = data_.size();
  if (position_ < n && data_[position_] != 0xFF) {
    ++position_;
    if (position_ < n) {
      c_ += uint32_t{data_[position_]} << 8;
      ct_ = 8;
    } else {
      fill();
    }
  } else if (position_ + 1 < n && data_[position_ + 1] <= 0x8F) {
    ++position_;
    c_ += uint32_t{data_[position_]} << 9;
    ct_ = 7;
  } else {
    fill();
  }
}

// `a` is the interval already reduced by Qe. When it is smaller than Qe the two symbols trade
// places: from 0x8000 with Qe 0x5601, `a` is 0x29FF, so a code value below Qe decodes as the MPS.
int MqDecoder::decode_slow(MqContext& cx, uint32_t a) {
  const MqState& s = kMqStates[cx];
  const int mps = cx & 1;
  int decision = 0;
  if ((c_ >> 16) < s.qe) {
    // LPS exchange.
    if (a < s.qe) {
      decision = mps;
      cx = s.next_mps;
    } else {
      decision = 1 - mps;
      cx = s.next_lps;
    }
    a_ = s.qe;
  } else {
    // MPS exchange.
    c_ -= s.qe << 16;
    a_ = a;
    if (a < s.qe) {
      decision = 1 - mps;
      cx = s.next_lps;
    } else {
      decision = mps;
      cx = s.next_mps;
    }
  }
  // Renormalise as many bits at a time as the byte in C allows.
  unsigned shifts = static_cast<unsigned>(__builtin_clz(a_ & 0xFFFF)) - 16;
  // For a_ = 0x5601 one shift restores bit 15. a_ is never 0 here: it is either Qe or at least
  // 0x8000 - 0x5601.
  while (shifts > 0) {
    if (ct_ == 0) byte_in();
    const unsigned s_now = shifts < ct_ ? shifts : ct_;
    a_ <<= s_now;
    c_ <<= s_now;
    ct_ -= s_now;
    shifts -= s_now;
  }
  return decision;
}

std::optional<int32_t> MqDecoder::decode_int(IntContexts& contexts) {
  uint32_t prev = 1;
  auto bit = [&]() {
    const uint32_t d = static_cast<uint32_t>(decode_bit(contexts[prev]));
    // prev holds a leading 1 and the decisions so far; from 256 on it keeps the last eight with
    // bit 8 set, so the index stays below 512.
    prev = prev < 256 ? (prev << 1 | d) : (((prev << 1 | d) & 511) | 256);
    return d;
  };
  const uint32_t sign = bit();
  unsigned bits = 2;
  uint64_t offset = 0;
  // Each further 1 selects a wider range that starts where the previous one ends. After the sign,
  // the bits 1, 0 and then 0101 give 5 + 4 = 9.
  if (bit() != 0) {
    if (bit() == 0) {
      bits = 4, offset = 4;
    } else if (bit() == 0) {
      bits = 6, offset = 20;
    } else if (bit() == 0) {
      bits = 8, offset = 84;
    } else if (bit() == 0) {
      bits = 12, offset = 340;
    } else {
      bits = 32, offset = 4436;
    }
  }
  uint64_t v = 0;
  for (unsigned i = 0; i < bits; ++i) v = v << 1 | bit();
  v += offset;
  // The sum is kept in 64 bits so that it cannot wrap; a value too large for int32_t is reported
  // like out-of-band.
  if (v > uint64_t{INT32_MAX}) return std::nullopt;
  // Minus zero is the code for out-of-band.
  if (sign != 0 && v == 0) return std::nullopt;
  return sign != 0 ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
}

// The leading 1 gives each prefix its own context and is subtracted at the end: bits 1, 0, 1 take
// prev through 3, 6 and 13, and 13 - 8 = 5. The length must stay below 32.
uint32_t MqDecoder::decode_iaid(std::span<MqContext> contexts, unsigned code_length) {
  uint32_t prev = 1;
  for (unsigned i = 0; i < code_length; ++i) prev = prev << 1 | static_cast<uint32_t>(decode_bit(contexts[prev]));
  return prev - (uint32_t{1} << code_length);
}

}  // namespace kx::jbig2
