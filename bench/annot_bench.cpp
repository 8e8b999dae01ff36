// The annotation engine beside MuPDF's annotation loop (libmupdf, in the
// same process, on the same bytes):
// - every property of a 10,000-annotation page read through the page
//   context, and through MuPDF's page load and annotation getters;
// - adding 1,000 and 4,000 annotations to one page, which must stay linear
//   (the 4,000 case at most 4.5 times the 1,000 case): the page context
//   keeps its own table across its own adds.
#include <benchmark/benchmark.h>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <string>

#include "kx/annot/annot_page.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "annot_pages.h"

namespace {

constexpr int kAnnots = 10000;
using kx::bench::page_with_annots;

kx::DocPtr open_kx(const std::string& bytes) {
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
  return kx::Document::from_source(std::move(source).value());
}

// The document is opened once, before the loop, but the page context is opened anew in each
// iteration, so that its cost is timed just as pdf_load_page is in the MuPDF loop.
void BM_KxReadAllProperties(benchmark::State& state) {
  const std::string bytes = page_with_annots(kAnnots);
  const kx::DocPtr doc = open_kx(bytes);
  const kx::DocumentProvider provider(*doc);
  for (auto _ : state) {
    kx::AnnotPage page = kx::AnnotPage::open(provider, 0).value();
    // Every getter's result goes into this sum, which DoNotOptimize then consumes; otherwise the
    // compiler could discard reads whose results are unused.
    double sum = 0;
    for (const kx::AnnotId id : page.annot_ids()) {
      sum += static_cast<int>(page.annot_type(id).value().code);
      sum += page.rect(id).value().x0;
      sum += page.opacity(id).value();
      sum += page.flags(id).value();
      sum += page.color_entry(id, "C").value().size();
      sum += page.border_width(id).value();
      sum += page.text_entry(id, "T").value().size();
      sum += page.text_entry(id, "Contents").value().size();
      sum += static_cast<double>(page.date_entry(id, "M").value());
      sum += page.is_open(id).value();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kAnnots);
}
BENCHMARK(BM_KxReadAllProperties)->Unit(benchmark::kMillisecond);

void BM_MupdfReadAllProperties(benchmark::State& state) {
  const std::string bytes = page_with_annots(kAnnots);
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_stream* stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  pdf_document* doc = pdf_open_document_with_stream(ctx, stream);
  for (auto _ : state) {
    pdf_page* page = pdf_load_page(ctx, doc, 0);
    double sum = 0;
    for (pdf_annot* a = pdf_first_annot(ctx, page); a; a = pdf_next_annot(ctx, a)) {
      // pdf_annot_color writes the number of components to n and up to four values to colour. Only
      // n is summed, matching the size of "C" in the other loop.
      int n = 0;
      float colour[4];
      sum += static_cast<int>(pdf_annot_type(ctx, a));
      sum += pdf_annot_rect(ctx, a).x0;
      sum += pdf_annot_opacity(ctx, a);
      sum += pdf_annot_flags(ctx, a);
      pdf_annot_color(ctx, a, &n, colour);
      sum += n;
      sum += pdf_annot_border(ctx, a);
      // The getter returns a C string, so measuring it through std::string adds a scan and a copy
      // to the timed work.
      sum += std::string(pdf_annot_author(ctx, a)).size();
      sum += std::string(pdf_annot_contents(ctx, a)).size();
      sum += static_cast<double>(pdf_annot_modification_date(ctx, a));
      sum += pdf_annot_is_open(ctx, a);
    }
    benchmark::DoNotOptimize(sum);
    // Balances the load above within the same iteration, so page references don't pile up; the
    // release is part of the measured time.
    fz_drop_page(ctx, &page->super);
  }
  pdf_drop_document(ctx, doc);
  fz_drop_stream(ctx, stream);
  fz_drop_context(ctx);
  state.SetItemsProcessed(state.iterations() * kAnnots);
}
BENCHMARK(BM_MupdfReadAllProperties)->Unit(benchmark::kMillisecond);

// Each iteration starts from a newly opened document whose page has no annotations. Reusing one
// document would make later iterations add to an ever longer page and hide how the time grows with
// count.
void BM_KxAddAnnots(benchmark::State& state) {
  const std::string bytes = page_with_annots(0);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    kx::DocPtr doc = open_kx(bytes);
    {
      // The inner block destroys the page context and then the provider before doc is reset, since
      // the provider was built on *doc. Both go after PauseTiming, so their teardown isn't
      // measured.
      const kx::DocumentProvider provider(*doc);
      kx::AnnotPage page = kx::AnnotPage::open(provider, 0).value();
      state.ResumeTiming();
      for (int i = 0; i < count; ++i) {
        kx::Dict dict;
        dict.set("Type", kx::Object::new_name("Annot"));
        dict.set("Subtype", kx::Object::new_name("Square"));
        // The left edge cycles through 0 to 499, which bounds the coordinates for any count: i =
        // 737 gives the rectangle [237 0 257 20].
        dict.set("Rect", kx::Object::from_array({kx::Object::from_int(i % 500), kx::Object::from_int(0),
                                                 kx::Object::from_int(i % 500 + 20), kx::Object::from_int(20)}));
        benchmark::DoNotOptimize(page.add_annot(std::move(dict)).value());
      }
      state.PauseTiming();
    }
    // Closing the document is left out of the time, as it is of MuPDF's loop.
    doc.reset();
    // The timer must be running when the body ends, because the library stops it itself after the
    // last iteration.
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
// Four times the additions should take about four times as long when growth is linear; quadratic
// growth would show as about sixteen times.
BENCHMARK(BM_KxAddAnnots)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_MupdfAddAnnots(benchmark::State& state) {
  const std::string bytes = page_with_annots(0);
  const int count = static_cast<int>(state.range(0));
  // One context serves all iterations, while the stream, document and page are made afresh in
  // each, outside the timing.
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  for (auto _ : state) {
    state.PauseTiming();
    fz_stream* stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    pdf_document* doc = pdf_open_document_with_stream(ctx, stream);
    pdf_page* page = pdf_load_page(ctx, doc, 0);
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      pdf_annot* a = pdf_create_annot(ctx, page, PDF_ANNOT_SQUARE);
      pdf_set_annot_rect(ctx, a, fz_make_rect(i % 500, 0, i % 500 + 20, 20));
      // Creation hands the caller its own reference, dropped here while the page keeps the
      // annotation. The reading loop drops nothing because pdf_first_annot and pdf_next_annot only
      // lend theirs.
      pdf_drop_annot(ctx, a);
    }
    state.PauseTiming();
    fz_drop_page(ctx, &page->super);
    pdf_drop_document(ctx, doc);
    fz_drop_stream(ctx, stream);
    state.ResumeTiming();
  }
  fz_drop_context(ctx);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MupdfAddAnnots)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
