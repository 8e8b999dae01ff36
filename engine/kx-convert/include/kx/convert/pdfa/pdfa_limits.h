// The numbers a PDF/A-2 file may hold (its implementation limits), shared by
// the checker that judges them and the conversion that holds values to them.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "kx/core/object.h"

namespace kx::conversion {

inline constexpr int64_t kPdfaMinInteger = -2147483648LL;
inline constexpr int64_t kPdfaMaxInteger = 2147483647LL;
inline constexpr double kPdfaMaxReal = 3.403e38;
inline constexpr double kPdfaMinNonZeroReal = 1.175e-38;

// The number held to the limits (an integer to the 32-bit range, a real to
// the largest magnitude, a real too near zero to 0), or none when the value
// is within them or no number.
inline std::optional<Object> number_within_limits(const Object& value) {
  if (const std::optional<int64_t> i = value.as_int(); i && value.kind() == ObjKind::Integer) {
    if (*i < kPdfaMinInteger) return Object::from_int(kPdfaMinInteger);
    if (*i > kPdfaMaxInteger) return Object::from_int(kPdfaMaxInteger);
    return std::nullopt;
  }
  if (value.kind() != ObjKind::Real) return std::nullopt;
  const double v = *value.as_real();
  if (std::fabs(v) > kPdfaMaxReal) return Object::from_real(std::copysign(kPdfaMaxReal, v));
  if (v != 0 && std::fabs(v) < kPdfaMinNonZeroReal) return Object::from_real(0);
  return std::nullopt;
}

}  // namespace kx::conversion
