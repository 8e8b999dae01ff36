// Conversions between the renderer's pixels (RGB, or RGBA with
// premultiplied colour) and the layouts callers want: BGRA with straight
// alpha for window systems, and gray.
#pragma once

#include "kx/pixmap.h"
#include "kx/result.h"

namespace kx {

// RGB or premultiplied RGBA to B, G, R, A (straight alpha, 4 x width stride).
Result<Pixmap> pixmap_to_bgra(const Pixmap& source);
// B, G, R, A (straight) to premultiplied R, G, B, A.
Pixmap pixmap_from_bgra(const Pixmap& source);
// RGB or RGBA to gray ((77 R + 150 G + 29 B + 128) >> 8 of the stored
// values), the alpha kept when present.
Pixmap pixmap_rgb_to_gray(const Pixmap& source);

}  // namespace kx
