// Page layout through the C interface: the size, bounds and display
// transform of every page of a 100,000-page file, reported per page. A view
// asks these for each page when it lays a document out, so they must stay
// close to the cost of reading the page record itself (pages_bench's
// BM_PageRecords).
#include <benchmark/benchmark.h>
#include <kxengine.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pdf_writer.h"

namespace {

constexpr int kPages = 100000;

// Catalog 1, root node 2 with an inherited media box, pages from 3; some
// pages cropped, turned or scaled so that every branch is measured.
std::string layout_file() {
  kx::bench::PdfWriter writer;
  auto object = [&](int num, const std::string& body) { writer.object(static_cast<uint32_t>(num), body); };
  object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int i = 0; i < kPages; ++i) {
    kids += std::to_string(3 + i) + " 0 R ";
    std::string page = "<< /Type /Page /Parent 2 0 R";
    if (i % 3 == 0) page += " /CropBox [10 10 600 780]";
    if (i % 4 == 0) page += " /Rotate 90";
    if (i % 50 == 0) page += " /UserUnit 2";
    object(3 + i, page + " >>");
  }
  object(2, "<< /Type /Pages /Count " + std::to_string(kPages) + " /MediaBox [0 0 612 792] /Kids [" + kids + "] >>");
  return writer.finish();
}

// Opened once and read through once, so the measured passes find the page
// list built and the page objects loaded, as a view's later passes do.
KxDocument* layout_document() {
  static const std::string bytes = layout_file();
  static KxDocument* doc = [] {
    KxDocument* d = nullptr;
    if (kx_open_memory(bytes.data(), bytes.size(), nullptr, &d) != 0 || kx_doc_page_count(d) != kPages) std::abort();
    for (int i = 0; i < kPages; ++i) kx_doc_page_size(d, i, nullptr, nullptr);
    return d;
  }();
  return doc;
}

void per_page(benchmark::State& state) {
  state.counters["time_per_page"] = benchmark::Counter(
      kPages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// What a view does once per document: the count, then each page's size and bounds.
void BM_LayoutPass(benchmark::State& state) {
  KxDocument* doc = layout_document();
  for (auto _ : state) {
    const int count = kx_doc_page_count(doc);
    double height = 0;
    for (int i = 0; i < count; ++i) {
      float w = 0, h = 0;
      KxRect bounds;
      kx_doc_page_size(doc, i, &w, &h);
      kx_doc_page_bounds(doc, i, &bounds);
      height += h + bounds.y1;
    }
    benchmark::DoNotOptimize(height);
  }
  per_page(state);
}
BENCHMARK(BM_LayoutPass)->Unit(benchmark::kMillisecond);

// Mapping a pointer position needs the display transform of its page.
void BM_PageCtm(benchmark::State& state) {
  KxDocument* doc = layout_document();
  for (auto _ : state) {
    for (int i = 0; i < kPages; ++i) {
      KxMatrix ctm;
      kx_doc_page_ctm(doc, i, &ctm);
      benchmark::DoNotOptimize(ctm);
    }
  }
  per_page(state);
}
BENCHMARK(BM_PageCtm)->Unit(benchmark::kMillisecond);

// The floor for one page: a query with nothing to compute but the frame.
void BM_PageCount(benchmark::State& state) {
  KxDocument* doc = layout_document();
  for (auto _ : state) benchmark::DoNotOptimize(kx_doc_page_count(doc));
}
BENCHMARK(BM_PageCount);

}  // namespace
