// Form filling and appearance code beside MuPDF (libmupdf in the same
// process, on the same bytes):
// - every widget of the corpus's with_combed_fields.pdf (728 widgets on 13
//   pages) given a new appearance: refresh_widget_appearance for each in one
//   operation, beside MuPDF's pdf_update_widget of each widget marked dirty;
//   both open the document outside the timed part and load its pages inside;
// - recalculation of generated forms of 1,000 and 10,000 text fields, one in
//   ten a sum of ten others: on a fresh document, where every sum is written
//   and redrawn, and on a document already calculated, where nothing is;
// - a 64 KiB calculate script of 1,000 statements compiled and evaluated.
// The goals: the refresh at most MuPDF's time, 10,000 fields within 11
// times 1,000, and the script in under 5 ms.
#include <benchmark/benchmark.h>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kx/annot/annot_page.h"
#include "kx/annot/calc_evaluate.h"
#include "kx/annot/calc_script.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/form_recalc.h"
#include "kx/annot/widget_appearance.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"

namespace {

kx::DocPtr open_kx(const std::string& bytes) {
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
  return kx::Document::from_source(std::move(source).value());
}

const std::string& combed_form() {
  static const std::string bytes =
      kx::testing::read_file(kx::testing::corpus_dir() / "pdf-lib/with_combed_fields.pdf");
  return bytes;
}

struct Refreshed {
  size_t widgets = 0;
  size_t made = 0;  // widgets given a new appearance
};

Refreshed kx_refresh_all(const kx::DocProvider& provider) {
  Refreshed r;
  kx::ProviderOp op(provider, "Refresh appearances");
  for (uint64_t p = 0; p < provider.page_count(); ++p) {
    kx::Result<kx::AnnotPage> page = kx::AnnotPage::open(provider, p);
    if (!page.ok()) continue;
    for (const kx::AnnotId id : page->widget_ids()) {
      ++r.widgets;
      r.made += kx::refresh_widget_appearance(provider, kx::ObjRef{id, 0}).value_or(false);
    }
  }
  op.commit();
  return r;
}

void BM_KxRefreshWidgets(benchmark::State& state) {
  const std::string& bytes = combed_form();
  Refreshed r;
  for (auto _ : state) {
    state.PauseTiming();
    kx::DocPtr doc = open_kx(bytes);
    state.ResumeTiming();
    {
      const kx::DocumentProvider provider(*doc);
      r = kx_refresh_all(provider);
      benchmark::DoNotOptimize(r.made);
    }
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["widgets"] = static_cast<double>(r.widgets);
  state.counters["made"] = static_cast<double>(r.made);
}
BENCHMARK(BM_KxRefreshWidgets)->Unit(benchmark::kMillisecond);

// Each page loaded, its widgets marked for a new appearance and updated
// (the first update makes them all; each answers whether its appearance
// changed), and dropped, so that MuPDF's update of the pages it holds open
// looks at that page alone.
Refreshed mupdf_refresh_all(fz_context* ctx, pdf_document* doc) {
  Refreshed r;
  const int pages = pdf_count_pages(ctx, doc);
  for (int p = 0; p < pages; ++p) {
    pdf_page* page = pdf_load_page(ctx, doc, p);
    for (pdf_annot* widget = pdf_first_widget(ctx, page); widget; widget = pdf_next_widget(ctx, widget)) {
      pdf_dirty_annot(ctx, widget);
    }
    for (pdf_annot* widget = pdf_first_widget(ctx, page); widget; widget = pdf_next_widget(ctx, widget)) {
      ++r.widgets;
      r.made += pdf_update_widget(ctx, widget) != 0;
    }
    fz_drop_page(ctx, &page->super);
  }
  return r;
}

void BM_MupdfUpdateWidgets(benchmark::State& state) {
  const std::string& bytes = combed_form();
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  Refreshed r;
  for (auto _ : state) {
    state.PauseTiming();
    fz_stream* stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    pdf_document* doc = pdf_open_document_with_stream(ctx, stream);
    // MuPDF 1.21 marks nothing for a new appearance in a document without
    // changes: one unrelated change first.
    pdf_dict_puts(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), "KxChanged", PDF_TRUE);
    state.ResumeTiming();
    r = mupdf_refresh_all(ctx, doc);
    benchmark::DoNotOptimize(r.widgets);
    state.PauseTiming();
    pdf_drop_document(ctx, doc);
    fz_drop_stream(ctx, stream);
    state.ResumeTiming();
  }
  fz_drop_context(ctx);
  state.counters["widgets"] = static_cast<double>(r.widgets);
  state.counters["made"] = static_cast<double>(r.made);
}
BENCHMARK(BM_MupdfUpdateWidgets)->Unit(benchmark::kMillisecond);

constexpr int kPages = 4;
constexpr int kFirstField = 20;

// Field i of a generated form: in each run of ten, nine inputs with values
// and a sum of those nine and the sum before (the first sum names its first
// input twice, counted once), with a two-decimal number format.
std::string generated_field(int i, int page) {
  const int x = 20 + i % 5 * 115;
  const int y = 20 + i / 5 % 50 * 15;
  std::string d = "{{object " + std::to_string(kFirstField + i) + " 0}} << /Type /Annot /Subtype /Widget /FT /Tx " +
                  "/F 4 /T (f" + std::to_string(i) + ") /P " + std::to_string(3 + page) + " 0 R /Rect [" +
                  std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 100) + " " +
                  std::to_string(y + 14) + "] /DA (/Helv 10 Tf 0 g) /AP << /N 8 0 R >>";
  if (i % 10 != 9) {
    d += " /V (" + std::to_string(i % 97) + "." + std::to_string(i % 10) + ")";
  } else {
    const int first = i - 9;
    std::string names = i < 10 ? "f0" : "f" + std::to_string(i - 10);
    for (int k = first; k < i; ++k) names += ", f" + std::to_string(k);
    d += " /AA << /C << /S /JavaScript /JS (AFSimple_Calculate\\('SUM', '" + names +
         "'\\);) >> /F << /S /JavaScript /JS (AFNumber_Format\\(2, 0, 0, 0, '', true\\);) >> >>";
  }
  return d + " >> endobj\n";
}

std::string generated_form(int fields) {
  const int per_page = (fields + kPages - 1) / kPages;
  std::string t = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [";
  for (int i = 0; i < fields; ++i) t += std::to_string(kFirstField + i) + " 0 R ";
  t += "] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 7 0 R >> >> >> >> endobj\n";
  t += "{{object 2 0}} << /Type /Pages /Kids [";
  for (int p = 0; p < kPages; ++p) t += std::to_string(3 + p) + " 0 R ";
  t += "] /Count " + std::to_string(kPages) + " >> endobj\n";
  for (int p = 0; p < kPages; ++p) {
    std::string annots;
    for (int i = p * per_page; i < std::min(fields, (p + 1) * per_page); ++i) {
      annots += std::to_string(kFirstField + i) + " 0 R ";
    }
    t += "{{object " + std::to_string(3 + p) + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" +
         annots + "] >> endobj\n";
  }
  t += "{{object 7 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> endobj\n";
  t += "{{object 8 0}} << /Type /XObject /Subtype /Form /BBox [0 0 100 14] /Length {{streamlen}} >>\nstream\n"
       "/Tx BMC EMC\nendstream\nendobj\n";
  for (int i = 0; i < fields; ++i) t += generated_field(i, i / per_page);
  t += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return kx::testing::PdfFixture::from_template(t).bytes;
}

size_t kx_recalculate(const kx::DocProvider& provider) {
  kx::ProviderOp op(provider, kx::kRecalculateLabel);
  const size_t written = kx::recalculate_form(provider).value_or(0);
  op.commit();
  return written;
}

// writes 1: each run on a fresh document (opened outside the timed part),
// every sum written and its widget redrawn; writes 0: the same document
// again after a first run, every sum already right, nothing written.
void BM_KxRecalculate(benchmark::State& state) {
  const std::string bytes = generated_form(static_cast<int>(state.range(0)));
  const bool writes = state.range(1) != 0;
  kx::DocPtr doc = open_kx(bytes);
  size_t written = 0;
  if (!writes) {
    const kx::DocumentProvider provider(*doc);
    kx_recalculate(provider);
  }
  for (auto _ : state) {
    if (writes) {
      state.PauseTiming();
      doc = open_kx(bytes);
      state.ResumeTiming();
    }
    const kx::DocumentProvider provider(*doc);
    written = kx_recalculate(provider);
    benchmark::DoNotOptimize(written);
  }
  state.counters["written"] = static_cast<double>(written);
}
BENCHMARK(BM_KxRecalculate)
    ->ArgNames({"fields", "writes"})
    ->ArgsProduct({{1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// 999 assignments over field values, numbers and the variable before, then
// the result; spaces spread over the statements bring it to 64 KiB.
std::string long_script() {
  constexpr size_t kBytes = 64 * 1024;
  std::vector<std::string> statements;
  statements.push_back("a1 = getField('F1').value + 2 * 3;");
  for (int i = 2; i < 1000; ++i) {
    const std::string n = std::to_string(i);
    statements.push_back("a" + n + " = getField('F" + std::to_string(i % 10) + "').value + 2 * 3 - a" +
                         std::to_string(i - 1) + " / 4;");
  }
  statements.push_back("event.value = Math.round(a999 * 100) / 100 + getField('F0').value;");
  size_t size = 0;
  for (const std::string& s : statements) size += s.size() + 1;
  const size_t pad = kBytes > size ? kBytes - size : 0;
  std::string text;
  for (size_t i = 0; i < statements.size(); ++i) {
    text += statements[i];
    text.append(pad / statements.size() + (i < pad % statements.size() ? 1 : 0), ' ');
    text += '\n';
  }
  return text;
}

void BM_KxCalculateScript(benchmark::State& state) {
  const std::string script = long_script();
  const std::map<std::string, std::string, std::less<>> values = {
      {"F0", "1"},   {"F1", "2.5"}, {"F2", "-3"},    {"F3", "4,5"},  {"F4", "1e2"},
      {"F5", "6.25"}, {"F6", "7"},   {"F7", "$8.10"}, {"F8", "(9)"}, {"F9", ""}};
  const kx::FieldValueLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
  std::optional<double> result;
  size_t statements = 0;
  for (auto _ : state) {
    const kx::Calculation calculation = kx::compile_calculation(script);
    result = kx::evaluate_calculation(calculation, lookup);
    benchmark::DoNotOptimize(result);
    if (const auto* list = std::get_if<std::vector<kx::CalcStatement>>(&calculation)) statements = list->size();
  }
  state.counters["bytes"] = static_cast<double>(script.size());
  state.counters["statements"] = static_cast<double>(statements);
  state.counters["result"] = result.value_or(-1);
}
BENCHMARK(BM_KxCalculateScript)->Unit(benchmark::kMillisecond);

}  // namespace
