// The table driver: ruled grids and grids of text aligned in columns,
// sorted by position, then the page's characters put into their cells.
#include "kx/text/table_detection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "kx/core/text_string.h"
#include "kx/text/text_unicode.h"
#include "table_math_p.h"

namespace kx::text {

using detail::band_index;
using detail::fmax_nan;
using detail::fmin_nan;
using detail::unite_box;

namespace {

// The box comes from unite_box, so a run without width or height does not widen a row box that
// already has area.
Rect row_box(const std::vector<TextRun>& row) {
  Rect box;
  for (const TextRun& r : row) unite_box(box, {r.x0, r.y0, r.x1, r.y1});
  return box;
}

std::vector<Interval> run_spans(const std::vector<TextRun>& row) {
  std::vector<Interval> spans;
  spans.reserve(row.size());
  for (const TextRun& r : row) spans.push_back({r.x0, r.x1});
  return spans;
}

// Writes the shortest decimal that reads back as the same float, without an exponent. 64
// characters are enough: the largest float has 39 digits before the point, and the smallest ones
// need about 50 characters. A whole number gets a fraction, so 12 prints as "12.0", while
// infinities and NaN stay as they are.
void append_float(std::string& out, float v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string s(buf, res.ptr);
  if (std::isfinite(v) && s.find('.') == std::string::npos) s += ".0";
  out += s;
}

// The diagnostic line of a region that passed the word-start test.
void print_region(uint64_t rows, const std::vector<Interval>& cols, size_t short_count, size_t prose_count,
                  const std::vector<std::vector<uint64_t>>& counts) {
  std::string line = "region rows=" + std::to_string(rows) + " cols=[";
  for (size_t i = 0; i < cols.size(); ++i) {
    if (i > 0) line += ", ";
    line += '(';
    append_float(line, cols[i].start);
    line += ", ";
    append_float(line, cols[i].end);
    line += ')';
  }
  line += "] short=" + std::to_string(short_count) + " prose=" + std::to_string(prose_count) + " [";
  for (size_t i = 0; i < counts.size(); ++i) {
    if (i > 0) line += ", ";
    line += '[';
    for (size_t j = 0; j < counts[i].size(); ++j) {
      if (j > 0) line += ", ";
      line += std::to_string(counts[i][j]);
    }
    line += ']';
  }
  line += "]\n";
  std::fputs(line.c_str(), stderr);
}

// The grid of the rows [s, last] of a region, or nothing.
std::optional<TableGrid> region_grid(const std::vector<std::vector<TextRun>>& rows, const std::vector<Rect>& boxes,
                                     size_t s, size_t last, const std::vector<Interval>& columns) {
  // Both ends are inclusive, so s must not exceed last; rows 4 to 6 make 3.
  const uint64_t region_rows = last - s + 1;
  size_t multi = 0;
  for (size_t i = s; i <= last; ++i) multi += rows[i].size() >= 2;
  // Rows with a single run may sit inside a region but do not count as evidence: three rows must
  // have two or more runs. This also means that starts below cannot be empty when its middle
  // element is read.
  if (multi < 3 || columns.size() < 2) return std::nullopt;

  std::vector<uint64_t> starts;
  for (size_t i = s; i <= last; ++i) {
    for (const TextRun& r : rows[i]) starts.push_back(r.word_starts);
  }
  std::sort(starts.begin(), starts.end());
  // Upper median of the words per run: for 1, 1, 2, 6 it takes index 2, which is 2. Above 5 the
  // runs read as running text and the region is dropped; 4 or 5 only marks it as wordy, which
  // matters for the two-column test further down.
  const uint64_t median_starts = starts[starts.size() / 2];
  if (median_starts > 5) return std::nullopt;
  const bool wordy = median_starts >= 4;

  // Per column, the (count, list marker) entries of the rows that have one.
  struct Entry {
    uint64_t count;
    // True for a lone run of up to four characters that has no letter or digit, or ends in '.' or
    // ')'. So "12." is a marker and "12" is not.
    bool marker;
  };
  std::vector<std::vector<Entry>> entries(columns.size());
  for (size_t i = s; i <= last; ++i) {
    // Used as a flag: -1 means that this row has no run in the column yet.
    std::vector<int64_t> row_entry(columns.size(), -1);
    std::vector<Entry> row_values(columns.size());
    for (const TextRun& r : rows[i]) {
      const float x = (r.x0 + r.x1) / 2;
      // The columns are sorted and disjoint, as merge_intervals leaves them, so a binary search by
      // end finds the one candidate that may hold the run's midpoint. A NaN midpoint fails the
      // range test that follows and the run is skipped.
      auto it = std::lower_bound(columns.begin(), columns.end(), x, [](const Interval& c, float v) { return c.end < v; });
      if (it == columns.end() || !(it->start <= x && x <= it->end)) continue;
      const size_t k = static_cast<size_t>(it - columns.begin());
      if (row_entry[k] < 0) {
        row_entry[k] = 1;
        row_values[k] = {r.char_count, r.char_count <= 4 && (r.alnum_count == 0 || r.last_char == '.' || r.last_char == ')')};
      } else {
        // A second run in the same column joins the first one's entry, which keeps one entry per
        // row and column; text with more than one piece is no longer a list marker.
        row_values[k].count += r.char_count;
        row_values[k].marker = false;
      }
    }
    for (size_t k = 0; k < columns.size(); ++k) {
      if (row_entry[k] >= 0) entries[k].push_back(row_values[k]);
    }
  }
  size_t short_count = 0, prose_count = 0;
  std::vector<std::vector<uint64_t>> counts(columns.size());
  for (size_t k = 0; k < columns.size(); ++k) {
    const auto& col = entries[k];
    for (const Entry& e : col) counts[k].push_back(e.count);
    if (col.empty()) continue;
    std::vector<uint64_t> sorted = counts[k];
    std::sort(sorted.begin(), sorted.end());
    const uint64_t median = sorted[sorted.size() / 2];
    const uint64_t n = col.size();
    const bool any_not_marker = std::any_of(col.begin(), col.end(), [](const Entry& e) { return !e.marker; });
    // A short column needs an entry in at least half the rows: with 5 rows, 3 entries pass (6 >=
    // 5) and 2 do not (4 < 5). A column made of markers alone does not count, so a bulleted list
    // does not pass as a table on its bullets.
    if (median <= 15 && 2 * n >= region_rows && any_not_marker) ++short_count;
    // Long entries need only three rows in ten. A median from 16 to 19 makes a column neither
    // short nor prose.
    if (median >= 20 && 10 * n >= 3 * region_rows) ++prose_count;
  }
  // Any value of the variable, even an empty one, turns the output on. It is printed before the
  // verdict below, so regions rejected there are shown too.
  if (std::getenv("KX_TABLE_DEBUG") != nullptr) print_region(region_rows, columns, short_count, prose_count, counts);

  if (short_count < 1 || prose_count > 1) return std::nullopt;
  // Two broad columns of wordy runs look like a page set in two columns. With columns 0 to 45 and
  // 55 to 100 the span is 100 and both widths exceed 35, so the region is refused; one narrow
  // column is enough to keep it.
  if (columns.size() == 2 && wordy) {
    const float span = columns[1].end - columns[0].start;
    if (columns[0].end - columns[0].start > 0.35f * span && columns[1].end - columns[1].start > 0.35f * span) {
      return std::nullopt;
    }
  }

  TableGrid grid;
  grid.ruled = false;
  float min_x0 = boxes[s].x0, max_x1 = boxes[s].x1;
  for (size_t i = s; i <= last; ++i) min_x0 = fmin_nan(min_x0, boxes[i].x0), max_x1 = fmax_nan(max_x1, boxes[i].x1);
  grid.cols.push_back(min_x0);
  // Separators are worked out again from rows s to last alone, since columns may also include the
  // span of a single-run row just after last that did not join the region.
  const std::vector<std::vector<TextRun>> region(rows.begin() + static_cast<std::ptrdiff_t>(s),
                                                 rows.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  for (float sep : gap_column_separators(region)) grid.cols.push_back(sep);
  grid.cols.push_back(max_x1);
  grid.rows.push_back(boxes[s].y0);
  // Each inner boundary lies halfway between one row's bottom and the next row's top: rows 10 to
  // 20 and 24 to 34 meet at 22.
  for (size_t k = s + 1; k <= last; ++k) grid.rows.push_back((boxes[k - 1].y1 + boxes[k].y0) / 2);
  grid.rows.push_back(boxes[last].y1);
  // Overlapping rows can give boundaries that stand still or run backwards, while band_index needs
  // them in ascending order. Going from front to back lets a raised boundary push the next: 20,
  // 20, 19.9 becomes 20, 20.01, 20.02.
  for (size_t i = 0; i + 1 < grid.rows.size(); ++i) {
    if (grid.rows[i] >= grid.rows[i + 1]) grid.rows[i + 1] = grid.rows[i] + 0.01f;
  }
  const uint64_t ncols = grid.cols.size() - 1, nrows = grid.rows.size() - 1;
  // Checked before the reserves, so that an oversized grid allocates no cells.
  if (ncols * nrows > kMaxTableSlots) return std::nullopt;
  grid.cells.reserve(ncols * nrows);
  grid.slots.reserve(ncols * nrows);
  // Every slot gets its own 1 by 1 cell in row-major order, the same order in which detect_tables
  // computes a slot number.
  for (uint64_t r = 0; r < nrows; ++r) {
    for (uint64_t c = 0; c < ncols; ++c) {
      grid.slots.push_back(grid.cells.size());
      grid.cells.push_back({r, c, 1, 1});
    }
  }
  return grid;
}

// Greedy scan from top to bottom. A region opens at a row with two or more runs and grows while
// the rows stay close and their spans do not close up the columns found so far. Scanning resumes
// after last whether or not region_grid accepted the region, so no row lands in two grids.
std::vector<TableGrid> text_aligned_grids(const std::vector<std::vector<TextRun>>& rows) {
  std::vector<Rect> boxes;
  boxes.reserve(rows.size());
  for (const auto& row : rows) boxes.push_back(row_box(row));
  std::vector<TableGrid> grids;
  size_t s = 0;
  while (s < rows.size()) {
    if (rows[s].size() < 2) {
      ++s;
      continue;
    }
    std::vector<Interval> columns = merge_intervals(run_spans(rows[s]));
    Rect prev = boxes[s];
    size_t last = s;
    for (size_t n = s + 1; n < rows.size(); ++n) {
      const float hp = std::max(prev.y1 - prev.y0, 0.0f), hn = std::max(boxes[n].y1 - boxes[n].y0, 0.0f);
      // The allowed gap follows the taller of the two rows: for heights 10 and 12 it is 18. The
      // floor of 1 keeps flat boxes from reducing it to zero.
      if (boxes[n].y0 - prev.y1 > 1.5f * std::max({hp, hn, 1.0f})) break;
      std::vector<Interval> spans = columns;
      for (const Interval& i : run_spans(rows[n])) spans.push_back(i);
      std::vector<Interval> merged = merge_intervals(std::move(spans));
      // A run that bridges a gap lowers the count: columns 0 to 10 and 20 to 30 with a run from 5
      // to 25 merge into one, which ends the region.
      if (merged.size() < columns.size() || merged.size() < 2) break;
      // Only a row with several runs moves last. One single-run row after it is passed over
      // provisionally and belongs to the region only if a later multi-run row follows; a second in
      // succession ends the region. With last at 4, row 5 may be single but row 6 may not.
      if (rows[n].size() >= 2) {
        last = n;
      } else if (n - last > 1) {
        break;
      }
      columns = std::move(merged);
      prev = boxes[n];
    }
    if (std::optional<TableGrid> grid = region_grid(rows, boxes, s, last, columns)) grids.push_back(std::move(*grid));
    s = last + 1;
  }
  return grids;
}

// The centre of one character, with its line's index in the flattened line list and its own index
// on that line.
struct CentreRecord {
  float cx, cy;
  uint32_t line;
  uint32_t index;
};

struct Fragment {
  std::string text;
  float x0, y0, y1;
};

std::string_view trim_white(std::string_view s) {
  // Unicode White_Space at both ends, by code point.
  size_t lo = 0, hi = s.size();
  while (lo < hi) {
    size_t at = lo;
    const char32_t c = detail::decode_utf8(s, at);
    if (!is_unicode_white_space(c)) break;
    lo = at;
  }
  while (hi > lo) {
    // Steps back over UTF-8 continuation bytes to the lead byte, so that a multi-byte space is
    // decoded whole.
    size_t start = hi - 1;
    while (start > lo && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    size_t at = start;
    const char32_t c = detail::decode_utf8(s, at);
    if (!is_unicode_white_space(c)) break;
    hi = start;
  }
  return s.substr(lo, hi - lo);
}

// Drops blank fragments, gathers the rest into lines from top to bottom, then joins each line from
// left to right with single spaces and the lines with newlines. The lines hold pointers into
// fragments, so that vector must not change once grouping has begun.
std::string cell_text(std::vector<Fragment> fragments) {
  std::erase_if(fragments, [](const Fragment& f) { return trim_white(f.text).empty(); });
  std::stable_sort(fragments.begin(), fragments.end(),
                   [](const Fragment& a, const Fragment& b) { return total_less((a.y0 + a.y1) / 2, (b.y0 + b.y1) / 2); });
  std::vector<std::vector<const Fragment*>> lines;
  for (const Fragment& f : fragments) {
    if (!lines.empty()) {
      // Compared with the last fragment added, not with the whole line. Spans 10 to 20 and 12 to
      // 18 overlap by 6, more than half of the smaller height 6, so they share a line.
      const Fragment& p = *lines.back().back();
      const float overlap = std::min(f.y1, p.y1) - std::max(f.y0, p.y0);
      if (overlap > 0.5f * std::min(f.y1 - f.y0, p.y1 - p.y0)) {
        lines.back().push_back(&f);
        continue;
      }
    }
    lines.push_back({&f});
  }
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    auto& line = lines[i];
    std::stable_sort(line.begin(), line.end(), [](const Fragment* a, const Fragment* b) { return total_less(a->x0, b->x0); });
    if (i > 0) text += '\n';
    for (size_t j = 0; j < line.size(); ++j) {
      if (j > 0) text += ' ';
      text += trim_white(line[j]->text);
    }
  }
  return text;
}

}  // namespace

// Ruled grids come first, then text grids from the runs outside them; after sorting, each
// character centre is looked up in the grids and its text collected per cell. The centres keep
// line and character order, on which the building of fragments relies.
Result<std::vector<Table>> detect_tables(const TextLayout& layout) {
  std::vector<const TextLine*> lines;
  for (const TextBlock& block : layout.blocks) {
    for (const TextLine& line : block.lines) lines.push_back(&line);
  }
  // The limits here and below protect the narrowing to 32-bit indices in CentreRecord.
  if (lines.size() > UINT32_MAX) return Error::limit("too many lines for table detection");
  std::vector<CentreRecord> centres;
  for (size_t l = 0; l < lines.size(); ++l) {
    const auto& chars = lines[l]->chars;
    if (chars.size() > UINT32_MAX) return Error::limit("too many characters on a line for table detection");
    for (size_t i = 0; i < chars.size(); ++i) {
      const Rect& b = chars[i].bbox;
      const float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
      if (std::isfinite(cx) && std::isfinite(cy)) {
        centres.push_back({cx, cy, static_cast<uint32_t>(l), static_cast<uint32_t>(i)});
      }
    }
  }
  // Without a single finite character centre there is no table, even if the page has rulings.
  if (centres.empty()) return std::vector<Table>{};

  std::vector<TableGrid> ruled = tables_from_rulings(layout.rulings.lines(), lines);
  std::vector<Rect> ruled_boxes;
  for (const TableGrid& g : ruled) ruled_boxes.push_back(g.box());

  std::vector<TextRun> runs, kept;
  for (const TextLine* line : lines) {
    // Only nearly horizontal lines supply runs for text grids. Characters of other lines still
    // have centres and can land in a cell.
    if (line->wmode == 0 && line->dir.x > 0.95f && std::fabs(line->dir.y) < 0.3f) split_line_runs(line->chars, runs);
  }
  for (const TextRun& r : runs) {
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    // Keeps a second, text-aligned grid from being built out of the contents of a ruled one.
    const bool in_ruled = std::any_of(ruled_boxes.begin(), ruled_boxes.end(), [&](const Rect& b) {
      return b.x0 - 1 <= cx && cx < b.x1 + 1 && b.y0 - 1 <= cy && cy < b.y1 + 1;
    });
    if (!in_ruled) kept.push_back(r);
  }
  std::vector<TableGrid> grids = std::move(ruled);
  for (TableGrid& g : text_aligned_grids(group_runs_into_rows(std::move(kept)))) grids.push_back(std::move(g));
  // Top to bottom, then left to right. Ruled grids were put in first, so the stable sort leaves
  // them ahead on equal corners.
  std::stable_sort(grids.begin(), grids.end(), [](const TableGrid& a, const TableGrid& b) {
    const Rect ba = a.box(), bb = b.box();
    if (total_order_key(ba.y0) != total_order_key(bb.y0)) return total_less(ba.y0, bb.y0);
    return total_less(ba.x0, bb.x0);
  });
  // Cut after sorting, so the grids nearest the top are the ones kept.
  if (grids.size() > kMaxTablesPerPage) grids.resize(kMaxTablesPerPage);

  // Characters into cells: consecutive characters of one line in one cell
  // make one fragment.
  std::vector<Rect> boxes;
  std::vector<std::vector<std::vector<Fragment>>> fragments(grids.size());
  for (size_t g = 0; g < grids.size(); ++g) {
    boxes.push_back(grids[g].box());
    fragments[g].resize(grids[g].cells.size());
  }
  // The fragment being built: count characters from index first on one line, all in one cell.
  struct Open {
    size_t grid = 0, cell = 0;
    uint32_t line = 0, first = 0, count = 0;
    std::string text;
    bool open = false;
  } run;
  const auto flush = [&] {
    if (!run.open) return;
    const auto& chars = lines[run.line]->chars;
    float x0 = chars[run.first].bbox.x0, y0 = chars[run.first].bbox.y0, y1 = chars[run.first].bbox.y1;
    for (uint32_t i = run.first; i < run.first + run.count; ++i) {
      x0 = fmin_nan(x0, chars[i].bbox.x0);
      y0 = fmin_nan(y0, chars[i].bbox.y0);
      y1 = fmax_nan(y1, chars[i].bbox.y1);
    }
    fragments[run.grid][run.cell].push_back({std::move(run.text), x0, y0, y1});
    run.text.clear();
    run.open = false;
  };
  for (const CentreRecord& rec : centres) {
    size_t found = grids.size();
    uint64_t cell = 0;
    // The first matching grid in sorted order takes the character, so it is never entered in two
    // tables.
    for (size_t g = 0; g < grids.size(); ++g) {
      const Rect& b = boxes[g];
      if (!(b.x0 - 1 <= rec.cx && rec.cx < b.x1 + 1 && b.y0 - 1 <= rec.cy && rec.cy < b.y1 + 1)) continue;
      const TableGrid& grid = grids[g];
      if (grid.cols.size() < 2 || grid.rows.size() < 2) continue;
      if (!(rec.cx >= grid.cols.front() - 1 && rec.cx <= grid.cols.back() + 1)) continue;
      if (!(rec.cy >= grid.rows.front() - 1 && rec.cy <= grid.rows.back() + 1)) continue;
      // With 3 columns, row band 1 and column band 2 give slot 1 * 3 + 2 = 5. A centre up to 1
      // unit outside the grid is clamped into the edge band.
      const size_t slot = band_index(grid.rows, rec.cy) * (grid.cols.size() - 1) + band_index(grid.cols, rec.cx);
      if (slot >= grid.slots.size()) continue;
      cell = grid.slots[slot];
      if (cell >= grid.cells.size()) return Error::internal("table slot names no cell");
      found = g;
      break;
    }
    if (found == grids.size()) {
      flush();
      continue;
    }
    // The character must directly follow the last one: a run with first 4 and count 3 accepts only
    // index 7. A character skipped for a non-finite centre therefore also splits the fragment.
    if (!(run.open && run.grid == found && run.cell == cell && run.line == rec.line &&
          static_cast<uint64_t>(run.first) + run.count == rec.index)) {
      flush();
      run.open = true;
      run.grid = found;
      run.cell = cell;
      run.line = rec.line;
      run.first = rec.index;
      run.count = 0;
    }
    append_utf8(run.text, static_cast<char32_t>(lines[rec.line]->chars[rec.index].c));
    ++run.count;
  }
  // No later character closes the last fragment, so it would be lost without this call.
  flush();

  std::vector<Table> tables;
  for (size_t g = 0; g < grids.size(); ++g) {
    const TableGrid& grid = grids[g];
    Table table;
    table.ruled = grid.ruled;
    table.bbox = boxes[g];
    table.rows = grid.rows.empty() ? 0 : grid.rows.size() - 1;
    table.cols = grid.cols.empty() ? 0 : grid.cols.size() - 1;
    size_t non_empty = 0;
    for (size_t c = 0; c < grid.cells.size(); ++c) {
      const CellSpan& span = grid.cells[c];
      // The end of a span is used as an index into the boundaries, so it must stay below their
      // number, not merely below the number of columns or rows.
      if (span.col + span.col_span >= grid.cols.size() || span.row + span.row_span >= grid.rows.size()) {
        return Error::internal("table cell beyond its grid");
      }
      TableCell cell;
      cell.text = cell_text(std::move(fragments[g][c]));
      non_empty += !cell.text.empty();
      cell.row = span.row;
      cell.col = span.col;
      cell.row_span = span.row_span;
      cell.col_span = span.col_span;
      cell.bbox = {grid.cols[span.col], grid.rows[span.row], grid.cols[span.col + span.col_span],
                   grid.rows[span.row + span.row_span]};
      table.cells.push_back(std::move(cell));
    }
    // Boxes and frames drawn with rulings often hold little text; a ruled grid needs three filled
    // cells, a text-aligned grid is not held to this.
    if (grid.ruled && non_empty < 3) continue;
    tables.push_back(std::move(table));
  }
  return tables;
}

Result<std::vector<Table>> detect_tables_guarded(const TextLayout& layout) {
  try {
    return detect_tables(layout);
  } catch (const std::exception& e) {
    return Error::internal(std::string("table detection: ") + e.what());
  } catch (...) {
    return Error::internal("table detection: unknown panic");
  }
}

// Detects on first use and keeps the result. The second check under the lock catches a thread that
// finished while this one waited. ready_ is set with release order only after tables_ is filled,
// so a reader that acquires it sees the complete list.
const std::vector<Table>& TextLayout::tables() const {
  if (const std::vector<Table>* kept = table_slot.kept()) return *kept;
  std::lock_guard lock(table_slot.lock_);
  if (const std::vector<Table>* kept = table_slot.kept()) return *kept;
  Result<std::vector<Table>> found = detect_tables_guarded(*this);
  if (!found) {
    // A failure is not stored: the caller gets a shared empty list and the next call runs
    // detection again.
    static const std::vector<Table> kNone;
    return kNone;
  }
  table_slot.tables_ = std::move(found).value();
  table_slot.ready_.store(true, std::memory_order_release);
  return table_slot.tables_;
}

}  // namespace kx::text
