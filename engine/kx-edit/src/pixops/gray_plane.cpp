/*
 * Reduces a pixmap to one gray byte per pixel, row after row without padding, so that callers can
 * index it by y * width. Large pixmaps are converted in parallel chunks, each writing its own rows
 * of the plane.
 */
#include <algorithm>

#include "kx/edit/pixops.h"
#include "row_chunks_p.h"

namespace kx {

namespace {

// Premultiplied colour over white: what is missing of the alpha is paper.
uint8_t over_white(uint32_t gray, uint8_t alpha) { return static_cast<uint8_t>(std::min(gray + 255u - alpha, 255u)); }

// The weights add up to 256 and 128 rounds the shift: white stays 255, and pure red gives (77 x
// 255 + 128) >> 8 = 77.
uint32_t luma(const uint8_t* p) { return (77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8; }

}  // namespace

std::vector<uint8_t> gray_plane(const Pixmap& pixmap) {
  const uint32_t width = pixmap.width;
  const uint32_t channels = pixmap.channels;
  std::vector<uint8_t> plane(size_t{width} * pixmap.height);
  if (plane.empty()) return plane;
  const bool colour = channels > 2 && pixmap.kind.tag() != ColorKind::Tag::Gray;
  const bool alpha = channels == 2 || channels == 4;
  pixops::for_row_chunks(width, pixmap.height, [&](uint32_t first, uint32_t end) {
    for (uint32_t r = first; r < end; ++r) {
      const uint8_t* in = pixmap.data.data() + r * pixmap.stride;
      uint8_t* out = plane.data() + size_t{r} * width;
      // The common layouts get loops of their own; the rest share one.
      if (colour && channels == 3) {
        for (uint32_t x = 0; x < width; ++x, in += 3) out[x] = static_cast<uint8_t>(luma(in));
      } else if (channels == 1) {
        // Only width bytes are copied, which drops the padding a stride may add.
        std::copy(in, in + width, out);
      } else {
        for (uint32_t x = 0; x < width; ++x, in += channels) {
          const uint32_t gray = colour ? luma(in) : in[0];
          out[x] = alpha ? over_white(gray, in[channels - 1]) : static_cast<uint8_t>(gray);
        }
      }
    }
  });
  return plane;
}

}  // namespace kx
