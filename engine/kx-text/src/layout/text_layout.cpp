/*
 * Turns laid-out lines and blocks into UTF-8 text, computes character quads and their bounds, and
 * gives the order in which blocks and images are read. Both text() methods append through one
 * helper, so a block's text is its lines' text joined by newlines. The rectangle helpers skip NaN
 * coordinates, which would otherwise make the results depend on operand order.
 */
#include "kx/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "kx/core/text_string.h"

namespace kx::text {

namespace {

// A NaN operand yields the other one; the result is NaN only when both are.
float min_ignoring_nan(float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b); }
float max_ignoring_nan(float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::max(a, b); }

// Appends the line's characters as UTF-8, written into room made once for
// the longest form (a page's text is built character by character).
void append_line_text(std::string& out, const TextLine& line) {
  const size_t start = out.size();
  out.resize(start + line.chars.size() * 4);
  char* p = out.data() + start;
  for (const TextChar& ch : line.chars) {
    const uint32_t c = ch.c;
    // U+00E9 takes the two-byte branch: 0xC0 | 3 gives 0xC3, and 0x80 | 0x29 gives 0xA9.
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *p++ = static_cast<char>(0xC0 | (c >> 6));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *p++ = static_cast<char>(0xE0 | (c >> 12));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // As append_utf8 writes any larger value: four bytes of its low bits.
      *p++ = static_cast<char>(0xF0 | (c >> 18));
      *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  // Cuts the four bytes reserved per character down to those written.
  out.resize(static_cast<size_t>(p - out.data()));
}

}  // namespace

std::string TextLine::text() const {
  std::string out;
  append_line_text(out, *this);
  return out;
}

std::string TextBlock::text() const {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    append_line_text(out, lines[i]);
  }
  return out;
}


void TableSlot::copy_from(const TableSlot& other) {
  std::scoped_lock lock(lock_, other.lock_);
  tables_ = other.tables_;
  // Copied under both locks, so the flag and the tables match.
  ready_.store(other.ready_.load(std::memory_order_acquire), std::memory_order_release);
}

Rect rect_union(const Rect& a, const Rect& b) {
  // An empty operand is dropped whole, so its coordinates cannot stretch the result.
  if (a.is_empty()) return b;
  if (b.is_empty()) return a;
  return {min_ignoring_nan(a.x0, b.x0), min_ignoring_nan(a.y0, b.y0), max_ignoring_nan(a.x1, b.x1),
          max_ignoring_nan(a.y1, b.y1)};
}

// Corners come row by row, not around the outline. With dir (0, 1), the box (0, 0, 10, 2) gives
// (0, 0), (0, 10), (-2, 0), (-2, 10).
std::array<Point, 4> frame_box_quad(const Rect& box, Point dir) {
  const auto map = [&](float u, float v) { return Point{u * dir.x - v * dir.y, u * dir.y + v * dir.x}; };
  return {map(box.x0, box.y0), map(box.x1, box.y0), map(box.x0, box.y1), map(box.x1, box.y1)};
}

Rect quad_bbox(const std::array<Point, 4>& quad) {
  // Without NaN the plain minimum and maximum are the same (every character
  // of a page comes here).
  const bool any_nan = std::isnan(quad[0].x) || std::isnan(quad[0].y) || std::isnan(quad[1].x) ||
                       std::isnan(quad[1].y) || std::isnan(quad[2].x) || std::isnan(quad[2].y) ||
                       std::isnan(quad[3].x) || std::isnan(quad[3].y);
  if (!any_nan) {
    Rect r{3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    for (const Point& p : quad) {
      r.x0 = std::min(r.x0, p.x);
      r.y0 = std::min(r.y0, p.y);
      r.x1 = std::max(r.x1, p.x);
      r.y1 = std::max(r.y1, p.y);
    }
    return r;
  }
  // An axis on which all four coordinates are NaN keeps its starting values, minimum above
  // maximum.
  Rect r{3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
  for (const Point& p : quad) {
    r.x0 = min_ignoring_nan(r.x0, p.x);
    r.y0 = min_ignoring_nan(r.y0, p.y);
    r.x1 = max_ignoring_nan(r.x1, p.x);
    r.y1 = max_ignoring_nan(r.y1, p.y);
  }
  return r;
}

std::vector<BlockRef> reading_order(const TextLayout& layout) {
  // A stored order counts only if its size matches blocks plus images; otherwise one is rebuilt
  // from sequence numbers.
  if (!layout.order.empty() && layout.order.size() == layout.blocks.size() + layout.images.size()) return layout.order;
  std::vector<size_t> images(layout.images.size());
  std::iota(images.begin(), images.end(), size_t{0});
  std::stable_sort(images.begin(), images.end(), [&](size_t a, size_t b) {
    return layout.images[a].sequence < layout.images[b].sequence;
  });
  std::vector<BlockRef> order;
  order.reserve(layout.blocks.size() + images.size());
  size_t next = 0;
  for (size_t b = 0; b < layout.blocks.size(); ++b) {
    // Blocks keep their stored order, and an image with a block's own sequence follows it: blocks
    // 5, 9 and images 3, 5, 12 read as image 3, block 5, image 5, block 9, image 12.
    while (next < images.size() && layout.images[images[next]].sequence < layout.blocks[b].sequence) {
      order.push_back({BlockRef::Kind::Image, images[next++]});
    }
    order.push_back({BlockRef::Kind::Text, b});
  }
  for (; next < images.size(); ++next) order.push_back({BlockRef::Kind::Image, images[next]});
  return order;
}

}  // namespace kx::text
