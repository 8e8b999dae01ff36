// What the text interpreter records for each shown glyph, read by the
// layout phase: the glyph's place, size and text, and its code, glyph id
// and colour.
#pragma once

#include <cstdint>

#include "kx/geometry.h"

namespace kx::text {

// One recorded glyph. `box` is in the glyph's baseline frame: a page point
// (x, y) has frame coordinates (x·dx + y·dy, y·dx − x·dy).
struct GlyphRecord {
  Rect box;
  Point origin;
  Point direction{1, 0};
  uint32_t text_start = 0;
  float size = 0;
  float along_size = 0;
  float advance = 0;
  uint32_t font_index = 0;
  uint32_t sequence = 0;
  uint16_t char_count = 0;
  uint8_t flags = 0;  // bit 2 annotation content, bit 3 vertical writing
  uint8_t render_mode = 0;
};

struct GlyphDetail {
  uint32_t code = 0;
  uint32_t gid = 0;
  uint32_t color = 0;
  bool operator==(const GlyphDetail&) const = default;
};

}  // namespace kx::text
