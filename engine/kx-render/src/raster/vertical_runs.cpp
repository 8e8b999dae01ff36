// Vertical edges as column runs: a page of long upright strokes (table
// rules, or the lines a curve far off the page leaves on it) otherwise
// deposits two cells per edge in every row it crosses, often hundreds of
// edges over one column.
#include <algorithm>
#include <cmath>

#include "kx/render/coverage.h"
#include "placed_edge.h"

namespace kx {

namespace {

// Whole rows below this go through the ordinary row step.
constexpr int64_t kMinRunRows = 8;
// Fixed point of the run deposits, which lie within [-1, 1]: int32 holds
// one, int64 the sum of 2^33 of them.
constexpr double kRunUnit = 1073741824.0;  // 2^30
// Marks an end event's cell (cells lie far below 2^31).
constexpr uint32_t kRunEnd = 0x80000000u;

}  // namespace

int CoverageRaster::take_vertical_run(const raster::PlacedEdge& edge, raster::PlacedEdge* parts) {
  if (edge.slope != 0) return -1;
  // The whole rows [r0, r1) in device rows; the float of an integer below
  // 2^24 (all rows here) is exact.
  const auto r0 = static_cast<int64_t>(std::ceil(edge.ystart));
  const int64_t r1 = std::min(static_cast<int64_t>(std::floor(edge.yend)), int64_t{top_} + height_);
  if (r1 - r0 < kMinRunRows) return -1;
  // What deposit_clipped leaves in a whole row at x, d being the sign.
  const float w = static_cast<float>(width_);
  const float xc = std::clamp(edge.x_top, 0.0f, w);
  const auto i = static_cast<uint32_t>(static_cast<int64_t>(xc));
  const float ma = xc - static_cast<float>(i);
  const float a = edge.sign * (1 - ma);
  const float b = edge.sign * ma;
  if (run_columns_.size() < size_t{width_} + 4) run_columns_.assign(size_t{width_} + 4, 0);
  const auto qa = static_cast<int32_t>(std::lrint(double{a} * kRunUnit));
  const auto qb = static_cast<int32_t>(std::lrint(double{b} * kRunUnit));
  const auto row0 = static_cast<uint32_t>(r0 - top_);
  const auto row1 = static_cast<uint32_t>(r1 - top_);
  if (!run_events_.empty() && run_events_.back().row > row0) run_sorted_ = false;
  run_events_.push_back({row0, i, qa, qb});
  run_events_.push_back({row1, i | kRunEnd, -qa, -qb});
  run_first_ = std::min(run_first_, i);
  // Left of the area it covers the whole row to the right, as the row step
  // marks it.
  run_last_ = std::max(run_last_, edge.x_top < 0 ? width_ : i + 1);

  int n = 0;
  auto part = [&](float y0, float y1) {
    raster::PlacedEdge p = edge;
    p.ystart = y0;
    p.yend = y1;
    p.x_start = p.x_end = edge.x_top;
    p.abs_row = static_cast<int64_t>(std::floor(y0));
    p.row = static_cast<uint32_t>(p.abs_row - top_);
    parts[n++] = p;
  };
  if (edge.ystart < static_cast<float>(r0)) part(edge.ystart, static_cast<float>(r0));
  if (edge.yend > static_cast<float>(r1)) part(static_cast<float>(r1), edge.yend);
  return n;
}

void CoverageRaster::add_runs_to_row(uint32_t row) {
  if (run_events_.empty()) return;
  if (!run_sorted_) {
    std::sort(run_events_.begin() + static_cast<std::ptrdiff_t>(run_next_), run_events_.end(),
              [](const RunEvent& x, const RunEvent& y) { return x.row < y.row; });
    run_sorted_ = true;
  }
  int64_t* col = run_columns_.data();
  for (; run_next_ < run_events_.size() && run_events_[run_next_].row <= row; ++run_next_) {
    const RunEvent& e = run_events_[run_next_];
    const uint32_t cell = e.cell & ~kRunEnd;
    col[cell] += e.a;
    col[cell + 1] += e.b;
    runs_active_ += e.cell & kRunEnd ? -1 : 1;
  }
  if (runs_active_ <= 0) return;
  float* c = row_cells(row);
  for (uint32_t k = run_first_; k <= run_last_; ++k) {
    c[k] += static_cast<float>(static_cast<double>(col[k]) / kRunUnit);
  }
  // An untouched row's last is 0, so both bounds merge alike.
  row_first_[row] = std::min(row_first_[row], run_first_);
  row_last_[row] = std::max(row_last_[row], run_last_);
}

}  // namespace kx
