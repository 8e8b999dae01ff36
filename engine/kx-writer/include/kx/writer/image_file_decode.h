// Image files held in memory (PNG, JPEG, BMP) to RGB pixmaps: the reader
// behind adding an image file to a document. PNG goes through libpng, JPEG
// through the engine's own DCT decoder, BMP is read here.
#pragma once

#include <cstdint>
#include <span>

#include "kx/pixmap.h"
#include "kx/result.h"

namespace kx {

// Both sides non-zero and at most 2^28 pixels in all, else the limit error
// "image of {w}x{h} pixels".
Status check_image_size(uint32_t width, uint32_t height);

// Gray, gray+alpha, RGB or RGBA samples (1 to 4 a pixel, rows packed) to an
// Rgb pixmap at 72 dpi: 3 channels, or 4 with premultiplied alpha when some
// pixel is not fully opaque.
Result<Pixmap> samples_to_rgb(uint32_t width, uint32_t height, uint32_t samples_per_pixel,
                              std::span<const uint8_t> samples);

// A whole PNG, JPEG or BMP file to a pixmap as samples_to_rgb makes it. GIF,
// TIFF and anything else are refused (unsupported).
Result<Pixmap> decode_image(std::span<const uint8_t> file);

}  // namespace kx
