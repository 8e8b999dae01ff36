// Tile-by-tile decoding through OpenJPEG: the engine owns the planes and
// copies each decoded tile into them, so the tiles before a broken one stand.
#pragma once

#include <openjpeg.h>

#include <cstdint>
#include <vector>

#include "jpx_planes.h"
#include "openjpeg_backend.h"

namespace kx::jpx {

struct TilePlanes {
  std::vector<std::vector<int32_t>> buffers;
  std::vector<ComponentPlane> planes;
};

Result<TilePlanes> openjpeg_decode_tiles(opj_codec_t* codec, opj_stream_t* stream, const opj_image_t& header,
                                         uint8_t reduction, const JpxParams& params, MessageCollector& messages);

// Copies one tile-component (b bytes a sample, little-endian) into its
// plane at column `column`, row `row`; rows are copied on the worker pool.
void copy_tile_rows(const uint8_t* data, uint64_t tile_width, uint64_t tile_height, uint32_t b, bool is_signed,
                    int32_t* plane, uint64_t plane_width, uint64_t column, uint64_t row, uint64_t columns,
                    uint64_t rows);

}  // namespace kx::jpx
