// Page count and page walk of a 100,000-page file, reported per page.
//
// The file is generated in memory in two shapes: a flat tree (the root's
// /Kids are the pages) and a balanced one (fan-out 32). Every iteration uses
// a fresh Document over one opened Source whose object caches are emptied
// first, so the count and the walk read the file as a newly opened document
// does.
//
// A flat tree of 1,000,000 pages (about 60 MB) is opened, counted, walked
// and inspected from its bytes, with the heap it takes: peak and kept bytes
// per page beside the file's own bytes (the program counts operator new).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_tree.h"
#include "kx/testing/heap_hooks.h"
#include "pdf_writer.h"

namespace {

constexpr uint32_t kPages = 100000;
constexpr uint32_t kHugePages = 1000000;
constexpr uint32_t kFanOut = 32;

using kx::bench::PdfWriter;

std::string page_body(uint32_t parent, uint32_t i) {
  return "<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /Contents " + std::to_string(i % 7) +
         " 0 R" + (i % 5 == 0 ? " /Rotate 90" : "") + " >>";
}

// Object 1 the catalog, 2 the root, the pages right below it.
std::string flat_file(uint32_t pages = kPages) {
  PdfWriter w;
  w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  kids.reserve(size_t{pages} * 10);
  for (uint32_t i = 0; i < pages; ++i) {
    kids += std::to_string(3 + i) + " 0 R ";
    w.object(3 + i, page_body(2, i));
  }
  w.object(2, "<< /Type /Pages /Count " + std::to_string(pages) + " /MediaBox [0 0 612 792] /Kids [" + kids + "] >>");
  return w.finish();
}

// Pages in groups of 32 under nodes, nodes in groups of 32 under nodes, up
// to a root of at most 32 kids.
std::string balanced_file() {
  struct Item {
    uint32_t num;
    uint64_t pages;
  };
  std::vector<Item> level;
  for (uint32_t i = 0; i < kPages; ++i) level.push_back({3 + i, 1});
  uint32_t next = 3 + kPages;
  std::vector<uint32_t> parent(next, 2);
  std::vector<std::pair<uint32_t, std::string>> nodes;  // written without /Parent, known later
  while (level.size() > kFanOut) {
    std::vector<Item> upper;
    for (size_t i = 0; i < level.size(); i += kFanOut) {
      const uint32_t node = next++;
      parent.resize(next, 2);
      std::string kids;
      uint64_t pages = 0;
      for (size_t k = i; k < std::min(level.size(), i + kFanOut); ++k) {
        kids += std::to_string(level[k].num) + " 0 R ";
        pages += level[k].pages;
        parent[level[k].num] = node;
      }
      upper.push_back({node, pages});
      nodes.emplace_back(node, "<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "]");
    }
    level = std::move(upper);
  }
  std::string root_kids;
  for (const Item& it : level) root_kids += std::to_string(it.num) + " 0 R ";

  PdfWriter w;
  w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  for (uint32_t i = 0; i < kPages; ++i) w.object(3 + i, page_body(parent[3 + i], i));
  for (const auto& [num, body] : nodes) w.object(num, body + " /Parent " + std::to_string(parent[num]) + " 0 R >>");
  w.object(2, "<< /Type /Pages /Count " + std::to_string(kPages) + " /MediaBox [0 0 612 792] /Kids [" + root_kids +
                  "] >>");
  return w.finish();
}

std::shared_ptr<const kx::Source> open_source(const std::string& bytes) {
  auto src = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
  if (!src.ok()) std::abort();
  return std::shared_ptr<const kx::Source>(std::move(src).value());
}

const std::shared_ptr<const kx::Source>& source_of(bool balanced) {
  static const auto flat = open_source(flat_file());
  static const auto tree = open_source(balanced_file());
  return balanced ? tree : flat;
}

void per_page(benchmark::State& state, uint64_t pages) {
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["time_per_page"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// A fresh document over the shared source, with the object caches emptied.
kx::DocPtr cold_document(benchmark::State& state, bool balanced) {
  state.PauseTiming();
  const auto& src = source_of(balanced);
  src->drop_caches();
  kx::DocPtr doc = kx::Document::from_source(src);
  state.ResumeTiming();
  return doc;
}

void BM_PageCount(benchmark::State& state) {
  const bool balanced = state.range(0) != 0;
  uint64_t pages = 0;
  for (auto _ : state) {
    kx::DocPtr doc = cold_document(state, balanced);
    pages = doc->page_count();
    benchmark::DoNotOptimize(pages);
  }
  if (pages != kPages) state.SkipWithError("wrong page count");
  state.SetLabel(balanced ? "balanced" : "flat");
  per_page(state, pages);
}
BENCHMARK(BM_PageCount)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PageWalk(benchmark::State& state) {
  const bool balanced = state.range(0) != 0;
  uint64_t pages = 0;
  for (auto _ : state) {
    kx::DocPtr doc = cold_document(state, balanced);
    pages = doc->page_list()->size();
    benchmark::DoNotOptimize(pages);
  }
  if (pages != kPages) state.SkipWithError("wrong page list");
  state.SetLabel(balanced ? "balanced" : "flat");
  per_page(state, pages);
}
BENCHMARK(BM_PageWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every page record of a document whose list is built and objects loaded.
void BM_PageRecords(benchmark::State& state) {
  const bool balanced = state.range(0) != 0;
  kx::DocPtr doc = kx::Document::from_source(source_of(balanced));
  const uint64_t pages = doc->page_count();
  (void)doc->page_list();
  for (auto _ : state) {
    for (uint64_t i = 0; i < pages; ++i) {
      auto page = doc->page(i);
      benchmark::DoNotOptimize(page);
    }
  }
  state.SetLabel(balanced ? "balanced" : "flat");
  per_page(state, pages);
}
BENCHMARK(BM_PageRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reference point: opening the file (header, table, catalog).
void BM_Open(benchmark::State& state) {
  const std::string bytes = flat_file();
  for (auto _ : state) {
    auto src = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
    benchmark::DoNotOptimize(src);
  }
  per_page(state, kPages);
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// How far a huge document is taken in each iteration.
enum class HugeStep { OpenCount, Walk, Inspect };

// The 1,000,000-page flat file: opened from its bytes, counted, and then
// walked (every page record made once) or inspected. Reported beside the
// work: the heap's peak and what the opened document keeps, per page, not
// counting the file's bytes that the document holds.
void BM_HugeFlatDocument(benchmark::State& state) {
  const auto step = static_cast<HugeStep>(state.range(0));
  static const std::string bytes = flat_file(kHugePages);
  int64_t peak = 0;
  int64_t kept = 0;
  size_t list_bytes = 0;
  for (auto _ : state) {
    const int64_t before = kx::testing::heap_live_bytes();
    kx::testing::reset_heap_peak();
    auto src = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
    if (!src.ok()) std::abort();
    kx::DocPtr doc = kx::Document::from_source(std::move(src).value());
    if (doc->page_count() != kHugePages) state.SkipWithError("wrong page count");
    if (step == HugeStep::Walk) {
      for (uint64_t i = 0; i < kHugePages; ++i) {
        auto page = doc->page(i);
        benchmark::DoNotOptimize(page);
      }
      list_bytes = doc->page_list()->memory_bytes();
    } else if (step == HugeStep::Inspect) {
      if (doc->inspect(nullptr) != 0) state.SkipWithError("problems found");
    }
    const int64_t file = static_cast<int64_t>(bytes.size());
    peak = kx::testing::heap_peak_bytes() - before - file;
    kept = kx::testing::heap_live_bytes() - before - file;
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  static const char* const kLabels[] = {"open+count", "open+count+every page", "open+count+inspect"};
  state.SetLabel(kLabels[state.range(0)]);
  state.counters["peak_heap_bytes_per_page"] = static_cast<double>(peak) / kHugePages;
  state.counters["kept_bytes_per_page"] = static_cast<double>(kept) / kHugePages;
  if (step == HugeStep::Walk) state.counters["list_bytes_per_page"] = static_cast<double>(list_bytes) / kHugePages;
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_HugeFlatDocument)
    ->Arg(static_cast<int>(HugeStep::OpenCount))
    ->Arg(static_cast<int>(HugeStep::Walk))
    ->Arg(static_cast<int>(HugeStep::Inspect))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
