// Page labels through the C interface: a page list asks for the label of
// every page it shows. The tree is read once per document revision, so a
// call costs a binary search over the ranges. Measured for a tree of two
// ranges (front matter and body, the common case), one range per page
// (files that label every page on its own), and a document of 1,000,000
// pages with as many ranges, where reading the tree takes a large share of
// a second (the first call pays it; the others must not).
#include <benchmark/benchmark.h>
#include <kxengine.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "pdf_writer.h"

namespace {

constexpr int kPages = 1000;
constexpr int kHugePages = 1000000;

// Catalog 1, page tree 2, pages from 3; the tree holds `ranges` ranges.
std::string labelled_file(int pages, int ranges) {
  kx::bench::PdfWriter writer;
  auto object = [&](int num, const std::string& body) { writer.object(static_cast<uint32_t>(num), body); };
  std::string nums;
  const int step = pages / ranges;
  for (int r = 0; r < ranges; ++r) {
    nums += std::to_string(r * step) + (r % 2 ? " << /S /D /P (Part ) >> " : " << /S /r >> ");
  }
  object(1, "<< /Type /Catalog /Pages 2 0 R /PageLabels << /Nums [" + nums + "] >> >>");
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    kids += std::to_string(3 + i) + " 0 R ";
    object(3 + i, "<< /Type /Page /Parent 2 0 R >>");
  }
  object(2, "<< /Type /Pages /Count " + std::to_string(pages) + " /MediaBox [0 0 612 792] /Kids [" + kids + "] >>");
  return writer.finish();
}

// Files are made once per shape and kept for the whole run.
const std::string& file_of(int pages, int ranges) {
  static std::map<std::pair<int, int>, std::string> files;
  auto [it, made] = files.try_emplace({pages, ranges});
  if (made) it->second = labelled_file(pages, ranges);
  return it->second;
}

KxDocument* open_labelled(const std::string& bytes, int pages) {
  KxDocument* doc = nullptr;
  if (kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc) != 0 || kx_doc_page_count(doc) != pages) {
    std::abort();
  }
  return doc;
}

// The label of every page, as a page list asks for them.
void BM_LabelOfEveryPage(benchmark::State& state) {
  KxDocument* doc = open_labelled(file_of(kPages, static_cast<int>(state.range(0))), kPages);
  for (auto _ : state) {
    for (int i = 0; i < kPages; ++i) {
      char* label = kx_doc_page_label(doc, i);
      benchmark::DoNotOptimize(label);
      kx_free_text(label);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPages);
  kx_close(doc);
}
BENCHMARK(BM_LabelOfEveryPage)->Arg(2)->Arg(kPages)->Unit(benchmark::kMillisecond);

// The range list, as the label editor reads it.
void BM_RangeList(benchmark::State& state) {
  KxDocument* doc = open_labelled(file_of(kPages, static_cast<int>(state.range(0))), kPages);
  for (auto _ : state) {
    KxPageLabelRange* ranges = nullptr;
    int count = 0;
    if (kx_doc_page_label_ranges(doc, &ranges, &count) != 0) std::abort();
    kx_free_page_label_ranges(ranges, count);
  }
  kx_close(doc);
}
BENCHMARK(BM_RangeList)->Arg(2)->Arg(kPages)->Unit(benchmark::kMicrosecond);

// The first label of a freshly opened huge document: the tree is read.
void BM_HugeTreeFirstLabel(benchmark::State& state) {
  const std::string& bytes = file_of(kHugePages, kHugePages);
  for (auto _ : state) {
    state.PauseTiming();
    KxDocument* doc = open_labelled(bytes, kHugePages);
    state.ResumeTiming();
    char* label = kx_doc_page_label(doc, kHugePages / 2);
    benchmark::DoNotOptimize(label);
    kx_free_text(label);
    state.PauseTiming();
    kx_close(doc);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HugeTreeFirstLabel)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every later label of the huge document: a lookup, not a read.
void BM_HugeTreeLabel(benchmark::State& state) {
  KxDocument* doc = open_labelled(file_of(kHugePages, kHugePages), kHugePages);
  kx_free_text(kx_doc_page_label(doc, 0));
  int page = 0;
  for (auto _ : state) {
    char* label = kx_doc_page_label(doc, page);
    benchmark::DoNotOptimize(label);
    kx_free_text(label);
    page = (page + 7919) % kHugePages;
  }
  kx_close(doc);
}
BENCHMARK(BM_HugeTreeLabel)->Unit(benchmark::kMicrosecond);

}  // namespace
