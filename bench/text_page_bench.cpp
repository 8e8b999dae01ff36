// Text pages through the C interface. kx_doc_text_page of the text-heavy
// corpus pages from a fresh document (the extraction, its font loads and
// the program preloads) and from a document that already holds the page
// (a cache hit), beside the extraction alone through the text component
// (the floor the interface adds to); and search over 500 text pages of a
// long book with kx_textpage_search, beside the text component's search of
// the same layouts. The peers (pdftotext, MuPDF) are measured in one run by
// ../shared/tools/peerbench ("text 3").
#include <benchmark/benchmark.h>
#include <kxengine.h>

#include <memory>
#include <string>
#include <vector>

#include "kx/text/extraction_context.h"
#include "kx/text/text_search.h"
#include "no_text_pages.h"
#include "text_heavy_pages.h"

namespace {

KxDocument* open_doc(const std::string& path) {
  KxDocument* doc = nullptr;
  return kx_open(path.c_str(), nullptr, &doc) == 0 ? doc : nullptr;
}

// The first page's text from a freshly opened document (the open untimed);
// with `lines`, its form-field candidates too, which read the ruling lines:
// what a page whose lines were left for later costs once they are needed.
void time_fresh_text_page(benchmark::State& state, const std::string& path, bool lines = false) {
  for (auto _ : state) {
    state.PauseTiming();
    KxDocument* doc = open_doc(path);
    state.ResumeTiming();
    KxTextPage* tp = kx_doc_text_page(doc, 0, 0);
    char* text = kx_textpage_text(tp);
    benchmark::DoNotOptimize(text);
    kx_free_text(text);
    if (lines) benchmark::DoNotOptimize(kx_textpage_form_candidates(tp, nullptr, 0));
    kx_textpage_free(tp);
    state.PauseTiming();
    kx_close(doc);
    state.ResumeTiming();
  }
}

// The first page's text again from a document that holds it.
void time_kept_text_page(benchmark::State& state, const std::string& path) {
  KxDocument* doc = open_doc(path);
  kx_textpage_free(kx_doc_text_page(doc, 0, 0));
  for (auto _ : state) {
    KxTextPage* tp = kx_doc_text_page(doc, 0, 0);
    benchmark::DoNotOptimize(tp);
    kx_textpage_free(tp);
  }
  kx_close(doc);
}

void BM_DocTextPageFresh(benchmark::State& state) {
  const auto& p = kx_bench::text_heavy_pages().at(static_cast<size_t>(state.range(0)));
  state.SetLabel(p.path.substr(p.path.rfind('/') + 1));
  time_fresh_text_page(state, p.path);
}

void BM_DocTextPageKept(benchmark::State& state) {
  time_kept_text_page(state, kx_bench::text_heavy_pages().at(static_cast<size_t>(state.range(0))).path);
}

// The text component's extraction of the same page with a fresh context.
void BM_ExtractionFloor(benchmark::State& state) {
  const auto& pages = kx_bench::text_heavy_pages();
  const auto& p = pages.at(static_cast<size_t>(state.range(0)));
  kx::text::TextOptions options;
  options.annotations = 1;
  for (auto _ : state) {
    kx::text::DocTextContext context;
    auto layout = kx::text::extract_text_layout(context, p.doc, 0, options);
    benchmark::DoNotOptimize(layout);
  }
}

// Generated pages with no text: the whole cost is work the text page may
// not need (colour profiles, stamps' appearances, the revision walk).
void BM_NoTextPageFresh(benchmark::State& state) {
  const kx_bench::NoTextFile& f = kx_bench::no_text_files().at(static_cast<size_t>(state.range(0)));
  state.SetLabel(f.name);
  time_fresh_text_page(state, f.path);
}

void BM_NoTextPageFreshLines(benchmark::State& state) {
  const kx_bench::NoTextFile& f = kx_bench::no_text_files().at(static_cast<size_t>(state.range(0)));
  state.SetLabel(f.name);
  time_fresh_text_page(state, f.path, true);
}

void BM_NoTextPageKept(benchmark::State& state) {
  const kx_bench::NoTextFile& f = kx_bench::no_text_files().at(static_cast<size_t>(state.range(0)));
  state.SetLabel(f.name);
  time_kept_text_page(state, f.path);
}

constexpr int kBookPages = 500;

struct Book {
  KxDocument* doc = nullptr;
  std::vector<KxTextPage*> pages;  // 500, the book's pages again from the start past its end
};

const Book& book() {
  static const Book loaded = [] {
    Book b;
    b.doc = open_doc(std::string(KX_SHARED_DIR) + "/corpus/pdfjs/freeculture.pdf");
    if (!b.doc) return b;
    const int count = kx_doc_page_count(b.doc);
    std::vector<KxTextPage*> distinct;
    for (int i = 0; i < count && i < kBookPages; ++i) distinct.push_back(kx_doc_text_page(b.doc, i, 0));
    for (int i = 0; i < kBookPages && !distinct.empty(); ++i) b.pages.push_back(distinct[size_t(i) % distinct.size()]);
    return b;
  }();
  return loaded;
}

void run_search(benchmark::State& state, const char* needle, int flags) {
  const Book& b = book();
  if (b.pages.empty()) {
    state.SkipWithError("corpus book not found");
    return;
  }
  std::vector<KxSearchHit> hits(256);
  std::vector<KxQuad> quads(512);
  int64_t found = 0;
  for (auto _ : state) {
    for (KxTextPage* tp : b.pages) {
      found += kx_textpage_search(tp, needle, flags, hits.data(), int(hits.size()), quads.data(), int(quads.size()));
    }
  }
  state.counters["hits/s"] = benchmark::Counter(double(found), benchmark::Counter::kIsRate);
  state.counters["pages/s"] =
      benchmark::Counter(double(state.iterations()) * double(b.pages.size()), benchmark::Counter::kIsRate);
}

void BM_SearchFolded(benchmark::State& state) { run_search(state, "the", 0); }
void BM_SearchWholeWord(benchmark::State& state) { run_search(state, "the", 2); }
void BM_SearchPhrase(benchmark::State& state) { run_search(state, "free culture", 0); }

void register_pages() {
  const auto& pages = kx_bench::text_heavy_pages();
  for (size_t i = 0; i < pages.size(); ++i) {
    benchmark::RegisterBenchmark("BM_DocTextPageFresh", BM_DocTextPageFresh)->Arg(int64_t(i))->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ExtractionFloor", BM_ExtractionFloor)->Arg(int64_t(i))->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_DocTextPageKept", BM_DocTextPageKept)->Arg(int64_t(i))->Unit(benchmark::kMicrosecond);
  }
  for (size_t i = 0; i < kx_bench::no_text_files().size(); ++i) {
    benchmark::RegisterBenchmark("BM_NoTextPageFresh", BM_NoTextPageFresh)->Arg(int64_t(i))->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_NoTextPageFreshLines", BM_NoTextPageFreshLines)->Arg(int64_t(i))->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_NoTextPageKept", BM_NoTextPageKept)->Arg(int64_t(i))->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

BENCHMARK(BM_SearchFolded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWholeWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPhrase)->Unit(benchmark::kMillisecond);

// One benchmark per corpus page found, registered before main runs.
const bool kPagesRegistered = (register_pages(), true);
