#include "kx/geometry.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace kx {
namespace {

// Whole-pixel coordinates stay within +-2^24, where every integer is still
// exactly representable as a float.
constexpr float kPixelCoordLimit = 16777216.0f;

// floor and ceil of a number (not NaN), then limited to +-kPixelCoordLimit:
// limited first, the truncation is exact and a step rounds it, without the
// library calls (a long sequence without SSE4.1, and boxes are rounded for
// every part of a large mesh).
int32_t floor_pixel_coord(float v) {
  const float c = std::clamp(v, -kPixelCoordLimit, kPixelCoordLimit);
  const auto i = static_cast<int32_t>(c);
  return i - (c < static_cast<float>(i));
}
int32_t ceil_pixel_coord(float v) {
  const float c = std::clamp(v, -kPixelCoordLimit, kPixelCoordLimit);
  const auto i = static_cast<int32_t>(c);
  return i + (c > static_cast<float>(i));
}

}  // namespace

IRect Rect::round_out() const {
  // A non-empty rectangle has no NaN coordinate, so the clamps below see numbers only.
  if (is_empty()) return IRect::zero();
  return {floor_pixel_coord(x0), floor_pixel_coord(y0), ceil_pixel_coord(x1), ceil_pixel_coord(y1)};
}

IRect IRect::intersect(const IRect& a, const IRect& b) {
  IRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.is_empty() ? zero() : r;
}

IRect IRect::unite(const IRect& a, const IRect& b) {
  if (a.is_empty()) return b;
  if (b.is_empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool Matrix::is_finite() const {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
         std::isfinite(f);
}

std::optional<Matrix> Matrix::invert() const {
  const double da = a, db = b, dc = c, dd = d, de = e, df = f;
  const double det = da * dd - db * dc;
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  const double inv = 1.0 / det;
  const Matrix r{static_cast<float>(dd * inv),
                 static_cast<float>(-db * inv),
                 static_cast<float>(-dc * inv),
                 static_cast<float>(da * inv),
                 static_cast<float>((dc * df - dd * de) * inv),
                 static_cast<float>((db * de - da * df) * inv)};
  if (!r.is_finite()) return std::nullopt;
  return r;
}

Rect Matrix::transform_rect(const Rect& r) const {
  using geometry_detail::max_ignoring_nan;
  using geometry_detail::min_ignoring_nan;
  if (r.is_empty()) return Rect::zero();
  if (r.is_infinite()) return Rect::infinite();

  const Point corners[4] = {transform_point({r.x0, r.y0}), transform_point({r.x1, r.y0}),
                            transform_point({r.x0, r.y1}), transform_point({r.x1, r.y1})};
  Rect out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (int i = 1; i < 4; ++i) {
    out.x0 = min_ignoring_nan(out.x0, corners[i].x);
    out.y0 = min_ignoring_nan(out.y0, corners[i].y);
    out.x1 = max_ignoring_nan(out.x1, corners[i].x);
    out.y1 = max_ignoring_nan(out.y1, corners[i].y);
  }
  return out;
}

std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << ", " << p.y << ")"; }

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "Rect(" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << ")";
}

std::ostream& operator<<(std::ostream& os, const IRect& r) {
  return os << "IRect(" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << ")";
}

std::ostream& operator<<(std::ostream& os, const Matrix& m) {
  return os << "Matrix(" << m.a << ", " << m.b << ", " << m.c << ", " << m.d << ", " << m.e << ", " << m.f << ")";
}

}  // namespace kx
