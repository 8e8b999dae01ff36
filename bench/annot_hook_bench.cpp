// Display lists of a 1,000-annotation page whose annotations have no
// appearance stream: the first build, which copies the page and generates
// every appearance through the renderer's appearance hook, against a
// rebuild of the unchanged page, which takes the kept page copy (and with
// it the appearances), also after an edit elsewhere in the document moved
// its revision. Goal: a rebuild at most 10% of the first build. Beside
// them, the page copied afresh with the appearances kept by (document,
// object, page revision), the page copied with no hook, and direct renders
// generating or finding them.
#include <benchmark/benchmark.h>

#include <string>

#include "kx/annot/annot_page.h"
#include "kx/annot/appearance_generators.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/display_list.h"
#include "kx/render/kept_snapshots.h"
#include "kx/render/renderer.h"
#include "kx/testing/pdf_fixture.h"

namespace {

constexpr int kAnnots = 1000;

// The kinds that have a generator, in turn, each in a 24 x 18 cell of a
// Letter page.
std::string annotation(int i, float x, float y) {
  const auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
  const std::string rect = "/Rect [" + n(x) + " " + n(y) + " " + n(x + 22) + " " + n(y + 16) + "]";
  const std::string quad = "/QuadPoints [" + n(x) + " " + n(y + 16) + " " + n(x + 22) + " " + n(y + 16) + " " +
                           n(x) + " " + n(y) + " " + n(x + 22) + " " + n(y) + "]";
  switch (i % 10) {
    case 0: return "/Subtype /Square " + rect + " /C [1 0 0] /IC [0 0 1] /CA 0.5 /BS << /W 2 >>";
    case 1: return "/Subtype /Circle " + rect + " /C [0 0.5 0] /BE << /S /C /I 1 >>";
    case 2:
      return "/Subtype /Line " + rect + " /L [" + n(x + 2) + " " + n(y + 8) + " " + n(x + 20) + " " + n(y + 8) +
             "] /LE [/OpenArrow /ClosedArrow] /C [0 0 1]";
    case 3:
      return "/Subtype /Ink " + rect + " /InkList [[" + n(x + 1) + " " + n(y + 1) + " " + n(x + 11) + " " +
             n(y + 15) + " " + n(x + 21) + " " + n(y + 1) + "]] /C [0 0 0]";
    case 4:
      return "/Subtype /Polygon " + rect + " /Vertices [" + n(x + 1) + " " + n(y + 1) + " " + n(x + 21) + " " +
             n(y + 1) + " " + n(x + 11) + " " + n(y + 15) + "] /C [0.5 0 0.5]";
    case 5:
      return "/Subtype /PolyLine " + rect + " /Vertices [" + n(x + 1) + " " + n(y + 1) + " " + n(x + 21) + " " +
             n(y + 15) + "] /C [0 0 0] /LE [/Circle /Square]";
    case 6: return "/Subtype /Highlight " + rect + " " + quad + " /C [1 1 0]";
    case 7: return "/Subtype /Underline " + rect + " " + quad + " /C [0 0 1]";
    case 8: return "/Subtype /StrikeOut " + rect + " " + quad + " /C [1 0 0]";
    default: return "/Subtype /Squiggly " + rect + " " + quad + " /C [0 0.6 0]";
  }
}

std::string page_without_appearances() {
  std::string t = "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                  "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                  "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [";
  for (int i = 0; i < kAnnots; ++i) t += std::to_string(10 + i) + " 0 R ";
  t += "] >> endobj\n";
  for (int i = 0; i < kAnnots; ++i) {
    const float x = 6 + static_cast<float>(i % 25) * 24;
    const float y = 6 + static_cast<float>(i / 25) * 19;
    t += "{{object " + std::to_string(10 + i) + " 0}} << /Type /Annot " + annotation(i, x, y) + " >> endobj\n";
  }
  return kx::testing::PdfFixture::from_template(t + "{{xref}}{{trailer}}{{startxref}}").bytes;
}

kx::DocPtr open_page() {
  kx::install_appearance_hook();
  static const std::string bytes = page_without_appearances();
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
  return kx::Document::from_source(std::move(source).value());
}

const kx::DocPtr& document() {
  static const kx::DocPtr doc = open_page();
  return doc;
}

void build_list(benchmark::State& state, const kx::DocPtr& doc) {
  kx::Result<kx::DisplayListPtr> list = kx::DisplayList::build(doc, 0, false, false);
  if (!list) state.SkipWithError(list.error().to_string().c_str());
  benchmark::DoNotOptimize(list);
}

// A list built per iteration, `prepare` (untimed) run before each.
template <typename Prepare>
void build_lists(benchmark::State& state, const kx::DocPtr& doc, Prepare prepare) {
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    build_list(state, doc);
  }
}

// Appearances generated and taken from the cache per iteration.
void count_asks(benchmark::State& state, const kx::HookAppearanceCacheStats& before) {
  const kx::HookAppearanceCacheStats after = kx::hook_appearance_cache_stats();
  const auto per_iteration = [&](uint64_t n) {
    return static_cast<double>(n) / static_cast<double>(state.iterations());
  };
  state.counters["generated"] = per_iteration(after.misses - before.misses);
  state.counters["kept"] = per_iteration(after.hits - before.hits);
}

// Page copies taken from the kept ones per iteration.
void count_copies(benchmark::State& state, const kx::KeptSnapshotStats& before) {
  state.counters["copies_kept"] =
      static_cast<double>(kx::kept_snapshot_stats().hits - before.hits) / static_cast<double>(state.iterations());
}

// Every appearance generated: the document's kept ones are forgotten first.
void BM_DisplayListFirstBuild(benchmark::State& state) {
  const kx::DocPtr& doc = document();
  const kx::HookAppearanceCacheStats before = kx::hook_appearance_cache_stats();
  build_lists(state, doc, [&] { kx::evict_annot_caches(doc->id()); });
  count_asks(state, before);
}
BENCHMARK(BM_DisplayListFirstBuild)->Unit(benchmark::kMillisecond);

// The page unchanged since the first build: its copy is kept, and with it
// every appearance.
void BM_DisplayListRebuild(benchmark::State& state) {
  const kx::DocPtr& doc = document();
  build_list(state, doc);
  const kx::HookAppearanceCacheStats before = kx::hook_appearance_cache_stats();
  const kx::KeptSnapshotStats copies = kx::kept_snapshot_stats();
  for (auto _ : state) build_list(state, doc);
  count_asks(state, before);
  count_copies(state, copies);
}
BENCHMARK(BM_DisplayListRebuild)->Unit(benchmark::kMicrosecond);

// The same after an edit the page does not reach (a new object) moved the
// document's revision: the copy is checked object by object before it is
// taken. A document of its own, so that the others stay unedited.
void BM_DisplayListRebuildAfterEditElsewhere(benchmark::State& state) {
  static const kx::DocPtr doc = open_page();
  build_list(state, doc);
  const kx::HookAppearanceCacheStats before = kx::hook_appearance_cache_stats();
  const kx::KeptSnapshotStats copies = kx::kept_snapshot_stats();
  build_lists(state, doc, [&] {
    if (!doc->add_object(kx::Object::from_int(1))) state.SkipWithError("edit refused");
  });
  count_asks(state, before);
  count_copies(state, copies);
}
BENCHMARK(BM_DisplayListRebuildAfterEditElsewhere)->Unit(benchmark::kMicrosecond);

// The page copied afresh, every appearance found kept by (document, object,
// page revision): what a rebuild cost before page copies were kept.
void BM_DisplayListCopyWithAppearancesKept(benchmark::State& state) {
  const kx::DocPtr& doc = document();
  build_list(state, doc);
  const kx::HookAppearanceCacheStats before = kx::hook_appearance_cache_stats();
  build_lists(state, doc, [&] { kx::forget_kept_snapshots(doc->id()); });
  count_asks(state, before);
}
BENCHMARK(BM_DisplayListCopyWithAppearancesKept)->Unit(benchmark::kMillisecond);

// The page copied afresh with no hook asked (what the copy itself costs).
void BM_DisplayListBuildWithoutHook(benchmark::State& state) {
  const kx::DocPtr& doc = document();
  const std::shared_ptr<const kx::AppearanceSynthesiser> hook = kx::appearance_synthesiser();
  kx::register_appearance_synthesiser(nullptr);
  build_lists(state, doc, [&] { kx::forget_kept_snapshots(doc->id()); });
  kx::register_appearance_synthesiser(hook);
}
BENCHMARK(BM_DisplayListBuildWithoutHook)->Unit(benchmark::kMillisecond);

void render_direct(benchmark::State& state, const kx::DocPtr& doc) {
  kx::RenderOptions options;
  kx::Result<kx::Pixmap> pm = kx::render_page_once(doc, 0, options);
  if (!pm) state.SkipWithError(pm.error().to_string().c_str());
  benchmark::DoNotOptimize(pm);
}

// The direct road at scale 1, generating every appearance and finding them kept.
void BM_DirectRenderFirst(benchmark::State& state) {
  const kx::DocPtr& doc = document();
  for (auto _ : state) {
    state.PauseTiming();
    kx::evict_annot_caches(doc->id());
    state.ResumeTiming();
    render_direct(state, doc);
  }
}
BENCHMARK(BM_DirectRenderFirst)->Unit(benchmark::kMillisecond);

void BM_DirectRenderKept(benchmark::State& state) {
  const kx::DocPtr& doc = document();
  render_direct(state, doc);
  for (auto _ : state) render_direct(state, doc);
}
BENCHMARK(BM_DirectRenderKept)->Unit(benchmark::kMillisecond);

}  // namespace
