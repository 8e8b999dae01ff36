// A PNG file as the streams of an image XObject, made row by row: its colour
// and soft mask deflated as the rows are decoded, so a large picture is never
// held whole, uncompressed, beside copies of itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "kx/core/object.h"
#include "kx/result.h"

namespace kx {

struct PngImageStreams {
  Object image;               // Flate RGB, 8 bits
  std::optional<Object> mask; // Flate gray, only when some pixel is not opaque
};

// The same samples the whole-raster road stores (gray widened to RGB, colour
// under partial alpha as it comes back from premultiplied form). Sides over
// max_side are refused like pixel counts over the limit. nullopt for an
// interlaced file, whose rows only come whole.
Result<std::optional<PngImageStreams>> png_image_streams(std::span<const uint8_t> file, uint32_t max_side);

}  // namespace kx
