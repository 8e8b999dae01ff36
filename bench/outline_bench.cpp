// The outline reader beside MuPDF's (libmupdf, in the same process, on the
// same bytes): a generated 10,000-entry outline (ten top-level items with
// nested chains and siblings, each with an /XYZ destination) read with its
// zooms, and MuPDF's fz_load_outline. Writing it back (one rename: read,
// rewrite, read again) is measured beside the read, and a hostile outline of
// a million siblings once.
#include <benchmark/benchmark.h>

extern "C" {
#include <mupdf/fitz.h>
}

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/annot/outline.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/pdf_fixture.h"
#include "outline_shape.h"

namespace {

constexpr int kEntries = 10000;
constexpr int kTop = 10;

// Ten top-level items, each with 999 children, every tenth child with the
// next nine as its own children: three levels, /Count as written by viewers.
std::string outline_pdf() {
  std::string objects = "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n";
  const int first = 10;
  const kx::bench::OutlineShape shape = kx::bench::outline_shape(kEntries, kTop);
  const std::vector<kx::bench::OutlineShape::Item>& items = shape.items;
  const std::vector<int>& top = shape.top;
  auto ref = [&](int i) { return std::to_string(first + i) + " 0 R"; };
  for (int i = 0; i < kEntries; ++i) {
    const std::vector<int>& sib = shape.siblings_of(i);
    const auto at = static_cast<std::ptrdiff_t>(shape.place_of(i));
    std::string d = "{{object " + std::to_string(first + i) + " 0}} << /Title (Entry " + std::to_string(i) + ") /Parent " +
                    (items[i].parent < 0 ? std::string("4 0 R") : ref(items[i].parent));
    if (at > 0) d += " /Prev " + ref(sib[at - 1]);
    if (static_cast<size_t>(at) + 1 < sib.size()) d += " /Next " + ref(sib[at + 1]);
    if (!items[i].kids.empty()) {
      d += " /First " + ref(items[i].kids.front()) + " /Last " + ref(items[i].kids.back()) + " /Count " +
           std::to_string(items[i].kids.size());
    }
    d += " /Dest [3 0 R /XYZ 72 " + std::to_string(700 - i % 600) + " 1.5] >> endobj\n";
    objects += d;
  }
  objects += "{{object 4 0}} << /Type /Outlines /First " + ref(top.front()) + " /Last " + ref(top.back()) +
             " /Count " + std::to_string(kTop) + " >> endobj\n";
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n" + objects +
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

kx::DocPtr open_kx(const std::string& bytes) {
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
  return kx::Document::from_source(std::move(source).value());
}

void BM_KxReadOutline(benchmark::State& state) {
  const std::string bytes = outline_pdf();
  size_t count = 0;
  for (auto _ : state) {
    // A fresh document each time: the first read parses every item.
    state.PauseTiming();
    const kx::DocPtr doc = open_kx(bytes);
    const kx::DocumentProvider provider(*doc);
    state.ResumeTiming();
    const std::vector<kx::OutlineEntry> entries = kx::read_outline(provider);
    count = entries.size();
    benchmark::DoNotOptimize(entries.data());
  }
  state.counters["entries"] = static_cast<double>(count);
}
BENCHMARK(BM_KxReadOutline)->Unit(benchmark::kMillisecond);

void BM_MupdfLoadOutline(benchmark::State& state) {
  const std::string bytes = outline_pdf();
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  for (auto _ : state) {
    state.PauseTiming();
    fz_stream* stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    fz_document* doc = fz_open_document_with_stream(ctx, "application/pdf", stream);
    state.ResumeTiming();
    fz_outline* outline = fz_load_outline(ctx, doc);
    benchmark::DoNotOptimize(outline);
    state.PauseTiming();
    fz_drop_outline(ctx, outline);
    fz_drop_document(ctx, doc);
    fz_drop_stream(ctx, stream);
    state.ResumeTiming();
  }
  fz_drop_context(ctx);
}
BENCHMARK(BM_MupdfLoadOutline)->Unit(benchmark::kMillisecond);

void BM_KxRenameOne(benchmark::State& state) {
  const std::string bytes = outline_pdf();
  for (auto _ : state) {
    state.PauseTiming();
    const kx::DocPtr doc = open_kx(bytes);
    const kx::DocumentProvider provider(*doc);
    state.ResumeTiming();
    std::vector<uint32_t> sources;
    std::vector<kx::OutlineEntry> entries = kx::read_outline(provider, &sources);
    entries[kEntries / 2].title = "renamed";
    benchmark::DoNotOptimize(kx::write_outline(provider, entries, sources).ok());
    benchmark::DoNotOptimize(kx::read_outline(provider).size());
  }
}
BENCHMARK(BM_KxRenameOne)->Unit(benchmark::kMillisecond);

// A million and two top-level siblings (written directly: the template
// reader is not made for files this size). Reading stops after 1,000,001
// entries with one warning; run once, it gives the time of a hostile outline.
std::string million_siblings_pdf() {
  constexpr int kItems = 1'000'002;
  std::string out = "%PDF-1.7\n";
  std::vector<size_t> offsets(kItems + 5, 0);
  auto object = [&](int num, const std::string& body) {
    offsets[num] = out.size();
    out += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  };
  object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>");
  object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  object(4, "<< /Type /Outlines /First 5 0 R /Last " + std::to_string(4 + kItems) + " 0 R /Count " +
                std::to_string(kItems) + " >>");
  for (int i = 0; i < kItems; ++i) {
    std::string body = "<< /Title (s) /Parent 4 0 R";
    if (i + 1 < kItems) body += " /Next " + std::to_string(6 + i) + " 0 R";
    object(5 + i, body + " >>");
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(kItems + 5) + "\n0000000000 65535 f \n";
  char line[24];
  for (int n = 1; n < kItems + 5; ++n) {
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[n]);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(kItems + 5) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
  return out;
}

void BM_KxReadMillionSiblings(benchmark::State& state) {
  const std::string bytes = million_siblings_pdf();
  size_t count = 0;
  size_t warnings = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const kx::DocPtr doc = open_kx(bytes);
    const kx::DocumentProvider provider(*doc);
    state.ResumeTiming();
    count = kx::read_outline(provider).size();
    warnings = doc->warnings().size();
  }
  state.counters["entries"] = static_cast<double>(count);
  state.counters["warnings"] = static_cast<double>(warnings);
}
BENCHMARK(BM_KxReadMillionSiblings)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
