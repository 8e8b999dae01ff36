// The second JPX back end: libavcodec's JPEG 2000 decoder, tried when
// OpenJPEG cannot decode an image.
#pragma once

#include <span>

#include "kx/codecs/jpx.h"

namespace kx::jpx {

Result<JpxImage> decode_jpx_second(std::span<const uint8_t> data, const JpxParams& params);

// The above with internal failures contained, repeated at full resolution
// when a reduced decode fails.
Result<JpxImage> decode_jpx_second_with_retry(std::span<const uint8_t> data, const JpxParams& params);

}  // namespace kx::jpx
