// Many edges at once: those crossing many rows go row by row a batch at a
// time (crossing_rows.h), the others edge by edge, in their order.
#include <algorithm>
#include <cmath>

#include "crossing_rows.h"
#include "kx/render/coverage.h"
#include "placed_edge.h"

namespace kx {

namespace {

// Edges touching fewer rows than this go edge by edge: the rows of a batch
// are walked for all its edges, which pays only where they overlap.
constexpr uint32_t kCrossingRows = 8;
// Fewer edges than this are walked one at a time within each row.
constexpr uint32_t kCrossingEdges = 4;
// Device rows up to here convert to float exactly, as the row walk needs.
constexpr int64_t kExactRows = int64_t{1} << 24;

}  // namespace

void CoverageRaster::add_lines(std::span<const Edge> edges, float left) {
  raster::CrossingBatch batch;
  const float area_top = static_cast<float>(top_);
  const float area_bottom = static_cast<float>(int64_t{top_} + height_);
  const bool rows_exact = int64_t{top_} + height_ < kExactRows && int64_t{top_} > -kExactRows;
  const raster::RowCells out{cells_.data(), stride_, width_, row_first_.data(), row_last_.data(), top_};
  auto flush = [&] {
    // Too few edges fill no four lanes.
    if (batch.count >= kCrossingEdges) {
      raster::deposit_crossing_rows(batch, out);
    } else {
      raster::deposit_crossing_rows_scalar(batch, out);
    }
    batch.clear();
  };
  for (const Edge& e : edges) {
    // Most edges of a band's path lie above or below it.
    if ((e.y0 < area_top && e.y1 < area_top) || (e.y0 >= area_bottom && e.y1 >= area_bottom)) continue;
    const float x0 = e.x0 - left;
    const float x1 = e.x1 - left;
    const std::optional<raster::PlacedEdge> p = raster::place_edge(x0, e.y0, x1, e.y1, top_, height_);
    if (!p) continue;
    // The row holding yend, or the one above when yend is a row's top
    // (|yend| < 2^24 here, so the truncation is exact).
    int64_t end_row = static_cast<int64_t>(p->yend);
    end_row -= static_cast<float>(end_row) >= p->yend;
    const auto last_row = static_cast<uint32_t>(std::min<int64_t>(end_row - top_, int64_t{height_} - 1));
    const uint32_t rows = last_row - p->row + 1;
    // A short edge within the batch's rows joins it rather than ending it
    // (a path cut at the sides has short pieces along them between its
    // crossing lines).
    const bool joins = rows >= kCrossingRows || (batch.count > 0 && p->row >= batch.first_row && last_row <= batch.last_row);
    if (!rows_exact || !joins) {
      // Every row of the batch gets its deposits before this edge's.
      flush();
      walk_edge(*p);
      continue;
    }
    // A batch whose edges share too few of its rows goes first.
    const uint64_t span =
        uint64_t{std::max(batch.last_row, last_row)} - std::min(batch.first_row, p->row) + 1;
    if (batch.count == raster::CrossingBatch::kCapacity ||
        (batch.count > 0 && span * (batch.count + 1) > 2 * (batch.rows + rows))) {
      flush();
    }
    batch.push({p->ystart, p->yend, p->ymin, p->x_top, p->slope, p->sign}, p->row, last_row);
  }
  flush();
}

}  // namespace kx
