// Table detection: grids drawn with ruling lines (connected horizontal and
// vertical rules, with boundaries the text adds and merged cells where a
// rule is missing) and grids of text aligned in columns without lines; the
// characters of the page are then put into the cells.
//
// Sorting is stable and follows the IEEE 754 total order of its f32 keys;
// minima and maxima ignore NaN operands.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kx/geometry.h"
#include "kx/result.h"
#include "kx/text/table_model.h"
#include "kx/text/text_layout.h"

namespace kx::text {

// At most this many slots in one grid and tables on one page.
inline constexpr uint64_t kMaxTableSlots = 100'000;
inline constexpr size_t kMaxTablesPerPage = 256;
// Boundary removal stops after this many cell passes.
inline constexpr int kTableCellPasses = 8;

// One axis-parallel ruling: `pos` across the line, `start`..`end` along it.
struct RulingSegment {
  float pos = 0;
  float start = 0;
  float end = 0;
};

// The characters of one text line between two wide gaps.
struct TextRun {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  uint64_t word_starts = 0;
  uint64_t char_count = 0;
  uint64_t alnum_count = 0;
  uint32_t last_char = 0;
};

struct CellSpan {
  uint64_t row = 0;
  uint64_t col = 0;
  uint64_t row_span = 1;
  uint64_t col_span = 1;
  bool operator==(const CellSpan&) const = default;
};

struct TableGrid {
  std::vector<float> cols;  // column boundaries, ascending
  std::vector<float> rows;  // row boundaries, ascending
  std::vector<CellSpan> cells;
  // Row-major over (rows.size() - 1) x (cols.size() - 1): the cell of each slot.
  std::vector<uint64_t> slots;
  bool ruled = true;

  // (cols.front, rows.front, cols.back, rows.back); zero without boundaries.
  Rect box() const;
};

struct Interval {
  float start = 0;
  float end = 0;
  bool operator==(const Interval&) const = default;
};

// Sorts by start and joins intervals that overlap or touch.
std::vector<Interval> merge_intervals(std::vector<Interval> intervals);

// Appends the runs of one line's characters to `out`.
void split_line_runs(std::span<const TextChar> chars, std::vector<TextRun>& out);
// Rows of runs, top to bottom, each row's runs left to right.
std::vector<std::vector<TextRun>> group_runs_into_rows(std::vector<TextRun> runs);
// Midpoints of the gaps between the merged horizontal extents of the runs.
std::vector<float> gap_column_separators(const std::vector<std::vector<TextRun>>& rows);
// Joins collinear strokes that overlap or nearly meet; drops pieces under 3.
std::vector<RulingSegment> merge_ruling_segments(std::vector<RulingSegment> segments);
// The means of clusters of values at most 4 apart, ascending.
std::vector<float> cluster_positions(std::vector<float> values);
// The values whose indices are not listed, in their order.
std::vector<float> remove_indices(const std::vector<float>& values, const std::vector<uint64_t>& indices);

// The grids drawn with the page's ruling rectangles; `lines` are all lines
// of all blocks in layout order.
std::vector<TableGrid> tables_from_rulings(std::span<const Rect> rulings, std::span<const TextLine* const> lines);

// The page's tables; an Internal error when an invariant broke inside.
Result<std::vector<Table>> detect_tables(const TextLayout& layout);
// detect_tables with everything thrown inside (allocation failures
// included) turned into an Internal error.
Result<std::vector<Table>> detect_tables_guarded(const TextLayout& layout);

// Ascending IEEE 754 total order of f32 (-NaN < -inf < ... < -0 < +0 < ... < NaN).
inline int32_t total_order_key(float f) {
  int32_t i;
  __builtin_memcpy(&i, &f, sizeof i);
  return i < 0 ? i ^ 0x7FFFFFFF : i;
}
inline bool total_less(float a, float b) { return total_order_key(a) < total_order_key(b); }

}  // namespace kx::text
