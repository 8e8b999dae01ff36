/*
 * Checks the arithmetic that places glyphs and the shapes made from them. The first two tests
 * cover the pen advance and the matrix from glyph to device space; the last covers edge lists,
 * shifted masks and polygons. Inputs are small round numbers, so results can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include "kx/render/glyph_shapes.h"
#include "kx/render/text_placement.h"

namespace kx {
namespace {

// A unit square in glyph space, so the matrix alone sizes it.
GlyphOutlineSource square() {
  auto path = std::make_shared<Path>();
  path->add_rect(0, 0, 1, 1);
  return {nullptr, 0, path};
}

TEST(TextPlacement, Advance) {
  struct Case {
    TextParams text;
    float w0;
    bool space;
    std::optional<VerticalMetrics> vertical;
    TextAdvance expected;
    const char* why;
  };
  // The parameters are size, character spacing, word spacing, horizontal scale Th and rise. The
  // first row gives 0.5 x 10 + 1 = 6, and a space adds 5 to make 11. In vertical mode the pen
  // moves by -1 x 10, and the origin shifts back by 0.5 x 10 and 0.88 x 10.
  const Case cases[] = {
      {{10, 1, 5, 1, 2}, 0.5f, false, std::nullopt, {6, 0, {0, 2}}, "horizontal with rise"},
      {{10, 1, 5, 1, 0}, 0.5f, true, std::nullopt, {11, 0, {0, 0}}, "word spacing on a space"},
      {{10, 0, 0, 0.5f, 0}, 0.5f, false, std::nullopt, {2.5f, 0, {0, 0}}, "Th 0.5 halves the advance"},
      {{10, 0, 0, 0, 0}, 0.5f, false, std::nullopt, {0, 0, {0, 0}}, "Th 0 does not move the pen"},
      {{10, 0, 0, 1, 0}, 1, false, VerticalMetrics{-1, 0.5f, 0.88f}, {0, -10, {-5, -8.8f}}, "vertical defaults"},
  };
  for (const Case& c : cases) {
    const TextAdvance a = text_advance(c.text, c.w0, c.space, c.vertical);
    EXPECT_FLOAT_EQ(a.tx, c.expected.tx) << c.why;
    EXPECT_FLOAT_EQ(a.ty, c.expected.ty) << c.why;
    EXPECT_FLOAT_EQ(a.origin_offset.x, c.expected.origin_offset.x) << c.why;
    EXPECT_FLOAT_EQ(a.origin_offset.y, c.expected.origin_offset.y) << c.why;
  }
}

TEST(TextPlacement, DeviceMatrix) {
  const TextParams text{12, 0, 0, 0.5f, 0};
  const Matrix tm{1, 0, 0, 1, 10, 20};
  const GlyphPlacement p = glyph_device_matrix(text, tm, Matrix{2, 0, 0, -2, 0, 100}, {0, 3});
  EXPECT_FLOAT_EQ(p.device.a, 12);  // 12 x 0.5 x 2
  EXPECT_FLOAT_EQ(p.device.d, -24);
  EXPECT_FLOAT_EQ(p.device.e, 20);
  EXPECT_FLOAT_EQ(p.device.f, 100 - 46);
  // Taken from the vertical scale, 12 x 2, so the squeeze by Th does not reduce it.
  EXPECT_FLOAT_EQ(p.pixel_size, 24);
  // The rise of 3 is added to the 20 of the text matrix; the device value above follows as 100 - 2
  // x 23 = 54.
  EXPECT_FLOAT_EQ(p.user.f, 23);
}

TEST(GlyphShapes, EdgesOffsetsAndPolygons) {
  const std::shared_ptr<const EdgeList> edges = glyph_edges(square(), Matrix{4, 0, 0, 4, 1, 1});
  ASSERT_TRUE(edges);
  EXPECT_EQ(edges->bounds.x1, 5);
  EXPECT_FALSE(glyph_edges(GlyphOutlineSource{}, Matrix::identity()));

  auto mask = std::make_shared<CoverageMask>();
  mask->x0 = 10;
  mask->y0 = 20;
  const GlyphMaskRecord moved = glyph_mask_offset({mask, 0}, 3);
  ASSERT_TRUE(moved.mask);
  EXPECT_EQ(moved.mask->x0, 7);
  EXPECT_EQ(moved.mask->y0, 17);
  EXPECT_EQ(mask->x0, 10);  // the input is not changed
  // A record of kind 1 is not shifted: the result has kind 2 and no mask, even though the input
  // carried one.
  const GlyphMaskRecord cut = glyph_mask_offset({mask, 1}, 3);
  EXPECT_FALSE(cut.mask);
  EXPECT_EQ(cut.kind, 2);

  EdgeBuilder builder;
  const Point triangle[] = {{0, 0}, {1, 0}, {0, 1}};
  // The outline is closed from the last point back to the first; that edge and the slanted one are
  // the two that remain.
  add_polygon(builder, triangle, Matrix::scale(10, 10));
  Result<EdgeList> list = std::move(builder).finish();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->edges.size(), 2u);  // the horizontal edge bounds no area
  EXPECT_EQ(list->bounds.y1, 10);
}

}  // namespace
}  // namespace kx
