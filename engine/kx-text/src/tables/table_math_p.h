// Small numeric helpers of table and form detection.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "kx/geometry.h"

namespace kx::text::detail {

inline float fmin_nan(float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b); }
inline float fmax_nan(float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::max(a, b); }

// The box-union rule of runs and rows: an empty current box (x1 <= x0 or
// y1 <= y0) is replaced, an empty new box is ignored.
inline bool union_empty(const Rect& r) { return r.x1 <= r.x0 || r.y1 <= r.y0; }
inline void unite_box(Rect& into, const Rect& add) {
  if (union_empty(into)) {
    into = add;
  } else if (!union_empty(add)) {
    into = {fmin_nan(into.x0, add.x0), fmin_nan(into.y0, add.y0), fmax_nan(into.x1, add.x1), fmax_nan(into.y1, add.y1)};
  }
}

// Index k with bounds[k] <= x < bounds[k + 1]: (entries <= x) - 1, kept in
// 0 .. size - 2. `bounds` holds at least 2 entries.
template <class Vec>
size_t band_index(const Vec& bounds, float x) {
  const auto it = std::upper_bound(bounds.begin(), bounds.end(), x);
  const size_t count = static_cast<size_t>(it - bounds.begin());
  const size_t k = count == 0 ? 0 : count - 1;
  return std::min(k, bounds.size() - 2);
}

// The code point at `at` of well-formed UTF-8 (as the engine writes it),
// advancing `at`; a stray byte is taken as itself.
inline char32_t decode_utf8(std::string_view s, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(at);
  size_t n = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
  if (at + n > s.size()) n = 1;
  char32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (size_t i = 1; i < n; ++i) c = (c << 6) | (byte(at + i) & 0x3F);
  at += n;
  return c;
}

}  // namespace kx::text::detail
