// Flattening cubics that reach far beyond the area they can be seen in: a
// curve with control points a billion units out would otherwise become
// at most a few hundred lines each millions of units long, so the little
// of it the area shows is drawn wrong. A curve that needs more lines than
// that is split in double precision, and its pieces in turn, until each
// lies beyond one side of the area (its chord then stands for it: its
// hull, which holds the chord, misses the area) or needs no more lines:
// the lines made follow the part of the curve near the area, not its size.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include <emmintrin.h>

#include "kx/float_to_int.h"

namespace kx {

struct DPoint {
  double x = 0;
  double y = 0;
};

struct DBox {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

// Halvings of one curve at most: 2^-60 of a curve spanning the float range
// is far below a pixel of any area.
inline constexpr int kMaxCubicSplits = 60;

// Floats are spaced at least 2^-24 of their magnitude apart: lines finer
// than a quarter of that make no other float points.
inline constexpr double kFloatPointResolution = 0x1p-26;

// std::sqrt without the errno path (NaN for a negative value).
inline double plain_sqrt(double v) { return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_set_sd(v), _mm_set_sd(v))); }

// The lines a uniform flattening of the curve needs to stay within
// `tolerance` of it (the bound on the second differences), at least 1.
inline double cubic_lines_needed(const DPoint (&p)[4], double tolerance) {
  const double ddx = std::max(std::fabs(p[0].x - 2 * p[1].x + p[2].x), std::fabs(p[1].x - 2 * p[2].x + p[3].x));
  const double ddy = std::max(std::fabs(p[0].y - 2 * p[1].y + p[2].y), std::fabs(p[1].y - 2 * p[2].y + p[3].y));
  // Square roots by the instruction and the ceiling by truncation: every
  // curve (glyph outlines too) comes here, and the library calls, kept for
  // errno, would map blocks of libm's code for it. The squares of
  // differences of points made from floats stay far inside double's range.
  const double v = plain_sqrt(plain_sqrt(ddx * ddx + ddy * ddy) * 0.75 / tolerance);
  if (!(v < 0x1p52)) return HUGE_VAL;  // NaN too
  const double whole = static_cast<double>(static_cast<int64_t>(v));
  return std::max(whole < v ? whole + 1 : whole, 1.0);
}

// Calls line_to(DPoint) for the end of every line the cubic p[0]..p[3]
// becomes, p[3] last: within `tolerance` (in the box's units) of it in
// at most `max_lines` lines a piece, pieces split or replaced by their
// chord as said above. A line_to that returns bool ends the flattening
// with false (its caller's bound is passed), and the call then returns
// false. With a `resolution`, a piece is flattened no finer than that
// share of its own magnitude (kFloatPointResolution for points kept as
// floats): near a box 10^23 units wide a curve would otherwise ask for
// 10^12 lines, most of them rounded onto one point.
template <class LineTo>
bool flatten_cubic_near_box(const DPoint (&p)[4], const DBox& box, double tolerance, uint32_t max_lines,
                            LineTo&& line_to, int depth = 0, double resolution = 0) {
  auto emit = [&](DPoint q) {
    if constexpr (std::is_same_v<decltype(line_to(q)), bool>) {
      return line_to(q);
    } else {
      line_to(q);
      return true;
    }
  };
  auto all = [&](auto&& pred) { return pred(p[0]) && pred(p[1]) && pred(p[2]) && pred(p[3]); };
  const bool beyond = all([&](DPoint q) { return q.x <= box.x0; }) || all([&](DPoint q) { return q.x >= box.x1; }) ||
                      all([&](DPoint q) { return q.y <= box.y0; }) || all([&](DPoint q) { return q.y >= box.y1; });
  if (beyond) return emit(p[3]);
  double magnitude = 0;
  for (const DPoint& q : p) magnitude = std::max({magnitude, std::fabs(q.x), std::fabs(q.y)});
  const double needed = cubic_lines_needed(p, std::max(tolerance, resolution * magnitude));
  if (needed > max_lines && depth < kMaxCubicSplits) {
    // De Casteljau at t = 1/2.
    const DPoint a{(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2};
    const DPoint b{(p[1].x + p[2].x) / 2, (p[1].y + p[2].y) / 2};
    const DPoint c{(p[2].x + p[3].x) / 2, (p[2].y + p[3].y) / 2};
    const DPoint ab{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const DPoint bc{(b.x + c.x) / 2, (b.y + c.y) / 2};
    const DPoint mid{(ab.x + bc.x) / 2, (ab.y + bc.y) / 2};
    const DPoint first[4] = {p[0], a, ab, mid};
    const DPoint second[4] = {mid, bc, c, p[3]};
    return flatten_cubic_near_box(first, box, tolerance, max_lines, line_to, depth + 1, resolution) &&
           flatten_cubic_near_box(second, box, tolerance, max_lines, line_to, depth + 1, resolution);
  }
  const uint32_t n = static_cast<uint32_t>(std::min<double>(needed, max_lines));
  for (uint32_t i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    if (!emit(DPoint{b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
                     b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y})) {
      return false;
    }
  }
  return emit(p[3]);
}

}  // namespace kx
