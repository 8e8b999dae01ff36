// Grids drawn with ruling lines: strokes merged into segments, segments
// connected into components, each component's boundaries (with the columns
// and rows that the text adds), then cells from the boundaries that the
// rules draw, removing boundaries that text runs straight across.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "kx/text/table_detection.h"
#include "table_math_p.h"

namespace kx::text {

using detail::band_index;
using detail::fmax_nan;
using detail::fmin_nan;
using detail::unite_box;

namespace {

// Builds table grids from drawn rules and the text lying between them. tables_from_rulings sorts
// strokes into horizontal and vertical segments, joins those that touch into components through
// DisjointSets, and hands each Component to component_grid. That function derives the boundaries,
// adding some from text where the rules are sparse, and then repeats a pass: BoundaryTable records
// which boundaries are present, make_cells fills rectangles, and boundaries crossed by text are
// removed. Segments must be sorted by position before a BoundaryTable is built, since its coverage
// lookups use bisection. Grids lying inside another grid are discarded at the end.
constexpr uint64_t kUnassigned = ~uint64_t{0};

struct DisjointSets {
  std::vector<size_t> parent;
  explicit DisjointSets(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), size_t{0}); }
  size_t find(size_t x) {
    while (parent[x] != x) {
      // Points each visited node at its grandparent, which shortens the path for later lookups
      // without a second walk.
      parent[x] = parent[parent[x]];
      x = parent[x];
    }
    return x;
  }
  void join(size_t a, size_t b) {
    const size_t ra = find(a), rb = find(b);
    // The root of a takes the root of b as its parent, so a set's root is not necessarily its
    // lowest index.
    if (ra != rb) parent[ra] = rb;
  }
};

float centre_x(const TextRun& r) { return (r.x0 + r.x1) / 2; }
float centre_y(const TextRun& r) { return (r.y0 + r.y1) / 2; }

// Where the rules of one orientation lie along one boundary: for a
// boundary position, the union of the segments within 4 of it, so that the
// covered length over any span is found by bisection instead of by
// filtering every segment of the component.
class BoundaryCoverage {
 public:
  // `segments` sorted by pos.
  BoundaryCoverage(const std::vector<RulingSegment>& segments, float position) {
    const auto lo = std::lower_bound(segments.begin(), segments.end(), position - 4,
                                     [](const RulingSegment& s, float v) { return s.pos < v; });
    std::vector<Interval> near;
    for (auto it = lo; it != segments.end() && it->pos <= position + 4; ++it) {
      // The bisection finds the start and the loop the end; this test settles the distance exactly
      // as stated, whatever rounding did to position - 4 and position + 4.
      if (std::fabs(it->pos - position) <= 4) near.push_back({it->start, it->end});
    }
    spans_ = merge_intervals(std::move(near));
  }
  // Whether the rules cover at least half of a..z.
  bool covers_half(float a, float z) const {
    const float half = (z - a) / 2;
    // With no rule nearby the boundary counts as drawn only across a span of no length.
    if (spans_.empty()) return half <= 0;
    // Skips the intervals that end at or before a, so the sum starts at the first one that can
    // overlap the span.
    auto it = std::upper_bound(spans_.begin(), spans_.end(), a, [](float v, const Interval& s) { return v < s.end; });
    float cursor = a, covered = 0;
    for (; it != spans_.end() && it->start < z; ++it) {
      const float lo = std::max(it->start, cursor), hi = std::min(it->end, z);
      if (hi > lo) {
        covered += hi - lo;
        cursor = hi;
      }
    }
    // For a span of 0 to 100, rules over 0 to 30 and 60 to 90 cover 60 and the boundary is
    // present. With 0 to 30 and 60 to 75 they cover 45, less than half, and it is absent.
    return covered >= half;
  }

 private:
  std::vector<Interval> spans_;
};

// Recognises a boundary that came from text by its value, with a small tolerance. The list must be
// sorted, and an empty one matches nothing.
bool near_separator(const std::vector<float>& seps, float v) {
  const auto it = std::lower_bound(seps.begin(), seps.end(), v - 0.001f);
  return it != seps.end() && std::fabs(*it - v) < 0.001f;
}

// The connected rules of one possible table. The virtual positions are boundaries inferred from
// text; having no rule to cover them, they are kept apart so that BoundaryTable can treat them as
// present.
struct Component {
  std::vector<RulingSegment> horizontal;  // sorted by pos for the coverage
  std::vector<RulingSegment> vertical;
  std::vector<float> virtual_cols;  // sorted
  std::vector<float> virtual_rows;  // sorted
};

// Which boundaries are present for one set of cols and rows: computed once
// per cell pass for every (boundary, span) pair.
struct BoundaryTable {
  size_t ncols = 0, nrows = 0;
  std::vector<uint8_t> horizontal;  // rows.size() x ncols
  std::vector<uint8_t> vertical;    // nrows x cols.size()

  // Needs at least two cols and two rows, because the counts subtract one from unsigned sizes;
  // component_grid checks this before each pass.
  BoundaryTable(const Component& comp, const std::vector<float>& cols, const std::vector<float>& rows)
      : ncols(cols.size() - 1), nrows(rows.size() - 1) {
    // Starts with everything present, so skipping a virtual row below leaves it present across all
    // columns.
    horizontal.assign(rows.size() * ncols, 1);
    for (size_t b = 0; b < rows.size(); ++b) {
      if (near_separator(comp.virtual_rows, rows[b])) continue;
      const BoundaryCoverage cover(comp.horizontal, rows[b]);
      for (size_t c = 0; c < ncols; ++c) horizontal[b * ncols + c] = cover.covers_half(cols[c], cols[c + 1]);
    }
    vertical.assign(nrows * cols.size(), 1);
    for (size_t b = 0; b < cols.size(); ++b) {
      if (near_separator(comp.virtual_cols, cols[b])) continue;
      const BoundaryCoverage cover(comp.vertical, cols[b]);
      for (size_t r = 0; r < nrows; ++r) vertical[r * cols.size() + b] = cover.covers_half(rows[r], rows[r + 1]);
    }
  }
  // Row boundary b across column c; out-of-range indices count as present.
  bool h(size_t b, size_t c) const { return b >= nrows + 1 || c >= ncols || horizontal[b * ncols + c]; }
  // Column boundary b across row r.
  bool v(size_t r, size_t b) const { return r >= nrows || b >= ncols + 1 || vertical[r * (ncols + 1) + b]; }
};

struct PassResult {
  std::vector<CellSpan> cells;
  std::vector<uint64_t> slots;
};

// Walks the slots in row-major order and grows a rectangle from each one not yet taken, first to
// the right and then down. Every slot ends up in exactly one cell. If a 2 by 2 grid lacks the
// column rule in its first row only, the result is one cell of span 2 above two single cells.
PassResult make_cells(const BoundaryTable& bt) {
  const size_t ncols = bt.ncols, nrows = bt.nrows;
  PassResult p;
  p.slots.assign(ncols * nrows, kUnassigned);
  auto slot = [&](size_t r, size_t c) -> uint64_t& { return p.slots[r * ncols + c]; };
  for (size_t r = 0; r < nrows; ++r) {
    for (size_t c = 0; c < ncols; ++c) {
      if (slot(r, c) != kUnassigned) continue;
      // The width is settled on the first row, ending at a present column boundary or at a slot
      // taken by an earlier cell.
      size_t k = 1;
      while (c + k < ncols && !bt.v(r, c + k) && slot(r, c + k) == kUnassigned) ++k;
      size_t j = 1;
      while (r + j < nrows) {
        bool open = true;
        // The next row joins only if the boundary is open over the full width and its slots are
        // free; the following line also demands that no column boundary cuts through it. This
        // keeps cells rectangular.
        for (size_t x = c; x < c + k && open; ++x) open = !bt.h(r + j, x) && slot(r + j, x) == kUnassigned;
        for (size_t x = c + 1; x < c + k && open; ++x) open = !bt.v(r + j, x);
        if (!open) break;
        ++j;
      }
      const uint64_t index = p.cells.size();
      for (size_t rr = r; rr < r + j; ++rr) {
        for (size_t cc = c; cc < c + k; ++cc) slot(rr, cc) = index;
      }
      p.cells.push_back({r, c, j, k});
    }
  }
  return p;
}

// The grid of one component, or nothing.
std::optional<TableGrid> component_grid(Component& comp, const std::vector<TextRun>& runs,
                                        const std::vector<size_t>& runs_by_cy) {
  // Both orientations are needed, and at least four segments together, the number that a plain
  // frame has.
  if (comp.horizontal.empty() || comp.vertical.empty() || comp.horizontal.size() + comp.vertical.size() < 4) {
    return std::nullopt;
  }
  std::vector<float> col_candidates, row_candidates;
  float min_hstart = comp.horizontal.front().start, max_hend = comp.horizontal.front().end;
  for (const RulingSegment& h : comp.horizontal) {
    min_hstart = fmin_nan(min_hstart, h.start);
    max_hend = fmax_nan(max_hend, h.end);
  }
  float min_vstart = comp.vertical.front().start, max_vend = comp.vertical.front().end;
  for (const RulingSegment& v : comp.vertical) {
    min_vstart = fmin_nan(min_vstart, v.start);
    max_vend = fmax_nan(max_vend, v.end);
  }
  for (const RulingSegment& v : comp.vertical) col_candidates.push_back(v.pos);
  for (const RulingSegment& h : comp.horizontal) row_candidates.push_back(h.pos);
  // Adds the reach of the rules in the other direction, which closes tables drawn without side
  // rules. With verticals at 100 and 200 and horizontals running from 50 to 250, the columns also
  // get 50 and 250.
  const auto add_extremes = [](std::vector<float>& c, float lo, float hi) {
    float mn = c.front(), mx = c.front();
    for (float v : c) mn = fmin_nan(mn, v), mx = fmax_nan(mx, v);
    c.push_back(fmin_nan(mn, lo));
    c.push_back(fmax_nan(fmax_nan(mx, c.back()), hi));
  };
  add_extremes(col_candidates, min_hstart, max_hend);
  add_extremes(row_candidates, min_vstart, max_vend);
  std::vector<float> cols = cluster_positions(std::move(col_candidates));
  std::vector<float> rows = cluster_positions(std::move(row_candidates));
  // The frame must measure at least 8 each way. The comparisons are negated so that NaN extents
  // are rejected too.
  if (cols.size() < 2 || rows.size() < 2 || !(cols.back() - cols.front() >= 8) || !(rows.back() - rows.front() >= 8)) {
    return std::nullopt;
  }

  // The page's runs whose centre lies in the frame, in page order: a bisection
  // over the runs sorted by their vertical centre, then back to page order.
  std::vector<size_t> inside_index;
  {
    const auto lo = std::lower_bound(runs_by_cy.begin(), runs_by_cy.end(), rows.front(),
                                     [&](size_t i, float v) { return centre_y(runs[i]) < v; });
    for (auto it = lo; it != runs_by_cy.end() && centre_y(runs[*it]) < rows.back(); ++it) {
      const float cx = centre_x(runs[*it]);
      if (cols.front() <= cx && cx < cols.back()) inside_index.push_back(*it);
    }
    // Back to page order, so the text rows and separators below are worked out from runs in the
    // order the page gave them.
    std::sort(inside_index.begin(), inside_index.end());
  }
  std::vector<TextRun> inside;
  inside.reserve(inside_index.size());
  for (size_t i : inside_index) inside.push_back(runs[i]);

  // A frame without inner verticals takes its columns from gaps in the text. If the text shows no
  // such gaps there is no table.
  if (cols.size() == 2) {
    std::vector<float> seps = gap_column_separators(group_runs_into_rows(inside));
    if (seps.empty()) return std::nullopt;
    cols.insert(cols.end(), seps.begin(), seps.end());
    std::stable_sort(cols.begin(), cols.end(), total_less);
    std::stable_sort(seps.begin(), seps.end(), total_less);
    comp.virtual_cols = std::move(seps);
  }
  // With at most two drawn bands, text rows supply the missing row boundaries. Each band is
  // handled alone, so the rows on either side of a drawn rule are never grouped together.
  if (rows.size() < 4) {
    std::vector<float> added;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
      std::vector<TextRun> band;
      for (const TextRun& r : inside) {
        const float cy = centre_y(r);
        if (rows[i] < cy && cy < rows[i + 1]) band.push_back(r);
      }
      float prev_bottom = 0;
      bool first = true;
      for (const auto& text_row : group_runs_into_rows(std::move(band))) {
        Rect box;
        std::vector<size_t> columns;
        for (const TextRun& r : text_row) {
          unite_box(box, {r.x0, r.y0, r.x1, r.y1});
          const float cx = centre_x(r);
          if (cx >= cols.front() - 1 && cx <= cols.back() + 1) columns.push_back(band_index(cols, cx));
        }
        std::sort(columns.begin(), columns.end());
        const size_t distinct = static_cast<size_t>(std::unique(columns.begin(), columns.end()) - columns.begin());
        // A boundary goes halfway between the text above and this row: a bottom of 120 and a top
        // of 130 give 125. The row must fill at least two columns, so a wrapped line within a
        // single column does not split its row.
        if (!first && distinct >= 2 && box.y0 > prev_bottom) added.push_back((prev_bottom + box.y0) / 2);
        // Keeps the lowest bottom seen so far, including rows that added no boundary, so a tall
        // run above is not cut through.
        prev_bottom = first ? box.y1 : fmax_nan(prev_bottom, box.y1);
        first = false;
      }
    }
    rows.insert(rows.end(), added.begin(), added.end());
    std::stable_sort(rows.begin(), rows.end(), total_less);
    std::stable_sort(added.begin(), added.end(), total_less);
    comp.virtual_rows = std::move(added);
  }
  // At least two columns and two rows are required, and the slot count is capped before anything
  // is allocated for it.
  if (cols.size() < 3 || rows.size() < 3 || (cols.size() - 1) * (rows.size() - 1) > kMaxTableSlots) {
    return std::nullopt;
  }

  // BoundaryCoverage bisects over pos, so this order has to be in place before the first pass.
  std::stable_sort(comp.horizontal.begin(), comp.horizontal.end(),
                   [](const RulingSegment& a, const RulingSegment& b) { return total_less(a.pos, b.pos); });
  std::stable_sort(comp.vertical.begin(), comp.vertical.end(),
                   [](const RulingSegment& a, const RulingSegment& b) { return total_less(a.pos, b.pos); });
  // Dropping a boundary changes spans and cells, so everything is rebuilt on each pass. The last
  // pass returns its grid even if text still crosses a boundary.
  for (int pass = 0; pass < kTableCellPasses; ++pass) {
    const BoundaryTable bt(comp, cols, rows);
    PassResult cells = make_cells(bt);
    const size_t ncols = bt.ncols, nrows = bt.nrows;
    std::vector<bool> drop_col(cols.size(), false), drop_row(rows.size(), false);
    bool marked = false;
    for (const TextRun& run : inside) {
      const float cx = centre_x(run), cy = centre_y(run);
      if (rows.size() >= 2 && rows.front() - 1 <= cy && cy <= rows.back() + 1) {
        const size_t row = band_index(rows, cy);
        // Inner boundaries b in 1 .. ncols - 1 with x0 + 1 < cols[b] < x1 - 1.
        auto b = static_cast<size_t>(std::upper_bound(cols.begin(), cols.end(), run.x0 + 1) - cols.begin());
        for (b = std::max<size_t>(b, 1); b < ncols && cols[b] < run.x1 - 1; ++b) {
          // Two cells can meet here without a rule between them, for instance when an earlier cell
          // already took a slot. Text running across such a place marks the boundary, and it is
          // then removed from the whole grid. With columns at 100, 200 and 300, a run from 180 to
          // 240 tests the one at 200.
          if (cells.slots[row * ncols + b - 1] != cells.slots[row * ncols + b] && !bt.v(row, b)) {
            marked |= !drop_col[b];
            drop_col[b] = true;
          }
        }
      }
      if (cols.size() >= 2 && cols.front() - 1 <= cx && cx <= cols.back() + 1) {
        const size_t col = band_index(cols, cx);
        // Only the middle half of the run's height is tested, so text that slightly overhangs a
        // boundary does not remove it. A run 10 high centred on 50 tests boundaries between 47.5
        // and 52.5.
        const float q = std::max(run.y1 - run.y0, 0.0f) * 0.25f;
        auto b = static_cast<size_t>(std::upper_bound(rows.begin(), rows.end(), cy - q) - rows.begin());
        for (b = std::max<size_t>(b, 1); b < nrows && rows[b] < cy + q; ++b) {
          if (cells.slots[(b - 1) * ncols + col] != cells.slots[b * ncols + col] && !bt.h(b, col)) {
            marked |= !drop_row[b];
            drop_row[b] = true;
          }
        }
      }
    }
    if (pass == kTableCellPasses - 1 || !marked) {
      // A single cell is not a table, so a frame whose slots all merged yields nothing.
      if (cells.cells.size() < 2 || cells.slots.size() < 2) return std::nullopt;
      TableGrid grid;
      grid.cols = std::move(cols);
      grid.rows = std::move(rows);
      grid.cells = std::move(cells.cells);
      grid.slots = std::move(cells.slots);
      grid.ruled = true;
      return grid;
    }
    std::vector<uint64_t> col_drop, row_drop;
    for (size_t i = 0; i < drop_col.size(); ++i) {
      if (drop_col[i]) col_drop.push_back(i);
    }
    for (size_t i = 0; i < drop_row.size(); ++i) {
      if (drop_row[i]) row_drop.push_back(i);
    }
    // Marks are set on inner boundaries alone, so the outer edges of the frame survive each
    // removal.
    cols = remove_indices(cols, col_drop);
    rows = remove_indices(rows, row_drop);
    if (cols.size() < 2 || rows.size() < 2) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::vector<TableGrid> tables_from_rulings(std::span<const Rect> rulings, std::span<const TextLine* const> lines) {
  std::vector<RulingSegment> horizontal, vertical;
  for (const Rect& r : rulings) {
    const float w = r.x1 - r.x0, h = r.y1 - r.y0;
    // Infinite or NaN sizes are dropped before the strokes are merged and compared.
    if (!std::isfinite(w) || !std::isfinite(h)) continue;
    // A square mark counts as horizontal, because equal sides take this branch.
    if (w >= h) {
      horizontal.push_back({(r.y0 + r.y1) / 2, r.x0, r.x1});
    } else {
      vertical.push_back({(r.x0 + r.x1) / 2, r.y0, r.y1});
    }
  }
  horizontal = merge_ruling_segments(std::move(horizontal));
  vertical = merge_ruling_segments(std::move(vertical));
  if (horizontal.empty() || vertical.empty()) return {};
  // Must come before the sets are built: a vertical is known there by its index, and the bisection
  // below needs ascending positions.
  std::stable_sort(vertical.begin(), vertical.end(),
                   [](const RulingSegment& a, const RulingSegment& b) { return total_less(a.pos, b.pos); });

  const size_t nh = horizontal.size(), nv = vertical.size();
  // Horizontals take the indices 0 to nh - 1 and verticals follow from nh on, which is how the
  // segments are told apart again later.
  DisjointSets sets(nh + nv);
  for (size_t i = 0; i < nh; ++i) {
    const RulingSegment& h = horizontal[i];
    auto it = std::lower_bound(vertical.begin(), vertical.end(), h.start - 2.5f,
                               [](const RulingSegment& s, float v) { return total_less(s.pos, v); });
    for (; it != vertical.end() && it->pos <= h.end + 2.5f; ++it) {
      // Rules connect when they cross or miss each other by at most 2.5. A horizontal ending at
      // 300 joins a vertical at 302 but not one at 303.
      if (it->start - 2.5f <= h.pos && h.pos <= it->end + 2.5f) {
        sets.join(i, nh + static_cast<size_t>(it - vertical.begin()));
      }
    }
  }
  // Components by ascending root, segments in index order inside each.
  std::vector<std::pair<size_t, size_t>> by_root(nh + nv);
  for (size_t i = 0; i < nh + nv; ++i) by_root[i] = {sets.find(i), i};
  std::stable_sort(by_root.begin(), by_root.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<TextRun> runs;
  for (const TextLine* line : lines) {
    // Keeps text that runs roughly left to right; rotated or vertical lines would give misleading
    // gaps and rows.
    if (line->wmode == 0 && line->dir.x > 0.95f && std::fabs(line->dir.y) < 0.3f) split_line_runs(line->chars, runs);
  }
  std::vector<size_t> runs_by_cy(runs.size());
  std::iota(runs_by_cy.begin(), runs_by_cy.end(), size_t{0});
  // Runs with a NaN centre are removed because they would upset the sort here and the bisection in
  // component_grid.
  std::erase_if(runs_by_cy, [&](size_t i) { return std::isnan(centre_y(runs[i])); });
  std::stable_sort(runs_by_cy.begin(), runs_by_cy.end(),
                   [&](size_t a, size_t b) { return centre_y(runs[a]) < centre_y(runs[b]); });

  std::vector<TableGrid> grids;
  for (size_t k = 0; k < by_root.size();) {
    size_t e = k;
    Component comp;
    // Equal roots are adjacent after the sort, so each component is one stretch of by_root, and e
    // marks where the next begins.
    for (; e < by_root.size() && by_root[e].first == by_root[k].first; ++e) {
      const size_t i = by_root[e].second;
      if (i < nh) {
        comp.horizontal.push_back(horizontal[i]);
      } else {
        comp.vertical.push_back(vertical[i - nh]);
      }
    }
    k = e;
    if (std::optional<TableGrid> grid = component_grid(comp, runs, runs_by_cy)) grids.push_back(std::move(*grid));
  }

  // A grid inside another (within 1) goes; of equal boxes the first stays.
  std::vector<Rect> boxes;
  boxes.reserve(grids.size());
  // The boxes are copied out first, since kept grids are moved away during the loop while later
  // ones still compare against them.
  for (const TableGrid& g : grids) boxes.push_back(g.box());
  std::vector<TableGrid> kept;
  for (size_t i = 0; i < grids.size(); ++i) {
    const Rect& a = boxes[i];
    bool inside = false;
    for (size_t j = 0; j < grids.size() && !inside; ++j) {
      if (j == i) continue;
      const Rect& o = boxes[j];
      if (a.x0 >= o.x0 - 1 && a.y0 >= o.y0 - 1 && a.x1 <= o.x1 + 1 && a.y1 <= o.y1 + 1) {
        // Of two equal boxes, the earlier ignores the later one, while the later is discarded
        // because of the earlier.
        inside = !(a == o && j > i);
      }
    }
    if (!inside) kept.push_back(std::move(grids[i]));
  }
  return kept;
}

}  // namespace kx::text
