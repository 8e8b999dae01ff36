// Text layouts made by hand for table, form and DOCX tests: lines of
// evenly spaced characters and thin ruling rectangles.
#pragma once

#include <string>
#include <string_view>

#include "kx/text/text_layout.h"

namespace kx::text::testing {

struct PageBuilder {
  TextLayout layout;
  float advance = 6;   // width of every character
  float size = 10;     // font size: boxes from 0.8 size above to 0.2 below the baseline
  std::shared_ptr<const std::string> font_name = std::make_shared<const std::string>("Helvetica");

  PageBuilder() {
    layout.page_width = 612;
    layout.page_height = 792;
  }

  // A block of one line starting at x on baseline y.
  TextLine& text(std::u32string_view s, float x, float y) {
    TextBlock block;
    block.lines.push_back(make_line(s, x, y));
    block.bbox = block.lines.back().bbox;
    layout.blocks.push_back(std::move(block));
    return layout.blocks.back().lines.back();
  }
  // Another line in the last block.
  TextLine& more(std::u32string_view s, float x, float y) {
    TextBlock& block = layout.blocks.back();
    block.lines.push_back(make_line(s, x, y));
    block.bbox = rect_union(block.bbox, block.lines.back().bbox);
    return block.lines.back();
  }
  TextLine make_line(std::u32string_view s, float x, float y) const {
    TextLine line;
    for (char32_t c : s) {
      TextChar ch;
      ch.c = c;
      ch.size = size;
      ch.font_name = font_name;
      ch.quad = frame_box_quad({x, y - 0.8f * size, x + advance, y + 0.2f * size}, {1, 0});
      ch.bbox = quad_bbox(ch.quad);
      ch.origin = {x, y};
      line.bbox = rect_union(line.bbox, ch.bbox);
      line.chars.push_back(ch);
      x += advance;
    }
    return line;
  }
  // Ruling rectangles one unit thick.
  void hline(float y, float x0, float x1) { layout.rulings.add({x0, y - 0.5f, x1, y + 0.5f}); }
  void vline(float x, float y0, float y1) { layout.rulings.add({x - 0.5f, y0, x + 0.5f, y1}); }
  void box(float x0, float y0, float x1, float y1) {
    hline(y0, x0, x1);
    hline(y1, x0, x1);
    vline(x0, y0, y1);
    vline(x1, y0, y1);
  }
  // A ruled grid with the given boundaries, every line drawn in full.
  void grid(std::initializer_list<float> xs, std::initializer_list<float> ys) {
    for (float y : ys) hline(y, *xs.begin(), *(xs.end() - 1));
    for (float x : xs) vline(x, *ys.begin(), *(ys.end() - 1));
  }
};

}  // namespace kx::text::testing
