// Our rendered pixmaps as the rasters the reference renderers give, and
// parts of them, for the tests that compare the two.
#pragma once

#include <kxengine.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kx/testing/reference_render.h"

namespace kx::capi_test {

using kx::testing::Raster8;

// The rows of kx_render_page's pixmaps are packed.
inline Raster8 raster_of(const KxPixmap& pix) {
  return Raster8{static_cast<uint32_t>(pix.width), static_cast<uint32_t>(pix.height), pix.channels,
                 std::vector<uint8_t>(pix.data, pix.data + pix.len)};
}

// Pixel columns x0..x1 and rows y0..y1, ends excluded.
struct Area {
  uint32_t x0, y0, x1, y1;
};

inline Raster8 crop(const Raster8& im, Area a) {
  Raster8 out{a.x1 - a.x0, a.y1 - a.y0, im.channels, {}};
  for (uint32_t y = a.y0; y < a.y1; ++y) {
    out.px.insert(out.px.end(), im.at(a.x0, y), im.at(a.x1 - 1, y) + im.channels);
  }
  return out;
}

// The pixels of an RGB raster whose channels are not all equal.
inline size_t coloured_pixels(const Raster8& rgb) {
  size_t n = 0;
  for (size_t i = 0; i + 2 < rgb.px.size(); i += 3) n += rgb.px[i] != rgb.px[i + 1] || rgb.px[i] != rgb.px[i + 2];
  return n;
}

// The first channel of an RGB raster, as one gray channel (all of a gray
// RGB image).
inline Raster8 first_channel(const Raster8& rgb) {
  Raster8 out{rgb.width, rgb.height, 1, {}};
  for (size_t i = 0; i < rgb.px.size(); i += 3) out.px.push_back(rgb.px[i]);
  return out;
}

}  // namespace kx::capi_test
