// The resolution an image file records for itself, which sets the size of
// the page kx_open_image makes for it.
#pragma once

#include <cstdint>
#include <span>

namespace kx::capi {

struct ImageResolution {
  double x_dpi = 72;
  double y_dpi = 72;
};

// A PNG's pHYs chunk in pixels per metre, or a JFIF header's density in dots
// per inch or per centimetre; 72 dpi both ways when the file gives none, or
// gives one of which either direction lies outside 10..20000 dpi.
ImageResolution image_resolution(std::span<const uint8_t> file);

}  // namespace kx::capi
