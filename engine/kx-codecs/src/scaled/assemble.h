// Turning the sample planes of a decode into the output image: sampling
// every component to the output size (interleave_planes), or, for one scan
// that carries every component without subsampling, rearranging its plane
// in place (rearrange_interleaved_scan).
#pragma once

#include <cstdint>
#include <vector>

#include "dct_model.h"
#include "scan_plan.h"

namespace kx::dct {

struct ScaledImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;
};

// Output size of a frame at N samples per block side.
uint64_t scaled_size(uint64_t full, int n);

Result<ScaledImage> interleave_planes(const DecodeContext& ctx, const Frame& frame,
                                      const std::vector<std::vector<uint8_t>>& planes);

// Rewrites an MCU-ordered plane of one interleaved scan into pixel rows of
// mcu_cols x N pixels with the components in frame order (order[slot] is
// the frame position of the slot's component).
void rearrange_interleaved_scan(std::vector<uint8_t>& plane, const std::vector<size_t>& order, uint64_t mcu_cols,
                                int n);

}  // namespace kx::dct
