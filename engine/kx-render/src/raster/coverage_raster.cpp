#include <algorithm>
#include <cmath>
#include <vector>

#include "kx/render/coverage.h"
#include "kx/float_to_int.h"
#include "crossing_rows.h"
#include "deposit.h"
#include "placed_edge.h"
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
  drop_runs();
}

void CoverageRaster::drop_runs() {
  if (!run_events_.empty()) {
    std::fill(run_columns_.begin(), run_columns_.end(), 0);
    run_events_.clear();
  }
  run_next_ = 0;
  run_sorted_ = true;
  runs_active_ = 0;
  run_first_ = UINT32_MAX;
  run_last_ = 0;
}

void CoverageRaster::reset(uint32_t width, uint32_t height, int32_t top) {
  // A caller that left rows unswept would otherwise leave stale area in the
  // cells, misplaced once the stride changes.
  clear_unswept();
  width_ = width;
  height_ = height;
  top_ = top;
  // A piece ending at the right side may touch cell width + 2 (adding
  // exactly zero there), and the row walk adds four cells at once from the
  // piece's first (zero to the fourth).
  stride_ = size_t{width} + 4;
  const size_t cells = size_t{height} * stride_;
  if (cells_.size() < cells) cells_.resize(cells, 0.0f);
  row_first_.assign(height, kUntouched);
  row_last_.assign(height, 0);
  if (row_bytes_.size() < width) row_bytes_.resize(width, 0);
}

namespace {

using raster::deposit;
using raster::deposit_clipped;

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

// Inlined into add_line and add_lines, so that placing an edge and walking
// it stay one step as they were before add_lines shared them.
[[gnu::always_inline]] inline void CoverageRaster::walk_edge(const raster::PlacedEdge& edge) {
  raster::PlacedEdge parts[2];
  const int n = take_vertical_run(edge, parts);
  if (n < 0) return walk_rows(edge);
  for (int k = 0; k < n; ++k) walk_rows(parts[k]);
}

[[gnu::always_inline]] inline void CoverageRaster::walk_rows(const raster::PlacedEdge& edge) {
  const raster::PlacedEdge* const placed = &edge;
  const float ymin = placed->ymin;
  const float x_top = placed->x_top;
  const float slope = placed->slope;
  const float sign = placed->sign;
  const float yend = placed->yend;
  int64_t abs_row = placed->abs_row;
  uint32_t row = placed->row;
  float* const cells = cells_.data();
  uint32_t* const firsts = row_first_.data();
  uint32_t* const lasts = row_last_.data();
  const size_t stride = stride_;
  const uint32_t width = width_;
  const uint32_t height = height_;
  float y = placed->ystart;
  float x = placed->x_start;
  const float w = static_cast<float>(width);
  // Whole rows of an edge that stays a pixel inside the sides take the
  // row step below without its clipping branches, with the same deposits
  // (x from the edge's top, dy exactly 1): edges crossing many rows spend
  // nearly all their time there.
  const float x_end = placed->x_end;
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
      deposit_clipped(c, first, last, std::min(x, xnext), std::max(x, xnext), d, width);
    }
    if (!(yend > ynext) || row + 1 >= height) break;
    ++row;
    ++abs_row;
    x = xnext;
    y = ynext;
  }
}

void CoverageRaster::add_line(float x0, float y0, float x1, float y1) {
  if (const std::optional<raster::PlacedEdge> placed = raster::place_edge(x0, y0, x1, y1, top_, height_)) {
    walk_edge(*placed);
  }
}

namespace {

// Edges touching fewer rows than this go edge by edge: the rows of a batch
// are walked for all its edges, which pays only where they overlap.
constexpr uint32_t kCrossingRows = 8;
// Fewer edges than this are walked edge by edge.
constexpr uint32_t kCrossingEdges = 4;
// Device rows up to here convert to float exactly, as the row walk needs.
constexpr int64_t kExactRows = int64_t{1} << 24;

}  // namespace

void CoverageRaster::add_lines(std::span<const Edge> edges, float left, std::span<const EdgeRun> runs) {
  raster::CrossingBatch batch;
  // The first few edges of the batch as placed: a batch too small to fill
  // four lanes walks them edge by edge, which gives each row the same
  // deposits in the same order.
  raster::PlacedEdge first_edges[kCrossingEdges - 1];
  const float area_top = static_cast<float>(top_);
  const float area_bottom = static_cast<float>(int64_t{top_} + height_);
  const bool rows_exact = int64_t{top_} + height_ < kExactRows && int64_t{top_} > -kExactRows;
  const raster::RowCells out{cells_.data(), stride_, width_, row_first_.data(), row_last_.data(), top_};
  auto flush = [&] {
    if (batch.count >= kCrossingEdges) {
      raster::deposit_crossing_rows(batch, out);
    } else {
      for (uint32_t k = 0; k < batch.count; ++k) walk_rows(first_edges[k]);
    }
    batch.clear();
  };
  auto take = [&](const raster::PlacedEdge& placed) {
    const raster::PlacedEdge* const p = &placed;
    // The row holding yend, or the one above when yend is a row's top
    // (|yend| < 2^24 here, so the truncation is exact).
    int64_t end_row = static_cast<int64_t>(p->yend);
    end_row -= static_cast<float>(end_row) >= p->yend;
    const auto last_row = static_cast<uint32_t>(std::min<int64_t>(end_row - top_, int64_t{height_} - 1));
    const uint32_t rows = last_row - p->row + 1;
    const bool meets_batch = batch.count > 0 && p->row <= batch.last_row && last_row >= batch.first_row;
    // A short edge within the batch's rows joins it rather than ending it
    // (the short pieces of a path between its crossing lines).
    const bool joins = rows >= kCrossingRows || (meets_batch && p->row >= batch.first_row && last_row <= batch.last_row);
    if (!rows_exact || !joins) {
      // The batch's rows get their deposits before this edge's; rows the
      // batch does not touch need not wait.
      if (meets_batch) flush();
      walk_rows(*p);
      return;
    }
    // A batch whose edges share too few of its rows goes first.
    const uint64_t span =
        uint64_t{std::max(batch.last_row, last_row)} - std::min(batch.first_row, p->row) + 1;
    if (batch.count == raster::CrossingBatch::kCapacity ||
        (batch.count > 0 && span * (batch.count + 1) > 2 * (batch.rows + rows))) {
      flush();
    }
    if (batch.count < kCrossingEdges - 1) first_edges[batch.count] = *p;
    batch.push({p->ystart, p->yend, p->ymin, p->x_top, p->slope, p->sign}, p->row, last_row);
  };
  // A run passed over holds only edges that the test below passes over.
  const bool by_runs = !runs.empty() && runs.size() == (edges.size() + kEdgeRunLength - 1) / kEdgeRunLength;
  const size_t run_length = by_runs ? kEdgeRunLength : edges.size();
  for (size_t start = 0; start < edges.size(); start += run_length) {
    if (by_runs) {
      const EdgeRun& run = runs[start / kEdgeRunLength];
      if (run.y_max < area_top || run.y_min >= area_bottom) continue;
    }
    for (const Edge& e : edges.subspan(start, std::min(run_length, edges.size() - start))) {
      // Most edges of a band's path lie above or below it.
      if ((e.y0 < area_top && e.y1 < area_top) || (e.y0 >= area_bottom && e.y1 >= area_bottom)) continue;
      const float x0 = e.x0 - left;
      const float x1 = e.x1 - left;
      const std::optional<raster::PlacedEdge> p = raster::place_edge(x0, e.y0, x1, e.y1, top_, height_);
      if (!p) continue;
      // A vertical edge's whole rows become a run; its partial rows go on as
      // short edges in their place.
      raster::PlacedEdge parts[2];
      const int n = take_vertical_run(*p, parts);
      if (n < 0) {
        take(*p);
        continue;
      }
      for (int k = 0; k < n; ++k) take(parts[k]);
    }
  }
  flush();
}

std::optional<CoverageSpan> CoverageRaster::sweep_row(uint32_t row, FillRule rule) {
  if (row >= height_) return std::nullopt;
  add_runs_to_row(row);
  // A run may end at the area's bottom, past the last row's events: once
  // the last row has its share the runs are done, and lines added after the
  // sweep start clean.
  if (row + 1 == height_) drop_runs();
  if (row_first_[row] == kUntouched) return std::nullopt;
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
