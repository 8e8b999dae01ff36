// The JPXDecode (JPEG 2000) entry: finding the codestream in a JP2 file or
// bare data, repairing a damaged signature box, reading the image size, and
// the decode into 8-bit interleaved samples with the image's own opacity.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "kx/codecs/codec_raster.h"

namespace kx {

struct JpxParams {
  Limits limits;
  // The image dictionary's Width and Height.
  std::optional<std::pair<uint32_t, uint32_t>> declared_size;
  // SMaskInData asks for the image's opacity channel.
  bool smask_in_data = false;
  // Each dimension is halved this many times (0 full resolution).
  uint8_t reduction = 0;
  // Polled before each back end, between tiles and whenever OpenJPEG reads
  // more data; a raised flag ends the decode with cancelled_error("JPX").
  CancelFlag cancel = nullptr;
};

// The codec raster, with what JPEG 2000 data can carry besides.
struct JpxImage : CodecRaster {
  // One byte per pixel; only when asked for and the data has opacity.
  std::optional<std::vector<uint8_t>> alpha;
  // The data itself states its colour space.
  bool colour_stated = false;
};

struct JpxHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t components = 0;
  uint8_t bit_depth = 0;
};

using JpxCanvas = std::pair<uint32_t, uint32_t>;

Result<JpxImage> decode_jpx(std::span<const uint8_t> data, const JpxParams& params);

Result<JpxHeader> read_jpx_header(std::span<const uint8_t> data);

// The data from the JP2 signature box or the codestream start on (up to
// 4095 leading bytes are skipped).
Result<std::span<const uint8_t>> locate_jpx_data(std::span<const uint8_t> data);

// The data with a signature box whose length field is damaged rewritten
// as a sound one; nothing when there is nothing to repair.
std::optional<std::vector<uint8_t>> repair_jp2_signature(std::span<const uint8_t> data);

// The part of the codestream canvas that may be decoded, given only when
// it is smaller than the canvas.
std::optional<JpxCanvas> jpx_canvas_clamp(std::span<const uint8_t> data, const JpxParams& params);

}  // namespace kx
