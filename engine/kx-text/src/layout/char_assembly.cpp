// Glyphs into characters: glyphs off the page dropped, each glyph's text
// rewritten and spread over its box and advance, and characters that the
// page draws twice at nearly the same place suppressed.
#include <algorithm>
#include <cmath>

#include "kx/text/assemble_layout.h"
#include "kx/text/text_unicode.h"

namespace kx::text {

namespace {

// A spatial hash of the characters entered so far: 16-unit cells, buckets
// keyed by (code point, cell), each chaining its entries newest first.
class DuplicateGrid {
 public:
  static constexpr float kCell = 16;
  static constexpr int kMaxWalk = 64;

  explicit DuplicateGrid(size_t expected) {
    size_t cap = 64;
    while (cap < expected * 2) cap <<= 1;
    slots_.assign(cap, Slot{});
    entries_.reserve(expected);
  }

  static int32_t cell(float v) {
    float q = std::floor(v / kCell);
    if (std::isnan(q)) return 0;
    q = std::clamp(q, -1000000.0f, 1000000.0f);
    return static_cast<int32_t>(q);
  }

  // Whether a character `c` lies within `t` of (x, y) on both axes; if not,
  // (c, x, y) is entered. The home cell of (x, y) is one of those searched:
  // its slot is found once for the search and the entry both.
  bool check_and_insert(uint32_t c, float x, float y, float t) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const int32_t cx0 = cell(x - t), cx1 = cell(x + t), cy0 = cell(y - t), cy1 = cell(y + t);
    const int32_t hx = cx0 == cx1 ? cx0 : cell(x);
    const int32_t hy = cy0 == cy1 ? cy0 : cell(y);
    const uint64_t home_key = key(c, hx, hy);
    Slot& home = find_slot(home_key);
    for (int32_t cx = cx0; cx <= cx1; ++cx) {
      for (int32_t cy = cy0; cy <= cy1; ++cy) {
        int32_t e = cx == hx && cy == hy ? home.head : head(key(c, cx, cy));
        for (int walked = 0; e >= 0 && walked < kMaxWalk; ++walked) {
          const Entry& entry = entries_[static_cast<size_t>(e)];
          if (entry.c == c && std::fabs(entry.x - x) < t && std::fabs(entry.y - y) < t) return true;
          e = entry.next;
        }
      }
    }
    if (home.head < 0) {
      home.key = home_key;
      ++used_;
    }
    entries_.push_back({c, x, y, home.head});
    home.head = static_cast<int32_t>(entries_.size() - 1);
    return false;
  }

 private:
  struct Entry {
    uint32_t c;
    float x, y;
    int32_t next;
  };
  struct Slot {
    uint64_t key = 0;
    int32_t head = -1;
  };

  static uint64_t key(uint32_t c, int32_t cx, int32_t cy) {
    return (uint64_t{c & 0x1FFFFF} << 42) | (uint64_t(uint32_t(cx + 1000000)) << 21) | uint64_t(uint32_t(cy + 1000000));
  }
  static uint64_t mix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return k;
  }
  Slot& find_slot(uint64_t k) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = mix(k) & mask;; i = (i + 1) & mask) {
      if (slots_[i].head < 0 || slots_[i].key == k) return slots_[i];
    }
  }
  int32_t head(uint64_t k) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = mix(k) & mask;; i = (i + 1) & mask) {
      if (slots_[i].head < 0) return -1;
      if (slots_[i].key == k) return slots_[i].head;
    }
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    for (const Slot& s : old) {
      if (s.head >= 0) find_slot(s.key) = s;
    }
  }

  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
  size_t used_ = 0;
};

Rect page_box_of(const GlyphRecord& g) {
  const Point d = g.direction;
  const auto map = [&](float x, float y) { return Point{x * d.x - y * d.y, x * d.y + y * d.x}; };
  const Point p[4] = {map(g.box.x0, g.box.y0), map(g.box.x1, g.box.y0), map(g.box.x0, g.box.y1),
                      map(g.box.x1, g.box.y1)};
  Rect r{p[0].x, p[0].y, p[0].x, p[0].y};
  for (const Point& q : p) {
    r.x0 = std::min(r.x0, q.x);
    r.y0 = std::min(r.y0, q.y);
    r.x1 = std::max(r.x1, q.x);
    r.y1 = std::max(r.y1, q.y);
  }
  return r;
}

bool admitted(const GlyphRecord& g, const Rect& page) {
  const Rect box = page_box_of(g);
  if (!(box.x0 < box.x1) || !(box.y0 < box.y1)) {
    const Point o = g.origin;
    return o.x >= page.x0 - 0.01f && o.x <= page.x1 + 0.01f && o.y >= page.y0 - 0.01f && o.y <= page.y1 + 0.01f;
  }
  return overlaps_page(box, page);
}

}  // namespace

bool overlaps_page(const Rect& box, const Rect& page) {
  return std::max(box.x0, page.x0) < std::min(box.x1, page.x1) && std::max(box.y0, page.y0) < std::min(box.y1, page.y1);
}

std::vector<LayoutChar> assemble_chars(std::span<const GlyphRecord> glyphs, std::span<const uint32_t> text,
                                       const Rect& page, bool keep_ligatures) {
  std::vector<LayoutChar> out;
  out.reserve(glyphs.size());
  DuplicateGrid grid(glyphs.size());
  std::vector<char32_t> rewritten;
  char32_t one[16];
  for (size_t gi = 0; gi < glyphs.size(); ++gi) {
    const GlyphRecord& g = glyphs[gi];
    if (!admitted(g, page)) continue;
    const size_t start = std::min<size_t>(g.text_start, text.size());
    const size_t end = std::min<size_t>(start + g.char_count, text.size());
    // A glyph of one code point (nearly all) rewrites into `one` alone.
    const char32_t* chars = one;
    size_t n = 0;
    if (end - start == 1) {
      n = rewrite_code_point(text[start], keep_ligatures, one);
    } else {
      rewritten.clear();
      for (size_t k = start; k < end; ++k) {
        const size_t m = rewrite_code_point(text[k], keep_ligatures, one);
        rewritten.insert(rewritten.end(), one, one + m);
      }
      chars = rewritten.data();
      n = rewritten.size();
    }
    if (n == 0) continue;
    const auto nf = static_cast<float>(n);
    const float advance = g.advance / nf;
    for (size_t i = 0; i < n; ++i) {
      const auto fi = static_cast<float>(i);
      LayoutChar ch;
      ch.c = chars[i];
      ch.advance = advance;
      ch.origin = {g.origin.x + g.direction.x * advance * fi, g.origin.y + g.direction.y * advance * fi};
      ch.box = g.box;
      if (n > 1) {
        ch.box.x0 = g.box.x0 + fi / nf * (g.box.x1 - g.box.x0);
        ch.box.x1 = g.box.x0 + (fi + 1) / nf * (g.box.x1 - g.box.x0);
      }
      ch.direction = g.direction;
      ch.size = g.size;
      ch.along_size = g.along_size;
      ch.sequence = g.sequence;
      ch.render_mode = g.render_mode;
      ch.glyph_index = static_cast<uint32_t>(gi);
      ch.font_index = static_cast<uint16_t>(std::min<uint32_t>(g.font_index, 0xFFFF));
      ch.flags = n == 1 ? g.flags : static_cast<uint8_t>(g.flags | 2);

      if (is_layout_space(ch.c) || !std::isfinite(ch.origin.x) || !std::isfinite(ch.origin.y)) {
        out.push_back(ch);
        continue;
      }
      const float by_advance = std::fabs(ch.advance) * 0.3f;
      float t = std::isnan(by_advance) ? ch.along_size * 0.1f : std::min(by_advance, ch.along_size * 0.1f);
      t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 4.0f);
      t += 0.001f;
      if (grid.check_and_insert(ch.c, ch.origin.x, ch.origin.y, t)) continue;
      out.push_back(ch);
    }
  }
  return out;
}

}  // namespace kx::text
