// Characters into lines: a character joins the open line when it follows
// on the line's baseline (or touches the last character and overlaps it
// across the line); gaps between words become synthetic spaces; lines that
// continue each other on one baseline are joined; lines are trimmed.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kx/text/assemble_layout.h"
#include "kx/text/text_unicode.h"

namespace kx::text {

namespace {

float dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

// max ignoring NaN operands.
float max_nan(float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::max(a, b); }

// IEEE 754 totalOrder as an integer key.
int32_t total_order_key(float f) {
  int32_t i;
  std::memcpy(&i, &f, sizeof i);
  return i < 0 ? static_cast<int32_t>(i ^ 0x7FFFFFFF) : i;
}

bool joins_line(const LayoutLine& line, const LayoutChar& c) {
  const LayoutChar& p = line.chars.back();
  if (!(dot(c.direction, line.direction) > 0.98f)) return false;
  const float h = std::isnan(c.size) ? line.size : std::max(line.size, c.size);
  const float gap = along(c) - along_end(p);
  const float s = max_nan(max_nan(p.along_size, c.along_size), 0.001f);
  const float pc = perp(c);
  if (h * 0.45f >= std::fabs(pc - line.baseline) || h * 0.3f >= std::fabs(perp(p) - pc)) {
    return -0.6f * s < gap && gap < 3 * s;
  }
  if (std::fabs(gap) < s) {
    const float m = std::min(p.box.y1 - p.box.y0, c.box.y1 - c.box.y0);
    if (!(m > 0)) return false;
    const float o = std::min(p.box.y1, c.box.y1) - std::max(p.box.y0, c.box.y0);
    if (!std::isfinite(o)) return false;
    return std::max(o / m, 0.0f) > 0.5f && gap > -0.6f * s;
  }
  return false;
}

// A line opened by `c`, its characters gathered in `buffer` (emptied).
LayoutLine open_line(const LayoutChar& c, std::vector<LayoutChar>&& buffer) {
  LayoutLine line;
  line.chars = std::move(buffer);
  line.chars.clear();
  line.chars.push_back(c);
  line.direction = c.direction;
  line.baseline = perp(c);
  line.size = c.size;
  line.sequence = c.sequence;
  return line;
}

int32_t angle_key(Point d) {
  const float deg = std::atan2(d.y, d.x) * 57.29578f;
  const float r = std::round(deg);  // halves away from zero
  int64_t i = 0;
  if (!std::isnan(r)) i = r >= 2147483647.0f ? 2147483647 : r <= -2147483648.0f ? -2147483648LL : static_cast<int64_t>(r);
  const int64_t m = i % 360;
  return static_cast<int32_t>(m < 0 ? m + 360 : m);
}

float first_along(const LayoutLine& line) { return line.chars.empty() ? 0.0f : along(line.chars.front()); }

}  // namespace

void LayoutLine::push_char(const LayoutChar& c) {
  if (!chars.empty() && !is_layout_space(c.c) && !is_layout_space(chars.back().c)) {
    // The space is made whole before it is pushed, so `p` is read in place.
    const LayoutChar& p = chars.back();
    const float gap = along(c) - along_end(p);
    if (gap > (p.along_size + c.along_size) * 0.5f * 0.15f) {
      LayoutChar space;
      space.c = U' ';
      const float a = along(c);
      const float e = along_end(p);
      space.box = {std::min(a, e), std::isnan(c.box.y0) ? p.box.y0 : std::min(p.box.y0, c.box.y0), std::max(a, e),
                   std::isnan(c.box.y1) ? p.box.y1 : std::max(p.box.y1, c.box.y1)};
      space.origin = {p.origin.x + p.direction.x * p.advance, p.origin.y + p.direction.y * p.advance};
      space.direction = p.direction;
      space.size = p.size;
      space.along_size = p.along_size;
      space.advance = gap;
      space.sequence = p.sequence;
      space.glyph_index = p.glyph_index;
      space.font_index = p.font_index;
      space.render_mode = p.render_mode;
      space.flags = static_cast<uint8_t>((p.flags & ~3u) | 1u);
      chars.push_back(space);
    }
  }
  chars.push_back(c);
  if (!std::isnan(c.size)) size = std::max(size, c.size);
}

void push_finished_line(std::vector<LayoutLine>& lines, LayoutLine&& line) {
  line.chars.shrink_to_fit();
  line.first_index = line.last_index = static_cast<uint32_t>(lines.size());
  lines.push_back(std::move(line));
}

namespace {

std::vector<LayoutLine> gather_lines(std::span<const LayoutChar> chars) {
  std::vector<LayoutLine> lines;
  // The open line grows in one buffer kept from line to line, and a
  // finished line takes an exact copy: each line growing a vector of its own
  // and then shrinking it copied its characters several times.
  std::vector<LayoutChar> buffer;
  LayoutLine open;
  bool has_open = false;
  const auto finish = [&] {
    std::vector<LayoutChar> exact(open.chars.begin(), open.chars.end());
    std::swap(exact, open.chars);
    buffer = std::move(exact);
    push_finished_line(lines, std::move(open));
  };
  for (const LayoutChar& c : chars) {
    if (has_open && joins_line(open, c)) {
      open.push_char(c);
      continue;
    }
    if (has_open) {
      finish();
      has_open = false;
    }
    if (is_layout_space(c.c)) continue;
    open = open_line(c, std::move(buffer));
    has_open = true;
  }
  if (has_open) finish();
  return lines;
}

// Lines sorted by angle, baseline and start, grouped by baseline, and
// joined where one continues the other within a small span of content.
std::vector<LayoutLine> join_lines(std::vector<LayoutLine> lines) {
  if (lines.size() < 2) return lines;
  // Directions and baselines of the lines as first built, by content index.
  std::vector<Point> first_dir(lines.size());
  std::vector<float> first_base(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    first_dir[i] = lines[i].direction;
    first_base[i] = lines[i].baseline;
  }
  struct Key {
    int32_t angle, base, start;
  };
  std::vector<Key> keys(lines.size());
  std::vector<uint32_t> order(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    keys[i] = {angle_key(lines[i].direction), total_order_key(lines[i].baseline), total_order_key(first_along(lines[i]))};
    order[i] = static_cast<uint32_t>(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const Key& ka = keys[a];
    const Key& kb = keys[b];
    if (ka.angle != kb.angle) return ka.angle < kb.angle;
    if (ka.base != kb.base) return ka.base < kb.base;
    return ka.start < kb.start;
  });

  std::vector<LayoutLine> out;
  out.reserve(lines.size());
  size_t g = 0;
  while (g < order.size()) {
    const LayoutLine& f = lines[order[g]];
    const float t = 0.3f * std::max(f.size, 0.1f);
    size_t end = g + 1;
    while (end < order.size()) {
      const LayoutLine& k = lines[order[end]];
      if (!(dot(k.direction, f.direction) > 0.98f) || !(std::fabs(k.baseline - f.baseline) <= t)) break;
      ++end;
    }
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(g), order.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](uint32_t a, uint32_t b) {
                       return total_order_key(first_along(lines[a])) < total_order_key(first_along(lines[b]));
                     });
    const size_t group_start = out.size();
    for (size_t i = g; i < end; ++i) {
      LayoutLine& k = lines[order[i]];
      if (out.size() > group_start && !k.chars.empty()) {
        LayoutLine& p = out.back();
        const float p_size = p.chars.empty() ? 1.0f : p.chars.back().along_size;
        const float s = std::max(p_size, k.chars.back().along_size);
        const float gap = p.chars.empty() ? 0.0f : along(k.chars.front()) - along_end(p.chars.back());
        const uint32_t lo = std::min(p.first_index, k.first_index);
        const uint32_t hi = std::max(p.last_index, k.last_index);
        bool joins = -0.3f * s < gap && gap < 0.8f * s && hi - lo <= 64;
        for (uint32_t j = lo; joins && j <= hi; ++j) {
          joins = dot(first_dir[j], p.direction) > 0.98f && std::fabs(first_base[j] - p.baseline) <= t;
        }
        if (joins) {
          p.sequence = std::min(p.sequence, k.sequence);
          p.first_index = lo;
          p.last_index = hi;
          for (const LayoutChar& c : k.chars) p.push_char(c);
          continue;
        }
      }
      out.push_back(std::move(k));
    }
    g = end;
  }
  return out;
}

void trim_lines(std::vector<LayoutLine>& lines) {
  for (LayoutLine& line : lines) {
    auto& cs = line.chars;
    while (!cs.empty() && is_layout_space(cs.back().c)) cs.pop_back();
    size_t lead = 0;
    while (lead < cs.size() && is_layout_space(cs[lead].c)) ++lead;
    cs.erase(cs.begin(), cs.begin() + static_cast<std::ptrdiff_t>(lead));
  }
  std::erase_if(lines, [](const LayoutLine& l) { return l.chars.empty(); });
}

}  // namespace

std::vector<LayoutLine> build_lines(std::span<const LayoutChar> chars) {
  std::vector<LayoutLine> lines = join_lines(gather_lines(chars));
  trim_lines(lines);
  return lines;
}

}  // namespace kx::text
