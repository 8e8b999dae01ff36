// Canvas fill rate beside cairo's image surface drawing the same paths:
// large anti-aliased paths, many glyph-sized shapes, wide strokes and
// dashes. Both sides make their geometry from the path on every iteration
// (flattening, stroking) and composite solid colour into 8-bit RGBA.
// Rates count the pixels of each shape's bounding box, in megapixels per
// second.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

#include "kx/render/canvas.h"
#include "kx/render/stroke.h"

namespace {

constexpr int kSize = 1024;
constexpr float kTwoPi = 6.28318530718f;

// A closed blob of `lobes` bulges round (cx, cy), one cubic per lobe.
kx::Path blob(float cx, float cy, float r, int lobes) {
  // Every angle is measured from the centre, so the outline starts at (cx + r, cy) and goes once
  // round in equal steps of kTwoPi / lobes.
  kx::Path p;
  auto at = [&](float a, float rr) { return kx::Point{cx + rr * std::cos(a), cy + rr * std::sin(a)}; };
  const kx::Point s = at(0, r);
  p.move_to(s.x, s.y);
  for (int i = 0; i < lobes; ++i) {
    const float a0 = kTwoPi * static_cast<float>(i) / static_cast<float>(lobes);
    const float a1 = kTwoPi * static_cast<float>(i + 1) / static_cast<float>(lobes);
    const float da = a1 - a0;
    // The ends of each cubic lie on radius r, while its controls sit a third of the way in from
    // either end at 1.25 r and 0.7 r, so the edge swells out and then dips in. A cubic stays
    // within the hull of its points, so no part of the blob is further than 1.25 r from the
    // centre.
    const kx::Point c1 = at(a0 + da / 3, r * 1.25f), c2 = at(a1 - da / 3, r * 0.7f), e = at(a1, r);
    p.curve_to(c1.x, c1.y, c2.x, c2.y, e.x, e.y);
  }
  // The last end point is computed at kTwoPi rather than 0 and may differ from the start by
  // rounding; closing joins the two.
  p.close();
  return p;
}

// An open wave across the whole surface.
kx::Path wave() {
  kx::Path p;
  p.move_to(20, 100);
  for (int i = 0; i < 16; ++i) {
    // Each pass runs right to x = 1000 and back to (24, y + 52), which is the height the next pass
    // starts from, so the 16 passes form one unbroken line. The last has y = 880 and ends at 932,
    // inside the surface.
    const float y = 100 + 52 * static_cast<float>(i);
    p.curve_to(400, y - 80, 620, y + 120, 1000, y + 10);
    p.curve_to(700, y + 60, 300, y - 20, 24, y + 52);
  }
  return p;
}

struct Shapes {
  std::vector<kx::Path> paths;
  int64_t pixels = 0;  // bounding boxes
};

// Positions come from i alone, so both surfaces draw identical shapes on every run. For i = 1 the
// blob has radius 6, 7 lobes and its centre at (53.3, 69). Centres stay between 16 and 1005.6 and
// controls reach at most 10 pixels further, so nothing is cut off at the surface's edge.
Shapes small_shapes() {
  Shapes s;
  for (int i = 0; i < 2000; ++i) {
    const float r = 5 + static_cast<float>(i % 4);
    const float x = 16 + static_cast<float>((i * 37) % 990), y = 16 + static_cast<float>((i * 53) % 990);
    s.paths.push_back(blob(x + 0.3f * static_cast<float>(i % 3), y, r, 6 + i % 3));
    // Boxes are rounded outward to whole pixels and summed shape by shape, so overlapping shapes
    // count more than once.
    const kx::IRect b = s.paths.back().bounds().round_out();
    s.pixels += b.width() * b.height();
  }
  return s;
}

// Solid lines are 16 wide and dashed ones 4. The round caps add 2 at each end of a dash, so the
// 6-unit gap shows as about 2.
kx::StrokeStyle stroke_style(bool dashed) {
  kx::StrokeStyle st;
  st.line_width = dashed ? 4 : 16;
  st.join = kx::LineJoin::Round;
  st.cap = kx::LineCap::Round;
  if (dashed) st.dash = {12, 6};
  return st;
}

// Takes the pixels of one iteration, since this counter kind multiplies by the iteration count
// before dividing by the time: 1048576 pixels at 1 ms an iteration give about 1049 MP/s.
void set_rate(benchmark::State& state, int64_t pixels_per_iteration) {
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(pixels_per_iteration) / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

// --- the canvas ------------------------------------------------------------------

struct OurSurface {
  kx::Canvas canvas = kx::Canvas::create(0, 0, kSize, kSize, true, 0xFFFFFFFFu);

  // The list is moved into shared ownership first, so its bounds must be read through `list`;
  // `edges` is empty or unspecified by then. Bounds are cut to the canvas, and the colour matches
  // the one CairoSurface sets.
  void fill_edges(kx::EdgeList edges, uint8_t opacity = 255) {
    auto list = std::make_shared<const kx::EdgeList>(std::move(edges));
    kx::FillRecord f;
    f.bounds = kx::IRect::intersect(list->bounds.round_out(), canvas.rect());
    f.shape = kx::PathShape{list, kx::FillRule::NonZero};
    f.paint = kx::SolidColour{20, 60, 200};
    f.opacity = opacity;
    canvas.fill(f);
  }
  void fill(const kx::Path& p, uint8_t opacity = 255) {
    fill_edges(*kx::flatten_path(p.segments(), kx::Matrix::identity()), opacity);
  }
  void stroke(const kx::Path& p, const kx::StrokeStyle& st) {
    // The stroke becomes an outline that goes through the same non-zero fill as a path. Only a
    // result of kind Path is drawn.
    auto shape = kx::stroke_path(st, p.segments(), kx::Matrix::identity(), kx::Rect{0, 0, kSize, kSize});
    if (shape->kind == kx::StrokeShape::Kind::Path) fill_edges(*shape->path);
  }
};

// --- cairo -----------------------------------------------------------------------

struct CairoSurface {
  // Must stay declared before `cr`, whose initializer uses it.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(surface);

  // Source colour and fill rule are set once here and hold for all later drawing; the winding rule
  // is the counterpart of NonZero in OurSurface.
  CairoSurface() {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 20 / 255.0, 60 / 255.0, 200 / 255.0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  }
  // The context holds its own reference to the surface, so both handles have to be released.
  ~CairoSurface() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void path(const kx::Path& p) {
    cairo_new_path(cr);
    for (const kx::PathSeg& s : p) {
      const auto& q = s.pts;
      switch (s.kind) {
        case kx::PathSegKind::MoveTo: cairo_move_to(cr, q[0].x, q[0].y); break;
        case kx::PathSegKind::LineTo: cairo_line_to(cr, q[0].x, q[0].y); break;
        case kx::PathSegKind::CurveTo: cairo_curve_to(cr, q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y); break;
        case kx::PathSegKind::QuadTo: cairo_curve_to(cr, q[0].x, q[0].y, q[0].x, q[0].y, q[1].x, q[1].y); break;
        case kx::PathSegKind::Close: cairo_close_path(cr); break;
      }
    }
  }
  // A fill has no alpha argument in cairo, so a translucent one clips to the path and paints
  // through the clip. Without the save and restore, the clip would stay and cut every later shape.
  void fill(const kx::Path& p, double alpha = 1) {
    path(p);
    if (alpha < 1) {
      cairo_save(cr);
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, alpha);
      cairo_restore(cr);
    } else {
      cairo_fill(cr);
    }
  }
  void stroke(const kx::Path& p, const kx::StrokeStyle& st) {
    path(p);
    cairo_set_line_width(cr, st.line_width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Cairo wants doubles. A solid style gives an empty vector and a count of 0, which turns
    // dashing off.
    std::vector<double> dash(st.dash.begin(), st.dash.end());
    cairo_set_dash(cr, dash.data(), static_cast<int>(dash.size()), st.dash_phase);
    cairo_stroke(cr);
  }
};

// --- rows ------------------------------------------------------------------------

template <class Surface>
void BM_LargePath(benchmark::State& state) {
  Surface s;
  const kx::Path p = blob(kSize / 2.0f, kSize / 2.0f, kSize * 0.38f, 64);
  for (auto _ : state) s.fill(p);
  // Counts the whole surface, about 1.05 megapixels, for either side, so the two rows compare
  // directly.
  set_rate(state, int64_t{kSize} * kSize);
}
BENCHMARK(BM_LargePath<OurSurface>)->Name("LargePath/canvas");
BENCHMARK(BM_LargePath<CairoSurface>)->Name("LargePath/cairo");

template <class Surface>
void BM_LargePathHalfOpaque(benchmark::State& state) {
  Surface s;
  const kx::Path p = blob(kSize / 2.0f, kSize / 2.0f, kSize * 0.38f, 64);
  for (auto _ : state) {
    // The two fills take opacity on different scales: 128 of 255 here, and the same share as a
    // fraction, about 0.502, for cairo.
    if constexpr (std::is_same_v<Surface, OurSurface>) {
      s.fill(p, 128);
    } else {
      s.fill(p, 128 / 255.0);
    }
  }
  set_rate(state, int64_t{kSize} * kSize);
}
BENCHMARK(BM_LargePathHalfOpaque<OurSurface>)->Name("LargePathHalfOpaque/canvas");
BENCHMARK(BM_LargePathHalfOpaque<CairoSurface>)->Name("LargePathHalfOpaque/cairo");

template <class Surface>
void BM_SmallShapes(benchmark::State& state) {
  Surface s;
  // Built before the timed loop, so only the 2000 fills are measured.
  const Shapes shapes = small_shapes();
  for (auto _ : state) {
    for (const kx::Path& p : shapes.paths) s.fill(p);
  }
  set_rate(state, shapes.pixels);
}
BENCHMARK(BM_SmallShapes<OurSurface>)->Name("SmallShapes/canvas");
BENCHMARK(BM_SmallShapes<CairoSurface>)->Name("SmallShapes/cairo");

template <class Surface>
void BM_Stroke(benchmark::State& state) {
  Surface s;
  const kx::Path p = wave();
  // Argument 0 selects the solid line and 1 the dashed one, as the names registered below rely on.
  const kx::StrokeStyle st = stroke_style(state.range(0) != 0);
  for (auto _ : state) s.stroke(p, st);
  set_rate(state, int64_t{kSize} * kSize);
}
BENCHMARK(BM_Stroke<OurSurface>)->Name("WideStroke/canvas")->Arg(0);
BENCHMARK(BM_Stroke<CairoSurface>)->Name("WideStroke/cairo")->Arg(0);
BENCHMARK(BM_Stroke<OurSurface>)->Name("Dashes/canvas")->Arg(1);
BENCHMARK(BM_Stroke<CairoSurface>)->Name("Dashes/cairo")->Arg(1);

}  // namespace
