// Progressive frames (T.81 G.1.2): the quantised coefficients of every
// component, updated scan by scan, and their reconstruction into sample
// planes. Only the coefficients the output size uses are stored; a mask
// per block keeps the refinement of the others in step.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dct_model.h"
#include "scan_plan.h"

namespace kx::dct {

struct Coefficients {
  std::vector<int16_t> values;  // K per block, blocks in raster order
  std::vector<uint64_t> masks;  // one per block when masked
  uint64_t blocks_per_row = 0;
  uint64_t block_rows = 0;
  bool have_table = false;
  QuantTable table{};
};

struct Progressive {
  std::vector<Coefficients> components;
  uint32_t k = 64;
  bool masked = false;
  // Block visits left for the remaining scans: hostile data can repeat up
  // to 128 scans over the whole frame, so the work of one decode is
  // bounded by a multiple of its block count.
  uint64_t visits_left = 0;
};

// Coefficients kept per block at N samples per block side: 1, 5, 25, 64.
uint32_t kept_count(int n);

Result<Progressive> new_progressive(const DecodeContext& ctx, const Frame& frame);

// Decodes one scan into the coefficients; bad data abandons blocks or ends
// the scan, never the decode.
void decode_progressive_scan(Progressive& state, std::span<const uint8_t> payload, const Frame& frame,
                             const std::array<QuantTable, 4>& quant, const HuffmanSlots& huffman,
                             uint16_t restart_interval, const EntropyIndex& index, CancelFlag cancel);

// Fills the plane of component `c` (blocks_per_row x block_rows blocks of
// N x N bytes) from its coefficients; block rows on the worker pool.
void reconstruct_component(const DecodeContext& ctx, const Progressive& state, size_t c,
                           const std::array<QuantTable, 4>& quant, uint8_t quant_index, std::vector<uint8_t>& plane);

}  // namespace kx::dct
