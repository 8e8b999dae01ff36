#include "kx/render/band_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "kx/core/worker_pool.h"
#include "kx/render/canvas.h"

namespace kx {
namespace {

std::shared_ptr<const FillRecord> rect_fill(float x0, float y0, float x1, float y1, SolidColour c,
                                            uint8_t opacity = 255) {
  auto f = std::make_shared<FillRecord>();
  f->shape = RectShape{x0, y0, x1, y1};
  f->bounds = Rect{x0, y0, x1, y1}.round_out();
  f->paint = c;
  f->opacity = opacity;
  return f;
}

std::shared_ptr<const FillRecord> triangle_fill(std::mt19937& rng, float w, float h) {
  std::uniform_real_distribution<float> x(-10, w + 10), y(-10, h + 10);
  auto list = std::make_shared<EdgeList>();
  const Point p[3] = {{x(rng), y(rng)}, {x(rng), y(rng)}, {x(rng), y(rng)}};
  for (int i = 0; i < 3; ++i) {
    const Point a = p[i], b = p[(i + 1) % 3];
    if (a.y != b.y) list->edges.push_back({a.x, a.y, b.x, b.y});
  }
  list->bounds = {std::min({p[0].x, p[1].x, p[2].x}), std::min({p[0].y, p[1].y, p[2].y}),
                  std::max({p[0].x, p[1].x, p[2].x}), std::max({p[0].y, p[1].y, p[2].y})};
  auto f = std::make_shared<FillRecord>();
  f->bounds = list->bounds.round_out();
  f->shape = PathShape{list, FillRule::NonZero};
  f->paint = SolidColour{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
  f->opacity = static_cast<uint8_t>(128 + rng() % 128);
  return f;
}

DisplayItems random_items(uint32_t seed, float w, float h) {
  std::mt19937 rng(seed);
  DisplayItems items;
  items.push_back(DisplayItem::clip({5, 5, static_cast<int32_t>(w) - 5, static_cast<int32_t>(h) - 5},
                                    RectShape{5.5f, 5.5f, w - 5.5f, h - 5.5f}));
  for (int i = 0; i < 40; ++i) items.push_back(DisplayItem::fill(triangle_fill(rng, w, h)));
  items.push_back(DisplayItem::pop_clip());
  return items;
}

Pixmap draw(const DisplayItems& items, uint32_t w, uint32_t h, BandParams p, ColorKind kind = ColorKind::rgb()) {
  Pixmap pm = Pixmap::create(w, h, kind, p.alpha).value();
  if (!p.alpha) std::fill(pm.data.begin(), pm.data.end(), 255);
  EXPECT_TRUE(rasterise_in_bands(p, items, pm, false).ok());
  return pm;
}

TEST(BandRows, FollowTheWidthAndTheLanes) {
  struct Case {
    uint32_t w, h, lanes, rows;
  };
  const Case cases[] = {
      {1000, 800, 1, 16}, {100, 800, 1, 163}, {10, 800, 1, 256}, {20000, 800, 1, 16}, {0, 5, 1, 256},
      {2000, 3000, 4, 131},  // 0x800000 / (8 * 4 * 2000)
      {2000, 300, 4, 25},    // 300 / 12
      {2000, 30, 4, 16},     // raised to 16
      {20, 30000, 8, 256},   // 0x800000 / 80, lowered to 256
  };
  for (const Case& c : cases) EXPECT_EQ(band_rows_for(c.w, c.h, c.lanes), c.rows) << c.w << " " << c.lanes;
}

TEST(ConvertCanvasRow, GrayAndRgbWithAndWithoutAlpha) {
  const std::vector<uint8_t> src = {255, 0, 0, 255, 10, 20, 30, 128};
  struct Case {
    bool gray, alpha;
    std::vector<uint8_t> out;
  };
  const Case cases[] = {
      {true, false, {77, 18}},        // (77 * 255 + 128) >> 8; (770 + 3000 + 870 + 128) >> 8
      {true, true, {77, 255, 18, 128}},
      {false, false, {255, 0, 0, 10, 20, 30}},
      {false, true, src},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> dst(c.out.size(), 0);
    convert_canvas_row(src, dst, c.gray, c.alpha);
    EXPECT_EQ(dst, c.out) << c.gray << c.alpha;
  }
}

// Rows of every length around the four- and sixteen-pixel steps, converted
// into a row of their own and in place (the band's own row), against the
// pixels one by one.
TEST(ConvertCanvasRow, EveryRowLengthInPlaceOrNot) {
  for (uint32_t width = 1; width <= 52; ++width) {
    std::vector<uint8_t> src(size_t{width} * 4);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 37 + 11);
    for (bool gray : {false, true}) {
      for (bool alpha : {false, true}) {
        const size_t channels = (gray ? 1 : 3) + (alpha ? 1 : 0);
        std::vector<uint8_t> expected;
        for (size_t x = 0; x < width; ++x) {
          const uint8_t* p = &src[4 * x];
          if (gray) {
            expected.push_back(static_cast<uint8_t>((77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8));
          } else {
            expected.insert(expected.end(), p, p + 3);
          }
          if (alpha) expected.push_back(p[3]);
        }
        std::vector<uint8_t> apart(width * channels, 0);
        convert_canvas_row(src, apart, gray, alpha);
        EXPECT_EQ(apart, expected) << width << " gray " << gray << " alpha " << alpha;
        std::vector<uint8_t> in_place = src;
        convert_canvas_row(in_place, std::span<uint8_t>(in_place).first(width * channels), gray, alpha);
        in_place.resize(width * channels);
        EXPECT_EQ(in_place, expected) << width << " in place, gray " << gray << " alpha " << alpha;
      }
    }
  }
}

TEST(RasteriseInBands, AnyBandHeightGivesTheSamePixels) {
  constexpr uint32_t kW = 120, kH = 90;
  for (uint32_t seed : {1u, 2u, 3u}) {
    const DisplayItems items = random_items(seed, kW, kH);
    for (bool alpha : {false, true}) {
      for (ColorKind kind : {ColorKind::rgb(), ColorKind::gray()}) {
        BandParams p;
        p.alpha = alpha;
        p.gray = kind == ColorKind::gray();
        p.background = alpha ? std::array<uint8_t, 4>{0, 0, 0, 0} : std::array<uint8_t, 4>{255, 255, 255, 255};
        p.band_rows = kH;  // one band: no per-band lists
        const Pixmap whole = draw(items, kW, kH, p, kind);
        for (uint32_t rows : {1u, 7u, 16u, 64u}) {
          p.band_rows = rows;
          EXPECT_EQ(draw(items, kW, kH, p, kind).data, whole.data) << seed << " " << rows << alpha;
        }
      }
    }
  }
}

// Small shapes scattered over the page, each reaching a few columns of a
// few bands.
DisplayItems scattered_items(uint32_t seed, float w, float h) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> x(-4, w), y(-4, h), size(0.5f, 9);
  DisplayItems items;
  for (int i = 0; i < 12; ++i) {
    const float x0 = x(rng), y0 = y(rng);
    items.push_back(DisplayItem::fill(rect_fill(x0, y0, x0 + size(rng), y0 + size(rng),
                                                {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())},
                                                static_cast<uint8_t>(100 + rng() % 156))));
  }
  return items;
}

TEST(RasteriseInBands, ItemsReachingPartOfABandMatchAWholePageCanvas) {
  // The reference is one canvas over the whole page, converted row by row:
  // the bands draw only where their items reach and must not differ from
  // it, on a fresh target, appended or drawn over a first batch.
  constexpr uint32_t kW = 97, kH = 61;
  struct Case {
    bool alpha, gray;
    uint32_t rows;
  };
  const Case cases[] = {{false, false, 1}, {false, false, 16}, {true, false, 7}, {false, true, 16}, {true, true, 64}};
  for (const Case& c : cases) {
    for (uint32_t seed : {11u, 12u}) {
      const DisplayItems first = scattered_items(seed, kW, kH);
      const DisplayItems second = scattered_items(seed + 100, kW, kH);
      BandParams p;
      p.alpha = c.alpha;
      p.gray = c.gray;
      p.band_rows = c.rows;
      p.background = c.alpha ? std::array<uint8_t, 4>{0, 0, 0, 0} : std::array<uint8_t, 4>{255, 255, 255, 255};
      const ColorKind kind = c.gray ? ColorKind::gray() : ColorKind::rgb();
      Canvas whole = Canvas::create(0, 0, kW, kH, true, c.alpha ? 0u : 0xFFFFFFFFu);
      whole.replay(first);
      if (!c.gray) whole.replay(second);
      std::vector<uint8_t> canvas = std::move(whole).into_pixels();
      Pixmap expected = Pixmap::create(kW, kH, kind, c.alpha).value();
      for (uint32_t r = 0; r < kH; ++r) {
        convert_canvas_row({canvas.data() + r * kW * 4, kW * 4}, expected.row(r), c.gray, c.alpha);
      }
      Pixmap built = Pixmap::create(kW, 0, kind, c.alpha).value();
      built.height = kH;
      built.data.reserve(expected.data.size());
      p.append_rows = true;
      ASSERT_TRUE(rasterise_in_bands(p, first, built, false).ok());
      // Gray targets are never drawn over.
      if (!c.gray) {
        ASSERT_TRUE(rasterise_in_bands(p, second, built, true).ok());
      }
      EXPECT_EQ(built.data, expected.data) << c.alpha << c.gray << " rows " << c.rows << " seed " << seed;
    }
  }
}

// A band reuses the pixels of the band drawn before it on the thread and
// sets only the columns its items reach: what an earlier page left in the
// other columns never shows, under shapes that are not opaque either.
TEST(RasteriseInBands, BandsOverAnEarlierPagesPixelsMatchAFreshCanvas) {
  constexpr uint32_t kW = 97, kH = 61;
  for (bool alpha : {false, true}) {
    for (uint32_t rows : {1u, 7u, 16u}) {
      BandParams p;
      p.alpha = alpha;
      p.band_rows = rows;
      p.background = alpha ? std::array<uint8_t, 4>{0, 0, 0, 0} : std::array<uint8_t, 4>{255, 255, 255, 255};
      DisplayItems earlier;
      earlier.push_back(DisplayItem::fill(rect_fill(0, 0, kW, kH, {10, 200, 30})));
      draw(earlier, kW, kH, p);
      const DisplayItems items = scattered_items(rows + (alpha ? 50 : 0), kW, kH);
      Canvas whole = Canvas::create(0, 0, kW, kH, true, alpha ? 0u : 0xFFFFFFFFu);
      whole.replay(items);
      std::vector<uint8_t> canvas = std::move(whole).into_pixels();
      Pixmap expected = Pixmap::create(kW, kH, ColorKind::rgb(), alpha).value();
      for (uint32_t r = 0; r < kH; ++r) {
        convert_canvas_row({canvas.data() + r * kW * 4, kW * 4}, expected.row(r), false, alpha);
      }
      EXPECT_EQ(draw(items, kW, kH, p).data, expected.data) << alpha << " rows " << rows;
    }
  }
}

TEST(RasteriseInBands, BandsNoItemReachesKeepTheirPixels) {
  DisplayItems items;
  items.push_back(DisplayItem::fill(rect_fill(0, 0, 40, 20, {255, 0, 0})));
  items.push_back(DisplayItem::clip({0, 0, 0, 0}, RectShape{}));  // structural only
  items.push_back(DisplayItem::pop_clip());
  Pixmap pm = Pixmap::create(40, 64, ColorKind::rgb(), false).value();
  std::fill(pm.data.begin(), pm.data.end(), 7);
  BandParams p;
  p.band_rows = 16;
  ASSERT_TRUE(rasterise_in_bands(p, items, pm, false).ok());
  EXPECT_EQ(pm.row(0)[0], 255);
  EXPECT_EQ(pm.row(19)[1], 0);
  EXPECT_EQ(pm.row(20)[0], 255);  // the first band starts from the background
  EXPECT_EQ(pm.row(31)[0], 255);
  for (uint32_t r = 32; r < 64; ++r) EXPECT_EQ(pm.row(r)[0], 7) << r;

  // Nothing to draw: not a byte changes.
  Pixmap untouched = pm;
  ASSERT_TRUE(
      rasterise_in_bands(p, DisplayItems{DisplayItem::fill(rect_fill(0, 70, 40, 80, {0, 0, 0}))}, untouched, false)
          .ok());
  EXPECT_EQ(untouched, pm);
}

TEST(RasteriseInBands, FillUnusedWritesTheBackgroundOnlyOnAFreshTarget) {
  // A target full of 7s: with fill_unused the first rasterisation owns every
  // row (gray and RGB, with items or none); drawing over existing pixels
  // keeps the rows nothing reaches.
  struct Case {
    ColorKind kind;
    bool over_existing;
    bool with_items;
    uint8_t untouched_row;  // the byte expected in row 50, which no item reaches
  };
  const Case cases[] = {
      {ColorKind::rgb(), false, true, 255},  {ColorKind::rgb(), false, false, 255},
      {ColorKind::gray(), false, true, 255}, {ColorKind::gray(), false, false, 255},
      {ColorKind::rgb(), true, true, 7},
  };
  for (const Case& c : cases) {
    Pixmap pm = Pixmap::create(40, 64, c.kind, false).value();
    std::fill(pm.data.begin(), pm.data.end(), 7);
    BandParams p;
    p.band_rows = 16;
    p.gray = c.kind == ColorKind::gray();
    p.fill_unused = true;
    DisplayItems items;
    if (c.with_items) items.push_back(DisplayItem::fill(rect_fill(0, 0, 40, 10, {0, 0, 0})));
    ASSERT_TRUE(rasterise_in_bands(p, items, pm, c.over_existing).ok());
    const size_t row_bytes = 40u * pm.channels;
    for (uint32_t r : {12u, 50u, 63u}) {
      const std::span<const uint8_t> row = pm.row(r).first(row_bytes);
      const uint8_t want = r == 12 && !c.over_existing ? 255 : c.untouched_row;
      EXPECT_TRUE(std::all_of(row.begin(), row.end(), [&](uint8_t b) { return b == want; }))
          << c.kind.name() << " over " << c.over_existing << " items " << c.with_items << " row " << r;
    }
    if (c.with_items) {
      EXPECT_EQ(pm.row(3)[0], 0);
    }
  }
}

TEST(RasteriseInBands, AppendedRowsMatchRowsDrawnIntoAClearedTarget) {
  // A target with no bytes yet gets every row appended, background rows
  // included, and ends byte for byte like a cleared target drawn normally.
  struct Case {
    ColorKind kind;
    bool alpha;
    bool with_items;
  };
  const Case cases[] = {
      {ColorKind::rgb(), false, true},  {ColorKind::rgb(), true, true},   {ColorKind::gray(), false, true},
      {ColorKind::gray(), true, true},  {ColorKind::rgb(), false, false}, {ColorKind::rgb(), true, false},
  };
  for (const Case& c : cases) {
    BandParams p;
    p.band_rows = 16;
    p.gray = c.kind == ColorKind::gray();
    p.alpha = c.alpha;
    p.background = c.alpha ? std::array<uint8_t, 4>{0, 0, 0, 0} : std::array<uint8_t, 4>{255, 255, 255, 255};
    DisplayItems items;
    if (c.with_items) {
      items = random_items(5, 40, 20);  // reaches the first two bands only
      items.push_back(DisplayItem::fill(rect_fill(3, 40, 30, 47.5f, {10, 200, 30}, 200)));
    }
    const Pixmap expected = draw(items, 40, 64, p, c.kind);
    Pixmap built = Pixmap::create(40, 0, c.kind, c.alpha).value();
    built.height = 64;
    built.data.reserve(expected.data.size());
    p.append_rows = true;
    ASSERT_TRUE(rasterise_in_bands(p, items, built, false).ok());
    EXPECT_EQ(built.data, expected.data) << c.kind.name() << " alpha " << c.alpha << " items " << c.with_items;
  }
}

TEST(RasteriseInBands, ASecondBatchDrawsOverTheFirst) {
  const auto red = DisplayItem::fill(rect_fill(0, 0, 30, 30, {255, 0, 0}));
  const auto blue = DisplayItem::fill(rect_fill(10, 10, 40, 40, {0, 0, 255}, 128));
  for (bool alpha : {false, true}) {
    BandParams p;
    p.alpha = alpha;
    p.band_rows = 8;
    p.background = alpha ? std::array<uint8_t, 4>{0, 0, 0, 0} : std::array<uint8_t, 4>{255, 255, 255, 255};
    const Pixmap once = draw({red, blue}, 40, 40, p);
    Pixmap twice = draw({red}, 40, 40, p);
    ASSERT_TRUE(rasterise_in_bands(p, DisplayItems{blue}, twice, true).ok());
    EXPECT_EQ(twice.data, once.data) << alpha;
    const size_t c = alpha ? 4 : 3;
    EXPECT_EQ(twice.row(20)[20 * c], 127);  // red under half blue
    EXPECT_EQ(twice.row(20)[20 * c + 2], 128);
  }
}

TEST(RasteriseInBands, LargePagesOnThePoolMatchOneBand) {
  // Past the size at which bands run on the worker pool.
  constexpr uint32_t kW = 1500, kH = 1500;
  const DisplayItems items = random_items(9, kW, kH);
  BandParams p;
  p.band_rows = kH;
  const Pixmap one = draw(items, kW, kH, p);
  p.band_rows = 37;
  EXPECT_EQ(draw(items, kW, kH, p).data, one.data);
  EXPECT_GE(band_lanes(kW, kH), std::min<uint32_t>(2, static_cast<uint32_t>(worker_thread_count())));
  // Rows appended to an empty buffer: the pool sizes it while the first
  // bands draw.
  p.fill_unused = true;
  p.append_rows = true;
  Pixmap built = Pixmap::create(kW, 0, ColorKind::rgb(), false).value();
  built.height = kH;
  built.data.reserve(one.data.size());
  EXPECT_TRUE(rasterise_in_bands(p, items, built, false));
  EXPECT_EQ(built.data, one.data);
}

// A fill of kHeavyPathEdges lines zigzagging over the top 30 rows of a page
// `w` wide (cheap to draw), which makes the page heavy.
DisplayItem heavy_zigzag(uint32_t w) {
  auto list = std::make_shared<EdgeList>();
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> x(-20, static_cast<float>(w) + 20);
  float x0 = x(rng);
  for (uint64_t i = 0; i < kHeavyPathEdges; ++i) {
    const float x1 = x(rng);
    list->edges.push_back({x0, i % 2 ? 30.5f : 0.5f, x1, i % 2 ? 0.5f : 30.5f});
    x0 = x1;
  }
  list->edges.push_back({x0, 0.5f, list->edges[0].x0, 0.5f});
  list->bounds = {-20, 0.5f, static_cast<float>(w) + 20, 30.5f};
  auto f = std::make_shared<FillRecord>();
  f->bounds = list->bounds.round_out();
  f->shape = PathShape{list, FillRule::EvenOdd};
  f->paint = SolidColour{20, 40, 200};
  return DisplayItem::fill(f);
}

// A page whose paths hold kHeavyPathEdges edges draws its bands on every
// pool thread, in taller bands than asked: the pixels are still those of
// one band.
TEST(RasteriseInBands, HeavyPagesMatchOneBand) {
  constexpr uint32_t kW = 800, kH = 700;
  DisplayItems items = random_items(4, kW, kH);
  items.insert(items.begin() + 1, heavy_zigzag(kW));
  BandParams p;
  p.band_rows = kH;
  const Pixmap one = draw(items, kW, kH, p);
  for (uint32_t rows : {16u, 100u}) {
    p.band_rows = rows;
    EXPECT_EQ(draw(items, kW, kH, p).data, one.data) << rows;
  }
}

// A w x h page of random items (with a heavy zigzag when asked) in bands
// of 16 rows (37 past 64 px), the background white (clear with alpha), and
// the pixels of a cleared target drawn with them.
struct BackgroundCase {
  BandParams params;
  DisplayItems items;
  Pixmap expected;
};

BackgroundCase background_case(uint32_t w, uint32_t h, bool alpha, bool heavy, uint32_t seed) {
  BackgroundCase c;
  c.params.band_rows = w == 64 ? 16 : 37;
  c.params.alpha = alpha;
  c.params.background = alpha ? std::array<uint8_t, 4>{0, 0, 0, 0} : std::array<uint8_t, 4>{255, 255, 255, 255};
  c.items = random_items(seed, static_cast<float>(w), static_cast<float>(h));
  if (heavy) c.items.insert(c.items.begin() + 1, heavy_zigzag(w));
  c.expected = draw(c.items, w, h, c.params);
  return c;
}

TEST(RasteriseInBands, BandsOfBackgroundAlreadyAppendedAreDrawnOver) {
  // A fill beside the recording may have appended some whole bands of
  // background before the bands are drawn: those are drawn in place (on the
  // pool when the page is large), the rest appended, and the bytes are
  // those of a cleared target. A part band left over is dropped and redrawn.
  // A heavy page draws taller bands than the fill appended, so whole bands
  // of the fill may be a part band of the drawing.
  struct Case {
    uint32_t w, h;
    bool alpha;
    double filled;  // bands of background already there, in bands
    bool heavy;
    const char* why;
  };
  const Case cases[] = {
      {64, 64, false, 0, false, "none filled"},
      {64, 64, false, 2, false, "some bands, small page"},
      {64, 64, true, 4, false, "all bands, with alpha"},
      {64, 64, false, 1.5, false, "a part band after one"},
      {1500, 1500, false, 17, false, "some bands, pool"},
      {1500, 1500, true, 1500.0 / 37, false, "every row, pool"},
      {1500, 1500, false, 3.25, false, "a part band, pool"},
      {600, 400, false, 2, true, "some bands, small heavy page"},
      {1500, 1500, false, 17, true, "some bands, heavy page on the pool"},
      {1500, 1500, true, 1500.0 / 37, true, "every row, heavy page on the pool"},
  };
  for (const Case& c : cases) {
    auto [p, items, expected] = background_case(c.w, c.h, c.alpha, c.heavy, 11);
    Pixmap built = Pixmap::create(c.w, 0, ColorKind::rgb(), c.alpha).value();
    built.height = c.h;
    built.data.reserve(expected.data.size());
    const auto filled = std::min(static_cast<size_t>(c.filled * p.band_rows * built.stride), expected.data.size());
    built.data.assign(filled, c.alpha ? 0 : 255);
    p.append_rows = true;
    ASSERT_TRUE(rasterise_in_bands(p, items, built, false).ok()) << c.why;
    EXPECT_EQ(built.data, expected.data) << c.why;
  }
}

TEST(RasteriseInBands, ABackgroundWrittenInPlaceIsDrawnOver) {
  // A spare buffer holds an older page (7s). A fill beside the recording
  // may have written the whole background over it: the bands then write
  // only what they draw; else they write every row. Either way the bytes
  // are those of a cleared target, on a small page, a page on the pool and
  // a heavy page (taller bands) on the pool.
  struct Case {
    uint32_t w, h;
    bool alpha;
    bool heavy;
    const char* why;
  };
  const Case cases[] = {
      {64, 64, false, false, "small page"},
      {64, 64, true, false, "small page, with alpha"},
      {1500, 1500, false, false, "pool"},
      {1500, 1500, true, false, "pool, with alpha"},
      {1500, 1500, false, true, "heavy page on the pool"},
  };
  for (const Case& c : cases) {
    for (bool written : {false, true}) {
      auto [p, items, expected] = background_case(c.w, c.h, c.alpha, c.heavy, 13);
      Pixmap spare = Pixmap::create(c.w, c.h, ColorKind::rgb(), c.alpha).value();
      std::fill(spare.data.begin(), spare.data.end(), static_cast<uint8_t>(!written ? 7 : c.alpha ? 0 : 255));
      p.fill_unused = true;
      p.background_written = written;
      ASSERT_TRUE(rasterise_in_bands(p, items, spare, false).ok()) << c.why;
      EXPECT_EQ(spare.data, expected.data) << c.why << (written ? ", background written" : ", over the old page");
    }
  }
}

}  // namespace
}  // namespace kx
