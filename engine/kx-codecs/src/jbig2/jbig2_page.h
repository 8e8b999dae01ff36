// One JBIG2 page from stream and globals segments, in the sense of the
// standard (1 = black); the entry inverts it for PDF.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "jbig2_bitmap.h"
#include "jbig2_decoder.h"
#include "kx/codecs/codec_raster.h"

namespace kx::jbig2 {

Result<Jbig2Bitmap> decode_jbig2_page(std::span<const uint8_t> data,
                                      std::optional<std::span<const uint8_t>> globals, const Limits& limits,
                                      CancelFlag cancel);
// The same with the caller's decoder, which keeps what the data claimed.
Result<Jbig2Bitmap> decode_page_with(Jbig2Decoder& decoder, std::span<const uint8_t> data,
                                     std::optional<std::span<const uint8_t>> globals);

}  // namespace kx::jbig2
