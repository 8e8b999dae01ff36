// The result of decoding one image for drawing: the pixels, the declared
// size they came from and how they were reduced, so that a later draw can
// tell whether they are fine enough for it.
#pragma once

#include <cstdint>
#include <memory>

#include "kx/render/decoded_image.h"

namespace kx {

enum class ReductionKind : uint8_t {
  Plain = 0,       // full size, or reduced while the rows streamed in
  DctScaled = 1,   // the DCT codec was asked for a scaled decode
  JpxReduced = 2,  // the JPX codec was given a resolution reduction
};

struct LoadedImage {
  uint32_t width = 0;   // declared, not decoded
  uint32_t height = 0;
  // Bytes of the image decoded at full size: width x height x components,
  // Indexed counting 3 (width x height for stencil masks).
  uint64_t full_size = 0;
  DecodedImagePtr image;
  ReductionKind reduction = ReductionKind::Plain;
  bool stencil = false;
  bool interpolate = false;
};

using LoadedImagePtr = std::shared_ptr<const LoadedImage>;

}  // namespace kx
