// The outline reader beside MuPDF's and qpdf's (libmupdf and libqpdf, in the
// same process, on the same bytes): a generated 10,000-entry outline (ten
// top-level items with nested chains and siblings, each with an /XYZ
// destination) read with its zooms, through the engine and through the C
// interface as the program reads it (kx_doc_outline, then
// kx_doc_outline_zooms), MuPDF's fz_load_outline, and qpdf's outline helper
// giving each item's title and page. Writing it back (one rename: read,
// rewrite, read again) is measured beside the read, and a hostile outline of
// a million siblings once. The same outline with every item naming its
// destination in one flat /Names leaf of 10,000 names is read and renamed
// too: each lookup must not scan the leaf again.
#include <benchmark/benchmark.h>
#include <kxengine.h>

extern "C" {
#include <mupdf/fitz.h>
}

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cstdio>
#include <map>
#include <memory>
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

std::string dest_name(int i) {
  std::string digits = std::to_string(i);
  return "n" + std::string(5 - digits.size(), '0') + digits;
}

// Ten top-level items, each with 999 children, every tenth child with the
// next nine as its own children: three levels, /Count as written by viewers.
// `named`: each item's /Dest is a name, all names in one /Names leaf.
std::string outline_pdf(bool named = false) {
  std::string objects = "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n";
  const int first = 10;
  const kx::bench::OutlineShape shape = kx::bench::outline_shape(kEntries, kTop);
  const std::vector<int>& top = shape.top;
  auto ref = [&](int i) { return std::to_string(first + i) + " 0 R"; };
  for (int i = 0; i < kEntries; ++i) {
    std::string d = "{{object " + std::to_string(first + i) + " 0}} << /Title (Entry " + std::to_string(i) + ")" +
                    shape.link_entries(i, first, 4, true);
    const std::string dest = "[3 0 R /XYZ 72 " + std::to_string(700 - i % 600) + " 1.5]";
    d += " /Dest " + (named ? "(" + dest_name(i) + ")" : dest) + " >> endobj\n";
    objects += d;
  }
  std::string catalog_extra;
  if (named) {
    // Zero-padded, so the leaf is sorted as the items are numbered.
    objects += "{{object 5 0}} << /Names [";
    for (int i = 0; i < kEntries; ++i) {
      objects += "(" + dest_name(i) + ") [3 0 R /XYZ 72 " + std::to_string(700 - i % 600) + " 1.5] ";
    }
    objects += "] >> endobj\n";
    catalog_extra = " /Names << /Dests 5 0 R >>";
  }
  objects += "{{object 4 0}} << /Type /Outlines /First " + ref(top.front()) + " /Last " + ref(top.back()) +
             " /Count " + std::to_string(kTop) + " >> endobj\n";
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /Outlines 4 0 R" + catalog_extra +
             " >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n" + objects +
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

kx::DocPtr open_kx(const std::string& bytes) {
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
  return kx::Document::from_source(std::move(source).value());
}

void BM_KxReadOutline(benchmark::State& state) {
  const std::string bytes = outline_pdf(state.range(0) != 0);
  size_t count = 0;
  for (auto _ : state) {
    // A fresh document each time: the first read parses every item.
    state.PauseTiming();
    kx::DocPtr doc = open_kx(bytes);
    std::vector<kx::OutlineEntry> entries;
    {
      const kx::DocumentProvider provider(*doc);
      state.ResumeTiming();
      entries = kx::read_outline(provider);
      benchmark::DoNotOptimize(entries.data());
      state.PauseTiming();
    }
    count = entries.size();
    // Freeing the entries and the document is left out, as it is for MuPDF.
    entries = {};
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["entries"] = static_cast<double>(count);
}
// 0: explicit destinations; 1: named ones.
BENCHMARK(BM_KxReadOutline)->ArgName("named")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MupdfLoadOutline(benchmark::State& state) {
  const std::string bytes = outline_pdf(state.range(0) != 0);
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
BENCHMARK(BM_MupdfLoadOutline)->ArgName("named")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The program's read: the rows, then their zooms, on a document opened
// before the clock starts.
void BM_KxDocOutlineWithZooms(benchmark::State& state) {
  const std::string bytes = outline_pdf();
  int count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KxDocument* doc = nullptr;
    kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc);
    state.ResumeTiming();
    KxOutlineItem* items = nullptr;
    kx_doc_outline(doc, &items, &count);
    std::vector<float> zooms(static_cast<size_t>(count));
    kx_doc_outline_zooms(doc, zooms.data(), count);
    benchmark::DoNotOptimize(zooms.data());
    state.PauseTiming();
    kx_free_outline(items, count);
    kx_close(doc);
    state.ResumeTiming();
  }
  state.counters["entries"] = count;
}
BENCHMARK(BM_KxDocOutlineWithZooms)->Unit(benchmark::kMillisecond);

void qpdf_walk(std::vector<QPDFOutlineObjectHelper> items, const std::map<QPDFObjGen, size_t>& pages, size_t& count,
               size_t& sum) {
  for (QPDFOutlineObjectHelper& item : items) {
    ++count;
    sum += item.getTitle().size();
    const auto page = pages.find(item.getDestPage().getObjGen());
    if (page != pages.end()) sum += page->second;
    qpdf_walk(item.getKids(), pages, count, sum);
  }
}

// qpdf's outline helper: every item's title and page index (the page map
// is built inside the clock, as MuPDF and the engine find pages too).
void BM_QpdfOutline(benchmark::State& state) {
  const std::string bytes = outline_pdf();
  size_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->processMemoryFile("bench", bytes.data(), bytes.size());
    state.ResumeTiming();
    std::map<QPDFObjGen, size_t> pages;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*pdf).getAllPages()) {
      pages.emplace(page.getObjectHandle().getObjGen(), pages.size());
    }
    size_t sum = 0;
    {
      QPDFOutlineDocumentHelper outlines(*pdf);
      count = 0;
      qpdf_walk(outlines.getTopLevelOutlines(), pages, count, sum);
      benchmark::DoNotOptimize(sum);
      state.PauseTiming();
    }
    pdf.reset();
    state.ResumeTiming();
  }
  state.counters["entries"] = static_cast<double>(count);
}
BENCHMARK(BM_QpdfOutline)->Unit(benchmark::kMillisecond);

void BM_KxRenameOne(benchmark::State& state) {
  const std::string bytes = outline_pdf(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    kx::DocPtr doc = open_kx(bytes);
    {
      const kx::DocumentProvider provider(*doc);
      state.ResumeTiming();
      std::vector<uint32_t> sources;
      std::vector<kx::OutlineEntry> entries = kx::read_outline(provider, &sources);
      entries[kEntries / 2].title = "renamed";
      benchmark::DoNotOptimize(kx::write_outline(provider, entries, sources).ok());
      benchmark::DoNotOptimize(kx::read_outline(provider).size());
      state.PauseTiming();
    }
    // Freed outside the clock, as for the read.
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KxRenameOne)->ArgName("named")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
