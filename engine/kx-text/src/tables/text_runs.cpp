// Text runs (the pieces of a line between wide gaps), their rows, and the
// one-dimensional helpers of table detection.
#include <algorithm>
#include <cmath>
#include <limits>

#include "kx/text/table_detection.h"
#include "kx/text/text_unicode.h"
#include "table_math_p.h"

namespace kx::text {

using detail::fmax_nan;
using detail::unite_box;

Rect TableGrid::box() const {
  if (cols.empty() || rows.empty()) return Rect{};
  return {cols.front(), rows.front(), cols.back(), rows.back()};
}

// Returns sorted, disjoint intervals. Touching ones merge, so 0 to 10 and 10 to 15 give 0 to 15,
// and the larger end is kept when one lies inside another.
std::vector<Interval> merge_intervals(std::vector<Interval> intervals) {
  std::stable_sort(intervals.begin(), intervals.end(),
                   [](const Interval& a, const Interval& b) { return total_less(a.start, b.start); });
  std::vector<Interval> out;
  out.reserve(intervals.size());
  for (const Interval& i : intervals) {
    if (!out.empty() && out.back().end >= i.start) {
      out.back().end = fmax_nan(out.back().end, i.end);
    } else {
      out.push_back(i);
    }
  }
  return out;
}

// Appends to out without clearing it, so one vector can gather the runs of many lines. White space
// never closes a run by itself; only the distance between visible characters does. At size 10, a
// gap of 7 continues the run and a gap of 9 starts a new one.
void split_line_runs(std::span<const TextChar> chars, std::vector<TextRun>& out) {
  float prev_x1 = -std::numeric_limits<float>::infinity();
  bool open = false;
  bool after_space = true;
  TextRun run;
  for (const TextChar& ch : chars) {
    if (is_unicode_white_space(ch.c)) {
      after_space = true;
      continue;
    }
    const Rect& b = ch.bbox;
    // Without a positive size the box height stands in, at least 1, so the gap limit stays above
    // zero.
    const float size = ch.size > 0 ? ch.size : std::max(b.y1 - b.y0, 1.0f);
    if (b.x0 - prev_x1 > 0.8f * size || !open) {
      if (open) out.push_back(run);
      run = TextRun{b.x0, b.y0, b.x1, b.y1, 0, 0, 0, 0};
      open = true;
    } else {
      Rect r{run.x0, run.y0, run.x1, run.y1};
      unite_box(r, b);
      run.x0 = r.x0, run.y0 = r.y0, run.x1 = r.x1, run.y1 = r.y1;
    }
    ++run.char_count;
    // after_space carries over from one run to the next: a run split off by a wide gap with no
    // space character before it can have zero word starts.
    if (after_space) ++run.word_starts;
    if (is_alphabetic(ch.c) || is_numeric(ch.c)) ++run.alnum_count;
    run.last_char = ch.c;
    after_space = false;
    prev_x1 = b.x1;
  }
  if (open) out.push_back(run);
}

std::vector<std::vector<TextRun>> group_runs_into_rows(std::vector<TextRun> runs) {
  std::stable_sort(runs.begin(), runs.end(), [](const TextRun& a, const TextRun& b) {
    return total_less((a.y0 + a.y1) / 2, (b.y0 + b.y1) / 2);
  });
  std::vector<std::vector<TextRun>> rows;
  Rect row_box;
  for (const TextRun& run : runs) {
    if (!rows.empty()) {
      const float overlap = std::min(row_box.y1, run.y1) - std::max(row_box.y0, run.y0);
      const float run_h = std::max(run.y1 - run.y0, 0.0f);
      const float row_h = std::max(row_box.y1 - row_box.y0, 0.0f);
      // Measured against the box of the whole row, which grows with each run. A run of zero height
      // has no overlap above zero and so opens a row of its own.
      if (overlap > 0.5f * std::min(run_h, row_h)) {
        rows.back().push_back(run);
        unite_box(row_box, {run.x0, run.y0, run.x1, run.y1});
        continue;
      }
    }
    rows.push_back({run});
    row_box = {run.x0, run.y0, run.x1, run.y1};
  }
  // Grouping went by vertical middle, so the order from left to right is restored here.
  for (auto& row : rows) {
    std::stable_sort(row.begin(), row.end(), [](const TextRun& a, const TextRun& b) { return total_less(a.x0, b.x0); });
  }
  return rows;
}

// One separator in the middle of each gap left open by all rows together: spans 0 to 10 and 20 to
// 30 give 15. Fewer than two merged spans give none.
std::vector<float> gap_column_separators(const std::vector<std::vector<TextRun>>& rows) {
  std::vector<Interval> spans;
  for (const auto& row : rows) {
    for (const TextRun& r : row) spans.push_back({r.x0, r.x1});
  }
  const std::vector<Interval> merged = merge_intervals(std::move(spans));
  std::vector<float> seps;
  if (merged.size() < 2) return seps;
  seps.reserve(merged.size() - 1);
  for (size_t i = 0; i + 1 < merged.size(); ++i) seps.push_back((merged[i].end + merged[i + 1].start) / 2);
  return seps;
}

std::vector<RulingSegment> merge_ruling_segments(std::vector<RulingSegment> segments) {
  std::erase_if(segments, [](const RulingSegment& s) {
    return !std::isfinite(s.pos) || !std::isfinite(s.start) || !std::isfinite(s.end);
  });
  std::stable_sort(segments.begin(), segments.end(),
                   [](const RulingSegment& a, const RulingSegment& b) { return total_less(a.pos, b.pos); });
  std::vector<RulingSegment> out;
  size_t g = 0;
  while (g < segments.size()) {
    size_t e = g + 1;
    while (e < segments.size() && segments[e].pos - segments[e - 1].pos <= 1.5f) ++e;
    std::stable_sort(segments.begin() + static_cast<std::ptrdiff_t>(g), segments.begin() + static_cast<std::ptrdiff_t>(e),
                     [](const RulingSegment& a, const RulingSegment& b) { return total_less(a.start, b.start); });
    float sum = 0;
    uint64_t count = 0;
    float start = 0, end = 0;
    const auto close = [&] {
      // Length is tested after joining, so dashes 0 to 2, 3 to 5 and 6 to 8 survive as 0 to 8,
      // although each alone is shorter than 3.
      if (end - start >= 3) out.push_back({sum / static_cast<float>(count), start, end});
    };
    for (size_t i = g; i < e; ++i) {
      const RulingSegment& s = segments[i];
      if (count > 0 && s.start <= end + 2) {
        // A piece may end inside the one before it, so the end must not move back.
        end = std::max(end, s.end);
        sum += s.pos;
        ++count;
      } else {
        if (count > 0) close();
        sum = s.pos;
        count = 1;
        start = s.start;
        end = s.end;
      }
    }
    if (count > 0) close();
    g = e;
  }
  return out;
}

// Values are chained by the distance to their neighbour, not to the cluster's start: 0, 3, 6
// become one cluster with mean 3, and 11 would begin another. Non-finite values are removed first,
// as they would break the means.
std::vector<float> cluster_positions(std::vector<float> values) {
  std::erase_if(values, [](float v) { return !std::isfinite(v); });
  std::sort(values.begin(), values.end(), total_less);
  std::vector<float> means;
  size_t i = 0;
  while (i < values.size()) {
    float sum = values[i];
    size_t e = i + 1;
    while (e < values.size() && !(values[e] - values[e - 1] > 4)) sum += values[e++];
    means.push_back(sum / static_cast<float>(e - i));
    i = e;
  }
  return means;
}

// Marking before copying keeps the order and makes repeated indices harmless; those past the end
// are ignored.
std::vector<float> remove_indices(const std::vector<float>& values, const std::vector<uint64_t>& indices) {
  std::vector<bool> drop(values.size(), false);
  for (uint64_t i : indices) {
    if (i < values.size()) drop[i] = true;
  }
  std::vector<float> out;
  out.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    if (!drop[i]) out.push_back(values[i]);
  }
  return out;
}

}  // namespace kx::text
