// Flate compression of stream data for written files: one call of the fast
// codec for small data, and for data of 1 MiB or more, pieces of 256 KiB
// deflated on the worker pool and joined into one zlib stream (each piece
// but the last ends with a sync flush, so the raw pieces concatenate).
#pragma once

#include <cstdint>
#include <vector>

#include "kx/core/shared_bytes.h"

namespace kx {

inline constexpr size_t kParallelDeflateThreshold = size_t{1} << 20;
inline constexpr size_t kDeflatePieceSize = size_t{256} << 10;

// The zlib stream (header, deflate data, Adler-32) of `data` at `level`
// (0 counts as 1, above 9 as 9). Never fails: a codec failure falls back to
// the pieces, and a piece the compressor refuses is stored.
std::vector<uint8_t> zlib_compress(Bytes data, int level);

// The same built from pieces whatever the size and the pool (what the
// single call falls back to).
std::vector<uint8_t> zlib_compress_pieces(Bytes data, int level);

}  // namespace kx
