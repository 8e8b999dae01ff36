// Plane geometry shared by every engine subsystem: points, rectangles in
// floating point and in whole pixels, and the affine matrix of PDF.
//
// Points are row vectors: (x, y) maps to (a*x + c*y + e, b*x + d*y + f).
// All arithmetic is single precision unless a function says otherwise.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>

namespace kx {

struct Point {
  float x = 0;
  float y = 0;

  bool operator==(const Point&) const = default;
};

struct IRect;

// Lower-left (x0, y0) and upper-right (x1, y1) corner.
struct Rect {
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;

  // What empty results are turned into.
  static constexpr Rect zero() { return {}; }
  // An unbounded area; it survives every transformation unchanged.
  static constexpr Rect infinite() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    return {-inf, -inf, inf, inf};
  }

  // Strict comparisons, so a rectangle with a NaN coordinate is empty too.
  bool is_empty() const { return !(x0 < x1 && y0 < y1); }
  bool is_infinite() const { return *this == infinite(); }

  // The smallest whole-pixel rectangle covering this one; coordinates are
  // clamped to +-2^24, and an empty rectangle yields the zero IRect.
  IRect round_out() const;

  bool operator==(const Rect&) const = default;
};

// Pixel-aligned rectangle (device bounds, bands, tiles, pixmap areas).
struct IRect {
  int32_t x0 = 0;
  int32_t y0 = 0;
  int32_t x1 = 0;
  int32_t y1 = 0;

  static constexpr IRect zero() { return {}; }

  bool is_empty() const { return !(x0 < x1 && y0 < y1); }
  // Computed in 64 bits, so extreme coordinates cannot overflow.
  int64_t width() const { return x0 < x1 ? int64_t{x1} - x0 : 0; }
  int64_t height() const { return y0 < y1 ? int64_t{y1} - y0 : 0; }

  // The common area, or the zero rectangle when there is none (touching
  // edges included).
  static IRect intersect(const IRect& a, const IRect& b);
  // The covering rectangle. Called `unite` because `union` is a keyword.
  // An empty `a` yields `b` exactly as it is, even when `b` is empty too.
  static IRect unite(const IRect& a, const IRect& b);

  bool operator==(const IRect&) const = default;
};

struct Matrix {
  float a = 1;
  float b = 0;
  float c = 0;
  float d = 1;
  float e = 0;
  float f = 0;

  static constexpr Matrix identity() { return {}; }
  static constexpr Matrix translate(float tx, float ty) { return {1, 0, 0, 1, tx, ty}; }
  static constexpr Matrix scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

  // The matrix that applies `first`, then `then` (PDF order: first x then).
  static constexpr Matrix concat(const Matrix& first, const Matrix& then) {
    return {first.a * then.a + first.b * then.c,
            first.a * then.b + first.b * then.d,
            first.c * then.a + first.d * then.c,
            first.c * then.b + first.d * then.d,
            first.e * then.a + first.f * then.c + then.e,
            first.e * then.b + first.f * then.d + then.f};
  }

  // Compared as numbers, so -0 counts as 0.
  bool is_identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
  bool is_finite() const;

  // Computed in double precision; nothing when the determinant is zero or
  // not finite, or when a coefficient of the inverse does not fit a float.
  std::optional<Matrix> invert() const;

  Point transform_point(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }

  // Bounding box of the transformed rectangle. Empty gives zero, infinite
  // stays infinite; NaN corner coordinates are ignored.
  Rect transform_rect(const Rect& r) const;
  // The same with the arguments the other way round.
  static Rect transform_rect_rev(const Rect& r, const Matrix& m) { return m.transform_rect(r); }

  bool operator==(const Matrix&) const = default;
};

// Readable output for test failures and logs.
std::ostream& operator<<(std::ostream& os, const Point& p);
std::ostream& operator<<(std::ostream& os, const Rect& r);
std::ostream& operator<<(std::ostream& os, const IRect& r);
std::ostream& operator<<(std::ostream& os, const Matrix& m);

namespace geometry_detail {
// Running minimum and maximum that ignore NaN: a NaN never replaces a
// number, and a number replaces a NaN.
inline float min_ignoring_nan(float current, float v) { return (v < current || current != current) ? v : current; }
inline float max_ignoring_nan(float current, float v) { return (v > current || current != current) ? v : current; }
}  // namespace geometry_detail

}  // namespace kx
