// Flattening and coverage rasterisation (coverage bytes only; compositing
// is the canvas's benchmark). Fill rates count the pixels of each shape's
// bounding box per second; the floor is writing that many coverage bytes
// (memset over the same rows), which no rasteriser can beat.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kx/render/coverage.h"
#include "kx/render/edge_list.h"
#include "kx/render/stroke.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// A star of `points` spikes drawn with cubic curves, inside a size x size box.
kx::Path star(float size, int points, float x = 0, float y = 0) {
  kx::Path p;
  const float c = size / 2;
  const float r0 = c * 0.98f, r1 = c * 0.45f;
  auto at = [&](float r, float a) { return kx::Point{x + c + r * std::cos(a), y + c + r * std::sin(a)}; };
  const kx::Point s = at(r0, 0);
  p.move_to(s.x, s.y);
  for (int i = 0; i < points; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(points);
    const float a1 = a0 + kPi / static_cast<float>(points);
    const float a2 = a0 + 2 * kPi / static_cast<float>(points);
    const kx::Point m = at(r1, a1), e = at(r0, a2), k1 = at(r1 * 1.3f, a0 + 0.3f * (a1 - a0)),
                    k2 = at(r1 * 1.3f, a2 - 0.3f * (a2 - a1));
    p.curve_to(k1.x, k1.y, m.x, m.y, m.x, m.y);
    p.curve_to(m.x, m.y, k2.x, k2.y, e.x, e.y);
  }
  p.close();
  return p;
}

void sweep_all(kx::CoverageRaster& r, kx::FillRule rule) {
  for (uint32_t row = 0; row < r.height(); ++row) {
    auto span = r.sweep_row(row, rule);
    if (span) benchmark::DoNotOptimize(span->bytes.data());
  }
}

void add_edges(kx::CoverageRaster& r, const kx::EdgeList& list) {
  for (const kx::Edge& e : list.edges) r.add_line(e.x0, e.y0, e.x1, e.y1);
}

// One large anti-aliased shape, flattened once and rasterised each time.
void BM_FillLargeShape(benchmark::State& state) {
  const float size = static_cast<float>(state.range(0));
  const kx::EdgeList list = *kx::flatten_path(star(size, 24).segments(), kx::Matrix::identity());
  kx::CoverageRaster r;
  const uint32_t n = static_cast<uint32_t>(size);
  for (auto _ : state) {
    r.reset(n, n);
    add_edges(r, list);
    sweep_all(r, kx::FillRule::NonZero);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n * n);
  state.counters["edges"] = static_cast<double>(list.edges.size());
}
BENCHMARK(BM_FillLargeShape)->Arg(256)->Arg(1024)->Arg(4096);

// Many glyph-sized shapes, each flattened and made into a mask (the glyph
// cache's work on a miss).
void BM_GlyphMasks(benchmark::State& state) {
  const float size = static_cast<float>(state.range(0));
  std::vector<kx::Path> glyphs;
  for (int i = 0; i < 64; ++i) glyphs.push_back(star(size, 5 + i % 4, 0.1f * static_cast<float>(i % 10), 0.3f));
  int64_t pixels = 0;
  size_t edges = 0;
  for (const kx::Path& g : glyphs) edges += kx::flatten_path(g.segments(), kx::Matrix::identity())->edges.size();
  state.counters["edges_per_glyph"] = static_cast<double>(edges) / static_cast<double>(glyphs.size());
  for (auto _ : state) {
    for (const kx::Path& g : glyphs) {
      kx::Result<kx::EdgeList> list = kx::flatten_path(g.segments(), kx::Matrix::identity());
      kx::Result<kx::CoverageMask> mask = kx::rasterize_mask(*list);
      pixels += int64_t{mask->width} * mask->height;
      benchmark::DoNotOptimize(mask->bytes.data());
    }
  }
  state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_GlyphMasks)->Arg(12)->Arg(32);

// The floor: writing the coverage bytes of a size x size area.
void BM_FloorMemset(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> row(n);
  for (auto _ : state) {
    for (size_t y = 0; y < n; ++y) {
      std::memset(row.data(), static_cast<int>(y), n);
      benchmark::DoNotOptimize(row.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n * n));
}
BENCHMARK(BM_FloorMemset)->Arg(256)->Arg(1024)->Arg(4096);

// Flattening alone: curves per second.
void BM_Flatten(benchmark::State& state) {
  const kx::Path p = star(1000, 500);
  for (auto _ : state) {
    kx::Result<kx::EdgeList> list = kx::flatten_path(p.segments(), kx::Matrix::identity());
    benchmark::DoNotOptimize(list->edges.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * p.size()));
}
BENCHMARK(BM_Flatten);

// Wide strokes and dashes: outline making plus coverage of the result.
void BM_Stroke(benchmark::State& state) {
  const bool dashed = state.range(0) != 0;
  const kx::Path p = star(1000, 24);
  kx::StrokeStyle style;
  style.line_width = 12;
  style.join = kx::LineJoin::Round;
  style.cap = kx::LineCap::Round;
  if (dashed) style.dash = {30, 12};
  const kx::Rect view{0, 0, 1000, 1000};
  kx::CoverageRaster r;
  for (auto _ : state) {
    kx::Result<kx::StrokeShape> shape = kx::stroke_path(style, p.segments(), kx::Matrix::identity(), view);
    r.reset(1000, 1000);
    add_edges(r, *shape->path);
    sweep_all(r, kx::FillRule::NonZero);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000 * 1000);
}
BENCHMARK(BM_Stroke)->Arg(0)->Arg(1);

}  // namespace
