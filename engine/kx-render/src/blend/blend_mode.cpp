/*
 * Mixes one premultiplied source pixel into a premultiplied destination pixel under a blend mode.
 * blend_pixel divides the alpha out of both colours, blend_rgb finds the blended colour, and the
 * result is weighted by both alphas and written back in place. Four modes treat the colour as a
 * whole through set_sat and set_lum; the others run blend_channel on each channel by itself.
 */
#include "kx/render/blend_mode.h"

#include <cmath>

#include "kx/float_to_int.h"

namespace kx {

namespace {

float lum(const BlendColour& c) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }

float max3(const BlendColour& c) { return std::fmax(c[0], std::fmax(c[1], c[2])); }
float min3(const BlendColour& c) { return std::fmin(c[0], std::fmin(c[1], c[2])); }

// Stretches the channels so that the smallest becomes 0 and the largest s: (0.2, 0.4, 0.6) with s
// = 0.8 gives (0, 0.4, 0.8). A grey has no spread to divide by and gives black.
BlendColour set_sat(const BlendColour& c, float s) {
  const float mx = max3(c);
  const float mn = min3(c);
  if (!(mx > mn)) return {0, 0, 0};
  BlendColour out;
  for (int k = 0; k < 3; ++k) out[k] = (c[k] - mn) * s / (mx - mn);
  return out;
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

float blend_channel(BlendMode mode, float cb, float cs) {
  switch (mode) {
    case BlendMode::Multiply:
      return cb * cs;
    case BlendMode::Screen:
      return cb + cs - cb * cs;
    case BlendMode::Overlay:
      if (cb <= 0.5f) return cb * 2 * cs;
      return cs + (2 * cb - 1) - (2 * cb - 1) * cs;
    case BlendMode::Darken:
      return cs < cb ? cs : cb;  // a NaN source keeps the backdrop
    case BlendMode::Lighten:
      return cs > cb ? cs : cb;
    case BlendMode::ColorDodge:
      // Black is tested first, so it stays black even under a full source; the next test keeps 1 -
      // cs from being zero.
      if (cb <= 0) return 0;
      if (cs >= 1) return 1;
      return std::fmin(1.0f, cb / (1 - cs));
    case BlendMode::ColorBurn:
      if (cb >= 1) return 1;
      if (cs <= 0) return 0;
      return 1 - std::fmin(1.0f, (1 - cb) / cs);
    case BlendMode::HardLight:
      if (cs <= 0.5f) return cb * 2 * cs;
      return cb + (2 * cs - 1) - (2 * cs - 1) * cb;
    case BlendMode::SoftLight: {
      if (cs <= 0.5f) return cb - (1 - 2 * cs) * cb * (1 - cb);
      // The two curves meet at cb = 0.25, where both give 0.5.
      const float d = cb <= 0.25f ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
      return cb + (2 * cs - 1) * (d - cb);
    }
    case BlendMode::Difference:
      return std::fabs(cb - cs);
    case BlendMode::Exclusion:
      return cb + cs - 2 * cb * cs;
    default:
      return cs;
  }
}

BlendColour set_lum(BlendColour c, float l) {
  const float d = l - lum(c);
  for (float& v : c) v += d;
  // ClipColor: the luminosity and both extremes are taken before any change.
  const float lu = lum(c);
  const float n = min3(c);
  const float x = max3(c);
  if (n < 0 && lu - n != 0) {
    for (float& v : c) v = lu + (v - lu) * lu / (lu - n);
  }
  // Pulls the channels towards the luminosity until the largest is 1: (1, 0, 0) set to luminosity
  // 0.59 is first (1.29, 0.29, 0.29), then about (1, 0.41, 0.41).
  if (x > 1 && x - lu != 0) {
    for (float& v : c) v = lu + (v - lu) * (1 - lu) / (x - lu);
  }
  return c;
}

BlendColour blend_rgb(BlendMode mode, BlendColour cb, BlendColour cs) {
  switch (mode) {
    case BlendMode::Hue:
      return set_lum(set_sat(cs, max3(cb) - min3(cb)), lum(cb));
    case BlendMode::Saturation:
      return set_lum(set_sat(cb, max3(cs) - min3(cs)), lum(cb));
    case BlendMode::Color:
      return set_lum(cs, lum(cb));
    case BlendMode::Luminosity:
      return set_lum(cb, lum(cs));
    default:
      return {blend_channel(mode, cb[0], cs[0]), blend_channel(mode, cb[1], cs[1]),
              blend_channel(mode, cb[2], cs[2])};
  }
}

void blend_pixel(BlendMode mode, uint8_t* dst, uint32_t src, uint8_t coverage) {
  const uint32_t src_a = src >> 24;
  const float as = (static_cast<float>(src_a) / 255) * (static_cast<float>(coverage) / 255);
  // This also catches a source alpha of zero, which the loop below divides by.
  if (!(as > 0)) return;
  const float ab = static_cast<float>(dst[3]) / 255;
  BlendColour cb{0, 0, 0};
  BlendColour cs;
  for (int k = 0; k < 3; ++k) {
    if (dst[3] != 0) cb[k] = static_cast<float>(dst[k]) / dst[3];
    cs[k] = static_cast<float>((src >> (8 * k)) & 0xFF) / static_cast<float>(src_a);
  }
  const BlendColour b = blend_rgb(mode, cb, cs);
  for (int k = 0; k < 3; ++k) {
    // Sums the backdrop left uncovered, the source where there is no backdrop, and the blended
    // colour where both overlap.
    const float v = (1 - as) * ab * cb[k] + as * ((1 - ab) * cs[k] + ab * clamp01(b[k]));
    dst[k] = unit_to_byte(v);
  }
  dst[3] = unit_to_byte(as + ab - as * ab);
}

}  // namespace kx
