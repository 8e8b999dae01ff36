/*
 * Turns points and rectangles on a page into text positions, strings and highlight quads over a
 * finished TextLayout, which it only reads. Geometry is measured in each line's own frame, s along
 * the line and v across it, so rotated text needs no special case. position_at maps a point to a
 * position, selection_range orders and widens two of them, and pieces cuts the range into line
 * parts that the select and snap functions walk. text_in_rect and line_at work from boxes alone
 * and skip that path.
 */
#include "kx/text/text_selection.h"

#include <algorithm>
#include <cmath>

#include "kx/core/text_string.h"
#include "kx/text/text_unicode.h"

namespace kx::text {

namespace {

// The half-open character range [from, to) of one line. It points into the layout, which must
// outlive it.
struct Piece {
  const TextLine* line;
  size_t from;
  size_t to;
};

// The s and v ranges of a rectangle's four corners in a frame.
struct FrameRange {
  float smin, smax, vmin, vmax;
};

// All four corners are projected because on a rotated line any of them may be the extreme one.
FrameRange frame_range(const LineFrame& f, const Rect& r) {
  const Point corners[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}};
  FrameRange out{f.s(corners[0]), f.s(corners[0]), f.v(corners[0]), f.v(corners[0])};
  for (const Point& p : corners) {
    out.smin = std::min(out.smin, f.s(p));
    out.smax = std::max(out.smax, f.s(p));
    out.vmin = std::min(out.vmin, f.v(p));
    out.vmax = std::max(out.vmax, f.v(p));
  }
  return out;
}

float max3(float a, float b, float c) { return std::max(std::max(a, b), c); }

// The mean of the four corners, which is the middle for a rotated quad as well.
Point centre(const TextChar& c) {
  return {(c.quad[0].x + c.quad[1].x + c.quad[2].x + c.quad[3].x) / 4,
          (c.quad[0].y + c.quad[1].y + c.quad[2].y + c.quad[3].y) / 4};
}

const TextLine& line_of(const TextLayout& layout, const TextPosition& p) { return layout.blocks[p.block].lines[p.line]; }

// The line pieces of a range, in order.
std::vector<Piece> pieces(const TextLayout& layout, const SelectionRange& r) {
  std::vector<Piece> out;
  if (layout.blocks.empty()) return out;
  // Clamps an end block past the layout. The emptiness check above keeps size() - 1 from wrapping.
  const uint64_t last_block = std::min<uint64_t>(r.end.block, layout.blocks.size() - 1);
  for (uint64_t b = r.start.block; b <= last_block; ++b) {
    const auto& lines = layout.blocks[b].lines;
    for (uint64_t l = 0; l < lines.size(); ++l) {
      if (b == r.start.block && l < r.start.line) continue;
      if (b == r.end.block && l > r.end.line) break;
      const size_t count = lines[l].chars.size();
      const bool is_start = b == r.start.block && l == r.start.line;
      const bool is_end = b == r.end.block && l == r.end.line;
      const size_t from = is_start ? static_cast<size_t>(r.start.pos) : 0;
      const size_t to = is_end ? static_cast<size_t>(std::min<uint64_t>(r.end.pos, count)) : count;
      // Empty parts are left out, so callers never see a piece without characters.
      if (from < to) out.push_back({&lines[l], from, to});
    }
  }
  return out;
}

}  // namespace

// Values other than 1 and 2 fall back to character selection.
SelectMode select_mode_from_int(int mode) {
  return mode == 1 ? SelectMode::Words : mode == 2 ? SelectMode::Lines : SelectMode::Chars;
}

// Scales the direction to unit length so that s and v are true distances. A zero, tiny or
// non-finite direction leaves u as initialised.
LineFrame::LineFrame(Point dir) {
  const float n = std::sqrt(dir.x * dir.x + dir.y * dir.y);
  if (n > 1e-6f && std::isfinite(n)) u = {dir.x / n, dir.y / n};
}

bool is_word_char(uint32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_';
  // U+00AA and U+00B2 are the first alphabetic and numeric code points beyond ASCII, so lower
  // values skip the table search.
  return (c >= 0xAA && is_alphabetic(c)) || (c >= 0xB2 && is_numeric(c));
}

bool is_white_space(uint32_t c) { return c != 0xFEFF && is_layout_space(c); }

// Bounds the characters in the line's frame and maps the bounds back to the page, so slanted text
// gets a slanted quad. Corners run from smin to smax at vmin, then again at vmax. There is no
// result if the range is empty or has no finite corner.
std::optional<Quad> line_piece_quad(const TextLine& line, size_t from, size_t to) {
  const LineFrame f(line.dir);
  float smin = 0, smax = 0, vmin = 0, vmax = 0;
  bool any = false;
  for (size_t i = from; i < to && i < line.chars.size(); ++i) {
    for (const Point& p : line.chars[i].quad) {
      const float s = f.s(p), v = f.v(p);
      if (!std::isfinite(s) || !std::isfinite(v)) continue;
      if (!any) {
        smin = smax = s;
        vmin = vmax = v;
        any = true;
      } else {
        smin = std::min(smin, s);
        smax = std::max(smax, s);
        vmin = std::min(vmin, v);
        vmax = std::max(vmax, v);
      }
    }
  }
  if (!any) return std::nullopt;
  return Quad{f.page(smin, vmin), f.page(smax, vmin), f.page(smin, vmax), f.page(smax, vmax)};
}

// First picks the nearest line, then the gap between characters within it. Positions count gaps,
// so a line of n characters has positions 0 to n.
std::optional<TextPosition> position_at(const TextLayout& layout, float x, float y) {
  const Point p{x, y};
  std::optional<TextPosition> best;
  float best_score = 0;
  for (uint64_t b = 0; b < layout.blocks.size(); ++b) {
    const auto& lines = layout.blocks[b].lines;
    for (uint64_t l = 0; l < lines.size(); ++l) {
      if (lines[l].chars.empty()) continue;
      const LineFrame f(lines[l].dir);
      const FrameRange r = frame_range(f, lines[l].bbox);
      const float ps = f.s(p), pv = f.v(p);
      const float ds = max3(r.smin - ps, ps - r.smax, 0);
      const float dv = max3(r.vmin - pv, pv - r.vmax, 0);
      // Distance across a line weighs twenty times the distance along it. A line level with the
      // point but 30 units away scores 1.5 and beats one directly above at distance 2. On a tie
      // the earlier line stays.
      const float score = dv + 0.05f * ds;
      if (std::isnan(score)) continue;
      if (!best || score < best_score) {
        best = TextPosition{b, l, 0};
        best_score = score;
      }
    }
  }
  if (!best) return std::nullopt;
  const TextLine& line = line_of(layout, *best);
  const LineFrame f(line.dir);
  const FrameRange r = frame_range(f, line.bbox);
  const float ps = f.s(p), pv = f.v(p);
  const size_t n = line.chars.size();
  // A point before the line's v range goes to its start and one beyond it to its end, whatever its
  // place along the line.
  if (pv < r.vmin) {
    best->pos = 0;
    return best;
  }
  if (pv - r.vmin > r.vmax - r.vmin) {
    best->pos = n;
    return best;
  }
  std::vector<float> centres(n);
  for (size_t i = 0; i < n; ++i) centres[i] = f.s(centre(line.chars[i]));
  size_t d = 0;
  for (size_t i = 1; i < n; ++i) {
    if (std::fabs(centres[i] - ps) < std::fabs(centres[d] - ps)) d = i;
  }
  float e = 1;
  if (n > 1) {
    // Compares the nearest character with its successor, or its predecessor at the line's end, to
    // learn whether s rises or falls with the index.
    const size_t earlier = d + 1 < n ? d : d - 1;
    e = centres[earlier + 1] >= centres[earlier] ? 1.0f : -1.0f;
  }
  // With centres 5, 15, 25 and the point at 17, the nearest is index 1 and the product is 2,
  // giving position 2. With the centres reversed, e is -1 and the product is -2, giving position
  // 1.
  const float product = e * (ps - centres[d]);
  best->pos = (product >= 0 || std::isnan(product)) ? d + 1 : d;
  return best;
}

// The two points may come in either order; the result runs forward in layout order. It is empty
// when the layout has no usable line or both ends meet on one line.
std::optional<SelectionRange> selection_range(const TextLayout& layout, Point a, Point b, SelectMode mode) {
  const std::optional<TextPosition> pa = position_at(layout, a.x, a.y);
  const std::optional<TextPosition> pb = position_at(layout, b.x, b.y);
  if (!pa || !pb) return std::nullopt;
  SelectionRange r{*pa, *pb};
  if (*pb < *pa) std::swap(r.start, r.end);
  const bool same_line = pa->block == pb->block && pa->line == pb->line;
  if (mode == SelectMode::Words) {
    const TextLine& sl = line_of(layout, r.start);
    while (r.start.pos > 0 && is_word_char(sl.chars[r.start.pos - 1].c)) --r.start.pos;
    const TextLine& el = line_of(layout, r.end);
    while (r.end.pos < el.chars.size() && is_word_char(el.chars[r.end.pos].c)) ++r.end.pos;
    // A caret between two non-word characters gained nothing from widening, so the character after
    // it is taken. At the line's end there is none, and the check below returns nothing.
    if (same_line && r.start.pos == r.end.pos && r.start.pos < sl.chars.size()) r.end.pos = r.start.pos + 1;
  } else if (mode == SelectMode::Lines) {
    r.start.pos = 0;
    r.end.pos = line_of(layout, r.end).chars.size();
  }
  // Only ranges within one line are tested; one over several lines may still turn out to hold no
  // characters.
  if (same_line && r.start.pos >= r.end.pos) return std::nullopt;
  return r;
}

std::string select_text(const TextLayout& layout, Point a, Point b, SelectMode mode) {
  std::string out;
  const std::optional<SelectionRange> r = selection_range(layout, a, b, mode);
  if (!r) return out;
  bool first = true;
  for (const Piece& piece : pieces(layout, *r)) {
    // Separates pieces only, so the text has no trailing newline.
    if (!first) out += '\n';
    first = false;
    for (size_t i = piece.from; i < piece.to; ++i) append_utf8(out, static_cast<char32_t>(piece.line->chars[i].c));
  }
  return out;
}

std::vector<Quad> select_quads(const TextLayout& layout, Point a, Point b, SelectMode mode) {
  std::vector<Quad> out;
  const std::optional<SelectionRange> r = selection_range(layout, a, b, mode);
  if (!r) return out;
  for (const Piece& piece : pieces(layout, *r)) {
    // A piece without finite corners yields no quad, so there may be fewer quads than lines
    // selected.
    if (std::optional<Quad> q = line_piece_quad(*piece.line, piece.from, piece.to)) out.push_back(*q);
  }
  return out;
}

std::optional<SnappedSelection> snap_selection(const TextLayout& layout, Point a, Point b, SelectMode mode) {
  const std::optional<SelectionRange> r = selection_range(layout, a, b, mode);
  if (!r) return std::nullopt;
  const TextChar* first = nullptr;
  const TextChar* last = nullptr;
  Rect box{0, 0, 0, 0};
  for (const Piece& piece : pieces(layout, *r)) {
    for (size_t i = piece.from; i < piece.to; ++i) {
      const TextChar& c = piece.line->chars[i];
      if (!first) first = &c;
      last = &c;
      Rect cb{c.quad[0].x, c.quad[0].y, c.quad[0].x, c.quad[0].y};
      for (const Point& p : c.quad) {
        cb.x0 = std::min(cb.x0, p.x);
        cb.y0 = std::min(cb.y0, p.y);
        cb.x1 = std::max(cb.x1, p.x);
        cb.y1 = std::max(cb.y1, p.y);
      }
      const bool box_empty = !(box.x1 > box.x0 && box.y1 > box.y0);
      const bool char_empty = !(cb.x1 > cb.x0 && cb.y1 > cb.y0);
      // An empty box is replaced outright, even by another empty one, so the starting zero
      // rectangle never pulls the result towards the origin. Once the box has area, characters
      // without area are ignored.
      if (box_empty) {
        box = cb;
      } else if (!char_empty) {
        box = {std::min(box.x0, cb.x0), std::min(box.y0, cb.y0), std::max(box.x1, cb.x1), std::max(box.y1, cb.y1)};
      }
    }
  }
  // Happens when the range starts at the end of one line and stops at position 0 of the next.
  if (!first) return std::nullopt;
  SnappedSelection out;
  // With corners ordered as in line_piece_quad, 0 and 2 form the leading edge and 1 and 3 the
  // trailing one. The snapped points are the middles of the first character's leading edge and the
  // last one's trailing edge.
  out.a = {(first->quad[0].x + first->quad[2].x) / 2, (first->quad[0].y + first->quad[2].y) / 2};
  out.b = {(last->quad[1].x + last->quad[3].x) / 2, (last->quad[1].y + last->quad[3].y) / 2};
  out.box = box;
  return out;
}

std::string text_in_rect(const TextLayout& layout, const Rect& rect) {
  std::string out;
  const auto pick = [](float mine, float theirs, bool larger) {
    // A NaN bound leaves the line's own bound standing, so it does not cause the quick rejection
    // below.
    if (std::isnan(theirs)) return mine;
    return larger ? std::max(mine, theirs) : std::min(mine, theirs);
  };
  for (const TextBlock& block : layout.blocks) {
    for (const TextLine& line : block.lines) {
      const Rect& lb = line.bbox;
      // Lines whose box has no area skip the quick rejection, since their characters may still lie
      // inside.
      if (lb.x1 > lb.x0 && lb.y1 > lb.y0) {
        const float ix0 = pick(lb.x0, rect.x0, true), iy0 = pick(lb.y0, rect.y0, true);
        const float ix1 = pick(lb.x1, rect.x1, false), iy1 = pick(lb.y1, rect.y1, false);
        if (ix0 >= ix1 || iy0 >= iy1) continue;
      }
      std::vector<uint32_t> inside;
      for (const TextChar& c : line.chars) {
        const Point m = centre(c);
        // Low edges are included and high edges are not, so a character centred on the border of
        // two adjoining rectangles is reported by just one.
        if (rect.x0 <= m.x && m.x < rect.x1 && rect.y0 <= m.y && m.y < rect.y1) inside.push_back(c.c);
      }
      size_t lo = 0, hi = inside.size();
      while (lo < hi && is_white_space(inside[lo])) ++lo;
      while (hi > lo && is_white_space(inside[hi - 1])) --hi;
      // A line with nothing but white space inside adds neither text nor a newline.
      if (lo == hi) continue;
      if (!out.empty()) out += '\n';
      for (size_t i = lo; i < hi; ++i) append_utf8(out, static_cast<char32_t>(inside[i]));
    }
  }
  return out;
}

// Returns block and line index of the line box nearest the point, if it lies within the tolerance.
// A negative or non-finite tolerance counts as 0, which still accepts points inside or on a box.
std::optional<std::pair<uint64_t, uint64_t>> line_at(const TextLayout& layout, float x, float y, float tolerance) {
  const float tol = std::isfinite(tolerance) ? std::max(tolerance, 0.0f) : 0.0f;
  std::optional<std::pair<uint64_t, uint64_t>> best;
  float best_d = 0, best_area = 0;
  for (uint64_t b = 0; b < layout.blocks.size(); ++b) {
    const auto& lines = layout.blocks[b].lines;
    for (uint64_t l = 0; l < lines.size(); ++l) {
      const Rect& r = lines[l].bbox;
      // The gap is 0 between the edges. For a box from x 10 to 50 and a point at 53 it is 3; with
      // a vertical gap of 4 the distance is 5.
      const float gx = max3(r.x0 - x, 0, x - r.x1);
      const float gy = max3(r.y0 - y, 0, y - r.y1);
      const float d = std::sqrt(gx * gx + gy * gy);
      // Negated so that a NaN distance is rejected as well.
      if (!(d <= tol)) continue;
      const float area = std::max(r.x1 - r.x0, 0.0f) * std::max(r.y1 - r.y0, 0.0f);
      // Where boxes overlap, a point inside both has distance 0 to each, and the smaller box wins.
      if (!best || d < best_d || (d == best_d && area < best_area)) {
        best = std::pair{b, l};
        best_d = d;
        best_area = area;
      }
    }
  }
  return best;
}

}  // namespace kx::text
