// The layout phase of a page text build: the glyphs the interpreter
// recorded become characters (ligatures and presentation forms rewritten,
// glyphs off the page and characters drawn twice dropped), characters are
// gathered into lines with synthetic spaces between words, lines that
// continue each other are joined, and lines are grouped into blocks, put
// into a column-aware reading order on request.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kx/geometry.h"
#include "kx/text/glyph_record.h"
#include "kx/text/text_layout.h"

namespace kx::text {

struct LayoutChar {
  uint32_t c = 0;
  Rect box;  // in the baseline frame of `direction`
  Point origin;
  Point direction{1, 0};
  float size = 0;
  float along_size = 0;
  float advance = 0;
  uint32_t sequence = 0;
  uint32_t glyph_index = 0;
  uint16_t font_index = 0;
  // Bit 0 synthetic space, 1 one of several characters of a glyph, 2 shown
  // by an annotation appearance, 3 vertical writing.
  uint8_t flags = 0;
  uint8_t render_mode = 0;
};

struct LayoutLine {
  std::vector<LayoutChar> chars;
  Point direction{1, 0};
  float baseline = 0;
  float size = 0;
  uint32_t sequence = 0;
  uint32_t first_index = 0;
  uint32_t last_index = 0;

  // Appends `c`, after a synthetic space when the gap before it is wide
  // enough to part two words.
  void push_char(const LayoutChar& c);
};

struct LayoutBlock {
  std::vector<LayoutLine> lines;
  Point direction{1, 0};
  uint32_t sequence = 0;
};

// Positions along and across a character's own writing direction.
inline float along(const LayoutChar& c) { return c.origin.x * c.direction.x + c.origin.y * c.direction.y; }
inline float along_end(const LayoutChar& c) { return along(c) + c.advance; }
inline float perp(const LayoutChar& c) { return c.origin.y * c.direction.x - c.origin.x * c.direction.y; }

// Character assembly: the characters of the glyphs that lie on the page
// rectangle, in glyph order.
std::vector<LayoutChar> assemble_chars(std::span<const GlyphRecord> glyphs, std::span<const uint32_t> text,
                                       const Rect& page, bool keep_ligatures);

// Whether a box (x0, y0, x1, y1) overlaps the page rectangle with positive area.
bool overlaps_page(const Rect& box, const Rect& page);

// Lines of the characters (gathered, joined and trimmed).
std::vector<LayoutLine> build_lines(std::span<const LayoutChar> chars);
void push_finished_line(std::vector<LayoutLine>& lines, LayoutLine&& line);

// Blocks of the lines; `look_back` is how many recent blocks a line may join.
std::vector<LayoutBlock> group_lines_into_blocks(std::vector<LayoutLine> lines, size_t look_back);

// The blocks in column reading order.
void order_blocks_by_columns(std::vector<LayoutBlock>& blocks);

// Every block (already in column order) and image once, as they are read:
// an image after the blocks the column rules read before it, as early as
// that allows, its top standing for a block's centre (so a picture under
// the whole page comes first). Images at one place go top first.
std::vector<BlockRef> place_images_by_columns(const std::vector<LayoutBlock>& blocks,
                                              std::span<const ImageBlock> images);

struct AssembledLayout {
  std::vector<LayoutBlock> blocks;
  std::vector<ImageBlock> images;
  // With column order, the blocks and images as read; empty without.
  std::vector<BlockRef> order;
};

// The whole layout phase over one page's interpreter output. The fonts and
// glyph details of the page pass are not read here; the page build keeps
// them beside the result.
AssembledLayout assemble_layout(std::span<const GlyphRecord> glyphs, std::span<const uint32_t> text,
                                std::vector<ImageBlock> images, const Rect& page, bool column_order,
                                bool keep_ligatures);

}  // namespace kx::text
