// The deposits of one piece of edge within one row of coverage cells: the
// rasteriser's per-row step, shared by its edge-by-edge and row-by-row walks
// so that both leave the same cells.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kx::raster {

// The deposits of one piece of edge within a row: 0 <= x0 <= x1 <= width,
// so every index below stays within the row's width + 3 cells. Inlined into
// the walks, whose per-row step it is.
[[gnu::always_inline]] inline void deposit(float* c, uint32_t& first, uint32_t& last, float x0, float x1, float d) {
  // x0 and x1 lie in [0, width] with width < 2^32: the 64-bit conversion is
  // defined and truncation is floor.
  const uint32_t i = static_cast<uint32_t>(static_cast<int64_t>(x0));
  const float left = static_cast<float>(i);
  if (x1 - x0 <= 1) {
    // Within pixel i or reaching into the next. Which of the two it is
    // changes row to row as good as randomly along an edge moving less
    // than a pixel a row, and a branch on it was mispredicted in a third
    // of those rows: the piece is split where it leaves pixel i, and the
    // part beyond (often none, then exactly zero) deposits in the next
    // pixel as unconditionally as the first. Each part deposits the area
    // right of it, split at its midpoint.
    const float xm = std::min(x1, left + 1);
    const float span = x1 - x0;
    // The share of the height left of the split; all of it when vertical.
    const float da = span > 0 ? d * ((xm - x0) / span) : d;
    const float db = d - da;
    const float ma = (x0 + xm) * 0.5f - left;
    const float mb = (xm + x1) * 0.5f - left - 1;
    c[i] += da * (1 - ma);
    c[i + 1] += da * ma + db * (1 - mb);
    c[i + 2] += db * mb;
    first = std::min(first, i);
    last = std::max(last, i + 1 + static_cast<uint32_t>(x1 > left + 1));
    return;
  }
  const float s = d / (x1 - x0);  // height per unit of x
  const float m = left + 1 - x0;
  const float h = s * m;
  const float o = 1 - 0.5f * m;
  c[i] += (1 - o) * h;
  c[i + 1] += h * o;
  const uint32_t end = std::max(static_cast<uint32_t>(static_cast<int64_t>(std::ceil(x1))) - 1, i + 1);
  if (end > i + 1) {
    // Each whole pixel in between deposits s/2 in itself and in the next.
    const float half = s * 0.5f;
    c[i + 1] += half;
    for (uint32_t k = i + 2; k < end; ++k) c[k] += s;
    c[end] += half;
  }
  const float b = x1 - static_cast<float>(end);
  const float sb = s * b;
  c[end] += (1 - 0.5f * b) * sb;
  c[end + 1] += b * sb * 0.5f;
  first = std::min(first, i);
  last = std::max(last, end + 1);
}

// One row's piece from x0 to x1 (x0 <= x1) of an edge that may leave the
// row's width sideways: add_line's row step where the edge does not stay
// inside the sides.
[[gnu::always_inline]] inline void deposit_clipped(float* c, uint32_t& first, uint32_t& last, float xl, float xr,
                                                   float d, uint32_t width) {
  const float w = static_cast<float>(width);
  const float span = xr - xl;
  if (span <= 0 || (xl >= 0 && xr <= w)) {
    deposit(c, first, last, std::clamp(xl, 0.0f, w), std::clamp(xr, 0.0f, w), d);
    if (xl < 0) last = std::max(last, width);
    return;
  }
  // The piece leaves the area sideways: what lies left of it covers the
  // whole row to its right, so it goes to cell 0; what lies right of it
  // covers nothing inside. A piece wholly on one side is the common case of
  // a long edge crossing the page, and the shares below come out exactly 1
  // and 0 for it (rounding keeps xr - xl within -xl, or xr - w): it skips
  // their divisions with the same cells.
  if (xr <= 0) {
    if (d != 0) {
      c[0] += d;
      first = 0;
    }
    last = std::max(last, width);
    return;
  }
  if (xl >= w) {
    last = std::max(last, width);
    return;
  }
  const float fl = xl < 0 ? std::min(-xl, span) / span : 0.0f;
  const float fr = xr > w ? std::min(xr - w, span) / span : 0.0f;
  if (d * fl != 0) {
    c[0] += d * fl;
    first = 0;
  }
  const float inside = (1 - fl - fr) * d;
  if (std::min(xr, w) > std::max(xl, 0.0f) && inside != 0) {
    deposit(c, first, last, std::max(xl, 0.0f), std::min(xr, w), inside);
  }
  last = std::max(last, width);
}

}  // namespace kx::raster
