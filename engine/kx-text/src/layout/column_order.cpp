// Blocks into a column-aware reading order: blocks that overlap across the
// page's dominant direction are read top to bottom, a block before another
// in that direction is read first unless a block spanning both lies between
// them, and the precedence graph is walked topmost first. Images then take
// their places among the ordered blocks by the same rules.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>
#include <tuple>

#include "kx/text/assemble_layout.h"

namespace kx::text {

namespace {

float dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

int32_t total_order_key(float f) {
  int32_t i;
  std::memcpy(&i, &f, sizeof i);
  return i < 0 ? static_cast<int32_t>(i ^ 0x7FFFFFFF) : i;
}

struct Extent {
  float umin = 3.4028235e38f, umax = -3.4028235e38f, vmin = 3.4028235e38f, vmax = -3.4028235e38f;
  float width() const { return umax - umin; }
  float centre() const { return (vmin + vmax) / 2; }
};

Point dominant_direction(const std::vector<LayoutBlock>& blocks) {
  struct Bucket {
    Point dir;
    size_t count;
  };
  std::vector<Bucket> buckets;
  for (const LayoutBlock& b : blocks) {
    size_t count = 0;
    for (const LayoutLine& l : b.lines) count += l.chars.size();
    auto it = std::find_if(buckets.begin(), buckets.end(), [&](const Bucket& k) { return dot(k.dir, b.direction) > 0.98f; });
    if (it == buckets.end()) {
      buckets.push_back({b.direction, count});
    } else {
      it->count += count;
    }
  }
  Point d{1, 0};
  size_t best = 0;
  bool any = false;
  for (const Bucket& k : buckets) {
    if (!any || k.count >= best) {
      best = k.count;
      d = k.dir;
      any = true;
    }
  }
  return d;
}

// e grown by the box's corners projected on d (u) and across it (v).
void widen(Extent& e, const Rect& box, Point d) {
  const Point corners[4] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x0, box.y1}, {box.x1, box.y1}};
  for (const Point& q : corners) {
    const float u = q.x * d.x + q.y * d.y;
    const float v = q.y * d.x - q.x * d.y;
    e.umin = std::min(e.umin, u);
    e.umax = std::max(e.umax, u);
    e.vmin = std::min(e.vmin, v);
    e.vmax = std::max(e.vmax, v);
  }
}

Extent block_extent(const LayoutBlock& b, Point d) {
  Extent e;
  const auto take = [&](const LayoutChar& c) {
    const Point cd = c.direction;
    const auto map = [&](float x, float y) { return Point{x * cd.x - y * cd.y, x * cd.y + y * cd.x}; };
    const Point p[4] = {map(c.box.x0, c.box.y0), map(c.box.x1, c.box.y0), map(c.box.x0, c.box.y1),
                        map(c.box.x1, c.box.y1)};
    Rect r{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const Point& q : p) {
      r.x0 = std::min(r.x0, q.x);
      r.y0 = std::min(r.y0, q.y);
      r.x1 = std::max(r.x1, q.x);
      r.y1 = std::max(r.y1, q.y);
    }
    widen(e, r, d);
  };
  for (const LayoutLine& l : b.lines) {
    if (l.chars.empty()) continue;
    take(l.chars.front());
    take(l.chars.back());
  }
  return e;
}

Extent rect_extent(const Rect& box, Point d) {
  Extent e;
  widen(e, box, d);
  return e;
}

// Overlap in u by more than 5 % of the narrower width.
bool overlap_u(const Extent& a, const Extent& b) {
  const float m = 0.05f * std::max(std::min(a.width(), b.width()), 0.0f);
  return a.umin < b.umax - m && b.umin < a.umax - m;
}

// a lies before b along the dominant direction (a column to its left).
bool before_u(const Extent& a, const Extent& b) {
  return a.umin < b.umin && a.umax <= b.umin + 0.05f * std::max(b.width(), 0.0f);
}

// Blocks and images checked pairwise against every block for a spanning
// one between them; beyond this many checks an image is placed without.
constexpr size_t kSpanningChecks = size_t{1} << 24;
// Images at one place put into column order among themselves; more are
// left top first.
constexpr size_t kColumnSortedImages = 64;

}  // namespace

void order_blocks_by_columns(std::vector<LayoutBlock>& blocks) {
  const size_t n = blocks.size();
  if (n < 2) return;
  const Point d = dominant_direction(blocks);
  std::vector<Extent> ext(n);
  for (size_t i = 0; i < n; ++i) ext[i] = block_extent(blocks[i], d);

  std::vector<size_t> order;
  order.reserve(n);
  if (n > 400) {
    order.resize(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      const int32_t va = total_order_key(ext[a].vmin), vb = total_order_key(ext[b].vmin);
      if (va != vb) return va < vb;
      return total_order_key(ext[a].umin) < total_order_key(ext[b].umin);
    });
  } else {
    std::vector<std::vector<uint32_t>> next(n);
    std::vector<uint32_t> indegree(n, 0);
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) {
        if (i == j) continue;
        const Extent& a = ext[i];
        const Extent& b = ext[j];
        bool edge = false;
        if (overlap_u(a, b)) {
          edge = b.centre() > a.centre() || (b.centre() == a.centre() && i < j);
        } else if (before_u(a, b)) {
          edge = true;
          const float lo = std::min(a.centre(), b.centre()), hi = std::max(a.centre(), b.centre());
          for (size_t k = 0; k < n && edge; ++k) {
            if (k == i || k == j) continue;
            const float ck = ext[k].centre();
            if (lo < ck && ck < hi && overlap_u(ext[k], a) && overlap_u(ext[k], b)) edge = false;
          }
        }
        if (edge) {
          next[i].push_back(static_cast<uint32_t>(j));
          ++indegree[j];
        }
      }
    }
    using Entry = std::tuple<int32_t, int32_t, uint32_t, uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> ready;
    const auto entry = [&](size_t i) {
      return Entry{total_order_key(ext[i].vmin), total_order_key(ext[i].umin), blocks[i].sequence,
                   static_cast<uint32_t>(i)};
    };
    for (size_t i = 0; i < n; ++i) {
      if (indegree[i] == 0) ready.push(entry(i));
    }
    std::vector<bool> placed(n, false);
    while (order.size() < n) {
      size_t pick = n;
      if (!ready.empty()) {
        pick = std::get<3>(ready.top());
        ready.pop();
        if (placed[pick]) continue;
      } else {
        // A cycle: the topmost, then leftmost unplaced block breaks it.
        for (size_t i = 0; i < n; ++i) {
          if (placed[i]) continue;
          if (pick == n || std::pair(total_order_key(ext[i].vmin), total_order_key(ext[i].umin)) <
                               std::pair(total_order_key(ext[pick].vmin), total_order_key(ext[pick].umin))) {
            pick = i;
          }
        }
      }
      placed[pick] = true;
      order.push_back(pick);
      for (uint32_t s : next[pick]) {
        if (indegree[s] == 0) continue;
        if (--indegree[s] == 0 && !placed[s]) ready.push(entry(s));
      }
    }
  }
  std::vector<LayoutBlock> sorted;
  sorted.reserve(n);
  for (size_t i : order) sorted.push_back(std::move(blocks[i]));
  blocks = std::move(sorted);
}

std::vector<BlockRef> place_images_by_columns(const std::vector<LayoutBlock>& blocks,
                                              std::span<const ImageBlock> images) {
  const size_t n = blocks.size();
  const Point d = dominant_direction(blocks);
  std::vector<Extent> ext(n);
  for (size_t i = 0; i < n; ++i) ext[i] = block_extent(blocks[i], d);
  const bool check_spanning = n * n * images.size() <= kSpanningChecks;
  // An image follows every block that must be read before it, and comes
  // as early as that allows. Its top stands where a block's centre does:
  // a picture behind the whole page is read first, not halfway down.
  struct Placed {
    size_t after;  // blocks read before it
    int32_t top, left;
    uint32_t sequence;
    size_t index;
    Extent extent;
  };
  std::vector<Placed> placed;
  placed.reserve(images.size());
  for (size_t m = 0; m < images.size(); ++m) {
    const Extent im = rect_extent(images[m].bbox, d);
    size_t after = 0;
    for (size_t i = 0; i < n; ++i) {
      const Extent& a = ext[i];
      bool first = false;
      if (overlap_u(a, im)) {
        first = a.vmin < im.vmin;
      } else if (before_u(a, im)) {
        first = true;
        const float lo = std::min(a.centre(), im.vmin), hi = std::max(a.centre(), im.vmin);
        for (size_t k = 0; check_spanning && k < n && first; ++k) {
          if (k == i) continue;
          const float ck = ext[k].centre();
          if (lo < ck && ck < hi && overlap_u(ext[k], a) && overlap_u(ext[k], im)) first = false;
        }
      }
      if (first) after = i + 1;
    }
    placed.push_back({after, total_order_key(im.vmin), total_order_key(im.umin), images[m].sequence, m, im});
  }
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return std::tie(a.after, a.top, a.left, a.sequence, a.index) <
           std::tie(b.after, b.top, b.left, b.sequence, b.index);
  });
  // Images at one place go top first, but one in an earlier column before
  // those of later ones (the foot of a column before the head of the next).
  for (size_t start = 0; start < placed.size();) {
    size_t end = start + 1;
    while (end < placed.size() && placed[end].after == placed[start].after) ++end;
    if (end - start <= kColumnSortedImages) {
      for (size_t i = start + 1; i < end; ++i) {
        for (size_t j = i; j > start && before_u(placed[j].extent, placed[j - 1].extent); --j) {
          std::swap(placed[j], placed[j - 1]);
        }
      }
    }
    start = end;
  }
  std::vector<BlockRef> order;
  order.reserve(n + images.size());
  size_t next = 0;
  for (size_t b = 0; b <= n; ++b) {
    for (; next < placed.size() && placed[next].after == b; ++next) {
      order.push_back({BlockRef::Kind::Image, placed[next].index});
    }
    if (b < n) order.push_back({BlockRef::Kind::Text, b});
  }
  return order;
}

AssembledLayout assemble_layout(std::span<const GlyphRecord> glyphs, std::span<const uint32_t> text,
                                std::vector<ImageBlock> images, const Rect& page, bool column_order,
                                bool keep_ligatures) {
  AssembledLayout out;
  const std::vector<LayoutChar> chars = assemble_chars(glyphs, text, page, keep_ligatures);
  std::erase_if(images, [&](const ImageBlock& im) { return !overlaps_page(im.bbox, page); });
  out.images = std::move(images);
  out.blocks = group_lines_into_blocks(build_lines(chars), column_order ? 8 : 1);
  if (column_order) {
    order_blocks_by_columns(out.blocks);
    out.order = place_images_by_columns(out.blocks, out.images);
  }
  return out;
}

}  // namespace kx::text
