#include "kx/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "kx/core/text_string.h"

namespace kx::text {

namespace {

float min_ignoring_nan(float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b); }
float max_ignoring_nan(float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::max(a, b); }

}  // namespace

std::string TextLine::text() const {
  std::string out;
  out.reserve(chars.size());
  for (const TextChar& ch : chars) append_utf8(out, static_cast<char32_t>(ch.c));
  return out;
}

std::string TextBlock::text() const {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i].text();
  }
  return out;
}

void TableSlot::copy_from(const TableSlot& other) {
  std::scoped_lock lock(lock_, other.lock_);
  tables_ = other.tables_;
  ready_.store(other.ready_.load(std::memory_order_acquire), std::memory_order_release);
}

Rect rect_union(const Rect& a, const Rect& b) {
  if (a.is_empty()) return b;
  if (b.is_empty()) return a;
  return {min_ignoring_nan(a.x0, b.x0), min_ignoring_nan(a.y0, b.y0), max_ignoring_nan(a.x1, b.x1),
          max_ignoring_nan(a.y1, b.y1)};
}

std::array<Point, 4> frame_box_quad(const Rect& box, Point dir) {
  const auto map = [&](float u, float v) { return Point{u * dir.x - v * dir.y, u * dir.y + v * dir.x}; };
  return {map(box.x0, box.y0), map(box.x1, box.y0), map(box.x0, box.y1), map(box.x1, box.y1)};
}

Rect quad_bbox(const std::array<Point, 4>& quad) {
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
  std::vector<size_t> images(layout.images.size());
  std::iota(images.begin(), images.end(), size_t{0});
  std::stable_sort(images.begin(), images.end(), [&](size_t a, size_t b) {
    return layout.images[a].sequence < layout.images[b].sequence;
  });
  std::vector<BlockRef> order;
  order.reserve(layout.blocks.size() + images.size());
  size_t next = 0;
  for (size_t b = 0; b < layout.blocks.size(); ++b) {
    while (next < images.size() && layout.images[images[next]].sequence < layout.blocks[b].sequence) {
      order.push_back({BlockRef::Kind::Image, images[next++]});
    }
    order.push_back({BlockRef::Kind::Text, b});
  }
  for (; next < images.size(); ++next) order.push_back({BlockRef::Kind::Image, images[next]});
  return order;
}

}  // namespace kx::text
