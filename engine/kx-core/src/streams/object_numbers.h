// How the pipeline reads a number from an object: integers as they are,
// finite reals truncated toward zero (saturating), anything else as absent.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "kx/core/object.h"

namespace kx::streams {

inline std::optional<int64_t> integer_value(const Object& obj) {
  if (std::optional<int64_t> i = obj.as_int()) return i;
  std::optional<double> r = obj.as_real();
  if (!r || !std::isfinite(*r)) return std::nullopt;
  // 2^63 is exact as a double; anything at or beyond it saturates.
  if (*r >= 9223372036854775808.0) return INT64_MAX;
  if (*r <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(*r);
}

}  // namespace kx::streams
