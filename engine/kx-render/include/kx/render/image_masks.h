// One-channel images of the image pipeline: stencil masks (ImageMask images
// and explicit /Mask streams), whose 1-bit samples say where paint goes, and
// soft masks (/SMask streams), whose samples are the image's alpha. Huge
// masks are read row by row and reduced as they stream in, so a reduced
// stencil comes out anti-aliased.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kx/core/object.h"
#include "kx/limits.h"
#include "kx/render/render_monitor.h"
#include "kx/render/row_reducer.h"
#include "kx/result.h"

namespace kx {

class Document;

// A mask as coverage bytes (one a pixel, 255 full), with the mask stream's Matte.
struct DecodedMask {
  std::vector<uint8_t> coverage;
  uint32_t width = 0;
  uint32_t height = 0;
  std::optional<std::vector<float>> matte;
};

// Coverage of a stencil of width x height 1-bit samples: 255 where sample 0
// paints (sample 1 when `inverted`). The size returned is the reduced one
// when the targets reduce it.
Result<ReducedSamples> decode_stencil_mask(const Document& doc, const Stream& stream, uint32_t width,
                                           uint32_t height, bool inverted, float target_width,
                                           float target_height, const Limits& limits,
                                           RenderMonitor* monitor = nullptr);
// The same, except that a stencil drawn unreduced stays 1 bit a pixel
// (packed_bits, 1 where it paints): its coverage bytes are made only where
// it is drawn.
Result<ReducedSamples> decode_stencil_bits(const Document& doc, const Stream& stream, uint32_t width,
                                           uint32_t height, bool inverted, float target_width,
                                           float target_height, const Limits& limits,
                                           RenderMonitor* monitor = nullptr);

// An /SMask stream (as_stencil false) or a /Mask stream (true) as coverage.
Result<DecodedMask> load_soft_mask(const Document& doc, const Stream& stream, bool as_stencil, float target_width,
                                   float target_height, const Limits& limits, RenderMonitor* monitor = nullptr);

// Factors of a mask: none below 2^26 pixels, else the image rule with pixel
// counts standing for bytes.
ReductionFactors mask_reduction_factors(float target_width, float target_height, uint32_t width, uint32_t height);

}  // namespace kx
