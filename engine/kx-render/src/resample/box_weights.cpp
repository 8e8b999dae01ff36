/*
 * Maps each output pixel to an interval of the source axis and shares 65536 among the source
 * pixels it overlaps, in proportion to the overlap. Each weight is the difference of two rounded
 * cumulative shares, so a list totals exactly 65536 whatever the rounding.
 */
#include "kx/render/box_weights.h"

#include <algorithm>
#include <cmath>

#include "kx/float_to_int.h"

namespace kx {

namespace {

// Clamped to [0, hi]; NaN counts as 0.
double clamp_to(double v, double hi) { return v > 0 ? (v < hi ? v : hi) : 0; }

}  // namespace

std::vector<BoxWeights> box_weights(uint32_t a, uint32_t count, double x, double b) {
  std::vector<BoxWeights> out(count);
  const double len = a;
  for (uint32_t i = 0; i < count; ++i) {
    const double s = clamp_to(x + i * b, len);
    const double t = clamp_to(x + (i + 1.0) * b, len);
    // A negative b gives s > t; ordering them lets a mirrored axis use the same steps.
    const double lo = std::min(s, t);
    const double hi = std::max(s, t);
    BoxWeights& e = out[i];
    if (lo >= hi) {
      // An empty interval: all weight on the nearest source pixel.
      e.first = saturating_cast<uint64_t>(std::max(0.0, std::min(lo, len - 1)));
      e.weights.push_back(65536);
      continue;
    }
    const double f = std::floor(lo);
    const double end = std::min(len, std::max(std::ceil(hi), f + 1));
    e.first = saturating_cast<uint64_t>(f);
    const uint64_t n = end > f ? saturating_cast<uint64_t>(end - f) : 0;
    e.weights.reserve(n);
    uint32_t previous = 0;
    for (uint64_t k = 0; k < n; ++k) {
      uint32_t cumulative = 65536;
      if (k + 1 < n) {
        // For lo = 0.5 and hi = 2, pixel 0 has share 0.5 / 1.5, giving weights 21845 and 43691.
        const double share = std::clamp((std::min(hi, f + static_cast<double>(k) + 1) - lo) / (hi - lo), 0.0, 1.0);
        cumulative = saturating_cast<uint32_t>(round_half_away(share * 65536));
      }
      e.weights.push_back(cumulative - std::min(previous, cumulative));
      previous = std::max(previous, cumulative);
    }
  }
  return out;
}

}  // namespace kx
