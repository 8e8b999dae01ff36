// The CCITTFaxDecode entry: T.4 one- and two-dimensional (Group 3) and T.6
// (Group 4) data into rows of 1-bit pixels.
#pragma once

#include <cstdint>
#include <span>

#include "kx/codecs/codec_raster.h"

namespace kx {

// The filter's DecodeParms, already clamped by the caller.
struct CcittParams {
  int32_t k = 0;              // -1: T.6; 0: one-dimensional; > 0: tag bit per row
  uint32_t columns = 1728;    // 1 to 1048576
  uint32_t rows = 0;          // 0: as many rows as the data holds
  uint32_t damaged_rows_before_error = 0;  // not used by the decoder
  bool end_of_line = false;
  bool encoded_byte_align = false;
  bool end_of_block = true;   // not used: the end patterns are always recognised
  bool black_is_1 = false;
  // Polled between rows; a raised flag ends the decode.
  CancelFlag cancel = nullptr;
  // The image's own size: columns right of it are decoded but not kept, and
  // the decode ends at its last row.
  DeclaredSize declared;
};

// Gray, 1 bit per pixel, rows of ceil(width / 8) bytes; black is 0 unless
// black_is_1. The width is the columns, cut to the declared width.
Result<CodecRaster> decode_ccitt(std::span<const uint8_t> data, const CcittParams& params, const Limits& limits);

}  // namespace kx
