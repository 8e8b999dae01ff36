// Coverage of an axis-aligned rectangle with fractional edges: one row of
// column bytes, scaled per row by the row's vertical fraction. Fills and
// clip masks share it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kx/float_to_int.h"
#include "kx/geometry.h"

namespace kx {

// Anti-aliasing off: edges round to whole pixels, halves away from zero.
inline Rect rect_for_coverage(const Rect& r, bool anti_alias) {
  if (anti_alias) return r;
  // As std::round gives them, without its call into libm.
  const auto round = [](float v) { return static_cast<float>(round_half_away(v)); };
  return {round(r.x0), round(r.y0), round(r.x1), round(r.y1)};
}

// The covered fraction of [lo, hi) within [i, i + 1), clamped to 0..1.
inline float cell_fraction(float lo, float hi, float i) {
  const float f = std::min(hi, i + 1) - std::max(lo, i);
  return f > 0 ? (f < 1 ? f : 1) : 0;
}

// Column bytes for columns x0 .. x1 - 1 of the rectangle. Only the columns
// an edge crosses need their fraction: the run between them is covered
// fully (a fraction of exactly 1), and a page of rectangle clips a band wide
// spent most of its time working that out column by column.
inline void rect_columns(const Rect& r, int32_t x0, int32_t x1, uint8_t* out) {
  auto inside = [&](int32_t c) { return static_cast<float>(c) >= r.x0 && static_cast<float>(c) + 1 <= r.x1; };
  int32_t c = x0;
  for (; c < x1 && !inside(c); ++c) out[c - x0] = unit_to_byte(cell_fraction(r.x0, r.x1, static_cast<float>(c)));
  if (c < x1) {
    // c + 1 <= r.x1 here, so floor(r.x1) lies in (c, x1) when below x1.
    const int32_t end = static_cast<float>(x1) <= r.x1 ? x1 : static_cast<int32_t>(std::floor(r.x1));
    std::fill(out + (c - x0), out + (end - x0), uint8_t{255});
    c = end;
  }
  for (; c < x1; ++c) out[c - x0] = unit_to_byte(cell_fraction(r.x0, r.x1, static_cast<float>(c)));
}

// The row's coverage from the column bytes: nullptr when the row is not
// covered at all, the column bytes themselves when it is covered fully,
// else `scaled` filled with (byte * m) >> 8, m = trunc(fraction * 256).
inline const uint8_t* rect_row(const Rect& r, int32_t row, const uint8_t* columns, size_t n, uint8_t* scaled) {
  const float f = cell_fraction(r.y0, r.y1, static_cast<float>(row));
  if (f <= 0) return nullptr;
  if (f >= 1) return columns;
  const uint32_t m = saturating_cast<uint32_t>(f * 256);
  for (size_t i = 0; i < n; ++i) scaled[i] = static_cast<uint8_t>((columns[i] * m) >> 8);
  return scaled;
}

}  // namespace kx
