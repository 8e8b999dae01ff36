// The overprint simulation: the base layer's pixels remember their inks, so
// that a fill with its overprint flag set changes only its own inks and the
// colour is rebuilt from all of them, as a press would print it.
#include <algorithm>
#include <cstring>

#include "kx/render/byte_math.h"
#include "kx/render/colour_convert.h"
#include "span_compositor.h"

namespace kx {

namespace {

inline uint32_t unpremultiply(uint32_t c, uint32_t a) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); }

// The inks of a pixel known only by its colour: gray component removal
// with all the black in K.
void derive_channels(const uint8_t* px, uint8_t* ch, uint32_t n) {
  std::memset(ch, 0, n);
  const uint32_t a = px[3];
  if (a == 0) return;
  const uint32_t r = unpremultiply(px[0], a), g = unpremultiply(px[1], a), b = unpremultiply(px[2], a);
  const uint32_t mx = std::max({r, g, b});
  if (mx != 0) {
    ch[0] = static_cast<uint8_t>(mul255(a, ((mx - r) * 255) / mx));
    ch[1] = static_cast<uint8_t>(mul255(a, ((mx - g) * 255) / mx));
    ch[2] = static_cast<uint8_t>(mul255(a, ((mx - b) * 255) / mx));
  }
  ch[3] = static_cast<uint8_t>(mul255(255 - mx, a));
}

// The pixel's colour rebuilt from its inks at alpha `alpha`.
void rebuild_pixel(uint8_t* px, const uint8_t* ch, const Canvas::OverprintState& s, uint32_t alpha) {
  if (alpha == 0) {
    std::memset(px, 0, 4);
    return;
  }
  const uint32_t cmyk = unpremultiply(ch[0], alpha) | unpremultiply(ch[1], alpha) << 8 |
                        unpremultiply(ch[2], alpha) << 16 | unpremultiply(ch[3], alpha) << 24;
  const uint32_t rgb = cmyk8_to_rgb8(cmyk);
  uint32_t c[3] = {rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF};
  for (uint32_t k = 4; k < s.n; ++k) {
    const size_t slot = k - 4;
    if (ch[k] == 0 || slot >= s.spot_tables.size() || !s.spot_tables[slot]) continue;
    const auto& t = s.spot_tables[slot]->rgb[unpremultiply(ch[k], alpha)];
    for (int j = 0; j < 3; ++j) c[j] = mul255(c[j], t[j]);
  }
  for (int j = 0; j < 3; ++j) px[j] = static_cast<uint8_t>(mul255(c[j], alpha));
  px[3] = static_cast<uint8_t>(alpha);
}

}  // namespace

bool overprint_span(SpanContext& c, int32_t y, int32_t x, const uint8_t* coverage, size_t n,
                    const uint8_t* paint_row, uint8_t* dst) {
  Canvas::OverprintState& s = *c.overprint;
  const size_t base = static_cast<size_t>(y - c.canvas_y) * c.canvas_width + static_cast<size_t>(x - c.canvas_x);
  if (!c.separations) {
    for (size_t i = 0; i < n; ++i) {
      if (coverage[i] != 0) s.valid[base + i] = 0;
    }
    return true;
  }
  const Separations& seps = *c.separations;
  const bool overprints = !seps.paints_all;
  for (size_t i = 0; i < n; ++i) {
    uint32_t a = coverage[i];
    if (paint_row) a = mul255(a, paint_row[4 * i + 3]);
    if (a == 0) continue;
    uint8_t* px = dst + 4 * i;
    uint8_t* ch = s.channels.data() + (base + i) * s.n;
    if (!s.valid[base + i]) {
      derive_channels(px, ch, s.n);
      s.valid[base + i] = 1;
    }
    const uint32_t inv = 255 - a;
    if (seps.paints_all) {
      for (uint32_t k = 0; k < s.n; ++k) ch[k] = static_cast<uint8_t>(mul255(ch[k], inv));
    }
    for (const auto& [channel, tint] : seps.tints) {
      if (channel >= s.n) continue;
      const uint32_t kept = overprints ? mul255(ch[channel], inv) : ch[channel];
      ch[channel] = static_cast<uint8_t>(std::min<uint32_t>(255, kept + mul255(a, tint)));
    }
    if (overprints) {
      const uint32_t alpha = std::min<uint32_t>(255, a + px[3] - mul255(a, px[3]));
      rebuild_pixel(px, ch, s, alpha);
    }
  }
  return seps.paints_all;
}

}  // namespace kx
