// Reading numbers from content operands.
#pragma once

#include <cmath>

#include "kx/core/object.h"

namespace kx::text {

// An integer or real operand as f32; 0 for a real that is not finite or
// does not fit a finite f32, and for every other kind of object.
inline float number_or_zero(const Object& obj) {
  if (const auto i = obj.as_int()) return static_cast<float>(*i);
  if (const auto r = obj.as_real()) {
    const auto f = static_cast<float>(*r);
    return std::isfinite(*r) && std::isfinite(f) ? f : 0.0f;
  }
  return 0.0f;
}

}  // namespace kx::text
