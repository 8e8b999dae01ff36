/*
 * Colours spans of axial, radial and raster shadings. For the first two, each pixel is mapped to a
 * parameter t that picks an entry of the colour table; a raster is looked up by position instead.
 * Pixels the shading does not reach get the background, or stay transparent without one. Where
 * SSE2 is available, groups of four pixels go first and the scalar loop continues from the same k,
 * so the two must keep giving equal results or a seam would show within a span.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kx/render/paint.h"
#include "sampling_p.h"

namespace kx {

using namespace paint_detail;

namespace {

// Lives for one span and refers to the shading without owning it. m is 0 when the table is empty.
struct ShadeContext {
  const ShadingPaint& s;
  float m;  // colour count - 1, as a float

  // Takes the nearest entry without blending: with 5 colours m is 4, so t = 0.6 gives 2.4 + 0.5
  // and entry 2. An empty table gives opaque black.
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
    // In large tables the added half can round up past the end: with 8388610 colours m is 8388609,
    // and the sum becomes 8388610 as a float.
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

  // A circle of negative radius does not exist, so extension stops where the radius reaches zero:
  // with r0 = 2 and dr = -1, t = 3 is refused even if extend_end is set. Written as a negation,
  // the radius test also refuses NaN.
  bool usable(float t, float r0, float dr) const {
    if (!std::isfinite(t) || !(r0 + t * dr >= 0)) return false;
    return (t >= 0 && t <= 1) || (t > 1 && s.extend_end) || (t < 0 && s.extend_start);
  }
};

#if defined(__SSE2__)
// Four pixels at a time for the axial and radial loops, through the same
// operations in the same order as their scalar loops (no fused multiply-adds
// on this target), so every parameter, test and colour index is the same
// float or integer: the divisions, square roots and tests dominated a
// page-sized shading.
struct FourPixels {
  const ShadeContext& ctx;
  __m128 m;  // colour count - 1
  size_t last;

  // Shadings with colours whose count a 32-bit index holds.
  static bool fit(const ShadeContext& ctx) {
    return !ctx.s.colours.empty() && ctx.s.colours.size() < (size_t{1} << 24);
  }
  // Call only when fit holds: with no colours, last would wrap around, and store has no case for
  // an empty table.
  explicit FourPixels(const ShadeContext& c) : ctx(c), m(_mm_set1_ps(c.m)), last(c.s.colours.size() - 1) {}

  // The pixel numbers k..k+3 as floats.
  static __m128 numbers(size_t k) {
    // The sum is taken in integers and then converted, so each lane rounds as the scalar
    // conversion of k does. k + 3 must fit in int32, which the loop conditions ensure.
    return _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(k)), _mm_setr_epi32(0, 1, 2, 3)));
  }
  // t - t is 0 for a finite t and NaN for infinities and NaN, which compare unequal to 0.
  static __m128 finite(__m128 t) { return _mm_cmpeq_ps(_mm_sub_ps(t, t), _mm_setzero_ps()); }

  // colour_at(t) where `inside` is set (t is finite there), else outside.
  void store(uint8_t* out, __m128 inside, __m128 t) const {
    // Lanes that are not inside are converted too, so they need a value in range: _mm_min_ps
    // returns its second operand, 1, for a NaN t. Their index is then ignored.
    const __m128 c = _mm_max_ps(_mm_min_ps(t, _mm_set1_ps(1.0f)), _mm_setzero_ps());
    alignas(16) int32_t index[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(index),
                    _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, m), _mm_set1_ps(0.5f))));
    const int lanes = _mm_movemask_ps(inside);
    for (size_t j = 0; j < 4; ++j) {
      if ((lanes >> j & 1) == 0) {
        ctx.outside(out + 4 * j);
        continue;
      }
      const auto& e = ctx.s.colours[std::min(static_cast<size_t>(index[j]), last)];
      store_rgba(out + 4 * j, e[0], e[1], e[2], 255);
    }
  }
};
#endif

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
    // An axis without length has no direction to measure along, so the whole span takes the first
    // colour, whatever the extend flags say. A NaN length lands here too.
    if (!(len > 0)) {
      for (size_t k = 0; k < n; ++k) ctx.colour_at(0, o + 4 * k);
      return;
    }
    size_t k = 0;
#if defined(__SSE2__)
    if (FourPixels::fit(ctx)) {
      const FourPixels four(ctx);
      const __m128 du = _mm_set1_ps(map.du), dv = _mm_set1_ps(map.dv);
      const __m128 u0 = _mm_set1_ps(map.u0), v0 = _mm_set1_ps(map.v0);
      const __m128 x0 = _mm_set1_ps(ax->x0), y0 = _mm_set1_ps(ax->y0);
      const __m128 vdx = _mm_set1_ps(dx), vdy = _mm_set1_ps(dy), vlen = _mm_set1_ps(len);
      const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
      const __m128 on = _mm_castsi128_ps(_mm_set1_epi32(-1));
      // A set mask means that side is cut off, the opposite sense to the masks of the radial loop.
      const __m128 cut_end = extend_end ? zero : on, cut_start = extend_start ? zero : on;
      for (; k + 4 <= n && k + 4 <= size_t{INT32_MAX}; k += 4) {
        const __m128 kf = FourPixels::numbers(k);
        const __m128 pu = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(kf, du), u0), x0);
        const __m128 pv = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(kf, dv), v0), y0);
        const __m128 t = _mm_div_ps(_mm_add_ps(_mm_mul_ps(pu, vdx), _mm_mul_ps(pv, vdy)), vlen);
        const __m128 cut = _mm_or_ps(_mm_and_ps(_mm_cmplt_ps(t, zero), cut_start),
                                     _mm_and_ps(_mm_cmpgt_ps(t, one), cut_end));
        four.store(o + 4 * k, _mm_andnot_ps(cut, FourPixels::finite(t)), t);
      }
    }
#endif
    // Takes what the groups of four left over, pixels 8 and 9 of a span of 10, or the whole span
    // if they did not run.
    for (; k < n; ++k) {
      // The projection onto the axis as a fraction of its length: for an axis from x = 10 to x =
      // 30 at constant y, a point at x = 15 gives 5 * 20 / 400 = 0.25.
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
    // A point lies on circle t when its distance from the moving centre equals r0 + t * dr.
    // Squared, that is a * t^2 - 2 * b * t + c = 0, with b and c from terms.
    const float a = dx * dx + dy * dy - dr * dr;
    const float r0 = rd->r0;
    // The colour of pixel k from the quadratic's roots, the larger first
    // (NaN where there is none).
    const auto put = [&](size_t k, float t1, float t2) {
      if (ctx.usable(t1, r0, dr)) {
        ctx.colour_at(t1, o + 4 * k);
      } else if (ctx.usable(t2, r0, dr)) {
        ctx.colour_at(t2, o + 4 * k);
      } else {
        ctx.outside(o + 4 * k);
      }
    };
    const auto terms = [&](size_t k, float& b, float& c) {
      const float px = map.u(k) - rd->x0;
      const float py = map.v(k) - rd->y0;
      b = dx * px + dy * py + r0 * dr;
      c = px * px + py * py - r0 * r0;
    };
    // When the centres are as far apart as the radii differ, as with dx = 3, dy = 4 and dr = 5,
    // the square term vanishes and dividing by a is impossible. The remaining linear equation has
    // the one root c / (2b), or none when b vanishes too.
    if (std::fabs(a) < 1e-9f) {
      for (size_t k = 0; k < n; ++k) {
        float b, c;
        terms(k, b, c);
        put(k, std::fabs(b) > 1e-12f ? c / (2 * b) : NAN, NAN);
      }
      return;
    }
    size_t k = 0;
#if defined(__SSE2__)
    if (FourPixels::fit(ctx)) {
      const FourPixels four(ctx);
      const __m128 du = _mm_set1_ps(map.du), dv = _mm_set1_ps(map.dv);
      const __m128 u0 = _mm_set1_ps(map.u0), v0 = _mm_set1_ps(map.v0);
      const __m128 x0 = _mm_set1_ps(rd->x0), y0 = _mm_set1_ps(rd->y0);
      const __m128 vdx = _mm_set1_ps(dx), vdy = _mm_set1_ps(dy), va = _mm_set1_ps(a);
      const __m128 r0dr = _mm_set1_ps(r0 * dr), r0r0 = _mm_set1_ps(r0 * r0);
      const __m128 vr0 = _mm_set1_ps(r0), vdr = _mm_set1_ps(dr);
      const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
      const __m128 on = _mm_castsi128_ps(_mm_set1_epi32(-1));
      const __m128 past_end = extend_end ? on : zero, before_start = extend_start ? on : zero;
      // ShadeContext::usable of four values.
      const auto usable = [&](__m128 t) {
        const __m128 radius = _mm_cmpge_ps(_mm_add_ps(vr0, _mm_mul_ps(t, vdr)), zero);
        const __m128 within = _mm_and_ps(_mm_cmpge_ps(t, zero), _mm_cmple_ps(t, one));
        const __m128 beyond = _mm_or_ps(_mm_and_ps(_mm_cmpgt_ps(t, one), past_end),
                                        _mm_and_ps(_mm_cmplt_ps(t, zero), before_start));
        return _mm_and_ps(_mm_and_ps(FourPixels::finite(t), radius), _mm_or_ps(within, beyond));
      };
      for (; k + 4 <= n && k + 4 <= size_t{INT32_MAX}; k += 4) {
        const __m128 kf = FourPixels::numbers(k);
        const __m128 px = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(kf, du), u0), x0);
        const __m128 py = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(kf, dv), v0), y0);
        const __m128 b = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vdx, px), _mm_mul_ps(vdy, py)), r0dr);
        const __m128 c = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(px, px), _mm_mul_ps(py, py)), r0r0);
        const __m128 d = _mm_sub_ps(_mm_mul_ps(b, b), _mm_mul_ps(va, c));
        // Where d is negative the root is NaN, and this mask keeps such lanes out of both choices.
        const __m128 has = _mm_cmpge_ps(d, zero);
        const __m128 root = _mm_sqrt_ps(d);
        const __m128 plus = _mm_div_ps(_mm_add_ps(b, root), va);
        const __m128 minus = _mm_div_ps(_mm_sub_ps(b, root), va);
        const __m128 swap = _mm_cmpgt_ps(minus, plus);
        const __m128 t1 = _mm_or_ps(_mm_and_ps(swap, minus), _mm_andnot_ps(swap, plus));
        const __m128 t2 = _mm_or_ps(_mm_and_ps(swap, plus), _mm_andnot_ps(swap, minus));
        const __m128 first = _mm_and_ps(has, usable(t1));
        // Excludes lanes the larger root already settled, so the final OR merges at most one root
        // per lane.
        const __m128 second = _mm_andnot_ps(first, _mm_and_ps(has, usable(t2)));
        four.store(o + 4 * k, _mm_or_ps(first, second), _mm_or_ps(_mm_and_ps(first, t1), _mm_and_ps(second, t2)));
      }
    }
#endif
    for (; k < n; ++k) {
      float b, c;
      terms(k, b, c);
      float t1 = NAN;
      float t2 = NAN;
      const float d = b * b - a * c;
      if (d >= 0) {
        const float root = std::sqrt(d);
        t1 = (b + root) / a;
        t2 = (b - root) / a;
        // A negative a reverses the order: circles around one centre with radii 1 and 3 give a =
        // -4, and at distance 2 the roots come out as -1.5 and 0.5. After the swap 0.5 is tried
        // first, the circle of radius 2.
        if (t2 > t1) std::swap(t1, t2);
      }
      put(k, t1, t2);
    }
    return;
  }

  const Raster& r = std::get<Raster>(geometry);
  const float fw = static_cast<float>(r.width);
  const float fh = static_cast<float>(r.height);
  for (size_t k = 0; k < n; ++k) {
    const Point p = r.matrix.transform_point({map.u(k), map.v(k)});
    // The bounds are tested before the conversion to integers, and NaN fails them. A point (3.7,
    // 2.2) in a raster 10 wide then reads pixel 2 * 10 + 3 = 23.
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
