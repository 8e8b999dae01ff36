// How decode parameters read a number: unresolved, integers as they are,
// reals truncated toward zero (saturating), anything else as absent.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "kx/core/object.h"

namespace kx::filters {

inline std::optional<int64_t> truncated_int(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  // 2^63 is exact as a double; anything at or beyond it saturates.
  if (v >= 9223372036854775808.0) return INT64_MAX;
  if (v <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(v);  // conversion truncates toward zero
}

inline std::optional<int64_t> parms_int(const Dict& parms, std::string_view key) {
  const Object* value = parms.get(key);
  if (!value) return std::nullopt;
  if (std::optional<int64_t> i = value->as_int()) return i;
  if (std::optional<double> r = value->as_real()) return truncated_int(*r);
  return std::nullopt;
}

}  // namespace kx::filters
