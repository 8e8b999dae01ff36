// The own JPEG decoder, which decodes baseline, extended sequential and
// progressive Huffman frames at full size (N = 8 samples per block side) or
// reduced to 1/2, 1/4, 1/8 (N = 4, 2, 1) computing only the samples the
// output needs; and the colour kernels that the DCT driver applies.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kx/codecs/codec_raster.h"
#include "kx/codecs/dct.h"

namespace kx {

struct DctPixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> bytes;  // components interleaved in frame order
};

// `data` starts at the SOI marker. n is 1, 2, 4 or 8.
Result<DctPixels> decode_scans(int n, std::span<const uint8_t> data, const DctParams& params, DecodeBudget& budget);

// Reduction 1, 2, 3: decode_scans with N = 4, 2, 1.
Result<DctPixels> decode_dct_scaled(std::span<const uint8_t> data, uint8_t reduction, const DctParams& params,
                                    DecodeBudget& budget);

// In place, over every whole pixel; on the worker pool in chunks of 4096
// pixels (65536 bytes for the inversion).
void ycbcr_to_rgb(std::span<uint8_t> bytes);
void ycck_to_cmyk(std::span<uint8_t> bytes, bool transform, bool invert);
void invert_samples(std::span<uint8_t> bytes);

}  // namespace kx
