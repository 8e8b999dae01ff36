// Dark-mode display of rendered pages: each pixel's lightness is mirrored
// (white becomes black and back) while its hue is kept, so coloured text and
// links stay recognisable on a dark page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

// Byte order of a 4-channel pixel: R, G, B over premultiplied alpha (the
// engine's own pixmaps), or B, G, R, X as window systems take it, whose
// fourth byte is not a ceiling of the colours.
enum class FourChannelOrder : uint8_t { RgbaPremultiplied, Bgrx };

// Inverts the luminance of `width` pixels of `channels` (1 to 4) bytes each,
// in place. Colour pixels move every colour by the same amount, m - 2Y
// (Y the rounded luma 77 R + 150 G + 29 B over 256, doubled to an even
// number so that two inversions cancel), clamped to 0..m, where m is 255 or,
// for premultiplied RGBA, the pixel's alpha. Gray with alpha becomes a - g
// (0 when g exceeds a), plain gray 255 - g. Alpha is never changed.
void invert_luminance_row(uint8_t* row, size_t width, uint32_t channels, FourChannelOrder order);

}  // namespace kx
