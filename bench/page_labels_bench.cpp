// Page labels through the C interface: a page list asks for the label of
// every page it shows, and each call reads the label tree afresh. Measured
// for a tree of two ranges (front matter and body, the common case) and for
// one range per page (files that label every page on its own).
#include <benchmark/benchmark.h>
#include <kxengine.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pdf_writer.h"

namespace {

constexpr int kPages = 1000;

// Catalog 1, page tree 2, pages from 3; the tree holds `ranges` ranges.
std::string labelled_file(int ranges) {
  kx::bench::PdfWriter writer;
  auto object = [&](int num, const std::string& body) { writer.object(static_cast<uint32_t>(num), body); };
  std::string nums;
  const int step = kPages / ranges;
  for (int r = 0; r < ranges; ++r) {
    nums += std::to_string(r * step) + (r % 2 ? " << /S /D /P (Part ) >> " : " << /S /r >> ");
  }
  object(1, "<< /Type /Catalog /Pages 2 0 R /PageLabels << /Nums [" + nums + "] >> >>");
  std::string kids;
  for (int i = 0; i < kPages; ++i) {
    kids += std::to_string(3 + i) + " 0 R ";
    object(3 + i, "<< /Type /Page /Parent 2 0 R >>");
  }
  object(2, "<< /Type /Pages /Count " + std::to_string(kPages) + " /MediaBox [0 0 612 792] /Kids [" + kids + "] >>");
  return writer.finish();
}

KxDocument* open_labelled(const std::string& bytes) {
  KxDocument* doc = nullptr;
  if (kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc) != 0 || kx_doc_page_count(doc) != kPages) {
    std::abort();
  }
  return doc;
}

// The label of every page, as a page list asks for them.
void BM_LabelOfEveryPage(benchmark::State& state) {
  const std::string bytes = labelled_file(static_cast<int>(state.range(0)));
  KxDocument* doc = open_labelled(bytes);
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
  const std::string bytes = labelled_file(static_cast<int>(state.range(0)));
  KxDocument* doc = open_labelled(bytes);
  for (auto _ : state) {
    KxPageLabelRange* ranges = nullptr;
    int count = 0;
    if (kx_doc_page_label_ranges(doc, &ranges, &count) != 0) std::abort();
    kx_free_page_label_ranges(ranges, count);
  }
  kx_close(doc);
}
BENCHMARK(BM_RangeList)->Arg(2)->Arg(kPages)->Unit(benchmark::kMicrosecond);

}  // namespace
