// Search over a 500-page document: the layouts of a long corpus book
// (pages taken again from the start past its end) are built once; each
// pass searches all of them for common words, with and without case
// folding and whole-word matching. Reports hits and characters per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/text/extraction_context.h"
#include "kx/text/text_search.h"

namespace {

// Length of the searched document in layouts: it caps how many pages are extracted and sets how
// many entries the repeated list gets.
constexpr size_t kPages = 500;

// Holds either kPages layouts or none; an empty list is how a failed load shows. `chars` covers
// all entries, repeats included, so it is what one full pass over `layouts` searches.
struct Book {
  std::vector<kx::text::TextLayout> layouts;
  uint64_t chars = 0;
};

// Built on the first call and kept for the whole process, so the searches share one extraction. A
// failed load is kept too: each later call returns the same empty Book.
const Book& book() {
  static const Book loaded = [] {
    Book out;
    const std::string path = std::string(KX_SHARED_DIR) + "/corpus/pdfjs/freeculture.pdf";
    auto file = kx::FileData::open(path);
    if (!file) return out;
    auto source = kx::Source::open(std::move(*file), "", kx::Limits{}, false);
    if (!source) return out;
    kx::DocPtr doc = kx::Document::from_source(std::move(source).value());
    if (doc->page_count() == 0) return out;
    kx::text::DocTextContext context;
    std::vector<kx::text::TextLayout> pages;
    for (uint64_t i = 0; i < doc->page_count() && i < kPages; ++i) {
      auto layout = kx::text::extract_text_layout(context, doc, i, kx::text::TextOptions{});
      // A page that fails to extract still takes its place as an empty layout. With at least one
      // page in the document, `pages` is then never empty, which the modulo below relies on.
      pages.push_back(layout ? std::move(layout->layout) : kx::text::TextLayout{});
    }
    // Copies rather than moves, because a page may be taken several times. With 300 pages, entry
    // 299 is page 299, entry 300 is page 0 again and entry 499 is page 199.
    for (size_t i = 0; i < kPages; ++i) out.layouts.push_back(pages[i % pages.size()]);
    for (const auto& l : out.layouts) {
      for (const auto& b : l.blocks) {
        for (const auto& line : b.lines) out.chars += line.chars.size();
      }
    }
    return out;
  }();
  return loaded;
}

void run_search(benchmark::State& state, const char* needle, uint32_t flags) {
  // Fetched before the timing loop, so the extraction done by the first call is not measured.
  const Book& b = book();
  if (b.layouts.empty()) {
    state.SkipWithError("corpus book not found");
    return;
  }
  uint64_t hits = 0;
  uint64_t chars = 0;
  for (auto _ : state) {
    for (const auto& layout : b.layouts) hits += kx::text::search(layout, needle, flags, 0).size();
    // Adds the total counted at load time, which keeps character counting out of the timed work.
    chars += b.chars;
  }
  state.counters["hits/s"] = benchmark::Counter(double(hits), benchmark::Counter::kIsRate);
  state.counters["chars/s"] = benchmark::Counter(double(chars), benchmark::Counter::kIsRate);
}

void BM_SearchFolded(benchmark::State& state) { run_search(state, "the", 0); }
void BM_SearchMatchCase(benchmark::State& state) { run_search(state, "the", kx::text::SearchFlags::kMatchCase); }
void BM_SearchWholeWord(benchmark::State& state) { run_search(state, "the", kx::text::SearchFlags::kWholeWord); }
void BM_SearchPhrase(benchmark::State& state) { run_search(state, "free culture", 0); }

}  // namespace

BENCHMARK(BM_SearchFolded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMatchCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWholeWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPhrase)->Unit(benchmark::kMillisecond);
