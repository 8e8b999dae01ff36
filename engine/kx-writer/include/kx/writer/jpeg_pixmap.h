// A pixmap as a baseline JPEG file, through libjpeg-turbo. JPEG has no
// transparency, so premultiplied colours are laid over white first.
#pragma once

#include <vector>

#include "kx/pixmap.h"
#include "kx/result.h"

namespace kx {

// Gray pixmaps give one component, CMYK four (as given, under an Adobe
// marker), every other kind its first three samples as RGB; with alpha a
// each sample becomes min(255, sample + 255 - a). The
// quality is clamped to 1..100; chroma is subsampled 2x2 below 90. Each side
// must be 1..65535 ("cannot store a {w}x{h} image as JPEG"); a failure of the
// library is the codec error "JPEG encoding failed: {message}".
Result<std::vector<uint8_t>> encode_pixmap_jpeg(const Pixmap& pixmap, int quality);

}  // namespace kx
