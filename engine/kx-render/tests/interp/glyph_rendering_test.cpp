#include <gtest/gtest.h>

#include <atomic>

#include "kx/render/glyph_render.h"

namespace kx {
namespace {

// A unit square in glyph space, so the glyph matrix alone sizes it.
GlyphOutlineSource square() {
  auto path = std::make_shared<Path>();
  path->add_rect(0, 0, 1, 1);
  return {nullptr, 0, path};
}

uint64_t fresh_program_id() {
  static std::atomic<uint64_t> next{uint64_t{1} << 62};
  return next++;
}

// The mask shape of a result; empty when it is none or not a mask.
MaskShape as_mask(const std::optional<DeviceShape>& shape) {
  const MaskShape* mask = shape ? std::get_if<MaskShape>(&*shape) : nullptr;
  return mask ? *mask : MaskShape{};
}

TEST(GlyphRender, SubPixelPhasesShareMasks) {
  GlyphMemo memo;
  GlyphRenderContext context{memo, Limits::defaults(), true};
  const uint64_t font = fresh_program_id();
  const auto draw = [&](float size, float x) {
    return render_glyph(context, font, 7, size, square(), Matrix{size, 0, 0, size, x, 5}, 1.0f);
  };
  // 12 pixels: four phases; 10.2 and 10.3 both round to phase 1.
  const MaskShape a = as_mask(draw(12, 10.2f));
  const MaskShape b = as_mask(draw(12, 10.3f));
  const MaskShape c = as_mask(draw(12, 10.5f));
  ASSERT_TRUE(a.mask && b.mask && c.mask);
  EXPECT_EQ(a.mask, b.mask);
  EXPECT_NE(a.mask, c.mask);
  EXPECT_EQ(a.x, 10);
  // 60 pixels: one phase, so every position reuses the mask.
  const MaskShape d = as_mask(draw(60, 10.2f));
  const MaskShape e = as_mask(draw(60, 31.7f));
  ASSERT_TRUE(d.mask && e.mask);
  EXPECT_EQ(d.mask, e.mask);
  EXPECT_EQ(e.x - d.x, 22);

  // A second interpreter (a fresh memo) finds the mask in the shared cache.
  GlyphMemo other;
  GlyphRenderContext second{other, Limits::defaults(), true};
  const MaskShape f = as_mask(render_glyph(second, font, 7, 12, square(), Matrix{12, 0, 0, 12, 10.2f, 5}, 1.0f));
  EXPECT_EQ(f.mask, a.mask);
}

TEST(GlyphRender, AGlyphWaitingForItsBatchIsFoundWithoutItsOutline) {
  GlyphMemo memo;
  GlyphBatch batch;
  GlyphRenderContext batched{memo, Limits::defaults(), true, &batch};
  const uint64_t font = fresh_program_id();
  const Matrix at_10{12, 0, 0, 12, 10.2f, 5};
  GlyphLookup first = find_glyph(batched, font, 7, 12, square(), at_10, 1.0f);
  ASSERT_TRUE(first.missing);
  EXPECT_FALSE(first.waiting);
  const Rect was = first.missing->device_box;
  EXPECT_EQ(batch.add(*first.missing), (std::pair<uint32_t, bool>{0, true}));
  EXPECT_EQ(batch.add(*first.missing), (std::pair<uint32_t, bool>{0, false}));

  // Shown again while the batch waits: its mask at the glyph's own pixel,
  // the box moved with the glyph, no outline read (the source has none).
  struct Case {
    float x;
    bool waits;
    const char* why;
  } cases[] = {
      {30.2f, true, "same phase 20 pixels on"},
      {30.3f, true, "rounds to the same phase"},
      {30.5f, false, "another phase: another mask"},
  };
  for (const Case& c : cases) {
    const GlyphLookup again =
        find_glyph(batched, font, 7, 12, GlyphOutlineSource{}, Matrix{12, 0, 0, 12, c.x, 5}, 1.0f);
    ASSERT_EQ(again.waiting.has_value(), c.waits) << c.why;
    EXPECT_FALSE(again.missing) << c.why;
    if (!c.waits) continue;
    EXPECT_EQ(again.waiting->index, 0u) << c.why;
    EXPECT_EQ(again.waiting->px, 30) << c.why;
    EXPECT_EQ(again.waiting->py, 5) << c.why;
    const Rect& box = again.waiting->device_box;
    EXPECT_NEAR(box.x0, was.x0 + (c.x - 10.2f), 1e-4) << c.why;
    EXPECT_NEAR(box.x1, was.x1 + (c.x - 10.2f), 1e-4) << c.why;
    EXPECT_NEAR(box.y0, was.y0, 1e-4) << c.why;
    EXPECT_NEAR(box.y1, was.y1, 1e-4) << c.why;
  }

  // A caller without batches rasterises the glyph at once.
  GlyphRenderContext now{memo, Limits::defaults(), true};
  EXPECT_FALSE(find_glyph(now, font, 7, 12, GlyphOutlineSource{}, at_10, 1.0f).waiting);
  EXPECT_TRUE(as_mask(render_glyph(now, font, 7, 12, square(), at_10, 1.0f)).mask);
}

TEST(GlyphRender, PathsWhereNoMaskIsCached) {
  GlyphMemo memo;
  GlyphRenderContext context{memo, Limits::defaults(), true};
  const uint64_t font = fresh_program_id();
  const auto is_path = [](const std::optional<DeviceShape>& s) { return s && std::holds_alternative<PathShape>(*s); };
  EXPECT_TRUE(is_path(render_glyph(context, font, 1, 385, square(), Matrix{385, 0, 0, 100, 0, 0}, 1.0f)));
  EXPECT_TRUE(is_path(render_glyph(context, font, 1, 385, square(), Matrix{385, 0, 0, 100, 0, 0}, 1.0f)));
  EXPECT_TRUE(as_mask(render_glyph(context, font, 1, 384, square(), Matrix{384, 0, 0, 100, 0, 0}, 1.0f)).mask);

  GlyphRenderContext aliased{memo, Limits::defaults(), false};
  EXPECT_TRUE(is_path(render_glyph(aliased, font, 2, 12, square(), Matrix{12, 0, 0, 12, 0, 0}, 1.0f)));

  EXPECT_FALSE(render_glyph(context, font, 3, 12, GlyphOutlineSource{}, Matrix{12, 0, 0, 12, 0, 0}, 1.0f));
  EXPECT_FALSE(render_glyph(context, font, 4, 12, square(), Matrix{12, 0, 0, 12, 3e8f, 0}, 1.0f));
}

}  // namespace
}  // namespace kx
