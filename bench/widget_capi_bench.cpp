// The form field and widget family of the C interface beside MuPDF
// (libmupdf) and qpdf's form helpers, in one process, on the same bytes:
// - every getter of every widget of the corpus's with_combed_fields.pdf
//   (728 widgets on 13 pages), from each page's widget list, beside MuPDF's
//   widget loop and qpdf's field helper; on a document opened for each run
//   (the pages' first reads included, the open left out) and on one read
//   before (pages kept loaded on every side);
// - a two-digit value written into each of its 710 text widgets through
//   kx_widget_set_text, each fill its own step or all in one operation,
//   beside MuPDF's pdf_set_text_field_value and pdf_update_widget, on a
//   document opened for each run outside the timed part;
// - the tab order of a page of 1,000 and of 10,000 widgets reversed through
//   kx_page_set_widget_order, which must stay linear.
// The goals: the reads and the fills at most MuPDF's time, 10,000 widgets
// about ten times 1,000.
#include <benchmark/benchmark.h>
#include <kxengine.h>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"

namespace {

const std::string& combed_form() {
  static const std::string bytes =
      kx::testing::read_file(kx::testing::corpus_dir() / "pdf-lib/with_combed_fields.pdf");
  return bytes;
}

KxDocument* open_kx(const std::string& bytes) {
  KxDocument* doc = nullptr;
  kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc);
  return doc;
}

// The page's widget ids: one call when they fit the first guess.
std::vector<int> page_widgets(KxDocument* doc, int page) {
  std::vector<int> ids(256);
  int n = kx_page_widgets(doc, page, ids.data(), static_cast<int>(ids.size()));
  if (n > static_cast<int>(ids.size())) {
    ids.resize(static_cast<size_t>(n));
    n = kx_page_widgets(doc, page, ids.data(), n);
  }
  ids.resize(static_cast<size_t>(std::max(0, n)));
  return ids;
}

struct WidgetRead {
  size_t widgets = 0;
  size_t sum = 0;  // what was read, kept so that nothing is left out
};

size_t text_size(const char* text) { return text != nullptr ? std::strlen(text) : 0; }

// A text the engine handed out: its size, then released.
size_t take_text(char* text) {
  const size_t n = text_size(text);
  kx_free_text(text);
  return n;
}

WidgetRead kx_read_widgets(KxDocument* doc) {
  WidgetRead read;
  const int pages = kx_doc_page_count(doc);
  for (int p = 0; p < pages; ++p) {
    for (const int id : page_widgets(doc, p)) {
      read.sum += static_cast<size_t>(kx_widget_type(doc, p, id));
      read.sum += static_cast<uint32_t>(kx_widget_field_flags(doc, p, id));
      read.sum += take_text(kx_widget_field_name(doc, p, id));
      read.sum += take_text(kx_widget_label(doc, p, id));
      read.sum += take_text(kx_widget_value(doc, p, id));
      read.sum += take_text(kx_widget_formatted_value(doc, p, id));
      read.sum += static_cast<size_t>(kx_widget_is_checked(doc, p, id) == 1);
      const int options = kx_widget_option_count(doc, p, id);
      for (int i = 0; i < options; ++i) read.sum += take_text(kx_widget_option(doc, p, id, i));
      ++read.widgets;
    }
  }
  return read;
}

// fresh 1: a document opened for each run outside the timed part, so that
// each page's first read is measured; fresh 0: one document read once before.
void fresh_args(benchmark::internal::Benchmark* b) {
  b->ArgName("fresh")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
}

void BM_KxReadWidgets(benchmark::State& state) {
  const std::string& bytes = combed_form();
  const bool fresh = state.range(0) != 0;
  KxDocument* doc = fresh ? nullptr : open_kx(bytes);
  if (!fresh) kx_read_widgets(doc);
  WidgetRead read;
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      doc = open_kx(bytes);
      state.ResumeTiming();
    }
    read = kx_read_widgets(doc);
    benchmark::DoNotOptimize(read.sum);
    if (fresh) {
      state.PauseTiming();
      kx_close(doc);
      state.ResumeTiming();
    }
  }
  if (!fresh) kx_close(doc);
  state.counters["widgets"] = static_cast<double>(read.widgets);
}
BENCHMARK(BM_KxReadWidgets)->Apply(fresh_args);

// The same reads: MuPDF's field name is a new text, its value and label are
// borrowed; the formatted value comes from the format script, and with
// scripts off (the file has none) is the plain value, as the engine's is.
void mupdf_read_widget(fz_context* ctx, pdf_document* doc, pdf_annot* widget, std::vector<const char*>& options,
                       WidgetRead& read) {
  pdf_obj* obj = pdf_annot_obj(ctx, widget);
  const enum pdf_widget_type type = pdf_widget_type(ctx, widget);
  read.sum += static_cast<size_t>(type);
  read.sum += static_cast<uint32_t>(pdf_field_flags(ctx, obj));
  char* name = pdf_field_name(ctx, obj);
  read.sum += text_size(name);
  fz_free(ctx, name);
  read.sum += text_size(pdf_field_label(ctx, obj));
  read.sum += text_size(pdf_field_value(ctx, obj));
  char* shown = pdf_field_event_format(ctx, doc, obj);
  read.sum += shown != nullptr ? text_size(shown) : text_size(pdf_field_value(ctx, obj));
  fz_free(ctx, shown);
  if (type == PDF_WIDGET_TYPE_CHECKBOX || type == PDF_WIDGET_TYPE_RADIOBUTTON) {
    read.sum += !pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(AS)), PDF_NAME(Off));
  }
  options.resize(static_cast<size_t>(pdf_choice_widget_options(ctx, widget, 0, nullptr)));
  pdf_choice_widget_options(ctx, widget, 0, options.data());
  for (const char* option : options) read.sum += text_size(option);
  ++read.widgets;
}

WidgetRead mupdf_read_pages(fz_context* ctx, pdf_document* doc, const std::vector<pdf_page*>& pages) {
  WidgetRead read;
  std::vector<const char*> options;
  for (pdf_page* page : pages) {
    for (pdf_annot* w = pdf_first_widget(ctx, page); w; w = pdf_next_widget(ctx, w)) {
      mupdf_read_widget(ctx, doc, w, options, read);
    }
  }
  return read;
}

// Each page loaded, its widgets read, and dropped.
WidgetRead mupdf_read_document(fz_context* ctx, pdf_document* doc) {
  WidgetRead read;
  std::vector<const char*> options;
  const int pages = pdf_count_pages(ctx, doc);
  for (int p = 0; p < pages; ++p) {
    pdf_page* page = pdf_load_page(ctx, doc, p);
    for (pdf_annot* w = pdf_first_widget(ctx, page); w; w = pdf_next_widget(ctx, w)) {
      mupdf_read_widget(ctx, doc, w, options, read);
    }
    fz_drop_page(ctx, &page->super);
  }
  return read;
}

struct MupdfDoc {
  fz_stream* stream;
  pdf_document* doc;
};

MupdfDoc open_mupdf(fz_context* ctx, const std::string& bytes) {
  fz_stream* stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return {stream, pdf_open_document_with_stream(ctx, stream)};
}

void close_mupdf(fz_context* ctx, MupdfDoc& d) {
  pdf_drop_document(ctx, d.doc);
  fz_drop_stream(ctx, d.stream);
}

void BM_MupdfReadWidgets(benchmark::State& state) {
  const std::string& bytes = combed_form();
  const bool fresh = state.range(0) != 0;
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  MupdfDoc d{};
  std::vector<pdf_page*> pages;
  if (!fresh) {
    d = open_mupdf(ctx, bytes);
    for (int p = 0; p < pdf_count_pages(ctx, d.doc); ++p) pages.push_back(pdf_load_page(ctx, d.doc, p));
  }
  WidgetRead read;
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      d = open_mupdf(ctx, bytes);
      state.ResumeTiming();
      read = mupdf_read_document(ctx, d.doc);
    } else {
      read = mupdf_read_pages(ctx, d.doc, pages);
    }
    benchmark::DoNotOptimize(read.sum);
    if (fresh) {
      state.PauseTiming();
      close_mupdf(ctx, d);
      state.ResumeTiming();
    }
  }
  if (!fresh) {
    for (pdf_page* page : pages) fz_drop_page(ctx, &page->super);
    close_mupdf(ctx, d);
  }
  fz_drop_context(ctx);
  state.counters["widgets"] = static_cast<double>(read.widgets);
}
BENCHMARK(BM_MupdfReadWidgets)->Apply(fresh_args);

// qpdf has no format scripts (its value is read twice in their place), and
// its library leaves isChecked out: a widget is on when its state is not Off.
WidgetRead qpdf_read_widgets(QPDF& pdf, QPDFAcroFormDocumentHelper& form) {
  WidgetRead read;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    for (QPDFAnnotationObjectHelper& widget : form.getWidgetAnnotationsForPage(page)) {
      QPDFFormFieldObjectHelper field = form.getFieldForAnnotation(widget);
      read.sum += field.getFieldType().size();
      read.sum += static_cast<uint32_t>(field.getFlags());
      read.sum += field.getFullyQualifiedName().size();
      read.sum += field.getAlternativeName().size();
      read.sum += field.getValueAsString().size();
      read.sum += field.getValueAsString().size();
      read.sum += widget.getAppearanceState() != "/Off";
      for (const std::string& choice : field.getChoices()) read.sum += choice.size();
      ++read.widgets;
    }
  }
  return read;
}

void BM_QpdfReadWidgets(benchmark::State& state) {
  const std::string& bytes = combed_form();
  const bool fresh = state.range(0) != 0;
  auto open = [&] {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->processMemoryFile("bench", bytes.data(), bytes.size());
    return pdf;
  };
  std::unique_ptr<QPDF> pdf = fresh ? nullptr : open();
  std::unique_ptr<QPDFAcroFormDocumentHelper> form;
  if (!fresh) {
    form = std::make_unique<QPDFAcroFormDocumentHelper>(*pdf);
    qpdf_read_widgets(*pdf, *form);
  }
  WidgetRead read;
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      form.reset();
      pdf = open();
      state.ResumeTiming();
      form = std::make_unique<QPDFAcroFormDocumentHelper>(*pdf);
    }
    read = qpdf_read_widgets(*pdf, *form);
    benchmark::DoNotOptimize(read.sum);
  }
  state.counters["widgets"] = static_cast<double>(read.widgets);
}
BENCHMARK(BM_QpdfReadWidgets)->Apply(fresh_args);

// The value of the n-th text widget: two digits, which every comb field of
// the file takes (the shortest holds two).
std::string fill_value(size_t n) { return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}; }

struct Filled {
  size_t text_widgets = 0;
  size_t set = 0;   // fills that succeeded
  size_t made = 0;  // MuPDF: appearances remade
};

// Each page's widgets listed and every text widget filled; one_op wraps all
// of them in one operation, else each fill is its own step.
Filled kx_fill_all(KxDocument* doc, bool one_op) {
  Filled f;
  if (one_op) kx_doc_begin_op(doc, "Fill form");
  const int pages = kx_doc_page_count(doc);
  for (int p = 0; p < pages; ++p) {
    for (const int id : page_widgets(doc, p)) {
      if (kx_widget_type(doc, p, id) != KX_WIDGET_TEXT) continue;
      f.set += kx_widget_set_text(doc, p, id, fill_value(f.text_widgets++).c_str()) == 0;
    }
  }
  if (one_op) kx_doc_end_op(doc);
  return f;
}

void BM_KxSetText(benchmark::State& state) {
  const std::string& bytes = combed_form();
  const bool one_op = state.range(0) != 0;
  Filled f;
  for (auto _ : state) {
    state.PauseTiming();
    KxDocument* doc = open_kx(bytes);
    state.ResumeTiming();
    f = kx_fill_all(doc, one_op);
    benchmark::DoNotOptimize(f.set);
    state.PauseTiming();
    kx_close(doc);
    state.ResumeTiming();
  }
  state.counters["text_widgets"] = static_cast<double>(f.text_widgets);
  state.counters["set"] = static_cast<double>(f.set);
}
BENCHMARK(BM_KxSetText)->ArgName("one_op")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Each page loaded, each text widget's value set and its appearance updated,
// the page dropped.
Filled mupdf_fill_all(fz_context* ctx, pdf_document* doc) {
  Filled f;
  const int pages = pdf_count_pages(ctx, doc);
  for (int p = 0; p < pages; ++p) {
    pdf_page* page = pdf_load_page(ctx, doc, p);
    for (pdf_annot* w = pdf_first_widget(ctx, page); w; w = pdf_next_widget(ctx, w)) {
      if (pdf_widget_type(ctx, w) != PDF_WIDGET_TYPE_TEXT) continue;
      f.set += pdf_set_text_field_value(ctx, w, fill_value(f.text_widgets++).c_str()) != 0;
      f.made += pdf_update_widget(ctx, w) != 0;
    }
    fz_drop_page(ctx, &page->super);
  }
  return f;
}

void BM_MupdfSetText(benchmark::State& state) {
  const std::string& bytes = combed_form();
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  Filled f;
  for (auto _ : state) {
    state.PauseTiming();
    MupdfDoc d = open_mupdf(ctx, bytes);
    state.ResumeTiming();
    f = mupdf_fill_all(ctx, d.doc);
    benchmark::DoNotOptimize(f.set);
    state.PauseTiming();
    close_mupdf(ctx, d);
    state.ResumeTiming();
  }
  fz_drop_context(ctx);
  state.counters["text_widgets"] = static_cast<double>(f.text_widgets);
  state.counters["set"] = static_cast<double>(f.set);
  state.counters["made"] = static_cast<double>(f.made);
}
BENCHMARK(BM_MupdfSetText)->Unit(benchmark::kMillisecond);

// One page of `count` text widgets, each its own field, with a Square after
// every tenth (other annotations keep their places in /Annots) and /Tabs,
// which the new order removes.
std::string page_of_widgets(int count) {
  constexpr int kFirst = 10;
  std::string annots;
  std::string fields;
  std::string objects;
  int num = kFirst;
  for (int i = 0; i < count; ++i) {
    const int x = i % 25 * 24;
    const int y = i / 25 % 32 * 24;
    const std::string rect = "/Rect [" + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 20) +
                             " " + std::to_string(y + 14) + "]";
    const std::string ref = std::to_string(num) + " 0 R ";
    annots += ref;
    fields += ref;
    objects += "{{object " + std::to_string(num++) + " 0}} << /Type /Annot /Subtype /Widget /FT /Tx /T (f" +
               std::to_string(i) + ") /P 3 0 R /F 4 " + rect + " /DA (/Helv 10 Tf 0 g) >> endobj\n";
    if (i % 10 == 9) {
      annots += std::to_string(num) + " 0 R ";
      objects += "{{object " + std::to_string(num++) + " 0}} << /Type /Annot /Subtype /Square /P 3 0 R " + rect +
                 " /C [1 0 0] >> endobj\n";
    }
  }
  std::string t = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + fields +
                  "] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 4 0 R >> >> >> >> endobj\n"
                  "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                  "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Tabs /R /Annots [" +
                  annots + "] >> endobj\n";
  t += "{{object 4 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> endobj\n";
  t += objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return kx::testing::PdfFixture::from_template(t).bytes;
}

// Each run on a fresh document whose widget list was read before (both
// outside the timed part): the reversed order set as one step.
void BM_KxReverseWidgetOrder(benchmark::State& state) {
  const std::string bytes = page_of_widgets(static_cast<int>(state.range(0)));
  int status = -1;
  size_t widgets = 0;
  bool reversed = false;
  for (auto _ : state) {
    state.PauseTiming();
    KxDocument* doc = open_kx(bytes);
    std::vector<int> ids = page_widgets(doc, 0);
    std::reverse(ids.begin(), ids.end());
    state.ResumeTiming();
    status = kx_page_set_widget_order(doc, 0, ids.data(), static_cast<int>(ids.size()));
    benchmark::DoNotOptimize(status);
    state.PauseTiming();
    widgets = ids.size();
    reversed = page_widgets(doc, 0) == ids;
    kx_close(doc);
    state.ResumeTiming();
  }
  state.counters["widgets"] = static_cast<double>(widgets);
  state.counters["status"] = status;
  state.counters["reversed"] = reversed;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(widgets));
}
BENCHMARK(BM_KxReverseWidgetOrder)->ArgName("widgets")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
