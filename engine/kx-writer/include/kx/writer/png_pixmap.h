// A caller's pixmap as PNG bytes: engine pixmaps carry premultiplied alpha,
// PNG stores straight alpha, so the colours are made straight once, on a
// copy, and then written as they are.
#pragma once

#include <cstdint>
#include <vector>

#include "kx/pixmap.h"
#include "kx/result.h"
#include "kx/writer/png_encoder.h"

namespace kx {

// Straight alpha in place: for 0 < a < 255 each colour becomes
// min((c x 255 + a / 2) / a, 255); a = 0 and a = 255 keep their colours.
// A pixmap without alpha is left alone.
void unpremultiply(Pixmap& pixmap);

// The PNG file of a gray or RGB pixmap (alpha premultiplied). Taken by
// value: the argument is the copy made straight (move a packed copy in).
Result<std::vector<uint8_t>> encode_pixmap_png(Pixmap pixmap, PngCompression choice);

}  // namespace kx
