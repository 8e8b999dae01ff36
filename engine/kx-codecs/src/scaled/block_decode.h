// Baseline block decoding (T.81 F.2.2.1, F.2.2.2) for an output of N x N
// samples per block: the N x N lowest-frequency coefficients are kept,
// dequantised; the others are decoded and dropped.
#pragma once

#include <array>
#include <cstdint>

#include "bit_reader.h"
#include "dct_model.h"
#include "kx/wrapping.h"

namespace kx::dct {

enum class BlockOutcome : uint8_t { Complete, BadHuffmanCode, BadDcCategory, IndexOverflow, Truncated };

// The Codec error text of an outcome other than Complete.
const char* block_outcome_text(BlockOutcome outcome);

struct DecodeState {
  BitReader reader;
  uint64_t block = 0;  // the next block's number within the scan
  std::array<int32_t, 10> predictors{};
};

// For zigzag index k: its place in the N x N output, or -1 when dropped.
template <int N>
constexpr std::array<int8_t, 64> kept_places() {
  std::array<int8_t, 64> out{};
  for (int k = 0; k < 64; ++k) {
    const int row = kZigzag[static_cast<size_t>(k)] / 8;
    const int col = kZigzag[static_cast<size_t>(k)] % 8;
    out[static_cast<size_t>(k)] = row < N && col < N ? static_cast<int8_t>(row * N + col) : int8_t{-1};
  }
  return out;
}

// The block procedure: decodes block `state.block` into `out` (N x N
// dequantised coefficients). `out` keeps its previous contents when the DC
// symbol fails. `any_ac` tells whether `out` holds an AC coefficient; like
// `out`, it is kept when the DC symbol fails.
template <int N>
KX_DCT_INLINE BlockOutcome decode_block_body(const Scan& scan, const EntropyIndex& index, DecodeState& st, float* out,
                               bool& any_ac) {
  static constexpr std::array<int8_t, 64> kPlaces = kept_places<N>();
  const uint64_t b = st.block;
  if (scan.restart_blocks != 0 && b != 0 && b % scan.restart_blocks == 0) {
    const uint64_t interval = b / scan.restart_blocks;
    if (interval < index.restart_starts.size()) st.reader = BitReader::seek(index, 8 * index.restart_starts[interval]);
    st.predictors.fill(0);
  }
  const BlockSlot& slot = scan.slots[b % scan.slots.size()];
  BlockOutcome outcome = BlockOutcome::Complete;
  st.reader.refill_if(57);
  const Symbol dc = decode_symbol(st.reader, *slot.dc_table);
  if (!dc.ok) {
    outcome = BlockOutcome::BadHuffmanCode;
  } else if (dc.symbol > 11) {
    outcome = BlockOutcome::BadDcCategory;
  } else {
    int32_t& pred = st.predictors[slot.predictor];
    int32_t value = wrapping_add(pred, dc.value);
    value = value < -slot.dc_limit ? -slot.dc_limit : (value > slot.dc_limit ? slot.dc_limit : value);
    pred = value;
    for (int i = 0; i < N * N; ++i) out[i] = 0.0f;
    any_ac = false;
    out[0] = static_cast<float>(value) * slot.factors[0];
    const HuffmanTable& ac = *slot.ac_table;
    for (uint32_t k = 1; k < 64;) {
      st.reader.refill_if(32);
      const Symbol s = decode_symbol(st.reader, ac);
      if (!s.ok) {
        outcome = BlockOutcome::BadHuffmanCode;
        break;
      }
      const uint32_t run = s.symbol >> 4;
      if ((s.symbol & 15) != 0) {
        k += run;
        if (k > 63) {
          outcome = BlockOutcome::IndexOverflow;
          break;
        }
        if constexpr (N > 1) {
          const int8_t place = kPlaces[k];
          if (place >= 0) {
            out[place] = static_cast<float>(s.value) * slot.factors[k];
            any_ac = true;
          }
        }
        ++k;
      } else if (run == 15) {
        k += 16;
      } else {
        break;
      }
    }
  }
  ++st.block;
  if (st.reader.bit_position() > 8 * index.logical_length + 64) return BlockOutcome::Truncated;
  return outcome;
}

// The sync search's block decoding: on failure the reader moves to one bit
// after where the block began (so damaged data is slid over bit by bit).
template <int N>
void decode_block(const Scan& scan, const EntropyIndex& index, DecodeState& st, float* out) {
  const uint64_t start = st.reader.bit_position();
  bool any_ac = false;
  if (decode_block_body<N>(scan, index, st, out, any_ac) != BlockOutcome::Complete) {
    st.reader = BitReader::seek(index, start + 1);
  }
}

}  // namespace kx::dct
