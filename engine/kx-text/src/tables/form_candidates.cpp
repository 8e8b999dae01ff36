// Form-field candidates of one layout. Lines are indexed by position and
// candidates are accepted as they are made, so pages of many box glyphs,
// underscore runs or rules cost in proportion to what they hold.
#include "kx/text/form_candidates.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>
#include <numeric>

#include "kx/core/text_string.h"
#include "kx/text/table_detection.h"
#include "kx/text/text_unicode.h"
#include "table_math_p.h"

namespace kx::text {

namespace {

// Turns a layout's ruled tables, ruling lines, underscore runs and box glyphs into labelled field
// rectangles. FormLines is built first and indexes the lines with wmode 0, so that text beside,
// above or inside a region can be looked up by position. The detect function then feeds one
// Collector in a fixed order: blank table cells, boxes of four rules, single rules, then glyphs in
// the text. That order matters, because an accepted candidate blocks later ones that overlap it.
// All stages share the work counter in FormLines, and they wind down once the Collector reports
// itself full.
bool is_box_glyph(uint32_t c) { return c == 0x25A1 || c == 0x2610 || c == 0x274F; }
bool is_label_trailer(uint32_t c) { return c == ' ' || c == '.' || c == ':' || c == '_' || c == 0xFF1A || c == 0x3000; }
// Wider than is_box_glyph: filled and ticked boxes are stripped from the front of a label too,
// though they do not start a candidate of their own.
bool is_label_leader(uint32_t c) { return c == 0x25A0 || c == 0x25A1 || c == 0x2610 || c == 0x2611 || c == 0x2612 || c == 0x274F; }

float centre_y(const Rect& r) { return (r.y0 + r.y1) / 2; }

// clean_label over code points [b, e) given by `at(i)`.
template <class At>
std::string clean_range(size_t b, size_t e, At at) {
  while (b < e && is_unicode_white_space(at(b))) ++b;
  while (e > b && is_unicode_white_space(at(e - 1))) --e;
  while (e > b && is_label_trailer(at(e - 1))) --e;
  while (e > b && is_unicode_white_space(at(e - 1))) --e;
  while (b < e && is_label_leader(at(b))) ++b;
  while (b < e && is_unicode_white_space(at(b))) ++b;
  while (e > b && is_unicode_white_space(at(e - 1))) --e;
  // The limit is 40 code points, counted after the trimming above. The cut can fall just behind a
  // space, so white space is trimmed from the end once more.
  e = std::min(e, b + 40);
  while (e > b && is_unicode_white_space(at(e - 1))) --e;
  std::string out;
  for (size_t i = b; i < e; ++i) append_utf8(out, static_cast<char32_t>(at(i)));
  return out;
}

std::string clean_chars(const std::vector<TextChar>& chars, size_t b, size_t e) {
  return clean_range(b, e, [&](size_t i) { return chars[i].c; });
}

// The table is pulled in by 1 on each side first, so a box that merely shares an edge with it does
// not count as meeting it. With a table from x = 100 to 300, a box whose right side is 100.5 stays
// outside, while one reaching 101 meets it.
bool rects_meet_shrunk(const Rect& t, float left, float top, float right, float bottom) {
  return right >= t.x0 + 1 && top <= t.y1 - 1 && bottom >= t.y0 + 1 && left <= t.x1 - 1;
}

// Callers pass a min_side of twice `by`, so a rectangle that would collapse or turn inside out
// comes back unchanged. With by = 1.5 and min_side = 3, a width of 10 becomes 7 and a width of 3
// stays 3.
Rect shrink(const Rect& r, float by, float w, float h, float min_side) {
  if (w <= min_side || h <= min_side) return r;
  return {r.x0 + by, r.y0 + by, r.x1 - by, r.y1 - by};
}

// A horizontal stroke reduced to its centre line. The thickness is kept because the writing-line
// stage rejects thick strokes and ends its rectangle above the ink.
struct HRule {
  float y, x0, x1, thickness;
};
struct VRule {
  float x, y0, y1;
};

// Candidates accepted as they are made, in creation order.
class Collector {
 public:
  explicit Collector(const FormLines& lines) : lines_(lines) {}
  // Work is checked only between steps, so one long lookup may run past the budget before the next
  // call here notices. Callers test this in their loop conditions to stop early.
  bool full() const {
    return accepted_.size() >= kMaxFormCandidates || made_ >= kMaxRawFormCandidates || lines_.work() > kFormWorkBudget;
  }
  // Each attempt made before the limit counts towards made_, even one then rejected for its size
  // or overlap, so a page of duplicates still reaches the raw limit. The size test is written as a
  // negation so that NaN sides fail it as well.
  void add(std::string label, const Rect& r, uint8_t kind) {
    if (full()) return;
    ++made_;
    const float w = std::max(r.x1 - r.x0, 0.0f), h = std::max(r.y1 - r.y0, 0.0f);
    if (!(w > 0 && h > 0)) return;
    const float area = w * h;
    // The scan over the accepted candidates is linear, so each comparison is charged to the work
    // budget.
    for (const FormCandidate& o : accepted_) {
      lines_.add_work(1);
      const float iw = std::min(r.x1, o.rect.x1) - std::max(r.x0, o.rect.x0);
      const float ih = std::min(r.y1, o.rect.y1) - std::max(r.y0, o.rect.y0);
      if (!(iw > 0 && ih > 0)) continue;
      const float oa = std::max(o.rect.x1 - o.rect.x0, 0.0f) * std::max(o.rect.y1 - o.rect.y0, 0.0f);
      // The overlap is measured against the smaller rectangle, which catches a small box inside a
      // large field. A 10 by 10 box within a 200 by 20 field shares 100, more than 0.4 * 100, so
      // whichever came second is dropped.
      if (iw * ih > 0.4f * std::min(area, oa)) return;
    }
    accepted_.push_back({std::move(label), r, kind});
  }
  std::vector<FormCandidate> take() {
    // Insertion order with the comparison of the design (not a strict weak
    // order when tops chain within 4, so no library sort).
    std::vector<FormCandidate> out = std::move(accepted_);
    // Tops within 4 count as one row and are ordered from left to right. Tops of 100, 103 and 106
    // show the chain: the first two and the last two are level, yet 100 sorts before 106 by
    // height.
    const auto before = [](const FormCandidate& a, const FormCandidate& b) {
      if (std::fabs(a.rect.y0 - b.rect.y0) > 4) return a.rect.y0 < b.rect.y0;
      return a.rect.x0 < b.rect.x0;
    };
    // Quadratic at worst, but add stops accepting at kMaxFormCandidates, which bounds the length.
    for (size_t i = 1; i < out.size(); ++i) {
      for (size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
    }
    return out;
  }

 private:
  // Held by reference, so the FormLines must outlive the collector; detect declares it first for
  // that reason.
  const FormLines& lines_;
  std::vector<FormCandidate> accepted_;
  size_t made_ = 0;
};

}  // namespace

// Decoding to code points first makes the trimming and the length limit work on characters, not
// bytes. For example, "Name: ___" becomes "Name", because the underscores, the space and the colon
// are all trailers.
std::string clean_label(std::string_view text) {
  std::u32string cps;
  for (size_t at = 0; at < text.size();) cps.push_back(detail::decode_utf8(text, at));
  return clean_range(0, cps.size(), [&](size_t i) { return static_cast<uint32_t>(cps[i]); });
}

// Stores pointers into the layout, so the layout must outlive this object. Each line is then
// prepared for lookups by x, and the set of lines for lookups by y.
FormLines::FormLines(const TextLayout& layout) {
  for (const TextBlock& b : layout.blocks) {
    for (const TextLine& l : b.lines) {
      if (l.wmode == 0) lines_.push_back(&l);
    }
  }
  index_.resize(lines_.size());
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto& chars = lines_[i]->chars;
    LineIndex& ix = index_[i];
    ix.ordered = true;
    for (size_t k = 0; k < chars.size() && ix.ordered; ++k) {
      const Rect& b = chars[k].bbox;
      if (std::isnan(b.x0) || std::isnan(b.x1)) ix.ordered = false;
      // Both edges must be non-decreasing, because label_left_of bisects over x1 and
      // label_right_of over x0. A single step back, or a NaN edge, sends the whole line to the
      // slower path.
      if (k > 0 && (b.x0 < chars[k - 1].bbox.x0 || b.x1 < chars[k - 1].bbox.x1)) ix.ordered = false;
    }
    if (!ix.ordered) {
      // An unordered line gets a binary tree of maxima stored in an array: node n has children 2n
      // and 2n + 1, and character k sits at leaves + k. Five characters give 8 leaves and 16
      // entries, with character 3 at entry 11.
      ix.leaves = std::bit_ceil(std::max<size_t>(chars.size(), 1));
      ix.max_x0.assign(2 * ix.leaves, -std::numeric_limits<float>::infinity());
      for (size_t k = 0; k < chars.size(); ++k) {
        const float x0 = chars[k].bbox.x0;
        // A NaN edge leaves its leaf at minus infinity, so a search for a finite x passes over
        // that character.
        if (!std::isnan(x0)) ix.max_x0[ix.leaves + k] = x0;
      }
      // Filled from the highest inner node down to the root at 1, so both children are final
      // before their parent reads them.
      for (size_t n = ix.leaves - 1; n > 0; --n) ix.max_x0[n] = std::max(ix.max_x0[2 * n], ix.max_x0[2 * n + 1]);
      continue;
    }
    // The label start of a prefix ending at k: after the last wide gap or underscore.
    ix.last_break.resize(chars.size());
    uint32_t start = 0;
    for (size_t k = 0; k < chars.size(); ++k) {
      if (k > 0) {
        const TextChar& p = chars[k - 1];
        // A gap wider than twice the character size begins a new label: after a character of size
        // 10, the next one must start more than 20 away. The floor of 4 keeps tiny or zero sizes
        // from splitting at every small gap.
        if (chars[k].bbox.x0 - p.bbox.x1 > 2 * std::max(p.size, 4.0f) || p.c == '_') start = static_cast<uint32_t>(k);
      }
      ix.last_break[k] = start;
    }
  }
  // Lines with a NaN key are left out, since NaN would break the ordering that both the sort and
  // the later bisections rely on. Equal keys keep line order.
  const auto sorted_by = [&](auto key) {
    std::vector<size_t> order;
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (!std::isnan(key(lines_[i]->bbox))) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(lines_[a]->bbox) < key(lines_[b]->bbox); });
    return order;
  };
  by_centre_ = sorted_by([](const Rect& r) { return centre_y(r); });
  by_top_ = sorted_by([](const Rect& r) { return r.y0; });
  by_bottom_ = sorted_by([](const Rect& r) { return r.y1; });
  // The tallest finite line height tells area_has_text how far above a rectangle a line may start
  // and still reach into it.
  for (const TextLine* l : lines_) {
    const float h = l->bbox.y1 - l->bbox.y0;
    if (std::isfinite(h)) max_height_ = std::max(max_height_, h);
  }
}

// Both bounds are inclusive. The hits are sorted back into line order because callers depend on
// it: label_left_of resolves equal gaps by it, and label_right_of takes the first line that yields
// a label. The extra unit of work makes empty lookups cost something too.
std::vector<size_t> FormLines::lines_with_centre_in(float top, float bottom) const {
  const auto lo = std::lower_bound(by_centre_.begin(), by_centre_.end(), top,
                                   [&](size_t i, float v) { return centre_y(lines_[i]->bbox) < v; });
  std::vector<size_t> found;
  for (auto it = lo; it != by_centre_.end() && centre_y(lines_[*it]->bbox) <= bottom; ++it) found.push_back(*it);
  std::sort(found.begin(), found.end());
  add_work(found.size() + 1);
  return found;
}

std::vector<size_t> FormLines::lines_with_bottom_in(float lo, float hi) const {
  const auto b = std::lower_bound(by_bottom_.begin(), by_bottom_.end(), lo,
                                  [&](size_t i, float v) { return lines_[i]->bbox.y1 < v; });
  std::vector<size_t> found;
  for (auto it = b; it != by_bottom_.end() && lines_[*it]->bbox.y1 <= hi; ++it) found.push_back(*it);
  std::sort(found.begin(), found.end());
  add_work(found.size() + 1);
  return found;
}

// Among the lines whose centre lies in the band, picks the text that ends closest to the left of
// x. A line qualifies when its last visible character ends between 80 before x and 2 past it. The
// result is empty when no line gives a non-empty label.
std::optional<std::string> FormLines::label_left_of(float x, float top, float bottom) const {
  std::optional<std::string> best;
  float best_gap = 0;
  for (size_t li : lines_with_centre_in(top, bottom)) {
    const TextLine& line = *lines_[li];
    if (!(line.bbox.x0 < x - 1)) continue;
    const auto& chars = line.chars;
    // The characters whose right edge is at most x + 2: a prefix of an
    // ordered line, else picked one by one.
    std::vector<uint32_t> picked;
    size_t count = 0;
    if (index_[li].ordered) {
      count = static_cast<size_t>(std::upper_bound(chars.begin(), chars.end(), x + 2,
                                                   [](float v, const TextChar& c) { return v < c.bbox.x1; }) -
                                  chars.begin());
    } else {
      // Without ordered edges the matching characters need not be adjacent, so their indices are
      // collected and `at` hides the difference from the steps below.
      for (size_t k = 0; k < chars.size(); ++k) {
        if (chars[k].bbox.x1 <= x + 2) picked.push_back(static_cast<uint32_t>(k));
      }
      count = picked.size();
      add_work(chars.size());
    }
    if (count == 0) continue;
    const auto at = [&](size_t k) -> const TextChar& { return index_[li].ordered ? chars[k] : chars[picked[k]]; };
    // Trailing white space and underscores are skipped only to measure the gap from real text; the
    // label range still runs up to count and is trimmed by clean_range.
    size_t q = count;
    while (q > 0 && (is_unicode_white_space(at(q - 1).c) || at(q - 1).c == '_')) --q;
    add_work(count - q);
    if (q == 0) continue;
    const float gap = x - at(q - 1).bbox.x1;
    if (!(gap >= -2 && gap <= 80)) continue;
    size_t start = 0;
    if (index_[li].ordered) {
      // The precomputed break replaces the backward search that the unordered branch does by
      // walking over the picked characters.
      start = index_[li].last_break[count - 1];
    } else {
      for (size_t j = 0; j + 1 < count; ++j) {
        const TextChar& a = at(j);
        if (at(j + 1).bbox.x0 - a.bbox.x1 > 2 * std::max(a.size, 4.0f) || a.c == '_') start = j + 1;
      }
    }
    std::string label = clean_range(start, count, [&](size_t k) { return at(k).c; });
    add_work(count - start);
    if (label.empty()) continue;
    // The strict comparison keeps the earlier line when two gaps are equal.
    if (!best || gap < best_gap) {
      best = std::move(label);
      best_gap = gap;
    }
  }
  return best;
}

// Finds the first character at or after `from` whose x0 is at least x, or returns size. It climbs
// until a right sibling holds a large enough maximum, then descends, preferring the left child.
// With 8 leaves and from = 2 it tests nodes 10, 11 and 3 in turn, and gives up on climbing past
// the root. The cost is logarithmic in the line length.
size_t FormLines::LineIndex::next_x0_at_least(size_t from, float x, size_t size) const {
  if (from >= size) return size;
  // Up from the leaf while the rest of the current subtree holds nothing.
  size_t n = leaves + from;
  if (!(max_x0[n] >= x)) {
    for (;;) {
      while (n & 1) n >>= 1;  // a right child: its parent's range has nothing further right
      if (n == 0) return size;
      ++n;  // the right sibling
      if (max_x0[n] >= x) break;
    }
    while (n < leaves) n = max_x0[2 * n] >= x ? 2 * n : 2 * n + 1;
  }
  // Leaves past the last character are padding at minus infinity; the clamp turns a hit there into
  // the usual end value.
  return std::min(n - leaves, size);
}

// Returns the label from the first line in line order that has one, which need not be the nearest
// line. A line whose text cleans to nothing is passed over and the next is tried.
std::optional<std::string> FormLines::label_right_of(float x, float top, float bottom) const {
  for (size_t li : lines_with_centre_in(top, bottom)) {
    const TextLine& line = *lines_[li];
    if (!(line.bbox.x1 > x)) continue;
    const auto& chars = line.chars;
    const LineIndex& ix = index_[li];
    // The characters whose box x0 >= x - 1, in line order: a suffix of an
    // ordered line, else found one after another through the tree.
    const size_t n = chars.size();
    // On an ordered line everything after the first match also qualifies, so the index is returned
    // as it is. On an unordered line the tree jumps over characters lying left of x.
    const auto next = [&](size_t k) {
      add_work(1);
      return ix.ordered ? k : ix.next_x0_at_least(k, x - 1, n);
    };
    size_t first = ix.ordered ? static_cast<size_t>(std::lower_bound(chars.begin(), chars.end(), x - 1,
                                                                     [](const TextChar& c, float v) { return c.bbox.x0 < v; }) -
                                                    chars.begin())
                              : next(0);
    while (first < n && is_unicode_white_space(chars[first].c)) first = next(first + 1);
    // The first visible character must start within 30 of x, otherwise the text is too far off to
    // be this field's label.
    if (first == n || chars[first].bbox.x0 - x > 30) continue;
    std::vector<uint32_t> collected;
    for (size_t k = first, prev = first; k < n; prev = k, k = next(k + 1)) {
      const TextChar& c = chars[k];
      // Stopping at the next box separates choices that share a line: with a box, "Yes", another
      // box and "No", the first box is labelled "Yes" alone. A wide gap ends the label in the same
      // way.
      if (is_box_glyph(c.c)) break;
      if (k != first && c.bbox.x0 - chars[prev].bbox.x1 > 2 * std::max(c.size, 4.0f)) break;
      collected.push_back(c.c);
    }
    std::string label = clean_range(0, collected.size(), [&](size_t k) { return collected[k]; });
    if (!label.empty()) return label;
  }
  return std::nullopt;
}

// Looks for a visible character whose centre lies in the rectangle, with the left and top sides
// included and the right and bottom excluded. Lines are scanned from rect.y0 - max_height_: with a
// tallest line of 20 and a top of 100, a line starting above 80 ends before the rectangle.
bool FormLines::area_has_text(const Rect& rect) const {
  const auto lo = std::lower_bound(by_top_.begin(), by_top_.end(), rect.y0 - max_height_,
                                   [&](size_t i, float v) { return lines_[i]->bbox.y0 < v; });
  for (auto it = lo; it != by_top_.end() && lines_[*it]->bbox.y0 <= rect.y1; ++it) {
    add_work(1);
    const TextLine& line = *lines_[*it];
    const Rect& lb = line.bbox;
    if (!(lb.x0 <= rect.x1 && lb.x1 >= rect.x0 && lb.y0 <= rect.y1 && lb.y1 >= rect.y0)) continue;
    const auto& chars = line.chars;
    size_t k = 0;
    if (index_[*it].ordered) {
      // Centres never decrease either: start at the first one at rect.x0 or beyond.
      k = static_cast<size_t>(std::lower_bound(chars.begin(), chars.end(), rect.x0,
                                               [](const TextChar& c, float v) { return (c.bbox.x0 + c.bbox.x1) / 2 < v; }) -
                              chars.begin());
    }
    for (; k < chars.size(); ++k) {
      add_work(1);
      const TextChar& c = chars[k];
      const float cx = (c.bbox.x0 + c.bbox.x1) / 2, cy = centre_y(c.bbox);
      if (index_[*it].ordered && !(cx < rect.x1)) break;
      // Underscores count as empty space, so a field drawn with them is still seen as free to fill
      // in.
      if (is_unicode_white_space(c.c) || c.c == '_') continue;
      if (rect.x0 <= cx && cx < rect.x1 && rect.y0 <= cy && cy < rect.y1) return true;
    }
  }
  return false;
}

namespace {

std::vector<FormCandidate> detect(const TextLayout& layout) {
  const FormLines lines(layout);
  Collector out(lines);

  // Rules, merged along their line.
  std::vector<HRule> hs;
  std::vector<VRule> vs;
  for (const Rect& r : layout.rulings.lines()) {
    const float w = std::max(r.x1 - r.x0, 0.0f), h = std::max(r.y1 - r.y0, 0.0f);
    // A stroke must be thin and more than three times as long as it is thick. A 60 by 1 rectangle
    // is a rule; a 6 by 3 one is neither kind and is ignored.
    if (h <= 3.5f && w > 3 * h) {
      hs.push_back({(r.y0 + r.y1) / 2, r.x0, r.x1, h});
    } else if (w <= 3.5f && h > 3 * w) {
      vs.push_back({(r.x0 + r.x1) / 2, r.y0, r.y1});
    }
  }
  std::stable_sort(hs.begin(), hs.end(), [](const HRule& a, const HRule& b) {
    return total_order_key(a.y) != total_order_key(b.y) ? total_less(a.y, b.y) : total_less(a.x0, b.x0);
  });
  std::stable_sort(vs.begin(), vs.end(), [](const VRule& a, const VRule& b) {
    return total_order_key(a.x) != total_order_key(b.x) ? total_less(a.x, b.x) : total_less(a.y0, b.y0);
  });
  {
    std::vector<HRule> merged;
    for (const HRule& r : hs) {
      // Joins pieces of a broken rule when their heights differ by at most 1 and the gap is at
      // most 1.5. Pieces 0 to 50 and 51 to 100 become 0 to 100, while one starting at 52 stays
      // separate. The y and thickness of the first piece are kept, so the list remains sorted by
      // y.
      if (!merged.empty() && std::fabs(r.y - merged.back().y) <= 1 && merged.back().x1 + 1.5f >= r.x0) {
        merged.back().x1 = std::max(merged.back().x1, r.x1);
      } else {
        merged.push_back(r);
      }
    }
    hs = std::move(merged);
    std::vector<VRule> vmerged;
    for (const VRule& r : vs) {
      if (!vmerged.empty() && std::fabs(r.x - vmerged.back().x) <= 1 && vmerged.back().y1 + 1.5f >= r.y0) {
        vmerged.back().y1 = std::max(vmerged.back().y1, r.y1);
      } else {
        vmerged.push_back(r);
      }
    }
    vs = std::move(vmerged);
  }
  // The verticals near x (within `tol`), found by bisection over their x.
  const auto verticals_near = [&](float x, float tol, auto&& visit) {
    // Relies on vs still being sorted by x, which holds because a merged rule keeps the x of its
    // first piece. The visitor returns true to accept a rule and end the search.
    auto it = std::lower_bound(vs.begin(), vs.end(), x - tol, [](const VRule& v, float value) { return v.x < value; });
    for (; it != vs.end() && it->x <= x + tol; ++it) {
      lines.add_work(1);
      if (std::fabs(it->x - x) <= tol && visit(*it)) return true;
    }
    return false;
  };

  // Ruled tables and their empty cells.
  std::vector<Rect> table_boxes;
  for (const Table& t : layout.tables()) {
    if (!t.ruled) continue;
    // Recorded before the size check below, so a table too large for the slot map still keeps the
    // later stages out of its area.
    table_boxes.push_back(t.bbox);
    // The cell over every slot (the first in order), for the neighbour searches.
    const uint64_t rows = t.rows, cols = t.cols;
    if (rows == 0 || cols == 0 || rows * cols > kMaxTableSlots) continue;
    std::vector<size_t> slot(rows * cols, SIZE_MAX);
    for (size_t i = 0; i < t.cells.size(); ++i) {
      const TableCell& c = t.cells[i];
      for (uint64_t r = c.row; r < std::min(c.row + c.row_span, rows); ++r) {
        for (uint64_t k = c.col; k < std::min(c.col + c.col_span, cols); ++k) {
          // Where cells overlap, the first one in the table's order keeps the slot.
          if (slot[r * cols + k] == SIZE_MAX) slot[r * cols + k] = i;
        }
      }
    }
    const auto cleaned_of = [&](size_t i) { return i == SIZE_MAX ? std::string() : clean_label(t.cells[i].text); };
    for (const TableCell& cell : t.cells) {
      if (out.full()) break;
      bool blank = true;
      for (size_t at = 0; at < cell.text.size() && blank;) blank = is_unicode_white_space(detail::decode_utf8(cell.text, at));
      if (!blank) continue;
      const float w = std::max(cell.bbox.x1 - cell.bbox.x0, 0.0f), h = std::max(cell.bbox.y1 - cell.bbox.y0, 0.0f);
      // Keeps cells from 8 to 80 high and at least 16 wide; NaN sizes fail the negated test.
      if (!(h >= 8 && h <= 80 && w >= 16)) continue;
      std::string source;
      if (cell.col > 0 && cell.row < rows) {
        const size_t left = slot[cell.row * cols + cell.col - 1];
        // The neighbour must end exactly where this cell begins. For a cell in column 2, a
        // neighbour starting at column 0 with a span of 2 fits, since 0 + 2 = 2.
        if (left != SIZE_MAX && t.cells[left].col + t.cells[left].col_span == cell.col) source = cleaned_of(left);
      }
      // The cell above is used only if the left one gave no label. Under a header with two blank
      // rows and nothing to their left, the first row takes the header, while the second finds a
      // blank cell above and is skipped.
      if (source.empty() && cell.row > 0 && cell.col < cols) {
        const size_t above = slot[(cell.row - 1) * cols + cell.col];
        if (above != SIZE_MAX && t.cells[above].row + t.cells[above].row_span == cell.row) source = cleaned_of(above);
      }
      if (source.empty()) continue;
      std::string_view first = source;
      if (const size_t nl = first.find('\n'); nl != std::string_view::npos) {
        first = first.substr(0, nl);
        if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
      }
      // Cleaned a second time because cutting at the line break can expose a trailing colon:
      // "Name:" followed by a second line becomes "Name".
      out.add(clean_label(first), shrink(cell.bbox, 1.5f, w, h, 3), 0);
    }
  }
  const auto meets_table = [&](float left, float top, float right, float bottom) {
    return std::any_of(table_boxes.begin(), table_boxes.end(),
                       [&](const Rect& t) { return rects_meet_shrunk(t, left, top, right, bottom); });
  };

  // Boxes drawn with four rules.
  std::vector<bool> used(hs.size(), false);
  if (!vs.empty()) {
    for (size_t i = 0; i < hs.size() && !out.full(); ++i) {
      const HRule& t = hs[i];
      for (size_t j = i + 1; j < hs.size() && !out.full(); ++j) {
        lines.add_work(1);
        const HRule& b = hs[j];
        const float d = b.y - t.y;
        if (d < 6) continue;
        // The rules are sorted by y, so once one lies more than 60 below the top rule, all later
        // ones do too.
        if (d > 60) break;
        if (!(std::fabs(t.x0 - b.x0) <= 2.5f && std::fabs(t.x1 - b.x1) <= 2.5f)) continue;
        const float left = std::max(t.x0, b.x0), right = std::min(t.x1, b.x1), top = t.y, bottom = b.y;
        const auto reaches = [&](const VRule& v) { return v.y0 <= top + 2 && v.y1 >= bottom - 2; };
        // Both sides need a vertical that spans the box to within 2 at each end; otherwise the two
        // rules are just parallel lines.
        if (!verticals_near(left, 2.5f, reaches) || !verticals_near(right, 2.5f, reaches)) continue;
        if (meets_table(left, top, right, bottom)) continue;
        const float width = std::max(right - left, 0.0f), height = std::max(d, 0.0f);
        const Rect box{left, top, right, bottom};
        const Rect inner = shrink(box, 1, width, height, 2);
        // A box with text in it is not an empty field. Its rules stay unmarked, so they can still
        // be considered as writing lines.
        if (lines.area_has_text(inner)) continue;
        used[i] = used[j] = true;
        // Small and nearly square boxes get kind 1 and look for a label on the right before the
        // left. A 12 by 14 box fits; a 12 by 18 one does not, and is also too narrow for the
        // branch below.
        if (height <= 22 && width <= 22 && std::fabs(width - height) <= 4) {
          std::optional<std::string> label = lines.label_right_of(right, top - 2, bottom + 2);
          if (!label) label = lines.label_left_of(left, top - 2, bottom + 2);
          if (label) out.add(std::move(*label), inner, 1);
        } else if (width >= 24) {
          std::optional<std::string> label = lines.label_left_of(left, top - 2, bottom + 2);
          if (!label) {
            // The nearest line just above the box that overlaps it across.
            std::optional<size_t> above;
            for (size_t li : lines.lines_with_bottom_in(top - 14, top + 1)) {
              const Rect& lb = lines.lines()[li]->bbox;
              if (!(lb.x0 < right && lb.x1 > left)) continue;
              // On equal bottoms the later line replaces the earlier one, as the comparison
              // includes equality.
              if (!above || lb.y1 >= lines.lines()[*above]->bbox.y1) above = li;
            }
            if (above) {
              std::string cleaned = clean_label(lines.lines()[*above]->text());
              if (!cleaned.empty()) label = std::move(cleaned);
            }
          }
          if (label) out.add(std::move(*label), shrink(box, 1.5f, width, height, 3), 0);
        }
      }
    }
  }

  // Lines to write on.
  for (size_t i = 0; i < hs.size() && !out.full(); ++i) {
    if (used[i]) continue;
    const HRule& r = hs[i];
    if (!(r.thickness <= 2.5f && r.x1 - r.x0 >= 30)) continue;
    const auto touches = [&](const VRule& v) { return v.y0 <= r.y + 2 && v.y1 >= r.y - 2; };
    // A vertical meeting either end suggests a frame or grid, not a line to write on.
    if (verticals_near(r.x0, 2, touches) || verticals_near(r.x1, 2, touches)) continue;
    if (meets_table(r.x0, r.y - 14, r.x1, r.y + 1)) continue;
    // The strip just above the rule must be free of text. It is drawn in by 2 at both ends so that
    // a label touching the rule's start does not block it.
    if (lines.area_has_text({r.x0 + 2, r.y - 10, r.x1 - 2, r.y - 1})) continue;
    std::optional<std::string> label = lines.label_left_of(r.x0, r.y - 14, r.y + 1);
    if (!label) continue;
    // Used when no suitable line is found to the left. Otherwise the height follows the last
    // visible character of the first such line in line order.
    float text_height = 16.5f;
    for (size_t li : lines.lines_with_bottom_in(r.y - 14, r.y + 14)) {
      const TextLine& line = *lines.lines()[li];
      if (!(line.bbox.x1 <= r.x0 + 2)) continue;
      const auto last = std::find_if(line.chars.rbegin(), line.chars.rend(),
                                     [](const TextChar& c) { return !is_unicode_white_space(c.c); });
      if (last == line.chars.rend()) continue;
      text_height = 1.5f * last->size;
      break;
    }
    const float up = std::min(22.0f, std::max(12.0f, text_height));
    // The bottom stays 0.5 clear of the upper edge of the stroke. For a rule at y = 500 with
    // thickness 1 and text of size 10, the rectangle runs from 485 to 499.
    out.add(std::move(*label), {r.x0, r.y - up, r.x1, r.y - 0.5f - 0.5f * r.thickness}, 0);
  }

  // Underscore runs and box glyphs in the text.
  for (const TextLine* line : lines.lines()) {
    if (out.full()) break;
    const auto& chars = line->chars;
    size_t start = 0;  // label start for the characters seen so far
    // Measures the gap against the size of the later character, whereas last_break uses the
    // earlier one, so the two can place a label start differently.
    const auto advance_start = [&](size_t j) {
      if (j >= 1 && (chars[j - 1].c == '_' || chars[j].bbox.x0 - chars[j - 1].bbox.x1 > 2 * std::max(chars[j].size, 4.0f))) {
        start = j;
      }
    };
    for (size_t k = 0; k < chars.size() && !out.full();) {
      lines.add_work(1);
      const TextChar& ch = chars[k];
      if (ch.c == '_') {
        size_t e = k;
        while (e < chars.size() && chars[e].c == '_') ++e;
        lines.add_work(e - k);
        if (e - k >= 3) {
          // The start as of the run's first underscore: positions 1 .. k - 1.
          const std::string label = clean_chars(chars, k == 0 ? 0 : start, k);
          const float x0 = ch.bbox.x0, x1 = chars[e - 1].bbox.x1;
          if (x1 - x0 >= 12 && !label.empty()) {
            const float oy = ch.origin.y;
            // The rectangle hangs on the baseline: text of size 10 gives a height of 14, from 13
            // above the baseline to 1 below it.
            out.add(label, {x0, oy - std::min(22.0f, std::max(10.0f, 1.4f * ch.size)) + 1, x1, oy + 1}, 0);
          }
        }
        // Moves the start through the run, and the next character moves it past the last
        // underscore. In "Name: ___ Date: ___" the second run is therefore labelled "Date".
        for (size_t j = k; j < e; ++j) advance_start(j);
        k = e;
        continue;
      }
      if (is_box_glyph(ch.c)) {
        if (std::optional<std::string> label = lines.label_right_of(ch.bbox.x1, ch.bbox.y0, ch.bbox.y1)) {
          const float w = std::max(ch.bbox.x1 - ch.bbox.x0, 0.0f), h = std::max(ch.bbox.y1 - ch.bbox.y0, 0.0f);
          // The mark takes 0.8 of the glyph's shorter side but at least 6, centred on the glyph: a
          // 10 by 12 glyph gives a square of side 8.
          const float side = std::max(0.8f * std::min(w, h), 6.0f);
          const float cx = (ch.bbox.x0 + ch.bbox.x1) / 2, cy = centre_y(ch.bbox);
          out.add(std::move(*label), {cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2}, 1);
        }
      }
      advance_start(k);
      ++k;
    }
  }
  return out.take();
}

}  // namespace

// A standard exception, such as a failed allocation, gives an empty list; candidates found before
// it are lost.
std::vector<FormCandidate> detect_form_candidates(const TextLayout& layout) {
  try {
    return detect(layout);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace kx::text
