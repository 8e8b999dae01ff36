/*
 * Encodes a pixmap to PNG bytes in memory, dividing colours by alpha in place first and only then
 * planning and writing the image.
 */
#include "kx/writer/png_pixmap.h"

#include <algorithm>

#include "png_stream.h"

namespace kx {

void unpremultiply(Pixmap& pixmap) {
  if (!pixmap.alpha || pixmap.channels < 2) return;
  const size_t k = pixmap.channels;
  for (uint32_t r = 0; r < pixmap.height; ++r) {
    uint8_t* px = pixmap.data.data() + r * pixmap.stride;
    for (uint32_t x = 0; x < pixmap.width; ++x, px += k) {
      const uint32_t a = px[k - 1];
      // Alpha 0 would divide by zero and 255 changes nothing. Otherwise a / 2 rounds to nearest,
      // so 64 at alpha 128 becomes 128, and the clamp catches colours above their alpha.
      if (a == 0 || a == 255) continue;
      for (size_t i = 0; i + 1 < k; ++i) {
        px[i] = static_cast<uint8_t>(std::min<uint32_t>((px[i] * 255u + a / 2) / a, 255));
      }
    }
  }
}

Result<std::vector<uint8_t>> encode_pixmap_png(Pixmap pixmap, PngCompression choice) {
  return contain_panic([&]() -> Result<std::vector<uint8_t>> {
    unpremultiply(pixmap);
    const PngOptions options = PngOptions::from_compression(choice);
    KX_TRY_ASSIGN(PngLayout layout, plan_png(pixmap, options));
    // The encoder's own conversion would divide by alpha a second time.
    if (layout.conversion == PngConversion::Unpremultiply) layout.conversion = PngConversion::Copy;
    return write_png(layout, options);
  });
}

}  // namespace kx
