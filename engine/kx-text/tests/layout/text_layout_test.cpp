/*
 * Checks the layout's value helpers on hand-built data, with no PDF involved: the merge of images
 * into the block order, the joining of characters into UTF-8 text, and the rectangle and quad
 * arithmetic. Blocks and images carry just a sequence number, the one field the order depends on
 * here.
 */
#include "kx/text/text_layout.h"

#include <gtest/gtest.h>

namespace kx::text {
namespace {

TextBlock block(uint32_t sequence) {
  TextBlock b;
  b.sequence = sequence;
  return b;
}

ImageBlock image(uint32_t sequence) {
  ImageBlock i;
  i.sequence = sequence;
  return i;
}

TEST(ReadingOrder, ImagesGoBeforeTheFirstLaterBlock) {
  using K = BlockRef::Kind;
  struct Case {
    std::vector<uint32_t> blocks, images;
    std::vector<BlockRef> order;
    const char* why;
  };
  // With blocks 50, 10 and image 20, the image goes before 50, the first block with a greater
  // sequence, although 10 still follows; blocks are not sorted.
  const Case cases[] = {
      {{10, 50}, {20}, {{K::Text, 0}, {K::Image, 0}, {K::Text, 1}}, "between"},
      {{50, 10}, {20}, {{K::Image, 0}, {K::Text, 0}, {K::Text, 1}}, "blocks keep their order"},
      {{}, {7, 3}, {{K::Image, 1}, {K::Image, 0}}, "no text: images by sequence"},
      {{5}, {1, 9}, {{K::Image, 0}, {K::Text, 0}, {K::Image, 1}}, "before and after"},
      {{5}, {5}, {{K::Text, 0}, {K::Image, 0}}, "equal sequence goes after"},
  };
  for (const Case& c : cases) {
    TextLayout layout;
    for (uint32_t s : c.blocks) layout.blocks.push_back(block(s));
    for (uint32_t s : c.images) layout.images.push_back(image(s));
    EXPECT_EQ(reading_order(layout), c.order) << c.why;
  }
}

TEST(TextLayoutText, LinesAndBlocks) {
  TextBlock b;
  // The 0 stands for a line without characters, which still takes its place between two line
  // breaks.
  for (uint32_t c : {0x61u, 0u, 0x62u}) {
    TextLine line;
    if (c) {
      TextChar ch;
      ch.c = c;
      line.chars.push_back(ch);
    }
    b.lines.push_back(line);
  }
  EXPECT_EQ(b.text(), "a\n\nb");
  TextLine wide;
  // One code point for each UTF-8 length, from one byte to four.
  for (uint32_t c : {0x41u, 0xE9u, 0x20ACu, 0x1F600u}) {
    TextChar ch;
    ch.c = c;
    wide.chars.push_back(ch);
  }
  EXPECT_EQ(wide.text(), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(Geometry, UnionAndQuads) {
  EXPECT_EQ(rect_union(Rect{}, Rect{1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
  EXPECT_EQ(rect_union(Rect{0, 0, 1, 1}, Rect{2, -1, 3, 0.5f}), (Rect{0, -1, 3, 1}));
  // Direction (0, 1) turns the box's x axis onto y: corner (10, 0) lands on (0, 10) and (10, 2) on
  // (-2, 10).
  const auto quad = frame_box_quad({0, 0, 10, 2}, {0, 1});
  EXPECT_EQ(quad[1].x, 0);
  EXPECT_EQ(quad[1].y, 10);
  EXPECT_EQ(quad_bbox(quad), (Rect{-2, 0, 0, 10}));
}

}  // namespace
}  // namespace kx::text
