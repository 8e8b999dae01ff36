// The sixteen blend modes of PDF transparency: the blend functions of one
// channel and of an RGB triple, and the compositing of one premultiplied
// RGBA pixel under a mode. All arithmetic is in float on values 0..1.
#pragma once

#include <array>
#include <cstdint>

namespace kx {

// The numbering of the PDF standard. The byte travels in display items and
// canvas groups; a value of 16 or more behaves as Normal.
enum class BlendMode : uint8_t {
  Normal = 0,
  Multiply = 1,
  Screen = 2,
  Overlay = 3,
  Darken = 4,
  Lighten = 5,
  ColorDodge = 6,
  ColorBurn = 7,
  HardLight = 8,
  SoftLight = 9,
  Difference = 10,
  Exclusion = 11,
  Hue = 12,
  Saturation = 13,
  Color = 14,
  Luminosity = 15,
};

using BlendColour = std::array<float, 3>;

// The separable blend function B(cb, cs): cb is the backdrop, cs the source.
// Normal, the non-separable modes and unknown codes give cs.
float blend_channel(BlendMode mode, float cb, float cs);

// SetLum followed by ClipColor.
BlendColour set_lum(BlendColour c, float l);

// The blend of an RGB triple; not limited to 0..1.
BlendColour blend_rgb(BlendMode mode, BlendColour cb, BlendColour cs);

// Composites a premultiplied source (R | G << 8 | B << 16 | A << 24) over
// the premultiplied destination pixel (R, G, B, A bytes) at the coverage
// under `mode`: source-over weighted by coverage for Normal.
void blend_pixel(BlendMode mode, uint8_t* dst, uint32_t src, uint8_t coverage);

}  // namespace kx
