/*
 * Hands a span to whichever paint the variant holds: a solid colour is written here as opaque
 * pixels, while an image, pattern or shading gets x, y and the buffer unchanged through its shared
 * pointer.
 */
#include "kx/render/paint.h"

#include "sampling_p.h"

namespace kx {

void Paint::sample_span(int32_t x, int32_t y, std::span<uint8_t> out) const {
  switch (kind()) {
    case Kind::Solid: {
      const SolidColour c = std::get<SolidColour>(v_);
      paint_detail::fill_pixels(out.data(), out.size() / 4, c.r, c.g, c.b, 255);
      return;
    }
    case Kind::Image:
      std::get<std::shared_ptr<const ImagePaint>>(v_)->sample_span(x, y, out);
      return;
    case Kind::Pattern:
      std::get<std::shared_ptr<const PatternPaint>>(v_)->sample_span(x, y, out);
      return;
    case Kind::Shading:
      std::get<std::shared_ptr<const ShadingPaint>>(v_)->sample_span(x, y, out);
      return;
  }
}

}  // namespace kx
