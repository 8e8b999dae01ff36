// The annotation families of the C interface beside MuPDF's annotation loop
// and qpdf's annotation helper, on the same bytes in one process:
// - every getter of every annotation on the corpus's densest page and on a
//   10,000-annotation page, in annotations per second;
// - a forced new appearance for every annotation of a 1,000-annotation page
//   of every kind, beside MuPDF's annotation update;
// - 1,000 and 4,000 Squares created and placed on one page, which must stay
//   linear.
#include <benchmark/benchmark.h>
#include <kxengine.h>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <string>
#include <vector>

#include "annot_pages.h"
#include "kx/testing/corpus.h"

namespace {

struct Input {
  std::string bytes;
  int page;
};

// The densest corpus page (page 422, 177 annotations) and the generated page.
Input input(int which) {
  if (which == 0) {
    return {kx::testing::read_file(kx::testing::corpus_dir() /
                                   "openpreserve/govdocs1-error-pdfs/error_set_2/027613.pdf"),
            421};
  }
  return {kx::bench::page_with_annots(10000), 0};
}

double read_every_getter(KxDocument* doc, int page) {
  const int count = kx_page_annot_count(doc, page);
  std::vector<unsigned> ids(static_cast<size_t>(count));
  kx_page_annots(doc, page, ids.data(), count);
  double sum = 0;
  for (unsigned u : ids) {
    const int id = static_cast<int>(u);
    KxRect r{};
    int n = 0;
    float c[4];
    sum += kx_annot_type(doc, page, id);
    kx_annot_rect(doc, page, id, &r);
    sum += r.x0;
    sum += kx_annot_opacity(doc, page, id);
    sum += kx_annot_flags(doc, page, id);
    kx_annot_color(doc, page, id, &n, c);
    sum += n;
    sum += kx_annot_border_width(doc, page, id);
    char* author = kx_annot_author(doc, page, id);
    char* contents = kx_annot_contents(doc, page, id);
    sum += static_cast<double>(std::string(author ? author : "").size() + std::string(contents ? contents : "").size());
    kx_free_text(author);
    kx_free_text(contents);
    sum += static_cast<double>(kx_annot_modification_date(doc, page, id));
    sum += kx_annot_is_open(doc, page, id);
  }
  return sum;
}

void BM_KxEveryGetter(benchmark::State& state) {
  const Input in = input(static_cast<int>(state.range(0)));
  KxDocument* doc = nullptr;
  kx_open_memory(in.bytes.data(), in.bytes.size(), nullptr, &doc);
  const int count = kx_page_annot_count(doc, in.page);
  for (auto _ : state) benchmark::DoNotOptimize(read_every_getter(doc, in.page));
  kx_close(doc);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_KxEveryGetter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The page's first annotation, or its first widget when it has none else.
pdf_annot* first_of(fz_context* ctx, pdf_page* page) {
  pdf_annot* a = pdf_first_annot(ctx, page);
  return a != nullptr ? a : pdf_first_widget(ctx, page);
}

// The next annotation, then the page's widgets after the last one.
pdf_annot* next_of(fz_context* ctx, pdf_annot* a) {
  if (pdf_annot_type(ctx, a) == PDF_ANNOT_WIDGET) return pdf_next_widget(ctx, a);
  pdf_annot* next = pdf_next_annot(ctx, a);
  return next != nullptr ? next : pdf_first_widget(ctx, pdf_annot_page(ctx, a));
}

void BM_MupdfEveryGetter(benchmark::State& state) {
  const Input in = input(static_cast<int>(state.range(0)));
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_stream* stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(in.bytes.data()), in.bytes.size());
  pdf_document* doc = pdf_open_document_with_stream(ctx, stream);
  int64_t count = 0;
  for (auto _ : state) {
    pdf_page* page = pdf_load_page(ctx, doc, in.page);
    double sum = 0;
    // MuPDF lists form widgets apart from the other annotations.
    for (pdf_annot* a = first_of(ctx, page); a; a = next_of(ctx, a)) {
      int n = 0;
      float colour[4];
      sum += static_cast<int>(pdf_annot_type(ctx, a));
      sum += pdf_bound_annot(ctx, a).x0;
      sum += pdf_annot_opacity(ctx, a);
      sum += pdf_annot_flags(ctx, a);
      pdf_annot_color(ctx, a, &n, colour);
      sum += n;
      sum += pdf_annot_border(ctx, a);
      if (pdf_annot_has_author(ctx, a)) sum += std::string(pdf_annot_author(ctx, a)).size();
      sum += std::string(pdf_annot_contents(ctx, a)).size();
      sum += static_cast<double>(pdf_annot_modification_date(ctx, a));
      if (pdf_annot_has_open(ctx, a)) sum += pdf_annot_is_open(ctx, a);
      ++count;
    }
    benchmark::DoNotOptimize(sum);
    fz_drop_page(ctx, &page->super);
  }
  pdf_drop_document(ctx, doc);
  fz_drop_stream(ctx, stream);
  fz_drop_context(ctx);
  state.SetItemsProcessed(count);
}
BENCHMARK(BM_MupdfEveryGetter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

double number(QPDFObjectHandle h) { return h.isNumber() ? h.getNumericValue() : 0; }

void BM_QpdfEveryGetter(benchmark::State& state) {
  const Input in = input(static_cast<int>(state.range(0)));
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  pdf.processMemoryFile("bench", in.bytes.data(), in.bytes.size());
  QPDFPageDocumentHelper pages(pdf);
  int64_t count = 0;
  for (auto _ : state) {
    QPDFPageObjectHelper page = pages.getAllPages().at(static_cast<size_t>(in.page));
    double sum = 0;
    for (QPDFAnnotationObjectHelper& a : page.getAnnotations()) {
      QPDFObjectHandle dict = a.getObjectHandle();
      sum += a.getSubtype().size();
      sum += a.getRect().llx;
      sum += number(dict.getKey("/CA"));
      sum += a.getFlags();
      QPDFObjectHandle c = dict.getKey("/C");
      sum += c.isArray() ? c.getArrayNItems() : 0;
      QPDFObjectHandle bs = dict.getKey("/BS");
      sum += bs.isDictionary() ? number(bs.getKey("/W")) : 1;
      for (const char* key : {"/T", "/Contents", "/M"}) {
        QPDFObjectHandle s = dict.getKey(key);
        sum += s.isString() ? s.getUTF8Value().size() : 0;
      }
      QPDFObjectHandle open = dict.getKey("/Open");
      sum += open.isBool() && open.getBoolValue();
      ++count;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(count);
}
BENCHMARK(BM_QpdfEveryGetter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every annotation of a 1,000-annotation page of every kind given a new
// appearance, through the C interface, and made by MuPDF's page update.
constexpr int kEveryKind = 1000;

void BM_KxForcedRefresh(benchmark::State& state) {
  const std::string bytes = kx::bench::page_of_every_kind(kEveryKind);
  KxDocument* doc = nullptr;
  kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc);
  std::vector<unsigned> ids(kEveryKind);
  kx_page_annots(doc, 0, ids.data(), kEveryKind);
  // One undoable step per refresh, as the program makes it: a step left open
  // across iterations would pile every iteration's changes into one record.
  for (auto _ : state) {
    kx_doc_begin_op(doc, "refresh");
    for (unsigned id : ids) benchmark::DoNotOptimize(kx_annot_update(doc, 0, static_cast<int>(id), 1));
    kx_doc_end_op(doc);
  }
  kx_close(doc);
  state.SetItemsProcessed(state.iterations() * kEveryKind);
}
BENCHMARK(BM_KxForcedRefresh)->Unit(benchmark::kMillisecond);

// MuPDF remakes an annotation's appearance only when the annotation changed
// (marking it dirty or asking for resynthesis does nothing to one it made
// itself on load), so every annotation is changed first, outside the timing,
// and only the updates are timed; "updated" counts the annotations MuPDF
// really remade per iteration and must equal "listed".
void BM_MupdfForcedRefresh(benchmark::State& state) {
  const std::string bytes = kx::bench::page_of_every_kind(kEveryKind);
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_stream* stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  pdf_document* doc = pdf_open_document_with_stream(ctx, stream);
  pdf_page* page = pdf_load_page(ctx, doc, 0);
  pdf_update_page(ctx, page);
  int64_t listed = 0;
  for (pdf_annot* a = pdf_first_annot(ctx, page); a; a = pdf_next_annot(ctx, a)) ++listed;
  int64_t updated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (pdf_annot* a = pdf_first_annot(ctx, page); a; a = pdf_next_annot(ctx, a)) pdf_set_annot_contents(ctx, a, "");
    state.ResumeTiming();
    for (pdf_annot* a = pdf_first_annot(ctx, page); a; a = pdf_next_annot(ctx, a)) updated += pdf_update_annot(ctx, a);
  }
  fz_drop_page(ctx, &page->super);
  pdf_drop_document(ctx, doc);
  fz_drop_stream(ctx, stream);
  fz_drop_context(ctx);
  state.counters["updated"] = benchmark::Counter(static_cast<double>(updated), benchmark::Counter::kAvgIterations);
  state.counters["listed"] = static_cast<double>(listed);
  state.SetItemsProcessed(state.iterations() * kEveryKind);
}
BENCHMARK(BM_MupdfForcedRefresh)->Unit(benchmark::kMillisecond);

void BM_KxCreateSquares(benchmark::State& state) {
  const std::string bytes = kx::bench::page_with_annots(0);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    KxDocument* doc = nullptr;
    kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc);
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      const int id = kx_annot_create(doc, 0, KX_ANNOT_SQUARE);
      const KxRect r{static_cast<float>(i % 500), 0, static_cast<float>(i % 500 + 20), 20};
      kx_annot_set_rect(doc, 0, id, &r);
    }
    state.PauseTiming();
    kx_close(doc);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_KxCreateSquares)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
