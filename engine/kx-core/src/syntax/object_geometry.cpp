// Number conversions, and conversions between number arrays and the
// geometry types.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "kx/core/object.h"

namespace kx {

namespace {

// IEEE rounding of a finite double to float, made explicit for magnitudes
// beyond the float range (where a plain conversion is undefined in C++).
float narrow_to_f32(double d) {
  constexpr double kOverflow = 0x1.ffffffp127;  // FLT_MAX plus half an ulp
  if (d >= kOverflow) return std::numeric_limits<float>::infinity();
  if (d <= -kOverflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

// An integer or a finite real as a float; nothing for anything else.
std::optional<float> element_f32(const Object& o) {
  if (auto i = o.as_int()) return static_cast<float>(*i);
  if (auto r = o.as_real()) {
    if (!std::isfinite(*r)) return std::nullopt;
    return narrow_to_f32(*r);
  }
  return std::nullopt;
}

template <size_t N>
bool read_numbers(const Object& o, float (&out)[N]) {
  const Array* a = o.as_array();
  if (a == nullptr || a->size() != N) return false;
  for (size_t i = 0; i < N; ++i) {
    auto v = element_f32((*a)[i]);
    if (!v) return false;
    out[i] = *v;
  }
  return true;
}

}  // namespace

std::optional<int64_t> Object::to_integer() const {
  if (kind_ == ObjKind::Integer) return i_;
  if (kind_ != ObjKind::Real || !std::isfinite(r_)) return std::nullopt;
  constexpr double kTop = 9223372036854775808.0;  // 2^63
  if (r_ >= kTop) return std::numeric_limits<int64_t>::max();
  if (r_ <= -kTop) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r_);
}

std::optional<Rect> Object::as_rect() const {
  float v[4];
  if (!read_numbers(*this, v)) return std::nullopt;
  // The elements are never NaN, so std::min and std::max give what fmin and
  // fmax would (the first of two equal values), without a call into libm:
  // nearly every page reads a box, and that call alone maps 64 KiB of its code.
  return Rect{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

std::optional<Matrix> Object::as_matrix() const {
  float v[6];
  if (!read_numbers(*this, v)) return std::nullopt;
  return Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
}

Object Object::from_f32(float v) {
  if (std::trunc(v) == v && std::fabs(v) < 1e9f) return from_int(static_cast<int64_t>(v));
  // The shortest decimal text that reproduces the float, read back as a
  // double: the float 0.1 becomes the real 0.1, not 0.10000000149011612.
  char text[64];
  const auto written = std::to_chars(text, text + sizeof(text), v);
  double d = static_cast<double>(v);
  if (written.ec == std::errc()) {
    double parsed = 0;
    const auto read = std::from_chars(text, written.ptr, parsed);
    if (read.ec == std::errc() && read.ptr == written.ptr) d = parsed;
  }
  return from_real(d);
}

Object Object::from_rect(const Rect& r) {
  Array items;
  items.reserve(4);
  items.push_back(from_f32(r.x0));
  items.push_back(from_f32(r.y0));
  items.push_back(from_f32(r.x1));
  items.push_back(from_f32(r.y1));
  return from_array(std::move(items));
}

}  // namespace kx
