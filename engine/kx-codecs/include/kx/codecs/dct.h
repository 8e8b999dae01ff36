// The DCTDecode (JPEG) entry: header reading and the decode of a JPEG
// stream into 8-bit gray, RGB or CMYK, at full size or reduced by 2, 4 or 8.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "kx/codecs/codec_raster.h"

namespace kx {

struct DctParams {
  Limits limits;
  // Power-of-two reduction: 0 full size, 1 half, 2 quarter, 3 eighth.
  uint8_t reduction = 0;
  // The filter's ColorTransform: 0, 1, or 2 for not given.
  uint8_t color_transform = 2;
  // Four-component data with an Adobe marker is returned as stored when
  // set, inverted when clear.
  bool keep_adobe_cmyk = true;
  // Polled between pieces of work; a raised flag ends the decode.
  CancelFlag cancel = nullptr;
};

struct DctHeader {
  uint32_t width = 0;
  uint32_t height = 0;  // 0 when a DNL segment gives it later
  uint8_t components = 0;
  uint8_t precision = 0;
  bool adobe = false;
  uint8_t adobe_transform = 0;
};

Result<CodecRaster> decode_dct(std::span<const uint8_t> data, const DctParams& params);

// The data from its SOI marker on (leading garbage within the first 1024
// bytes is skipped).
Result<std::span<const uint8_t>> find_soi(std::span<const uint8_t> data);

// The first frame header's size and the Adobe marker, without decoding.
Result<DctHeader> read_dct_header(std::span<const uint8_t> data);

// A Codec error with the given text.
Error dct_error(std::string_view text);

}  // namespace kx
