#include <algorithm>
#include <cmath>
#include <vector>

#include "kx/render/coverage.h"
#include "kx/float_to_int.h"
#include "sweep.h"

namespace kx {

namespace {

// Zeroed cells of a raster gone on this thread, for the next one.
thread_local std::vector<float> t_spare_cells;

}  // namespace

CoverageRaster::CoverageRaster() { cells_.swap(t_spare_cells); }

CoverageRaster::~CoverageRaster() {
  if (cells_.empty() || cells_.size() > kSpareCells || cells_.size() <= t_spare_cells.size()) return;
  clear_unswept();
  t_spare_cells.swap(cells_);
}

void CoverageRaster::clear_unswept() {
  // A moved-from raster keeps its height but no rows.
  const uint32_t rows = static_cast<uint32_t>(std::min<size_t>(height_, row_first_.size()));
  for (uint32_t row = 0; row < rows; ++row) {
    if (row_first_[row] == kUntouched) continue;
    const size_t end = std::min(size_t{row_last_[row]} + 1, stride_);
    std::fill(row_cells(row) + row_first_[row], row_cells(row) + end, 0.0f);
    row_first_[row] = kUntouched;
  }
}

void CoverageRaster::reset(uint32_t width, uint32_t height, int32_t top) {
  // A caller that left rows unswept would otherwise leave stale area in the
  // cells, misplaced once the stride changes.
  clear_unswept();
  width_ = width;
  height_ = height;
  top_ = top;
  // A piece ending at the right side may touch cell width + 2 (adding
  // exactly zero there).
  stride_ = size_t{width} + 3;
  const size_t cells = size_t{height} * stride_;
  if (cells_.size() < cells) cells_.resize(cells, 0.0f);
  row_first_.assign(height, kUntouched);
  row_last_.assign(height, 0);
  if (row_bytes_.size() < width) row_bytes_.resize(width, 0);
}

namespace {

// The deposits of one piece of edge within a row: 0 <= x0 <= x1 <= width,
// so every index below stays within the row's width + 3 cells. Inlined into
// add_line, whose per-row step it is.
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

// The whole rows from device row `abs_row` (raster row `row`) up to `end`
// of one edge that stays inside the sides, x being the edge's x at the
// first one's top; the x at the last one's bottom. Apart from the class and
// with every value a parameter, so that no store into the cells can change
// one and the loop keeps them in registers.
[[gnu::noinline]] float whole_rows(float* cells, uint32_t* firsts, uint32_t* lasts, size_t stride, uint32_t row,
                                   int64_t abs_row, int64_t end, float x, float x_top, float ymin, float slope,
                                   float sign) {
  float* c = cells + static_cast<size_t>(row) * stride;
  for (; abs_row < end; ++abs_row, ++row, c += stride) {
    const float xnext = x_top + (static_cast<float>(abs_row + 1) - ymin) * slope;
    deposit(c, firsts[row], lasts[row], std::min(x, xnext), std::max(x, xnext), sign);
    x = xnext;
  }
  return x;
}

}  // namespace

void CoverageRaster::add_row_span(uint32_t row, float x0, float x1, float d) {
  if (row >= height_) return;
  const float w = static_cast<float>(width_);
  // Callers keep 0 <= x0 <= x1 <= width; the clamps make any other input,
  // NaN included, land inside the row.
  x0 = x0 > 0 ? x0 : 0;
  x0 = x0 < w ? x0 : w;
  x1 = x1 < w ? x1 : w;
  x1 = x1 > x0 ? x1 : x0;
  deposit(row_cells(row), row_first_[row], row_last_[row], x0, x1, d);
}

void CoverageRaster::add_line(float x0, float y0, float x1, float y1) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  x0 = std::clamp(x0, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
  y0 = std::clamp(y0, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
  x1 = std::clamp(x1, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
  y1 = std::clamp(y1, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
  if (y0 == y1) return;  // horizontal edges bound no area

  const bool down = y0 < y1;
  const float ymin = down ? y0 : y1;
  const float ymax = down ? y1 : y0;
  const float x_top = down ? x0 : x1;
  const float x_bottom = down ? x1 : x0;
  const float sign = down ? 1.0f : -1.0f;
  // Rows are stepped in the coordinates the edge came in, and x is found
  // from the edge's own top at every row boundary, never accumulated: an
  // area that starts lower (a band of a page) deposits exactly what the
  // whole page deposits in the same rows.
  const float area_top = static_cast<float>(top_);
  const float area_bottom = static_cast<float>(int64_t{top_} + height_);
  if (ymax <= area_top || ymin >= area_bottom) return;
  const float slope = (x_bottom - x_top) / (ymax - ymin);
  if (!std::isfinite(slope)) return;  // so thin that it bounds no measurable area

  const float ystart = std::max(area_top, ymin);
  const float yend = std::min(area_bottom, ymax);
  if (!(yend > ystart)) return;
  // |ystart| <= kMaxDeviceCoordinate: the conversion is defined.
  int64_t abs_row = static_cast<int64_t>(std::floor(ystart));
  uint32_t row = static_cast<uint32_t>(abs_row - top_);
  if (row >= height_) return;
  float* const cells = cells_.data();
  uint32_t* const firsts = row_first_.data();
  uint32_t* const lasts = row_last_.data();
  const size_t stride = stride_;
  const uint32_t width = width_;
  const uint32_t height = height_;
  float y = ystart;
  float x = x_top + (y - ymin) * slope;
  const float w = static_cast<float>(width);
  // Whole rows of an edge that stays a pixel inside the sides take the
  // row step below without its clipping branches, with the same deposits
  // (x from the edge's top, dy exactly 1): edges crossing many rows spend
  // nearly all their time there.
  const float x_end = x_top + (yend - ymin) * slope;
  const bool within_sides = std::min(x, x_end) >= 1 && std::max(x, x_end) <= w - 1;
  for (;;) {
    if (within_sides && y == static_cast<float>(abs_row)) {
      // Rows whose bottom boundary lies at or above yend (the float of an
      // integer below 2^24 is exact).
      const int64_t last_bottom = std::min(static_cast<int64_t>(std::floor(yend)), int64_t{top_} + height);
      if (last_bottom > abs_row) {
        x = whole_rows(cells, firsts, lasts, stride, row, abs_row, last_bottom, x, x_top, ymin, slope, sign);
        row += static_cast<uint32_t>(last_bottom - abs_row);
        abs_row = last_bottom;
      }
      if (row >= height || !(yend > static_cast<float>(abs_row))) return;
      y = static_cast<float>(abs_row);
    }
    const float ynext = std::min(yend, static_cast<float>(abs_row + 1));
    const float dy = ynext - y;
    const float xnext = x_top + (ynext - ymin) * slope;
    if (dy > 0) {
      float* const c = cells + static_cast<size_t>(row) * stride;
      uint32_t& first = firsts[row];
      uint32_t& last = lasts[row];
      const float d = sign * dy;
      const float xl = std::min(x, xnext);
      const float xr = std::max(x, xnext);
      const float span = xr - xl;
      if (span <= 0 || (xl >= 0 && xr <= w)) {
        deposit(c, first, last, std::clamp(xl, 0.0f, w), std::clamp(xr, 0.0f, w), d);
        if (xl < 0) last = std::max(last, width);
      } else {
        // The piece leaves the area sideways: what lies left of it covers
        // the whole row to its right, so it goes to cell 0; what lies right
        // of it covers nothing inside.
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
    }
    if (!(yend > ynext) || row + 1 >= height) break;
    ++row;
    ++abs_row;
    x = xnext;
    y = ynext;
  }
}

std::optional<CoverageSpan> CoverageRaster::sweep_row(uint32_t row, FillRule rule) {
  if (row >= height_ || row_first_[row] == kUntouched) return std::nullopt;
  const size_t u = row_first_[row];
  const size_t v = std::min(size_t{row_last_[row]} + 1, stride_);
  row_first_[row] = kUntouched;
  row_last_[row] = 0;
  const size_t w = width_;
  const size_t n = std::min(v - u, std::min(v, w) - std::min(u, w));
  float* c = row_cells(row);

  const raster::SweepResult swept = raster::sweep_cells(c + u, n, row_bytes_.data(), rule);
  std::fill(c + u + n, c + v, 0.0f);
  if (n == 0 || !swept.any) return std::nullopt;
  return CoverageSpan{static_cast<uint32_t>(u), std::span<uint8_t>(row_bytes_.data(), n)};
}

void to_two_level(std::span<uint8_t> bytes) {
  for (uint8_t& b : bytes) b = b >= 128 ? 255 : 0;
}

}  // namespace kx
