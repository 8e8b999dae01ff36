#include <cmath>

#include "kx/render/paint.h"
#include "sampling_p.h"

namespace kx {

using namespace paint_detail;

namespace {

struct ShadeContext {
  const ShadingPaint& s;
  float m;  // colour count - 1, as a float

  void colour_at(float t, uint8_t* out) const {
    if (s.colours.empty()) {
      store_rgba(out, 0, 0, 0, 255);
      return;
    }
    // Clamped to [0, 1] (NaN gives 0), so the index is a small finite
    // value and a plain conversion is exact: a saturating one through long
    // double cost a fifth of a whole-page shading's time.
    const float c = t > 0 ? (t < 1 ? t : 1) : 0;
    auto i = static_cast<uint64_t>(static_cast<int64_t>(c * m + 0.5f));
    if (i > s.colours.size() - 1) i = s.colours.size() - 1;
    const auto& e = s.colours[i];
    store_rgba(out, e[0], e[1], e[2], 255);
  }

  void outside(uint8_t* out) const {
    if (s.background) {
      store_rgba(out, (*s.background)[0], (*s.background)[1], (*s.background)[2], 255);
    } else {
      store_rgba(out, 0, 0, 0, 0);
    }
  }

  bool usable(float t, float r0, float dr) const {
    if (!std::isfinite(t) || !(r0 + t * dr >= 0)) return false;
    return (t >= 0 && t <= 1) || (t > 1 && s.extend_end) || (t < 0 && s.extend_start);
  }
};

}  // namespace

void ShadingPaint::sample_span(int32_t x, int32_t y, std::span<uint8_t> out) const {
  const size_t n = out.size() / 4;
  if (n == 0) return;
  const SpanMap map = SpanMap::of(inverse, x, y);
  const ShadeContext ctx{*this, colours.empty() ? 0.0f : static_cast<float>(colours.size() - 1)};
  uint8_t* o = out.data();

  if (const auto* ax = std::get_if<Axial>(&geometry)) {
    const float dx = ax->x1 - ax->x0;
    const float dy = ax->y1 - ax->y0;
    const float len = dx * dx + dy * dy;
    if (!(len > 0)) {
      for (size_t k = 0; k < n; ++k) ctx.colour_at(0, o + 4 * k);
      return;
    }
    for (size_t k = 0; k < n; ++k) {
      const float t = ((map.u(k) - ax->x0) * dx + (map.v(k) - ax->y0) * dy) / len;
      if (!std::isfinite(t) || (t < 0 && !extend_start) || (t > 1 && !extend_end)) {
        ctx.outside(o + 4 * k);
      } else {
        ctx.colour_at(t, o + 4 * k);
      }
    }
    return;
  }

  if (const auto* rd = std::get_if<Radial>(&geometry)) {
    const float dx = rd->x1 - rd->x0;
    const float dy = rd->y1 - rd->y0;
    const float dr = rd->r1 - rd->r0;
    const float a = dx * dx + dy * dy - dr * dr;
    const float r0 = rd->r0;
    // The two cases of the quadratic are decided once per span, not per pixel.
    const auto each_pixel = [&](auto solve) {
      for (size_t k = 0; k < n; ++k) {
        const float px = map.u(k) - rd->x0;
        const float py = map.v(k) - rd->y0;
        const float b = dx * px + dy * py + r0 * dr;
        const float c = px * px + py * py - r0 * r0;
        float t1 = NAN;
        float t2 = NAN;
        solve(b, c, t1, t2);
        if (ctx.usable(t1, r0, dr)) {
          ctx.colour_at(t1, o + 4 * k);
        } else if (ctx.usable(t2, r0, dr)) {
          ctx.colour_at(t2, o + 4 * k);
        } else {
          ctx.outside(o + 4 * k);
        }
      }
    };
    if (std::fabs(a) < 1e-9f) {
      each_pixel([](float b, float c, float& t1, float&) {
        if (std::fabs(b) > 1e-12f) t1 = c / (2 * b);
      });
    } else {
      each_pixel([a](float b, float c, float& t1, float& t2) {
        const float d = b * b - a * c;
        if (d >= 0) {
          const float root = std::sqrt(d);
          t1 = (b + root) / a;
          t2 = (b - root) / a;
          if (t2 > t1) std::swap(t1, t2);
        }
      });
    }
    return;
  }

  const Raster& r = std::get<Raster>(geometry);
  const float fw = static_cast<float>(r.width);
  const float fh = static_cast<float>(r.height);
  for (size_t k = 0; k < n; ++k) {
    const Point p = r.matrix.transform_point({map.u(k), map.v(k)});
    if (p.x >= 0 && p.x < fw && p.y >= 0 && p.y < fh) {
      const uint64_t i = uint64_t{saturating_cast<uint32_t>(p.y)} * r.width + saturating_cast<uint32_t>(p.x);
      // A raster shorter than its size counts as outside where it ends.
      if (i < r.pixels.size()) {
        const auto& e = r.pixels[i];
        store_rgba(o + 4 * k, e[0], e[1], e[2], 255);
        continue;
      }
    }
    ctx.outside(o + 4 * k);
  }
}

}  // namespace kx
