// The JBIG2Decode entry: the embedded segments of a PDF stream, with the
// segments of its JBIG2Globals stream, into one page of 1-bit pixels. The
// file forms (sequential and random-access) are read too.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "kx/codecs/codec_raster.h"

namespace kx {

// Gray, 1 bit per pixel, rows of ceil(width / 8) bytes, 0 black (the PDF
// sense). `globals` is the decoded JBIG2Globals stream when the filter's
// DecodeParms name one. The work of the decode is bounded by a budget
// derived from `limits` and, when given, the image's declared size; a
// raised `cancel` flag stops it. A page larger than `declared` is cut to
// it, and the rows of regions below it are never decoded.
Result<CodecRaster> decode_jbig2(std::span<const uint8_t> data, std::optional<std::span<const uint8_t>> globals,
                                 const Limits& limits, CancelFlag cancel = nullptr, DeclaredSize declared = {});

}  // namespace kx
