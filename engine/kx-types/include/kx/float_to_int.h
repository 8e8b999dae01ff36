// Float to integer conversion without undefined behaviour: a plain cast of
// a NaN or an out-of-range value is undefined in C++, and hostile files
// produce both. Every such conversion in the engine goes through here.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace kx {

// Truncates toward zero; values beyond the range of Int saturate to its
// minimum or maximum, NaN gives 0.
template <class Int, class Float>
constexpr Int saturating_cast(Float v) {
  static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
  // Compared in a type that holds the bounds exactly (double for up to 32
  // bits, long double for 64).
  using Wide = std::conditional_t<(sizeof(Int) < 8), double, long double>;
  constexpr Wide lo = static_cast<Wide>(std::numeric_limits<Int>::min());
  constexpr Wide hi = static_cast<Wide>(std::numeric_limits<Int>::max());
  const Wide w = static_cast<Wide>(v);
  if (!(w == w)) return 0;
  if (w <= lo) return std::numeric_limits<Int>::min();
  if (w >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(w);
}

// std::round (half away from zero) without its call: a render that needs
// nothing else of libm would map a block of libm's code for it.
inline double round_half_away(double v) {
  if (!(v < 0x1p52 && v > -0x1p52)) return v;  // whole already, or not finite
  const double t = static_cast<double>(static_cast<int64_t>(v));
  const double rest = v - t;  // exact below 2^52
  const double r = rest >= 0.5 ? t + 1 : rest <= -0.5 ? t - 1 : t;
  return std::copysign(r, v);  // -0.3 gives -0, as std::round does
}

// v in 16.16 fixed point, rounded half away from zero, saturating; the
// cache keys of glyphs drawn under a matrix hold its linear part so.
inline int64_t fixed_16_16(float v) {
  return saturating_cast<int64_t>(round_half_away(static_cast<double>(v) * 65536.0));
}

// A fraction 0..1 as a byte: trunc(clamp(v * 255 + 0.5, 0, 255)); NaN gives
// 0. Written with plain comparisons so that loops over it vectorise.
constexpr uint8_t unit_to_byte(float v) {
  float x = v * 255.0f + 0.5f;
  x = x > 0.0f ? x : 0.0f;  // NaN fails the test and becomes 0
  x = x < 255.0f ? x : 255.0f;
  return static_cast<uint8_t>(static_cast<int>(x));
}

// v limited below by 0, then above by 255, truncated toward zero; NaN gives 0.
constexpr uint8_t saturate_to_byte(float v) {
  float x = v > 0.0f ? v : 0.0f;  // NaN fails the test and becomes 0
  x = x < 255.0f ? x : 255.0f;
  return static_cast<uint8_t>(static_cast<int>(x));
}

}  // namespace kx
