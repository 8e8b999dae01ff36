// JBIG2 generic region decoding: a bitmap coded pixel by pixel with the
// arithmetic decoder under one of four context templates, or coded as T.6
// (MMR) fax data. Generic region segments, symbol dictionaries, pattern
// dictionaries and halftone planes all decode their bitmaps here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "jbig2_bitmap.h"
#include "kx/limits.h"
#include "kx/result.h"
#include "mq_decoder.h"
#include "jbig2_work.h"

namespace kx::jbig2 {

// An adaptive template pixel, relative to the pixel it serves.
struct AtPixel {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const AtPixel&) const = default;
};

struct GenericParams {
  std::array<AtPixel, 4> at{};         // A1 to A4; templates 1 to 3 use A1 only
  const Jbig2Bitmap* skip = nullptr;   // pixels that are 1 here are 0 and not coded
  uint8_t template_id = 0;             // 0 to 3
  bool tpgdon = false;                 // typical prediction: a row may repeat the row above
};

// The context bytes template `template_id` needs: 65536, 8192 or 1024; 0
// for a template above 3.
size_t generic_context_size(uint8_t template_id);
// The AT pixels at their usual places for the template.
std::array<AtPixel, 4> nominal_generic_at(uint8_t template_id);

// Decodes a width x height bitmap; `contexts` belongs to the caller (zeroed
// when new, carried between the regions that share it). Data that runs out
// is no error: decoding stops and the rows not reached stay 0.
Result<Jbig2Bitmap> decode_generic_region(MqDecoder& mq, std::span<MqContext> contexts, uint32_t width,
                                          uint32_t height, const GenericParams& params, uint64_t max_pixels,
                                          uint64_t max_bytes, Jbig2Work& work);

struct MmrRegion {
  Jbig2Bitmap bitmap;
  size_t bytes_used = 0;  // the coded bytes read, an end-of-block code included
};

// Decodes T.6 data; rows that the data does not reach are white.
Result<MmrRegion> decode_mmr_region(std::span<const uint8_t> data, uint32_t width, uint32_t height,
                                    const Limits& limits, Jbig2Work& work);

}  // namespace kx::jbig2
