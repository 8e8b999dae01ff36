// Flattening cubics that reach far beyond the area they can be seen in: a
// curve with control points a billion units out would otherwise become
// at most a few hundred lines each millions of units long, so the little
// of it the area shows is drawn wrong. A curve that needs more lines than
// that is split in double precision, and its pieces in turn, until each
// lies beyond one side of the area (its chord then stands for it: its
// hull, which holds the chord, misses the area) or needs no more lines:
// the lines made follow the part of the curve near the area, not its size.
// A piece that is flattened only as finely as its floats tell apart is
// split on in the same way while it reaches far beyond the area, so that
// few of its lines fall where nothing shows.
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

// Halvings of one curve at most: a piece halves its size with each, so
// 2^-160 of a curve spanning the float range (mapped to device space) is
// far below a pixel of any area, and a curve reaching from a point of the
// area to 10^30 units out is split about a hundred times towards that
// point, once a level, instead of being cut short while still millions of
// units long.
inline constexpr int kMaxCubicSplits = 160;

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

namespace cubic_detail {

// A piece held to its floats' resolution (coarser than the tolerance asked)
// and needing more lines than this is split on while it reaches far beyond
// the box: flattened as it is, a piece from a point of the page out to
// 10^28 made 370 lines, all but the first out where nothing shows.
inline constexpr double kFewLines = 4;

// Whether a point lies beyond the box grown on every side by its larger
// dimension.
inline bool reaches_far(const DPoint (&p)[4], const DBox& box) {
  const double g = std::max(box.x1 - box.x0, box.y1 - box.y0);
  for (const DPoint& q : p) {
    if (!(q.x >= box.x0 - g && q.x <= box.x1 + g && q.y >= box.y0 - g && q.y <= box.y1 + g)) return true;
  }
  return false;
}

// Whether a piece needing `needed` lines is split rather than flattened;
// `coarse` when its floats' resolution, not the tolerance, set `needed`.
inline bool split_further(const DPoint (&p)[4], const DBox& box, double needed, uint32_t max_lines, int depth,
                          bool coarse) {
  if (depth >= kMaxCubicSplits) return false;
  return needed > max_lines || (coarse && needed > kFewLines && reaches_far(p, box));
}

// A piece of a split curve as an anchor and its four points relative to
// it. The anchor is the end of the piece it shares with the piece it was
// split from, so that the pieces towards either end of the curve keep
// that end exactly: halving the points of a curve whose control points
// lie at 10^30 loses everything below 10^14 of its ends, so a piece a few
// pixels long by its end on the page would lie a world away from it (and
// its stroke be drawn from there). Relative to its own end a piece keeps
// its precision at every size.
struct Piece {
  DPoint anchor;
  DPoint q[4];
  DPoint end;  // the last point, exact where it is the curve's
};

inline DPoint mean(DPoint a, DPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The halves of `c` by de Casteljau at t = 1/2, each anchored at its end
// shared with `c`.
inline void halves(const Piece& c, Piece& first, Piece& second) {
  for (int which = 0; which < 2; ++which) {
    const DPoint base = which == 0 ? c.q[0] : c.q[3];
    DPoint d[4];
    for (int i = 0; i < 4; ++i) d[i] = {c.q[i].x - base.x, c.q[i].y - base.y};
    const DPoint a = mean(d[0], d[1]), b = mean(d[1], d[2]), e = mean(d[2], d[3]);
    const DPoint ab = mean(a, b), be = mean(b, e), mid = mean(ab, be);
    const DPoint anchor{c.anchor.x + base.x, c.anchor.y + base.y};
    if (which == 0) {
      first = {anchor, {{0, 0}, a, ab, mid}, {anchor.x + mid.x, anchor.y + mid.y}};
    } else {
      second = {anchor, {mid, be, e, {0, 0}}, c.end};
    }
  }
}

// Emits the lines of `c` (or of its halves), beyond-the-box pieces as
// their chord.
template <class Emit>
bool flatten_piece(const Piece& c, const DBox& box, double tolerance, uint32_t max_lines, Emit& emit, int depth,
                   double resolution) {
  DPoint p[4];
  for (int i = 0; i < 4; ++i) p[i] = {c.anchor.x + c.q[i].x, c.anchor.y + c.q[i].y};
  auto all = [&](auto&& pred) { return pred(p[0]) && pred(p[1]) && pred(p[2]) && pred(p[3]); };
  const bool beyond = all([&](DPoint q) { return q.x <= box.x0; }) || all([&](DPoint q) { return q.x >= box.x1; }) ||
                      all([&](DPoint q) { return q.y <= box.y0; }) || all([&](DPoint q) { return q.y >= box.y1; });
  if (beyond) return emit(c.end);
  double magnitude = 0;
  for (const DPoint& q : p) magnitude = std::max({magnitude, std::fabs(q.x), std::fabs(q.y)});
  const double needed = cubic_lines_needed(c.q, std::max(tolerance, resolution * magnitude));
  if (split_further(p, box, needed, max_lines, depth, resolution * magnitude > tolerance)) {
    Piece first, second;
    halves(c, first, second);
    return flatten_piece(first, box, tolerance, max_lines, emit, depth + 1, resolution) &&
           flatten_piece(second, box, tolerance, max_lines, emit, depth + 1, resolution);
  }
  const uint32_t n = static_cast<uint32_t>(std::min<double>(needed, max_lines));
  for (uint32_t i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    if (!emit(DPoint{c.anchor.x + (b0 * c.q[0].x + b1 * c.q[1].x + b2 * c.q[2].x + b3 * c.q[3].x),
                     c.anchor.y + (b0 * c.q[0].y + b1 * c.q[1].y + b2 * c.q[2].y + b3 * c.q[3].y)})) {
      return false;
    }
  }
  return emit(c.end);
}

}  // namespace cubic_detail

// Calls line_to(DPoint) for the end of every line the cubic p[0]..p[3]
// becomes, p[3] last: within `tolerance` (in the box's units) of it in
// at most `max_lines` lines a piece, pieces split or replaced by their
// chord as said above. A line_to that returns bool ends the flattening
// with false (its caller's bound is passed), and the call then returns
// false. With a `resolution`, a piece is flattened no finer than that
// share of its own magnitude (kFloatPointResolution for points kept as
// floats): near a box 10^23 units wide a curve would otherwise ask for
// 10^12 lines, most of them rounded onto one point. A `depth` of
// kMaxCubicSplits flattens the curve without splitting it.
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
  if (cubic_detail::split_further(p, box, needed, max_lines, depth, resolution * magnitude > tolerance)) {
    cubic_detail::Piece whole{p[0], {}, p[3]};
    for (int i = 0; i < 4; ++i) whole.q[i] = {p[i].x - p[0].x, p[i].y - p[0].y};
    return cubic_detail::flatten_piece(whole, box, tolerance, max_lines, emit, depth, resolution);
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
