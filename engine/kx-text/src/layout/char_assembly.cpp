// Glyphs into characters: glyphs off the page dropped, each glyph's text
// rewritten and spread over its box and advance, and characters that the
// page draws twice at nearly the same place suppressed.
#include <algorithm>
#include <cmath>

#include "kx/text/assemble_layout.h"
#include "kx/text/text_unicode.h"
#include "duplicate_grid.h"

namespace kx::text {

namespace {

// Turns glyph records into single characters ready for layout, in drawing order. admitted rotates
// each box into page space and drops glyphs off the page, then assemble_chars rewrites the text
// and shares the glyph's box and advance among the resulting characters. Each visible character
// with a finite origin passes through the duplicate grid, so the copy drawn first is the one that
// stays.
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

// A box that is empty or NaN after rotation cannot overlap anything, so the origin decides
// instead, with 0.01 of slack at the page edges.
bool admitted(const GlyphRecord& g, const Rect& page) {
  const Rect box = page_box_of(g);
  if (!(box.x0 < box.x1) || !(box.y0 < box.y1)) {
    const Point o = g.origin;
    return o.x >= page.x0 - 0.01f && o.x <= page.x1 + 0.01f && o.y >= page.y0 - 0.01f && o.y <= page.y1 + 0.01f;
  }
  return overlaps_page(box, page);
}

}  // namespace

// Touching edges do not count: on a page ending at 600, a box from 600 to 610 is outside.
bool overlaps_page(const Rect& box, const Rect& page) {
  return std::max(box.x0, page.x0) < std::min(box.x1, page.x1) && std::max(box.y0, page.y0) < std::min(box.y1, page.y1);
}

std::vector<LayoutChar> assemble_chars(std::span<const GlyphRecord> glyphs, std::span<const uint32_t> text,
                                       const Rect& page, bool keep_ligatures) {
  std::vector<LayoutChar> out;
  out.reserve(glyphs.size());
  DuplicateGrid grid(glyphs.size(), page);
  std::vector<char32_t> rewritten;
  char32_t one[16];
  for (size_t gi = 0; gi < glyphs.size(); ++gi) {
    const GlyphRecord& g = glyphs[gi];
    if (!admitted(g, page)) continue;
    // Both ends are clamped to the text, so a range reaching past it yields fewer characters or
    // none.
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
      // Taken only after the loop, because growing the vector can move its storage.
      chars = rewritten.data();
      n = rewritten.size();
    }
    // A glyph whose text rewrites to nothing leaves no character behind.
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
        // Three characters from a glyph with a box from 30 to 60 get 30 to 40, 40 to 50 and 50 to
        // 60. Only x is divided, as the box lies in the glyph's own rotated frame.
        ch.box.x0 = g.box.x0 + fi / nf * (g.box.x1 - g.box.x0);
        ch.box.x1 = g.box.x0 + (fi + 1) / nf * (g.box.x1 - g.box.x0);
      }
      ch.direction = g.direction;
      ch.size = g.size;
      ch.along_size = g.along_size;
      ch.sequence = g.sequence;
      ch.render_mode = g.render_mode;
      // Indexes the input glyphs, not the output, so it stays correct when glyphs are dropped or
      // split.
      ch.glyph_index = static_cast<uint32_t>(gi);
      ch.font_index = static_cast<uint16_t>(std::min<uint32_t>(g.font_index, 0xFFFF));
      ch.flags = n == 1 ? g.flags : static_cast<uint8_t>(g.flags | 2);

      // Spaces and characters without a finite origin skip the grid and are kept even when
      // repeated.
      if (is_layout_space(ch.c) || !std::isfinite(ch.origin.x) || !std::isfinite(ch.origin.y)) {
        out.push_back(ch);
        continue;
      }
      const float by_advance = std::fabs(ch.advance) * 0.3f;
      // The tolerance is the smaller of 30% of the advance and 10% of along_size, at most 4. An
      // advance of 5 with an along_size of 10 compares 1.5 with 1 and ends at 1.001; the small
      // addition keeps it above zero.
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
