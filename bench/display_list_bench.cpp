// Display lists: recording a page once and drawing 256-pixel tiles from it,
// beside direct renders of the same tiles (the floor a list must beat when
// tiles repeat); a kept list drawn whole beside the same page drawn as
// tiles (what scrolling costs over one render); the cost of a cache hit;
// and the cost of a page snapshot on the largest corpus files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/source.h"
#include "kx/render/display_list.h"
#include "kx/render/display_list_cache.h"
#include "kx/render/display_list_render.h"
#include "kx/render/page_snapshot.h"
#include "kx/render/renderer.h"

namespace {

// Large pages of the corpus: a two-column LaTeX page (text), a filled form,
// a book cover (images), a vector drawing of many paths.
const char* const kPages[] = {"py-pdf-samples/026-latex-multicolumn/multicolumn.pdf", "pdf-lib/examples/fill_form.pdf",
                              "pdfjs/freeculture.pdf", "pdfcpu/testdata/VectorApple.pdf"};
constexpr int64_t kPageCount = 4;

kx::DocPtr open_corpus(int64_t which) {
  const auto path = std::filesystem::path(KX_SHARED_DIR) / "corpus" / kPages[which];
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  static std::string keep[kPageCount];
  keep[which] = out.str();
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(keep[which])), "", kx::Limits{}, false);
  return source.ok() ? kx::Document::from_source(std::move(source).value()) : nullptr;
}

constexpr float kScale = 150.0f / 72.0f;

// Records the page at 150 dpi, then draws all its 256-pixel tiles.
void BM_ListRecordAndTiles(benchmark::State& state) {
  const kx::DocPtr doc = open_corpus(state.range(0));
  if (!doc) return state.SkipWithError("corpus file missing");
  for (auto _ : state) {
    auto list = kx::DisplayList::build(doc, 0, false, false);
    const kx::Matrix m{kScale, 0, 0, kScale, 0, 0};
    const kx::Rect b = (*list)->bounds();
    for (int32_t y = 0; y < b.y1 * kScale; y += 256) {
      for (int32_t x = 0; x < b.x1 * kScale; x += 256) {
        auto tile = kx::render_display_list(*list, m, kx::IRect{x, y, x + 256, y + 256}, kx::RenderFlags{});
        benchmark::DoNotOptimize(tile);
      }
    }
  }
}
BENCHMARK(BM_ListRecordAndTiles)->DenseRange(0, kPageCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same tiles drawn from a list recorded beforehand.
void BM_ListTilesOnly(benchmark::State& state) {
  const kx::DocPtr doc = open_corpus(state.range(0));
  if (!doc) return state.SkipWithError("corpus file missing");
  auto list = kx::DisplayList::build(doc, 0, false, false);
  const kx::Matrix m{kScale, 0, 0, kScale, 0, 0};
  const kx::Rect b = (*list)->bounds();
  (void)kx::render_display_list(*list, m, kx::IRect{0, 0, 1, 1}, kx::RenderFlags{});
  for (auto _ : state) {
    for (int32_t y = 0; y < b.y1 * kScale; y += 256) {
      for (int32_t x = 0; x < b.x1 * kScale; x += 256) {
        auto tile = kx::render_display_list(*list, m, kx::IRect{x, y, x + 256, y + 256}, kx::RenderFlags{});
        benchmark::DoNotOptimize(tile);
      }
    }
  }
}
BENCHMARK(BM_ListTilesOnly)->DenseRange(0, kPageCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A kept list drawn as the whole page at 150 or 600 dpi, and the same page
// drawn from it as 256-pixel tiles clipped to the page. Process CPU time
// counts the band threads of the whole page too: the two are compared by it.
void list_page(benchmark::State& state, bool tiled) {
  const kx::DocPtr doc = open_corpus(state.range(0));
  if (!doc) return state.SkipWithError("corpus file missing");
  auto list = kx::DisplayList::build(doc, 0, false, false);
  if (!list) return state.SkipWithError("no display list");
  const float scale = static_cast<float>(state.range(1)) / 72.0f;
  const kx::Matrix m{scale, 0, 0, scale, 0, 0};
  auto whole = kx::render_display_list(*list, m, std::nullopt, kx::RenderFlags{});
  if (!whole) return state.SkipWithError("page does not draw");
  const int32_t w = static_cast<int32_t>(whole->width);
  const int32_t h = static_cast<int32_t>(whole->height);
  for (auto _ : state) {
    if (!tiled) {
      auto page = kx::render_display_list(*list, m, std::nullopt, kx::RenderFlags{});
      benchmark::DoNotOptimize(page);
      continue;
    }
    for (int32_t y = 0; y < h; y += 256) {
      for (int32_t x = 0; x < w; x += 256) {
        const kx::IRect tile{whole->x + x, whole->y + y, whole->x + std::min(x + 256, w),
                             whole->y + std::min(y + 256, h)};
        auto pixels = kx::render_display_list(*list, m, tile, kx::RenderFlags{});
        benchmark::DoNotOptimize(pixels);
      }
    }
  }
  state.counters["pixels"] = static_cast<double>(int64_t{w} * h);
}
void BM_ListWholePage(benchmark::State& state) { list_page(state, false); }
void BM_ListPageAsTiles(benchmark::State& state) { list_page(state, true); }
BENCHMARK(BM_ListWholePage)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kPageCount - 1, 1), {150, 600}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ListPageAsTiles)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kPageCount - 1, 1), {150, 600}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// Every tile as a direct render of its own (the page interpreted per tile).
void BM_DirectTiles(benchmark::State& state) {
  const kx::DocPtr doc = open_corpus(state.range(0));
  if (!doc) return state.SkipWithError("corpus file missing");
  const kx::Renderer renderer(doc);
  const kx::Matrix page = doc->page(0)->device_matrix(kScale);
  auto size = kx::page_pixel_size(*doc, 0, kScale);
  for (auto _ : state) {
    for (uint32_t y = 0; y < size->second; y += 256) {
      for (uint32_t x = 0; x < size->first; x += 256) {
        kx::RenderOptions o;
        o.matrix = kx::Matrix::concat(page, kx::Matrix::translate(-static_cast<float>(x), -static_cast<float>(y)));
        auto tile = renderer.render_page(0, o);
        benchmark::DoNotOptimize(tile);
      }
    }
  }
}
BENCHMARK(BM_DirectTiles)->DenseRange(0, kPageCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole page rendered directly once, for scale.
void BM_DirectPage(benchmark::State& state) {
  const kx::DocPtr doc = open_corpus(state.range(0));
  if (!doc) return state.SkipWithError("corpus file missing");
  const kx::Renderer renderer(doc);
  for (auto _ : state) {
    kx::RenderOptions o;
    o.scale = kScale;
    auto pm = renderer.render_page(0, o);
    benchmark::DoNotOptimize(pm);
  }
}
BENCHMARK(BM_DirectPage)->DenseRange(0, kPageCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A display-list cache hit.
void BM_CacheHit(benchmark::State& state) {
  const kx::DocPtr doc = open_corpus(0);
  if (!doc) return state.SkipWithError("corpus file missing");
  (void)kx::page_display_list(doc, 0, false, false);
  for (auto _ : state) benchmark::DoNotOptimize(kx::page_display_list(doc, 0, false, false));
}
BENCHMARK(BM_CacheHit);

// A page snapshot alone, with annotations.
void BM_Snapshot(benchmark::State& state) {
  const kx::DocPtr doc = open_corpus(state.range(0));
  if (!doc) return state.SkipWithError("corpus file missing");
  for (auto _ : state) {
    auto snap = kx::build_page_snapshot(*doc, 0, true, nullptr);
    benchmark::DoNotOptimize(snap);
    if (snap.ok()) state.counters["objects"] = static_cast<double>(snap->copied_objects);
  }
}
BENCHMARK(BM_Snapshot)->DenseRange(0, kPageCount - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
