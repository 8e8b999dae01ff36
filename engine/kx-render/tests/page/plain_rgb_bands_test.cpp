// Bands of opaque solid colour drawn straight onto RGB rows against one
// canvas over the whole page converted to RGB: the same bytes.
#include <gtest/gtest.h>

#include <random>

#include "kx/render/abort_error.h"
#include "kx/render/band_raster.h"
#include "kx/render/canvas.h"
#include "kx/render/plain_rgb.h"
#include "kx/render/render_monitor.h"

namespace kx {
namespace {

// 67 rows divide by neither 7 nor 16: bands of 7 leave a last one of 4 rows, bands of 16 one of 3,
// so short final bands are drawn too.
constexpr uint32_t kW = 101, kH = 67;

// Values inside braces are evaluated left to right, so a seed gives the same colours on every run.
// A grey takes one number from the generator and a colour takes three.
SolidColour random_colour(std::mt19937& rng, bool grey) {
  const auto v = static_cast<uint8_t>(rng());
  return grey ? SolidColour{v, v, v} : SolidColour{v, static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
}

// The bounds are given apart from the shape and have to enclose it; callers round a shape's edges
// outwards to whole pixels. Opacity, blend mode and masks keep their defaults, which is what makes
// the fill plain.
DisplayItem fill_item(DeviceShape shape, IRect bounds, SolidColour colour) {
  auto f = std::make_shared<FillRecord>();
  f->shape = std::move(shape);
  f->bounds = bounds;
  f->paint = colour;
  return DisplayItem::fill(std::move(f));
}

// Rectangles with fractional edges (some wide, with runs of full
// coverage), triangles under both rules and glyph masks mixing runs of
// empty, full and partial bytes, opaque and partly off the page.
DisplayItems plain_items(uint32_t seed) {
  std::mt19937 rng(seed);
  // Positions reach 8 pixels past the page on every side, so some shapes begin off the page and
  // others run over its edge.
  std::uniform_real_distribution<float> x(-8, kW + 8), y(-8, kH + 8), size(0.3f, 60);
  DisplayItems items;
  for (int i = 0; i < 30; ++i) {
    const float x0 = x(rng), y0 = y(rng);
    const Rect r{x0, y0, x0 + size(rng), y0 + size(rng) / 3};
    items.push_back(fill_item(RectShape{r.x0, r.y0, r.x1, r.y1}, r.round_out(), random_colour(rng, i % 3 == 0)));

    auto edges = std::make_shared<EdgeList>();
    const Point p[3] = {{x(rng), y(rng)}, {x(rng), y(rng)}, {x(rng), y(rng)}};
    // Joins each corner to the next; at k = 2 the index wraps to 0 and closes the triangle.
    for (int k = 0; k < 3; ++k) edges->edges.push_back({p[k].x, p[k].y, p[(k + 1) % 3].x, p[(k + 1) % 3].y});
    edges->bounds = {std::min({p[0].x, p[1].x, p[2].x}), std::min({p[0].y, p[1].y, p[2].y}),
                     std::max({p[0].x, p[1].x, p[2].x}), std::max({p[0].y, p[1].y, p[2].y})};
    // Taken before the call below, which moves edges away: arguments are evaluated in no fixed
    // order, so reading the bounds there could meet an empty pointer.
    const IRect path_bounds = edges->bounds.round_out();
    items.push_back(fill_item(PathShape{std::move(edges), i % 2 ? FillRule::EvenOdd : FillRule::NonZero},
                              path_bounds, random_colour(rng, false)));

    auto mask = std::make_shared<CoverageMask>();
    mask->width = 3 + rng() % 40;
    mask->height = 1 + rng() % 12;
    mask->bytes.resize(size_t{mask->width} * mask->height);
    for (size_t k = 0; k < mask->bytes.size(); ++k) {
      // Bytes 0 to 16 are empty, 17 to 33 full, 34 to 50 random, and then it starts again. The
      // count runs on from row to row, so runs begin at different columns unless the width fits
      // the pattern.
      const uint32_t run = (k / 17) % 3;  // runs of 0, then 255, then anything
      mask->bytes[k] = run == 0 ? 0 : run == 1 ? 255 : static_cast<uint8_t>(rng());
    }
    DisplayItem::Glyph g;
    g.x = static_cast<int32_t>(x(rng));
    g.y = static_cast<int32_t>(y(rng));
    g.bounds = {g.x, g.y, g.x + static_cast<int32_t>(mask->width), g.y + static_cast<int32_t>(mask->height)};
    const SolidColour c = random_colour(rng, i % 4 == 0);
    g.rgb = {c.r, c.g, c.b};
    g.mask = std::move(mask);
    items.push_back({g});
  }
  // 90 items: a rectangle, a triangle and a glyph from each of 30 rounds.
  return items;
}

// The items between clips to rectangles on whole pixels, nested, some
// taking their parent's place (kept or broken, the promise), with pops
// left over.
DisplayItems with_clips(const DisplayItems& items, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int32_t> x(-5, kW + 5), y(-5, kH + 5);
  DisplayItems out;
  int depth = 0;
  for (const DisplayItem& item : items) {
    // About one item in three gets a new clip before it, 5 to 84 pixels wide and 3 to 52 high. The
    // shape repeats the whole-pixel bounds exactly, as the plain path requires, and a coin toss
    // decides whether it takes its parent's place.
    if (rng() % 3 == 0) {
      const int32_t x0 = x(rng), y0 = y(rng), x1 = x0 + 5 + static_cast<int32_t>(rng() % 80),
                    y1 = y0 + 3 + static_cast<int32_t>(rng() % 50);
      const auto r = [](int32_t v) { return static_cast<float>(v); };
      out.push_back(DisplayItem::clip({x0, y0, x1, y1}, RectShape{r(x0), r(y0), r(x1), r(y1)}, rng() % 2 == 0));
      ++depth;
    }
    out.push_back(item);
    if (depth > 0 && rng() % 3 == 0) {
      out.push_back(DisplayItem::pop_clip());
      --depth;
    }
  }
  // Closes the clips still open and adds two pops more: with 3 open, 5 pops. Both ways of drawing
  // must accept pops with nothing left to remove.
  for (int k = 0; k < depth + 2; ++k) out.push_back(DisplayItem::pop_clip());
  return out;
}

// The reference picture: every batch is replayed onto one white canvas covering the page, with no
// bands involved. The canvas holds 4 bytes a pixel, so row r starts at r * 404, and each row is
// then converted to RGB.
Pixmap whole_page_canvas(const std::vector<const DisplayItems*>& batches, bool anti_alias) {
  Canvas whole = Canvas::create(0, 0, kW, kH, anti_alias, 0xFFFFFFFFu);
  for (const DisplayItems* items : batches) whole.replay(*items);
  const std::vector<uint8_t> canvas = std::move(whole).into_pixels();
  Pixmap expected = Pixmap::create(kW, kH, ColorKind::rgb(), false).value();
  for (uint32_t r = 0; r < kH; ++r) {
    convert_canvas_row({canvas.data() + r * kW * 4, kW * 4}, expected.row(r), false, false);
  }
  return expected;
}

TEST(PlainRgbBands, MatchAWholePageCanvasFreshAppendedAndDrawnOver) {
  struct Case {
    const char* why;
    uint32_t rows;
    bool append;
    bool second_batch;
    bool anti_alias;
  };
  const Case cases[] = {
      {"one band", kH, false, false, true},         {"bands of a row", 1, false, false, true},
      {"bands of 7 rows, appended", 7, true, false, true}, {"bands of 16, over a first batch", 16, true, true, true},
      {"no anti-aliasing", 7, false, true, false},  {"no anti-aliasing, appended", 16, true, false, false},
  };
  for (const Case& c : cases) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      // The third seed's items are clipped.
      const bool clipped = seed == 3;
      const DisplayItems first = clipped ? with_clips(plain_items(seed), seed) : plain_items(seed);
      const DisplayItems second = clipped ? with_clips(plain_items(seed + 10), seed + 10) : plain_items(seed + 10);
      // The comparison only means something if the items qualify for the direct path; otherwise
      // the bands might be drawn through canvases as well and the test would prove little.
      ASSERT_TRUE(draws_plain_rgb(first));
      std::vector<const DisplayItems*> batches{&first};
      if (c.second_batch) batches.push_back(&second);
      const Pixmap expected = whole_page_canvas(batches, c.anti_alias);

      BandParams p;
      p.band_rows = c.rows;
      p.antialias = c.anti_alias;
      p.fill_unused = true;
      Pixmap built = Pixmap::create(kW, c.append ? 0 : kH, ColorKind::rgb(), false).value();
      if (c.append) {
        // When appending, the pixmap states its full height while it holds no rows yet; the bands
        // add them in order. Memory for all the rows is reserved beforehand.
        built.height = kH;
        built.data.reserve(expected.data.size());
        p.append_rows = true;
      } else {
        // A value that is not the background: any byte the bands fail to write shows up as a
        // difference from the white reference.
        std::fill(built.data.begin(), built.data.end(), 7);  // what an older page left
      }
      ASSERT_TRUE(rasterise_in_bands(p, first, built, false).ok()) << c.why;
      // The last argument tells the call to draw over what is there instead of starting from the
      // background. append_rows may still be set from the first batch; as the data must equal the
      // reference in size too, the second batch may not add rows.
      if (c.second_batch) {
        ASSERT_TRUE(rasterise_in_bands(p, second, built, true).ok()) << c.why;
      }
      EXPECT_EQ(built.data, expected.data) << c.why << ", seed " << seed;
    }
  }
}

TEST(PlainRgbBands, ClipsNestAndPopAsOnACanvas) {
  const auto clip = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool retires = false) {
    const auto f = [](int32_t v) { return static_cast<float>(v); };
    return DisplayItem::clip({x0, y0, x1, y1}, RectShape{f(x0), f(y0), f(x1), f(y1)}, retires);
  };
  // Inset by half a pixel, so the outermost pixels are only partly covered, a quarter at the
  // corners. Drawing one colour over another then blends there, and a wrong order or a missed clip
  // changes bytes.
  const auto page = [](SolidColour c) {
    return fill_item(RectShape{0.5f, 0.5f, kW - 0.5f, kH - 0.5f}, {0, 0, static_cast<int32_t>(kW), kH}, c);
  };
  const DisplayItem pop = DisplayItem::pop_clip();
  const SolidColour red{200, 10, 10}, blue{10, 20, 220}, grey{90, 90, 90};
  struct Case {
    const char* why;
    DisplayItems items;
  };
  // In the first case the inner clip, 20 to 90 across, reaches past the outer one that ends at 60,
  // so blue may only fill 20 to 60. The empty clips have equal edges, 40 and 40, or reversed ones,
  // 70 and 60, and must let nothing through.
  const Case cases[] = {
      {"nested, popped in turn", {clip(0, 0, 60, 70), page(red), clip(20, 10, 90, 40), page(blue), pop, page(grey), pop}},
      {"taking the parent's place, kept",
       {clip(0, 0, 50, 70), clip(10, 0, 90, 30, true), page(red), pop, pop, page(blue)}},
      {"taking the parent's place, broken: in force until the other pop",
       {clip(0, 0, 50, 70), clip(10, 0, 90, 30, true), pop, page(red), pop, page(blue)}},
      {"taking the band's own place is a plain clip", {clip(5, 5, 40, 40, true), page(red), pop, page(blue)}},
      {"pops past the stack", {pop, pop, clip(3, 3, 30, 30), page(red), pop, pop, page(blue)}},
      {"an empty clip", {clip(40, 40, 40, 60), page(red), pop, clip(70, 10, 60, 20), page(blue), pop}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(draws_plain_rgb(c.items)) << c.why;
    const Pixmap expected = whole_page_canvas({&c.items}, true);
    // With 16 rows a band, a clip from row 10 to 40 starts inside the first band and ends inside
    // the third, so clips must be cut to each band. The single band of all 67 rows has no such
    // cuts.
    for (uint32_t rows : {16u, kH}) {
      BandParams p;
      p.band_rows = rows;
      p.fill_unused = true;
      Pixmap built = Pixmap::create(kW, kH, ColorKind::rgb(), false).value();
      ASSERT_TRUE(rasterise_in_bands(p, c.items, built, false).ok()) << c.why;
      EXPECT_EQ(built.data, expected.data) << c.why << ", bands of " << rows;
    }
  }
}

TEST(PlainRgbBands, OnlyOpaqueSolidColourAndClipsToWholePixels) {
  // Starts from a fill that qualifies and lets the case alter one property, so that property alone
  // accounts for the answer.
  auto fill_with = [](auto change) {
    auto f = std::make_shared<FillRecord>();
    f->shape = RectShape{0, 0, 4, 4};
    f->bounds = {0, 0, 4, 4};
    f->paint = SolidColour{1, 2, 3};
    change(*f);
    return DisplayItem::fill(std::move(f));
  };
  // Has no image behind it: the items are only classified here and never drawn, so the kind of
  // paint is all that counts.
  const auto image = std::make_shared<const ImagePaint>(Matrix{}, nullptr, std::array<uint8_t, 3>{}, false);
  DisplayItem::Glyph glyph;
  DisplayItem::Glyph faint = glyph;
  // One step below the full 255 is already enough to rule out the direct path.
  faint.opacity = 254;
  DisplayItem::Glyph multiplied = glyph;
  multiplied.blend_mode = BlendMode::Multiply;
  struct Case {
    const char* why;
    DisplayItem item;
    bool plain;
  };
  // The refused rectangular clips have whole-pixel bounds of 0 to 4 while the shape ends at 3.5 or
  // at 4e9, so the answer has to come from the shape and not from the bounds.
  const Case cases[] = {
      {"an opaque solid fill", fill_with([](FillRecord&) {}), true},
      {"a glyph", {glyph}, true},
      {"a fill not quite opaque", fill_with([](FillRecord& f) { f.opacity = 254; }), false},
      {"a fill in Multiply", fill_with([](FillRecord& f) { f.blend_mode = BlendMode::Multiply; }), false},
      {"a fill under a soft mask", fill_with([](FillRecord& f) { f.soft_mask = std::make_shared<SoftMask>(); }),
       false},
      {"a fill of an image", fill_with([&](FillRecord& f) { f.paint = image; }), false},
      {"a fill through a mask paint", fill_with([&](FillRecord& f) { f.mask_paint = image; }), false},
      {"a translucent glyph", {faint}, false},
      {"a glyph in Multiply", {multiplied}, false},
      {"a clip to whole pixels", DisplayItem::clip({-3, 0, 4, 4}, RectShape{-3, 0, 4, 4}), true},
      {"a pop", DisplayItem::pop_clip(), true},
      {"a clip with an edge inside a pixel", DisplayItem::clip({0, 0, 4, 4}, RectShape{0, 0, 3.5f, 4}), false},
      {"a clip to a path", DisplayItem::clip({0, 0, 4, 4}, PathShape{std::make_shared<EdgeList>()}), false},
      {"a clip past 2^30", DisplayItem::clip({0, 0, 4, 4}, RectShape{0, 0, 4e9f, 4}), false},
      {"a group", DisplayItem::begin_group(std::make_shared<GroupRecord>()), false},
      {"a mesh", DisplayItem::mesh(std::make_shared<MeshItem>()), false},
  };
  for (const Case& c : cases) {
    // A plain fill goes first, so the answer cannot rest on the first item alone: one item that
    // does not qualify rules out the whole list.
    const DisplayItems items{fill_with([](FillRecord&) {}), c.item};
    EXPECT_EQ(draws_plain_rgb(items), c.plain) << c.why;
  }
}

TEST(PlainRgbBands, AStopInsideABandEndsTheRender) {
  // One band of 90 items: the stop is asked before the band, then every
  // few items inside it.
  const DisplayItems items = plain_items(3);
  int looks = 0;
  // The first look, before the band, lets the drawing go on; the second asks it to stop. With the
  // whole page in one band, that second look can only come from inside it.
  const std::shared_ptr<RenderMonitor> monitor = monitor_from([&] { return ++looks == 2; });
  BandParams p;
  p.band_rows = kH;
  // A bare pointer: the shared one above has to stay alive until the drawing returns.
  p.monitor = monitor.get();
  Pixmap pm = Pixmap::create(kW, kH, ColorKind::rgb(), false).value();
  const Status drawn = rasterise_in_bands(p, items, pm, false);
  ASSERT_FALSE(drawn.ok());
  EXPECT_EQ(drawn.error().code(), abort_error().code());
  // Exactly two looks: once told to stop, the drawing does not ask again.
  EXPECT_EQ(looks, 2);
}

}  // namespace
}  // namespace kx
