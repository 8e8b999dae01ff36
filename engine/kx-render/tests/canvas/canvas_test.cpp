/*
 * Runs a Canvas through clips, fills, groups and meshes and compares the bytes it yields with
 * values worked out by hand or by a plain model. A test creates a canvas, pushes clips or opens
 * groups, draws, and reads the pixels with into_pixels, which is called on a moved canvas and so
 * comes last. Clip tests stop earlier and inspect the innermost clip entry: its rectangle, whether
 * it holds a mask, and the mask's bytes. Pixels are premultiplied RGBA, so half-covered red over
 * nothing reads {128, 0, 0, 128}. Tables of cases carry a text that names the failing case.
 */
#include "kx/render/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "canvas_test_util.h"
#include "kx/float_to_int.h"

namespace kx {
namespace {

using namespace canvas_test;

constexpr SolidColour kRed{255, 0, 0};

// Gray has the same value in all four bytes, so it checks the fill without depending on byte
// order; the red canvas then pins the order.
TEST(CanvasTest, CreateFillsEveryPixel) {
  auto gray = Canvas::create(0, 0, 3, 2, true, 0x80808080u);
  for (uint8_t b : std::move(gray).into_pixels()) EXPECT_EQ(b, 128);
  // The colour word holds red in its lowest byte and alpha in its highest, so 0xFF0000FF is opaque
  // red. The origin (5, 5) does not shift the buffer: its first pixel is still the canvas's top
  // left.
  auto red = Canvas::create(5, 5, 3, 2, true, 0xFF0000FFu);
  const auto px = std::move(red).into_pixels();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pixel_at(px, 3, i % 3, i / 3), (Pixel{255, 0, 0, 255}));
}

// A band takes over a caller's buffer, which has to hold exactly width x height x 4 bytes: 4 x 2 x
// 4 = 32 passes, while 31 and 36 are both refused. A band of no width needs an empty buffer and is
// accepted.
TEST(CanvasTest, ForBandChecksItsBuffer) {
  struct Case {
    const char* why;
    uint32_t w, h;
    size_t bytes;
    bool ok;
  };
  // The last case guards the size arithmetic: 65536 x 65536 x 4 is 2^34, which is 0 in 32 bits and
  // would then match the empty buffer.
  const Case cases[] = {
      {"exact", 4, 2, 32, true},
      {"short by a byte", 4, 2, 31, false},
      {"long", 4, 2, 36, false},
      {"empty band", 0, 5, 0, true},
      {"size overflowing 32 bits", 65536, 65536, 0, false},
  };
  for (const Case& c : cases) {
    auto band = Canvas::for_band(0, 0, c.w, c.h, true, std::vector<uint8_t>(c.bytes, 7));
    EXPECT_EQ(band.ok(), c.ok) << c.why;
  }
  // The buffer size is right here (4 x 2 x 4 = 32), so the refusal comes from the right edge:
  // INT32_MAX - 1 + 4 does not fit an int32.
  EXPECT_FALSE(Canvas::for_band(INT32_MAX - 1, 0, 4, 2, true, std::vector<uint8_t>(32)).ok()) << "beyond int32";
  // The band keeps the pixels it was given.
  auto band = Canvas::for_band(10, 20, 2, 1, true, {1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_TRUE(band.ok());
  // Fills use page coordinates, not band ones. Column 11 of a band starting at 10 is its second
  // pixel, so bytes 4 to 7 turn red and the first four stay as given.
  band->fill(rect_fill(11, 20, 12, 21, kRed));
  EXPECT_EQ(std::move(*band).into_pixels(), (std::vector<uint8_t>{1, 2, 3, 4, 255, 0, 0, 255}));
}

// Checks when a rectangle clip needs a mask at all. It needs one only if some pixel inside the
// canvas ends up below full coverage after rounding to a byte; otherwise the integer rectangle
// says everything.
TEST(CanvasClipTest, RectangleClips) {
  struct Case {
    const char* why;
    RectShape r;
    bool anti_alias;
    bool has_mask;
    IRect rect;
    std::vector<uint8_t> first_row;  // the mask's first row, when it has one
  };
  // The near-whole cases sit on either side of a rounding step. A column covered 0.99997 gives
  // 254.99, which rounds to 255, so no mask; one covered 0.997 gives 254.2, so 254. Rows go
  // through a truncated scale instead: 0.9997 x 256 truncates to 255, and 255 x 255 >> 8 is 254,
  // so a row loses a level much sooner than a column.
  const Case cases[] = {
      {"whole pixels: no mask", {10, 10, 20, 20}, true, false, {10, 10, 20, 20}, {}},
      {"half column", {10.5f, 10, 13, 11}, true, true, {10, 10, 13, 11}, {128, 255, 255}},
      {"aliased rounds halves away from zero: the column rounded off is left out", {10.5f, 10, 13, 11}, false,
       false, {11, 10, 13, 11}, {}},
      {"outside the canvas", {40, 40, 50, 50}, true, false, {0, 0, 0, 0}, {}},
      {"fractional edges beyond the canvas: no mask", {-0.4f, -2.5f, 32.3f, 40.7f}, true, false, {0, 0, 32, 32}, {}},
      {"one fractional edge inside the canvas", {-0.4f, -2.5f, 31.5f, 40.7f}, true, true, {0, 0, 32, 32},
       {255, 255, 255}},
      {"aliased edges rounding to the canvas edge", {0.4f, 0.3f, 31.6f, 32.2f}, false, false, {0, 0, 32, 32}, {}},
      {"columns a hair inside still fully covered: no mask", {0.00003f, 0, 31.99997f, 32}, true, false,
       {0, 0, 32, 32}, {}},
      {"column inside enough to lose a level", {0.003f, 0, 32, 32}, true, true, {0, 0, 32, 32}, {254, 255, 255}},
      {"row a hair inside loses a level through the row scale", {0, 0.0003f, 32, 32}, true, true, {0, 0, 32, 32},
       {254, 254, 254}},
  };
  for (const Case& c : cases) {
    auto canvas = Canvas::create(0, 0, 32, 32, c.anti_alias);
    // The second argument is the shape's bounds rounded outward. In the aliased case they start at
    // column 10 while the expected clip starts at 11, so the resulting rectangle has to come from
    // the shape's own rounding and not from these bounds.
    canvas.push_clip(c.r, Rect{c.r.x0, c.r.y0, c.r.x1, c.r.y1}.round_out());
    const auto& e = canvas.innermost_clip();
    EXPECT_EQ(e.has_mask, c.has_mask) << c.why;
    EXPECT_EQ(e.rect, c.rect) << c.why;
    if (c.has_mask) {
      const std::vector<uint8_t> bytes = e.mask_bytes();
      EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3), c.first_row) << c.why;
    }
  }
}

// Every byte of a rectangle clip's mask against the plain model: the
// column's covered fraction as a byte, scaled by trunc(row fraction x 256)
// >> 8, and 0 outside. The mask is written row by row with the run between
// the edge columns filled at once; edges in one pixel, beyond the area or
// at negative coordinates must land where the model puts them.
TEST(CanvasClipTest, RectangleClipMaskMatchesItsCoverage) {
  // Length of the overlap between the span lo..hi and the pixel i..i+1, held to 0..1. For 3.25 to
  // 17.75, column 3 gives 4 - 3.25 = 0.75, a column in the middle gives 1, and one beyond the span
  // gives a negative length that becomes 0.
  auto fraction = [](float lo, float hi, float i) {
    const float f = std::min(hi, i + 1) - std::max(lo, i);
    return f > 0 ? (f < 1 ? f : 1) : 0;
  };
  struct Case {
    const char* why;
    RectShape r;
    IRect canvas;
  };
  const Case cases[] = {
      {"fractional on every side", {3.25f, 2.5f, 17.75f, 9.4f}, {0, 0, 24, 12}},
      {"both vertical edges in one column", {5.2f, 1.1f, 5.7f, 6.9f}, {0, 0, 12, 8}},
      {"left edge beyond the area", {-3.6f, 0.5f, 6.5f, 3.5f}, {0, 0, 12, 4}},
      {"right edge beyond the area", {2.5f, 0.25f, 40.2f, 3}, {0, 0, 12, 4}},
      {"negative coordinates", {-9.75f, -6.5f, -2.25f, -1.5f}, {-12, -8, 0, 0}},
      {"whole columns, fractional rows", {2, 0.5f, 9, 3.5f}, {0, 0, 12, 4}},
      {"a band lower down the page", {1.5f, 100.3f, 10.5f, 130.6f}, {0, 96, 12, 112}},
  };
  for (const Case& c : cases) {
    auto canvas = Canvas::create(c.canvas.x0, c.canvas.y0, static_cast<uint32_t>(c.canvas.width()),
                                 static_cast<uint32_t>(c.canvas.height()), true);
    canvas.push_clip(c.r, Rect{c.r.x0, c.r.y0, c.r.x1, c.r.y1}.round_out());
    const auto& e = canvas.innermost_clip();
    // Each case has at least one fractional edge inside its canvas, so a missing mask is a
    // failure, and there would be no bytes to compare with the model.
    ASSERT_TRUE(e.has_mask) << c.why;
    const std::vector<uint8_t> bytes = e.mask_bytes();
    // The mask covers just the clip's rectangle, one byte a pixel, row by row. The index below
    // relies on this and subtracts the rectangle's origin, which matters for the case at negative
    // coordinates.
    ASSERT_EQ(bytes.size(), size_t(e.rect.width()) * size_t(e.rect.height())) << c.why;
    for (int32_t y = e.rect.y0; y < e.rect.y1; ++y) {
      // Rows truncate where columns round, and the order of the two steps shows in the result. In
      // the first case the corner pixel (3, 2) has column 0.75, so byte 191, and row 0.5, so scale
      // 128: 191 x 128 >> 8 gives 95.
      const uint32_t scale = static_cast<uint32_t>(fraction(c.r.y0, c.r.y1, float(y)) * 256);
      for (int32_t x = e.rect.x0; x < e.rect.x1; ++x) {
        const uint8_t column = unit_to_byte(fraction(c.r.x0, c.r.x1, float(x)));
        // A scale of 256 is a fully covered row, whose column bytes are used as they are.
        const uint8_t want = scale >= 256 ? column : static_cast<uint8_t>((column * scale) >> 8);
        ASSERT_EQ(bytes[size_t(y - e.rect.y0) * size_t(e.rect.width()) + size_t(x - e.rect.x0)], want)
            << c.why << " at " << x << "," << y;
      }
    }
  }
}

TEST(CanvasClipTest, NestingPoppingAndEmptyClips) {
  auto canvas = Canvas::create(0, 0, 8, 8, true);
  canvas.push_clip(RectShape{0.5f, 0, 8, 8}, {0, 0, 8, 8});
  // Taken as a copy, because the pushes below change which entry is innermost; the comparison then
  // shows whether the second clip kept this very mask.
  const auto outer = canvas.innermost_clip().mask;
  canvas.push_clip(RectShape{0.5f, 0, 8, 8}, {0, 0, 8, 8});
  EXPECT_EQ(canvas.innermost_clip().mask_bytes()[0], 128) << "a rectangle inside itself is itself";
  EXPECT_EQ(canvas.innermost_clip().mask, outer) << "and shares its mask";
  // A path's coverage multiplies the rectangle's.
  canvas.push_clip(polygon({{0.5f, 0}, {8, 0}, {8, 8}, {0.5f, 8}}), {0, 0, 8, 8});
  // Two half-covered pixels multiply: 128 x 128 / 255 is about 64. This differs from the rectangle
  // in a rectangle above, which stayed at 128.
  EXPECT_EQ(canvas.innermost_clip().mask_bytes()[0], 64) << "128 inside 128";
  EXPECT_EQ(canvas.innermost_clip().mask_bytes()[1], 255);
  // A clip that misses the current one clips everything away.
  canvas.push_clip(RectShape{20, 20, 30, 30}, {20, 20, 30, 30});
  EXPECT_EQ(canvas.innermost_clip().rect, IRect::zero());
  // Drawn while the clip is empty, so it must leave no trace. The canvas began transparent, which
  // is why the pixel read at the end has to be all zeros.
  canvas.fill(rect_fill(0, 0, 8, 8, kRed));
  // Four clips were pushed and six are popped: the two extra pops must not remove the entry the
  // canvas starts with, hence a depth of 1.
  for (int i = 0; i < 6; ++i) canvas.pop_clip();
  EXPECT_EQ(canvas.clip_depth(), 1u) << "the canvas's own entry stays";
  const auto px = std::move(canvas).into_pixels();
  EXPECT_EQ(pixel_at(px, 8, 3, 3), (Pixel{0, 0, 0, 0}));
}

TEST(CanvasClipTest, PathAndMaskClipsBecomeMasks) {
  auto canvas = Canvas::create(0, 0, 8, 8, true);
  // A path covering every pixel it reaches fully is its rectangle.
  canvas.push_clip(polygon({{1, 1}, {3, 1}, {3, 3}, {1, 3}}), {0, 0, 8, 8});
  EXPECT_FALSE(canvas.innermost_clip().has_mask);
  EXPECT_EQ(canvas.innermost_clip().rect, (IRect{1, 1, 3, 3}));
  canvas.pop_clip();
  canvas.push_clip(polygon({{1.5f, 1}, {3, 1}, {3, 3}, {1.5f, 3}}), {0, 0, 8, 8});
  EXPECT_TRUE(canvas.innermost_clip().has_mask);
  EXPECT_EQ(canvas.innermost_clip().rect, (IRect{1, 1, 3, 3}));
  EXPECT_EQ(canvas.innermost_clip().mask_bytes(), (std::vector<uint8_t>{128, 255, 128, 255}));
  auto mask = std::make_shared<CoverageMask>();
  mask->width = 2;
  mask->height = 2;
  mask->bytes = {10, 20, 30, 40};
  // The mask sits with its top left at (2, 2) and reaches to (4, 4), but the current clip ends at
  // (3, 3). Only pixel (2, 2) is left; the clip covers it fully, so the mask's first byte, 10,
  // comes through unchanged.
  canvas.push_clip(MaskShape{mask, 2, 2}, {0, 0, 8, 8});
  EXPECT_EQ(canvas.innermost_clip().rect, (IRect{2, 2, 3, 3}));
  EXPECT_EQ(canvas.innermost_clip().mask_bytes(), (std::vector<uint8_t>{10}));
  // A mask whose bytes do not cover its size clips everything away.
  mask = std::make_shared<CoverageMask>(*mask);
  // Three bytes for a 2 x 2 mask. The resize is done on a fresh copy, so the mask already handed
  // to the earlier clip keeps its four bytes.
  mask->bytes.resize(3);
  canvas.push_clip(MaskShape{mask, 2, 2}, {0, 0, 8, 8});
  EXPECT_EQ(canvas.innermost_clip().rect, IRect::zero());
}

// A nested clip that leaves the coverage as it is holds no mask of its
// own: it shares its parent's, or needs none at all.
TEST(CanvasClipTest, ClipsLeavingTheCoverageAsItIsShareTheMask) {
  const PathShape diamond = polygon({{16, 2}, {30, 16}, {16, 30}, {2, 16}});
  // Shared means the inner entry holds the same mask as the outer and the byte count does not
  // grow; NoMask means a plain rectangle, also at no cost; OwnMask means a different mask and more
  // bytes held.
  enum class Want { Shared, NoMask, OwnMask };
  struct Case {
    const char* why;
    DeviceShape outer;
    DeviceShape inner;
    Want want;
  };
  // What decides is the coverage of the pixels that remain. The diamond lies within 2 to 30, so a
  // rectangle from 0.5 to 31.5 has its fractional edges where nothing is covered and the mask is
  // shared; one ending at 15.5 cuts through it. Whole pixels 4 to 20 lie fully inside 3.5 to 20.5,
  // so as a rectangle they need no mask, while the path over the same pixels keeps the parent's.
  const Case cases[] = {
      {"the same fractional rectangle", RectShape{3.5f, 3.5f, 20.5f, 20.5f}, RectShape{3.5f, 3.5f, 20.5f, 20.5f},
       Want::Shared},
      {"a larger rectangle", RectShape{3.5f, 3.5f, 20.5f, 20.5f}, RectShape{1.25f, 0.5f, 30, 31.5f}, Want::Shared},
      {"a rectangle holding a path clip", diamond, RectShape{0.5f, 1.5f, 31.5f, 30.5f}, Want::Shared},
      {"a rectangle cutting a path clip", diamond, RectShape{0.5f, 1.5f, 15.5f, 30.5f}, Want::OwnMask},
      {"a smaller fractional rectangle", RectShape{3.5f, 3.5f, 20.5f, 20.5f}, RectShape{4.5f, 4.5f, 19.5f, 19.5f},
       Want::OwnMask},
      {"whole pixels inside a fractional rectangle", RectShape{3.5f, 3.5f, 20.5f, 20.5f}, RectShape{4, 4, 20, 20},
       Want::NoMask},
      {"a path covering its pixels fully", RectShape{2, 2, 30, 30}, polygon({{4, 4}, {20, 4}, {20, 20}, {4, 20}}),
       Want::NoMask},
      {"a path covering fully pixels the parent covers fully", RectShape{3.5f, 3.5f, 20.5f, 20.5f},
       polygon({{4, 4}, {20, 4}, {20, 20}, {4, 20}}), Want::Shared},
  };
  for (const Case& c : cases) {
    auto canvas = Canvas::create(0, 0, 32, 32, true);
    canvas.push_clip(c.outer, {0, 0, 32, 32});
    const auto outer = canvas.innermost_clip().mask;
    // Read before the inner push, so the difference afterwards is what the inner clip alone added.
    const uint64_t bytes = canvas.clip_mask_bytes();
    canvas.push_clip(c.inner, {0, 0, 32, 32});
    const Canvas::ClipEntry& inner = canvas.innermost_clip();
    switch (c.want) {
      case Want::Shared:
        EXPECT_EQ(inner.mask, outer) << c.why;
        EXPECT_EQ(canvas.clip_mask_bytes(), bytes) << c.why;
        break;
      case Want::NoMask:
        EXPECT_FALSE(inner.has_mask) << c.why;
        EXPECT_EQ(canvas.clip_mask_bytes(), bytes) << c.why;
        break;
      case Want::OwnMask:
        EXPECT_NE(inner.mask, outer) << c.why;
        EXPECT_GT(canvas.clip_mask_bytes(), bytes) << c.why;
        break;
    }
    canvas.pop_clip();
    canvas.pop_clip();
    EXPECT_EQ(canvas.clip_mask_bytes(), 0u) << c.why << ": every byte given back";
  }
}

// Rectangles inside rectangles are covered as their intersection: edges of
// both in one pixel give the part of the pixel both cover, not the product
// of their fractions.
TEST(CanvasClipTest, NestedRectanglesAreCoveredAsTheirIntersection) {
  auto canvas = Canvas::create(0, 0, 8, 1, true);
  canvas.push_clip(RectShape{0.25f, 0, 7.5f, 1}, {0, 0, 8, 1});
  canvas.push_clip(RectShape{0.5f, 0, 7.75f, 1}, {0, 0, 8, 1});
  const std::vector<uint8_t> bytes = canvas.innermost_clip().mask_bytes();
  // Stops before bytes[7] is read if the clip came out narrower or without a mask. The
  // intersection runs from 0.5 to 7.5 and touches all eight columns.
  ASSERT_EQ(bytes.size(), 8u);
  // Half a pixel is 127.5, which rounds to 128; the product 0.75 x 0.5 = 0.375 would give 96.
  EXPECT_EQ(bytes[0], 128) << "0.5 to 1 covered, not 0.75 x 0.5";
  EXPECT_EQ(bytes[7], 128) << "7 to 7.5 covered";
}

// Clips that each retire the one beneath (clips of one graphics state)
// hold one entry and one mask however deep they go, are popped by as many
// pops as were pushed, and give the pixels of the clips nested one by one.
TEST(CanvasClipTest, ClipsRetiringTheOneBeneathHoldOneMask) {
  constexpr int kDeep = 200;
  auto folded = Canvas::create(0, 0, 32, 32, true);
  auto nested = Canvas::create(0, 0, 32, 32, true);
  folded.push_clip(RectShape{1.5f, 1.5f, 30.5f, 30.5f}, {0, 0, 32, 32});
  nested.push_clip(RectShape{1.5f, 1.5f, 30.5f, 30.5f}, {0, 0, 32, 32});
  uint64_t most = 0;
  for (int i = 0; i < kDeep; ++i) {
    // Triangles growing thinner: each mask differs from its parent's.
    const float t = 28 - 20.0f * static_cast<float>(i) / kDeep;
    const PathShape triangle = polygon({{2, 2}, {30, 3}, {3, t}});
    // The rectangle belongs to another state: the first triangle keeps it.
    folded.push_clip(triangle, {0, 0, 32, 32}, i > 0);
    nested.push_clip(triangle, {0, 0, 32, 32});
    most = std::max(most, folded.clip_mask_bytes());
  }
  // The depth counts pushes, not the entries really held: both canvases report the same number
  // although one of them has folded its triangles together. That is what lets callers pop once per
  // push without knowing about the folding.
  EXPECT_EQ(folded.clip_depth(), nested.clip_depth());
  EXPECT_LE(most, uint64_t{3} * 32 * 32) << "the rectangle's mask and a triangle's at a time";
  // The triangles shrink from 26 rows to about 7, so the bound asks for only half of what 200 full
  // masks of 28 x 28 would take.
  EXPECT_GT(nested.clip_mask_bytes(), uint64_t{100} * 28 * 28) << "one mask a clip without the promise";
  EXPECT_EQ(folded.innermost_clip().mask_bytes(), nested.innermost_clip().mask_bytes());
  // Both canvases are filled while all the clips are in force; the pixels are compared after the
  // pops, at the very end, because into_pixels consumes the canvas.
  folded.fill(rect_fill(0, 0, 32, 32, kRed));
  nested.fill(rect_fill(0, 0, 32, 32, kRed));
  for (int i = 0; i < kDeep; ++i) {
    folded.pop_clip();
    nested.pop_clip();
  }
  EXPECT_EQ(folded.clip_depth(), 2u) << "the outer rectangle stays until its own pop";
  // The rectangle 1.5 to 30.5 rounded outward. Finding it again after 200 pops shows that the
  // retiring triangles never took the place of the entry beneath the first of them.
  EXPECT_EQ(folded.innermost_clip().rect, (IRect{1, 1, 31, 31}));
  folded.pop_clip();
  nested.pop_clip();
  EXPECT_EQ(folded.clip_depth(), 1u);
  EXPECT_EQ(folded.clip_mask_bytes(), 0u);
  EXPECT_EQ(std::move(folded).into_pixels(), std::move(nested).into_pixels());
}

TEST(CanvasFillTest, RectangleCoverage) {
  struct Case {
    const char* why;
    RectShape r;
    bool anti_alias;
    std::vector<uint8_t> alpha;  // row 0, columns 0..3
  };
  // The canvas starts transparent, so the alpha read back is the coverage. Half a column would
  // give 128 by rounding, but half a row gives 127: 255 x 128 >> 8 truncates. Columns covered 0.75
  // give 191. Without anti-aliasing, 0.5 rounds to 1 and 1.75 to 2, which leaves only column 1.
  const Case cases[] = {
      {"quarter edges", {0.25f, 0, 1.75f, 1}, true, {191, 191, 0, 0}},
      {"top at 0.5", {0, 0.5f, 2, 2}, true, {127, 127, 0, 0}},
      {"aliased: edges round, halves away from zero", {0.5f, 0, 1.75f, 1}, false, {0, 255, 0, 0}},
  };
  for (const Case& c : cases) {
    auto canvas = Canvas::create(0, 0, 4, 2, c.anti_alias);
    FillRecord f = rect_fill(c.r.x0, c.r.y0, c.r.x1, c.r.y1, {255, 255, 255});
    canvas.fill(f);
    const auto px = std::move(canvas).into_pixels();
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel_at(px, 4, x, 0)[3], c.alpha[x]) << c.why << " column " << x;
  }
}

TEST(CanvasFillTest, PathFillRules) {
  // An outer square and an inner one drawn the same way round.
  auto shape = [](FillRule rule) {
    auto outer = polygon({{0, 0}, {6, 0}, {6, 6}, {0, 6}}, rule);
    auto inner = polygon({{2, 2}, {4, 2}, {4, 4}, {2, 4}});
    auto list = std::make_shared<EdgeList>(*outer.edges);
    list->edges.insert(list->edges.end(), inner.edges->edges.begin(), inner.edges->edges.end());
    return PathShape{list, rule};
  };
  for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
    auto canvas = Canvas::create(0, 0, 8, 8, true);
    canvas.fill(path_fill(shape(rule), kRed));
    const auto px = std::move(canvas).into_pixels();
    EXPECT_EQ(pixel_at(px, 8, 1, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel_at(px, 8, 3, 3)[3], rule == FillRule::NonZero ? 255 : 0) << "the hole";
    EXPECT_EQ(pixel_at(px, 8, 7, 7)[3], 0);
  }
}

TEST(CanvasFillTest, CompositingArithmetic) {
  struct Case {
    const char* why;
    Pixel under;
    float x1;  // right edge of the fill: 1 covers pixel 0 fully, 0.5 half
    uint8_t opacity;
    Pixel expect;
  };
  // Coverage comes from the right edge, so 0.5 means byte 128. Coverage and opacity each scale the
  // premultiplied colour: 128 with 128 leaves 128 x 128 / 255, about 64, in both red and alpha.
  const Case cases[] = {
      {"opaque red at full coverage", {10, 20, 30, 255}, 1, 255, {255, 0, 0, 255}},
      {"red at coverage 128 over transparent", {0, 0, 0, 0}, 0.5f, 255, {128, 0, 0, 128}},
      {"opacity 128 equals coverage 128", {0, 0, 0, 0}, 1, 128, {128, 0, 0, 128}},
      {"opacity and coverage multiply", {0, 0, 0, 0}, 0.5f, 128, {64, 0, 0, 64}},
  };
  for (const Case& c : cases) {
    // Packs the pixel with red lowest, as Canvas::create expects. The alpha byte is widened to
    // uint32_t first, because as a promoted int 255 << 24 would not fit.
    const uint32_t under = c.under[0] | c.under[1] << 8 | c.under[2] << 16 | uint32_t{c.under[3]} << 24;
    auto canvas = Canvas::create(0, 0, 2, 1, true, under);
    canvas.fill(rect_fill(0, 0, c.x1, 1, kRed, c.opacity));
    EXPECT_EQ(pixel_at(std::move(canvas).into_pixels(), 2, 0, 0), c.expect) << c.why;
  }
}

TEST(CanvasFillTest, ClipMaskMultipliesCoverage) {
  auto canvas = Canvas::create(0, 0, 4, 1, true);
  canvas.push_clip(RectShape{0.5f, 0, 2, 1}, {0, 0, 4, 1});
  // The fill covers all four pixels fully, so the differences in the result come from the clip
  // alone: its mask is 128 at column 0 and 255 at column 1, and columns 2 and 3 lie outside its
  // rectangle.
  canvas.fill(rect_fill(0, 0, 4, 1, kRed));
  const auto px = std::move(canvas).into_pixels();
  EXPECT_EQ(pixel_at(px, 4, 0, 0), (Pixel{128, 0, 0, 128}));
  EXPECT_EQ(pixel_at(px, 4, 1, 0), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(pixel_at(px, 4, 2, 0), (Pixel{0, 0, 0, 0})) << "outside the clip";
}

TEST(CanvasFillTest, GlyphMaskFill) {
  auto mask = std::make_shared<CoverageMask>();
  mask->width = 3;
  mask->height = 2;
  mask->bytes = {0, 0, 0, 255, 128, 0};
  auto canvas = Canvas::create(0, 0, 4, 4, true);
  FillRecord f;
  // The mask's top left goes to (1, 1), so its second row {255, 128, 0} lands on canvas row 2 from
  // column 1. The bounds below are that position plus the 3 x 2 size.
  f.shape = MaskShape{mask, 1, 1};
  f.bounds = {1, 1, 4, 3};
  f.paint = SolidColour{0, 0, 255};
  canvas.fill(f);
  const auto px = std::move(canvas).into_pixels();
  EXPECT_EQ(pixel_at(px, 4, 1, 1), (Pixel{0, 0, 0, 0}));
  EXPECT_EQ(pixel_at(px, 4, 1, 2), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(pixel_at(px, 4, 2, 2), (Pixel{0, 0, 128, 128}));
}

TEST(CanvasFillTest, ImagePaintAndMaskPaint) {
  auto pixels = DecodedImage::create(2, 1, ImageKind::Rgb, std::vector<uint8_t>{10, 20, 30, 40, 50, 60});
  ASSERT_TRUE(pixels);
  auto img = std::make_shared<ImagePaint>(Matrix::identity(), pixels, std::array<uint8_t, 3>{0, 0, 0}, false);
  auto canvas = Canvas::create(0, 0, 2, 2, true, 0xFFFFFFFFu);
  FillRecord f = rect_fill(0, 0, 2, 1, {});
  f.paint = Paint(img);
  canvas.fill(f);
  // A stencil whose alpha is 0 then 255 limits a red fill of row 1.
  auto stencil = DecodedImage::create(2, 1, ImageKind::Mask, std::vector<uint8_t>{0, 255});
  FillRecord g = rect_fill(0, 1, 2, 2, kRed);
  // Through this matrix canvas point (x, 1) becomes (x, 0), the stencil's only row. Without the -1
  // the filled row would fall outside the stencil.
  g.mask_paint = std::make_shared<ImagePaint>(Matrix{1, 0, 0, 1, 0, -1}, stencil, std::array<uint8_t, 3>{0, 0, 0}, false);
  canvas.fill(g);
  const auto px = std::move(canvas).into_pixels();
  EXPECT_EQ(pixel_at(px, 2, 0, 0), (Pixel{10, 20, 30, 255}));
  EXPECT_EQ(pixel_at(px, 2, 1, 0), (Pixel{40, 50, 60, 255}));
  EXPECT_EQ(pixel_at(px, 2, 0, 1), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(pixel_at(px, 2, 1, 1), (Pixel{255, 0, 0, 255}));
}

TEST(CanvasGroupTest, KnockoutReplacesAndGroupsComposite) {
  auto canvas = Canvas::create(0, 0, 2, 1, true, 0xFFFFFFFFu);
  canvas.begin_group({{0, 0, 2, 1}, 128, BlendMode::Normal, true, true, false});
  // The canvas's own layer and the group's.
  EXPECT_EQ(canvas.layer_count(), 2u);
  canvas.fill(rect_fill(0, 0, 2, 1, {0, 0, 255}, 128));
  canvas.fill(rect_fill(0, 0, 1, 1, kRed));  // shape 255 replaces the blue completely
  canvas.note_layer_bytes();
  // One layer of 2 x 1 pixels at 4 bytes each. The peak is read after note_layer_bytes, which
  // takes the count while the group is still open.
  EXPECT_EQ(canvas.peak_layer_bytes(), 8u);
  // Left open: into_pixels composites it at opacity 128 over white.
  const auto px = std::move(canvas).into_pixels();
  // Opaque red at opacity 128 over white: red stays 255, while green and blue keep 255 x (255 -
  // 128) / 255 = 127 of the white.
  EXPECT_EQ(pixel_at(px, 2, 0, 0), (Pixel{255, 127, 127, 255}));
  EXPECT_EQ(pixel_at(px, 2, 1, 0)[2], 255);
  EXPECT_LT(pixel_at(px, 2, 1, 0)[0], 255) << "half-transparent blue, at half opacity";
}

TEST(CanvasGroupTest, GroupsThatDrawNothingOrMissTheCanvas) {
  auto canvas = Canvas::create(0, 0, 4, 4, true, 0xFF00FF00u);
  // A fill outside the clip inside a group leaves the group layer absent.
  canvas.begin_group({{0, 0, 4, 4}, 255, BlendMode::Multiply, true, false, false});
  canvas.push_clip(RectShape{0, 0, 1, 1}, {0, 0, 1, 1});
  canvas.fill(rect_fill(2, 2, 4, 4, kRed));
  canvas.pop_clip();
  canvas.note_layer_bytes();
  // An open group costs nothing until something is really drawn into it, so the clipped-away fill
  // leaves the peak at 0.
  EXPECT_EQ(canvas.peak_layer_bytes(), 0u);
  canvas.end_group();
  // A group whose bounds miss the canvas gets no layer: its items draw
  // straight into the current one.
  canvas.begin_group({{10, 10, 20, 20}, 10, BlendMode::Normal, true, false, false});
  EXPECT_EQ(canvas.layer_count(), 1u);
  canvas.fill(rect_fill(0, 0, 1, 1, kRed));
  // The group got no layer, but begin and end are still paired, and this end must not close the
  // canvas's own layer. The full red expected at (0, 0) also shows that the group's opacity of 10
  // is not applied to the fill.
  canvas.end_group();
  const auto px = std::move(canvas).into_pixels();
  EXPECT_EQ(pixel_at(px, 4, 0, 0), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(pixel_at(px, 4, 3, 3), (Pixel{0, 255, 0, 255}));
}

TEST(CanvasGroupTest, CmykBlendingGroupWritesThePlaneAndAlpha) {
  auto canvas = Canvas::create(0, 0, 1, 1, true);
  canvas.begin_group({{0, 0, 1, 1}, 255, BlendMode::Normal, true, false, true});
  FillRecord f = rect_fill(0, 0, 1, 1, kRed);
  f.cmyk = std::array<uint8_t, 4>{0, 255, 255, 0};
  canvas.fill(f);
  canvas.note_layer_bytes();
  // One pixel at 4 bytes, the same cost per pixel as the layer of an RGB group.
  EXPECT_EQ(canvas.peak_layer_bytes(), 4u);
}

TEST(CanvasMeshTest, TrianglesPaintPixelCentresInside) {
  auto canvas = Canvas::create(0, 0, 6, 6, true);
  MeshItem mesh;
  mesh.bounds = {0, 0, 6, 6};
  // Corners (0, 0), (4, 0) and (0, 4), followed by their colours: red, green and blue.
  mesh.triangles.push_back({{0, 0, 4, 0, 0, 4}, {1, 0, 0, 0, 1, 0, 0, 0, 1}});
  mesh.triangles.push_back({{0, 5, 2, 5, 5, 5}, {1, 1, 1, 1, 1, 1, 1, 1, 1}});  // collinear
  canvas.draw_mesh(mesh);
  const auto px = std::move(canvas).into_pixels();
  int painted = 0;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      // A pixel is painted whole or not at all, by its centre. Centres exactly on the slanted edge
      // count as inside: pixel (3, 0) has 3.5 + 0.5 = 4. That gives 4 + 3 + 2 + 1 = 10 pixels, the
      // count checked below, and none in row 5, where the collinear triangle lies.
      const bool inside = x + 0.5 + y + 0.5 <= 4;
      EXPECT_EQ(pixel_at(px, 6, x, y)[3], inside ? 255 : 0) << x << "," << y;
      painted += inside;
    }
  }
  EXPECT_EQ(painted, 10);
  // Pixel (0, 0): barycentric weights 0.875, 0.125, 0.125.
  EXPECT_EQ(pixel_at(px, 6, 0, 0), (Pixel{191, 32, 32, 255}));
}

TEST(CanvasMeshTest, ColourTableLookup) {
  for (float t : {0.49f, 0.5f}) {
    auto canvas = Canvas::create(0, 0, 4, 4, true);
    MeshItem mesh;
    mesh.bounds = {0, 0, 4, 4};
    mesh.colour_table = std::vector<std::array<uint8_t, 3>>{{1, 2, 3}, {4, 5, 6}};
    // With a colour table, the first colour component of a corner is the position in the table. It
    // is the same at all three corners, so the whole triangle has one value, and with two entries
    // the step from the first to the second comes at 0.5.
    mesh.triangles.push_back({{0, 0, 8, 0, 0, 8}, {t, 0, 0, t, 0, 0, t, 0, 0}});
    mesh.opacity = 255;
    canvas.draw_mesh(mesh);
    EXPECT_EQ(pixel_at(std::move(canvas).into_pixels(), 4, 0, 0), t < 0.5f ? (Pixel{1, 2, 3, 255}) : (Pixel{4, 5, 6, 255}));
  }
}

TEST(CanvasMeshTest, PixelsDoNotDependOnWhereTheCanvasStarts) {
  // Bands and tiles start at other columns and rows: each pixel of a mesh
  // must come out the same whichever canvas draws it (opaque meshes are
  // written four pixels at a time from the first column a row covers).
  MeshItem mesh;
  mesh.bounds = {0, 0, 40, 40};
  // A fixed seed and unsigned arithmetic that wraps give the same triangles on every run. Values
  // run from 0 to 39.99, so corners stay on the 40 x 40 page, and dividing by 40 keeps colours
  // below 1.
  uint32_t seed = 7;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) % 4000) / 100;
  };
  for (int i = 0; i < 60; ++i) {
    PreparedTriangle t{};
    for (float& v : t.xy) v = next();
    for (float& c : t.rgb) c = next() / 40;
    mesh.triangles.push_back(t);
  }
  // Done once all the triangles are in the list and before the first draw; the whole canvas and
  // its parts then draw from the same indexed mesh.
  index_mesh_runs(mesh);
  for (const bool translucent : {false, true}) {
    mesh.opacity = translucent ? 128 : 255;
    auto whole = Canvas::create(0, 0, 40, 40, true);
    whole.draw_mesh(mesh);
    const auto expected = std::move(whole).into_pixels();
    // The parts start at columns 3, 1 and 13, none of them a multiple of four, so pixels fall into
    // other groups of four than on the whole canvas.
    for (const IRect part : {IRect{3, 0, 40, 40}, IRect{1, 5, 38, 17}, IRect{13, 22, 33, 40}}) {
      auto canvas = Canvas::create(part.x0, part.y0, part.width(), part.height(), true);
      canvas.draw_mesh(mesh);
      const auto got = std::move(canvas).into_pixels();
      for (int32_t y = part.y0; y < part.y1; ++y) {
        for (int32_t x = part.x0; x < part.x1; ++x) {
          ASSERT_EQ(pixel_at(got, part.width(), x - part.x0, y - part.y0), pixel_at(expected, 40, x, y))
              << "pixel " << x << "," << y << " of part at " << part.x0 << "," << part.y0
              << (translucent ? " (translucent)" : "");
        }
      }
    }
  }
}

}  // namespace
}  // namespace kx
