// Blending into a group layer that blends in DeviceCMYK: the colour lives in
// the CMYK plane beside the layer, the blend functions work on the
// complements of the subtractive values, and only the alpha of the RGBA
// layer is written (the group end derives its colour from the plane).
#include <algorithm>

#include "kx/float_to_int.h"
#include "kx/render/span_blend.h"

namespace kx {

void blend_span_cmyk(std::span<uint8_t> plane, std::span<uint8_t> dst, const SpanSource& src,
                     std::span<const uint8_t> coverage, BlendMode mode) {
  // Bounded by the source as well: a caller's short row is never read past.
  const size_t n = std::min({plane.size() / 4, dst.size() / 4, coverage.size(), src.pixel_count()});
  const bool separable = static_cast<uint8_t>(mode) < 12 || static_cast<uint8_t>(mode) > 15;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = coverage[i];
    if (c == 0) continue;
    float cs[4];
    float as;
    if (src.is_solid()) {
      for (int k = 0; k < 4; ++k) cs[k] = static_cast<float>(src.colour()[k]) / 255;
      as = static_cast<float>(c) / 255;
    } else {
      const uint8_t* s = src.row().data() + 4 * i;
      if (s[3] == 0) continue;
      const float a = s[3];
      for (int k = 0; k < 3; ++k) cs[k] = 1 - std::min(static_cast<float>(s[k]) / a, 1.0f);
      cs[3] = 0;
      as = static_cast<float>(c) * (a / 255) / 255;
    }
    uint8_t* pl = plane.data() + 4 * i;
    uint8_t* d = dst.data() + 4 * i;
    const float ab = static_cast<float>(d[3]) / 255;
    float cb[4] = {0, 0, 0, 0};
    if (ab > 0) {
      for (int k = 0; k < 4; ++k) cb[k] = std::min(static_cast<float>(pl[k]) / 255 / ab, 1.0f);
    }
    float blended[4] = {cs[0], cs[1], cs[2], cs[3]};
    if (mode != BlendMode::Normal && ab != 0) {
      const BlendColour b = blend_rgb(mode, {1 - cb[0], 1 - cb[1], 1 - cb[2]}, {1 - cs[0], 1 - cs[1], 1 - cs[2]});
      const float kx = separable ? 1 - blend_channel(mode, 1 - cb[3], 1 - cs[3]) : cs[3];
      for (int k = 0; k < 3; ++k) blended[k] = (1 - ab) * cs[k] + ab * (1 - b[k]);
      blended[3] = (1 - ab) * cs[3] + ab * kx;
    }
    for (int k = 0; k < 4; ++k) pl[k] = unit_to_byte((1 - as) * ab * cb[k] + as * blended[k]);
    d[3] = unit_to_byte(as + ab - as * ab);
  }
}

}  // namespace kx
