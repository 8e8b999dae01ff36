// The extracted text of one page: characters with geometry, font, colour
// and Unicode value, grouped into lines and blocks in reading order, with
// the images placed on the page, the fonts used and the ruling lines. All
// coordinates are in page space (the page's device space at scale 1: origin
// top left, y down). Immutable once built; shared by reference count.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kx/core/object.h"
#include "kx/geometry.h"
#include "kx/text/ruling_lines.h"
#include "kx/text/table_model.h"

namespace kx::text {

class LoadedFont;

struct TextChar {
  // Upper-left, upper-right, lower-left, lower-right, as the text is read.
  std::array<Point, 4> quad{};
  Rect bbox;
  std::shared_ptr<const std::string> font_name;
  Point origin;
  float size = 0;
  uint32_t code = 0;
  uint32_t gid = 0;
  uint32_t color = 0;
  uint32_t font = 0;
  uint32_t c = 0;
  uint8_t render_mode = 0;
  // Bit 0 synthetic space, 1 one of several characters of a glyph, 2 shown
  // by an annotation appearance, 3 vertical writing.
  uint8_t flags = 0;
};

struct TextLine {
  std::vector<TextChar> chars;
  Rect bbox;
  Point dir{1, 0};
  uint8_t wmode = 0;

  // The characters' values as UTF-8, nothing between them.
  std::string text() const;
};

struct TextBlock {
  std::vector<TextLine> lines;
  Rect bbox;
  uint32_t sequence = 0;

  // The lines' texts joined by "\n".
  std::string text() const;
};

struct TextFont {
  std::shared_ptr<const std::string> name;
  std::shared_ptr<const LoadedFont> font;
  std::optional<ObjRef> object;
  uint8_t type3 = 0;
  uint8_t embedded = 0;
  uint8_t style = 0;  // bold 1, italic 2, serif 4, monospace 8
};

struct ImageBlock {
  // Present only for an image XObject reached through a reference.
  std::optional<ObjRef> source;
  Matrix placement;
  Rect bbox;
  uint32_t sequence = 0;
};

struct BlockRef {
  enum class Kind : uint8_t { Text = 0, Image = 1 };
  Kind kind = Kind::Text;
  uint64_t index = 0;
  bool operator==(const BlockRef&) const = default;
};

// The tables of a layout, detected on first request and kept. Only a
// detection that completed is kept: one that failed inside (an allocation
// refused, a broken invariant) answers with no tables this time and runs
// again on the next request. Copies carry a kept list along.
class TableSlot {
 public:
  TableSlot() = default;
  TableSlot(const TableSlot& other) { copy_from(other); }
  TableSlot& operator=(const TableSlot& other) {
    if (this != &other) copy_from(other);
    return *this;
  }
  // The kept list, or nullptr while none is kept.
  const std::vector<Table>* kept() const {
    return ready_.load(std::memory_order_acquire) ? &tables_ : nullptr;
  }

 private:
  friend struct TextLayout;
  void copy_from(const TableSlot& other);

  // Filled once through a const layout.
  mutable std::mutex lock_;
  mutable std::atomic<bool> ready_{false};
  mutable std::vector<Table> tables_;
};

struct TextLayout {
  std::vector<TextBlock> blocks;
  std::vector<ImageBlock> images;
  std::vector<TextFont> fonts;
  RulingLines rulings;
  float page_width = 0;
  float page_height = 0;
  // Set when the blocks were put into column order: every block and image
  // once, as read. Empty otherwise.
  std::vector<BlockRef> order;
  TableSlot table_slot;

  // The page's tables, detected on the first call (concurrent first callers
  // wait for that one detection). Defined with the table detection, so a
  // program asking for tables links it.
  const std::vector<Table>& tables() const;
};

// Every text and image block once: the layout's own order when it has one,
// else images go before the first text block (in `blocks` order) whose
// sequence exceeds theirs.
std::vector<BlockRef> reading_order(const TextLayout& layout);

// The union of two rectangles: an empty one gives the other; a NaN
// coordinate of one side gives the other side's.
Rect rect_union(const Rect& a, const Rect& b);

// The quad of a box (x0, y0, x1, y1) given in the baseline frame of the
// writing direction `dir`, mapped back to page space.
std::array<Point, 4> frame_box_quad(const Rect& box, Point dir);
// The smallest rectangle holding the quad, NaN coordinates ignored.
Rect quad_bbox(const std::array<Point, 4>& quad);

}  // namespace kx::text
