// JBIG2 refinement region decoding: a bitmap coded as a correction of a
// reference bitmap, with contexts drawn from both. Refinement region
// segments, refined text-region instances and refined or aggregate symbols
// decode here; the coding is always arithmetic.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "generic_region.h"
#include "jbig2_bitmap.h"
#include "kx/result.h"
#include "mq_decoder.h"
#include "jbig2_work.h"

namespace kx::jbig2 {

struct RefinementParams {
  // at[0] is relative to the pixel being decoded, at[1] to its reference pixel.
  std::array<AtPixel, 2> at{{{-1, -1}, {-1, -1}}};
  const Jbig2Bitmap* reference = nullptr;  // read only; null reads as all 0
  // Pixel (x, y) refines reference pixel (x - dx, y - dy). Wider than the
  // coded values: a text region adds two of them.
  int64_t dx = 0;
  int64_t dy = 0;
  uint8_t template_id = 0;  // 0: template 0; any other value: template 1
  bool tpgron = false;      // typical prediction from the reference
};

// The context bytes the template needs: 8192 for template 0, else 1024.
size_t refinement_context_size(uint8_t template_id);

// Decodes a width x height bitmap; `contexts` belongs to the caller. Data
// that runs out is no error: decoding stops and the rest stays 0.
Result<Jbig2Bitmap> decode_refinement_region(MqDecoder& mq, std::span<MqContext> contexts, uint32_t width,
                                             uint32_t height, const RefinementParams& params, uint64_t max_pixels,
                                             uint64_t max_bytes, Jbig2Work& work);

}  // namespace kx::jbig2
