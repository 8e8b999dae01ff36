// Anti-aliased coverage by exact signed-area accumulation: each edge
// deposits, cell by cell, the area it bounds to its right; a running sum
// along a row gives every pixel's covered fraction. No supersampling, no
// gamma: coverage is the area fraction rounded to a byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kx/limits.h"
#include "kx/render/edge_list.h"
#include "kx/result.h"

namespace kx {

namespace raster {
struct PlacedEdge;
}  // namespace raster

enum class FillRule : uint8_t { NonZero, EvenOdd };

// One row's coverage: bytes[k] belongs to column x + k. The bytes live in
// the raster and stay valid until its next sweep or reset.
struct CoverageSpan {
  uint32_t x = 0;
  std::span<uint8_t> bytes;
};

// Reused for every shape drawn on one canvas: it allocates only when it
// meets a larger area than before, and its sweep clears exactly the cells
// the edges touched, so no pass over the whole area happens per shape.
// Coordinates are f32 pixels from the area's top-left corner; pixel (x, y)
// covers [x, x+1) x [y, y+1).
class CoverageRaster {
 public:
  // A raster starts from the zeroed cells the last one given up on this
  // thread left behind, if any, and leaves its own (up to kSpareCells)
  // for the next: a page's bands each make a canvas with a raster, and
  // allocating and zeroing their cells anew cost light pages a sixth of
  // their drawing.
  static constexpr size_t kSpareCells = size_t{514} * 512;
  CoverageRaster();
  ~CoverageRaster();
  CoverageRaster(const CoverageRaster&) = default;
  CoverageRaster& operator=(const CoverageRaster&) = default;
  CoverageRaster(CoverageRaster&&) noexcept = default;
  CoverageRaster& operator=(CoverageRaster&&) noexcept = default;

  // Prepares for a width x height area whose row 0 lies at y = top of the
  // edges' coordinates; rows of the previous area that were touched but
  // never swept are cleared first.
  void reset(uint32_t width, uint32_t height, int32_t top = 0);

  // Accumulates one edge, in drawing direction: x counts from the area's
  // left, y in the coordinates of reset's top. Horizontal edges, edges
  // outside the rows and non-finite coordinates change nothing; coordinates
  // are clamped to +-kMaxDeviceCoordinate. A row gets the same deposits
  // whatever the area's top, so bands of a page match the whole page.
  void add_line(float x0, float y0, float x1, float y1);

  // add_line for each edge in turn, its x less `left`, leaving the same
  // cells bit for bit. Edges that cross many rows and stay inside the sides
  // are deposited a batch at a time row by row, so that one row's cells are
  // written at a time where edge by edge a band's would be: a path of a
  // million edges crossing the page writes far more cells than the
  // first-level cache holds.
  // With `runs` (those of `edges`, from its first edge), the runs wholly
  // above or below the area are passed over whole.
  void add_lines(std::span<const Edge> edges, float left = 0, std::span<const EdgeRun> runs = {});

  // The per-row step of add_line: a piece of edge from x0 to x1 (0 <= x0 <=
  // x1 <= width; other values are clamped into it) covering signed height d
  // of the row. A row beyond the area is ignored.
  void add_row_span(uint32_t row, float x0, float x1, float d);

  // The row's coverage under `rule`, or nothing when it has none; clears
  // the row's cells either way. Rows are swept in increasing order (a
  // vertical edge's whole rows reach the cells only then).
  std::optional<CoverageSpan> sweep_row(uint32_t row, FillRule rule);

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

 private:
  static constexpr uint32_t kUntouched = UINT32_MAX;

  float* row_cells(uint32_t row) { return cells_.data() + static_cast<size_t>(row) * stride_; }
  // add_line's walk down the rows of an edge placed in the area.
  void walk_edge(const raster::PlacedEdge& edge);
  // The same for an edge whose rows all take the row step.
  void walk_rows(const raster::PlacedEdge& edge);
  // Zeroes the cells of rows touched but never swept.
  void clear_unswept();
  // A vertical edge's whole rows as one column run, in fixed point, and its
  // partial first and last rows in `parts` (how many returned); -1 when the
  // edge is not vertical or spans too few whole rows.
  int take_vertical_run(const raster::PlacedEdge& edge, raster::PlacedEdge* parts);
  // Adds the runs over `row` into its cells, widening its bounds.
  void add_runs_to_row(uint32_t row);
  // Forgets every run (their rows summed or never to be).
  void drop_runs();

  // A vertical edge deposits the same two cells in each whole row: it is
  // kept as a start and an end event, summed down the columns as the rows
  // are swept, so that a long vertical edge costs two events, not a deposit
  // per row. Sums are in fixed point (exact, so any order and any band give
  // the same cells).
  struct RunEvent {
    uint32_t row = 0;
    uint32_t cell = 0;
    int32_t a = 0;  // added to cell and cell + 1 from this row on
    int32_t b = 0;
  };
  std::vector<RunEvent> run_events_;
  std::vector<int64_t> run_columns_;
  size_t run_next_ = 0;       // the first event not yet summed
  bool run_sorted_ = true;    // the events are in row order
  int64_t runs_active_ = 0;
  uint32_t run_first_ = UINT32_MAX;  // the cells the runs touch, all rows
  uint32_t run_last_ = 0;

  std::vector<float> cells_;
  std::vector<uint32_t> row_first_;
  std::vector<uint32_t> row_last_;
  std::vector<uint8_t> row_bytes_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  int32_t top_ = 0;
  size_t stride_ = 2;
};

// Anti-aliasing off: every byte becomes 255 from 128 up, else 0.
void to_two_level(std::span<uint8_t> bytes);

// An 8-bit mask placed at (x0, y0) in the coordinates its edges had.
struct CoverageMask {
  std::vector<uint8_t> bytes;  // width x height, row-major
  int32_t x0 = 0;
  int32_t y0 = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

// The edges' coverage under the nonzero rule over the rounded-out bounds of
// the list. Fails with a limit error when that area is beyond the limits'
// pixel or allocation bounds (clamped coordinates can span 8e6 pixels).
Result<CoverageMask> rasterize_mask(const EdgeList& edges, const Limits& limits = Limits::defaults());
// The same over `area` (device pixels), whatever the edges' bounds.
Result<CoverageMask> rasterize_mask_in(const EdgeList& edges, const IRect& area,
                                       const Limits& limits = Limits::defaults());

}  // namespace kx
