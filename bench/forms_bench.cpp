// The form readers beside MuPDF's widget loop and qpdf's form helper
// (libmupdf and libqpdf, in the same process, on the same bytes): a whole
// form read from its bytes, open included, on the corpus's
// with_combed_fields.pdf (726 fields, 728 widgets on 13 pages) and on
// generated forms of 1,000 and 10,000 text fields on four pages, most of
// them with values and format scripts (numbers, percents, dates, phone
// numbers). Each pass counts and names the fields once, then reads every
// widget of every page: kind, flags, field, value, label, options, state
// and formatted value. The 10,000-field read must stay within 11 times the
// 1,000-field one. Beside them, the plain number format and date reading
// alone, in values per second.
#include <benchmark/benchmark.h>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kx/annot/annot_page.h"
#include "kx/annot/date_format.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/formatted_value.h"
#include "kx/annot/number_format.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"

namespace {

constexpr int kPages = 4;
constexpr int kFirstField = 20;

// The format and keystroke scripts and the value of generated field i: six
// of eight fields have a format, and their values need it.
struct FieldShape {
  const char* format;
  const char* keystroke;
  std::string value;
};

FieldShape field_shape(int i) {
  const std::string n = std::to_string(i);
  switch (i % 8) {
    case 0:
      return {"AFNumber_Format(2, 0, 0, 0, '', true);", "AFNumber_Keystroke(2, 0, 0, 0, '', true);",
              n + "567.891"};
    case 1:
      return {"AFNumber_Format(0, 1, 2, 0, '$', true);", "AFNumber_Keystroke(0, 1, 2, 0, '$', true);",
              "-" + n + ".5"};
    case 2:
      return {"AFNumber_Format(2, 2, 0, 0, ' EUR', false);", "AFNumber_Keystroke(2, 2, 0, 0, ' EUR', false);",
              "1,234," + std::to_string(100 + i % 900) + ".25"};
    case 3:
      return {"AFPercent_Format(1, 0);", "AFPercent_Keystroke(1, 0);", "0." + n};
    case 4:
      return {"AFDate_FormatEx('mm/dd/yyyy');", "AFDate_KeystrokeEx('mm/dd/yyyy');",
              std::to_string(1 + i % 12) + "/" + std::to_string(1 + i % 28) + "/" + std::to_string(1950 + i % 70)};
    case 5:
      return {"AFSpecial_Format(2);", "AFSpecial_Keystroke(2);", "555" + std::to_string(1000000 + i % 9000000)};
    case 6:
      return {nullptr, nullptr, "Text of field " + n};
    default:
      return {nullptr, nullptr, ""};
  }
}

// One group field a page (/T (pageN), kids the page's text fields); each
// text field is its own widget, with a shared empty appearance.
std::string generated_form(int fields) {
  std::string t = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [";
  for (int p = 0; p < kPages; ++p) t += std::to_string(10 + p) + " 0 R ";
  t += "] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 7 0 R >> >> >> >> endobj\n";
  t += "{{object 2 0}} << /Type /Pages /Kids [";
  for (int p = 0; p < kPages; ++p) t += std::to_string(3 + p) + " 0 R ";
  t += "] /Count " + std::to_string(kPages) + " >> endobj\n";
  const int per_page = (fields + kPages - 1) / kPages;
  auto page_of = [&](int i) { return i / per_page; };
  for (int p = 0; p < kPages; ++p) {
    std::string kids;
    for (int i = p * per_page; i < std::min(fields, (p + 1) * per_page); ++i) {
      kids += std::to_string(kFirstField + i) + " 0 R ";
    }
    t += "{{object " + std::to_string(3 + p) + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" +
         kids + "] >> endobj\n";
    t += "{{object " + std::to_string(10 + p) + " 0}} << /T (page" + std::to_string(p + 1) + ") /Kids [" + kids +
         "] >> endobj\n";
  }
  t += "{{object 7 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> endobj\n";
  t += "{{object 8 0}} << /Type /XObject /Subtype /Form /BBox [0 0 100 14] /Length {{streamlen}} >>\nstream\n"
       "/Tx BMC EMC\nendstream\nendobj\n";
  for (int i = 0; i < fields; ++i) {
    const int p = page_of(i);
    const int slot = i - p * per_page;
    const int x = 20 + slot % 5 * 115;
    const int y = 20 + slot / 5 % 50 * 15;
    const FieldShape shape = field_shape(i);
    std::string d = "{{object " + std::to_string(kFirstField + i) +
                    " 0}} << /Type /Annot /Subtype /Widget /FT /Tx /F 4 /T (f" + std::to_string(i) + ") /Parent " +
                    std::to_string(10 + p) + " 0 R /P " + std::to_string(3 + p) + " 0 R /Rect [" +
                    std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 100) + " " +
                    std::to_string(y + 14) + "] /DA (/Helv 10 Tf 0 g) /AP << /N 8 0 R >>";
    if (!shape.value.empty()) d += " /V (" + shape.value + ")";
    if (i % 3 == 0) d += " /TU (Entry " + std::to_string(i) + ")";
    if (shape.format != nullptr) {
      d += std::string(" /AA << /F << /S /JavaScript /JS (") + shape.format + ") >> /K << /S /JavaScript /JS (" +
           shape.keystroke + ") >> >>";
    }
    t += d + " >> endobj\n";
  }
  t += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return kx::testing::PdfFixture::from_template(t).bytes;
}

// 0: the corpus form; otherwise a generated form of that many fields.
std::string form_bytes(int64_t which) {
  if (which == 0) return kx::testing::read_file(kx::testing::corpus_dir() / "pdf-lib/with_combed_fields.pdf");
  return generated_form(static_cast<int>(which));
}

void form_args(benchmark::internal::Benchmark* b) {
  b->ArgName("fields")->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

struct FormRead {
  size_t fields = 0;
  size_t widgets = 0;
  size_t sum = 0;  // what was read, kept so that nothing is left out
};

kx::DocPtr open_kx(const std::string& bytes) {
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
  return kx::Document::from_source(std::move(source).value());
}

FormRead kx_read_form(const kx::DocProvider& provider) {
  FormRead read;
  read.fields = kx::field_count(provider);
  for (const std::string& name : kx::field_names(provider)) read.sum += name.size();
  for (uint64_t p = 0; p < provider.page_count(); ++p) {
    kx::Result<kx::AnnotPage> page = kx::AnnotPage::open(provider, p);
    if (!page.ok()) continue;
    for (const kx::AnnotId id : page->widget_ids()) {
      const std::optional<kx::Dict> widget = provider.object_dict(id, 0);
      if (!widget) continue;
      read.sum += static_cast<size_t>(kx::field_kind(provider, *widget));
      read.sum += static_cast<uint32_t>(kx::field_flags(provider, *widget));
      read.sum += kx::field_of_widget(provider, kx::ObjRef{id, 0}).num;
      read.sum += kx::field_value_text(provider, *widget).size();
      read.sum += kx::field_label(provider, *widget).size();
      for (const kx::ChoiceOption& option : kx::choice_options(provider, *widget)) {
        read.sum += option.export_value.size() + option.display_text.size();
      }
      read.sum += kx::is_checked(provider, *widget);
      read.sum += kx::field_formatted_value(provider, *widget).text.size();
      ++read.widgets;
    }
  }
  return read;
}

void BM_KxReadForm(benchmark::State& state) {
  const std::string bytes = form_bytes(state.range(0));
  FormRead read;
  for (auto _ : state) {
    kx::DocPtr doc = open_kx(bytes);
    {
      const kx::DocumentProvider provider(*doc);
      read = kx_read_form(provider);
      benchmark::DoNotOptimize(read.sum);
    }
    // Closing is left out, as it is for MuPDF and qpdf.
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["fields"] = static_cast<double>(read.fields);
  state.counters["widgets"] = static_cast<double>(read.widgets);
}
BENCHMARK(BM_KxReadForm)->Apply(form_args);

// The terminal fields below a field array, each counted and named as the
// engine's field_names does (kids with /T are fields, others widgets).
void mupdf_walk_fields(fz_context* ctx, pdf_obj* kids, int depth, FormRead& read) {
  if (depth > 64) return;
  const int n = pdf_array_len(ctx, kids);
  for (int i = 0; i < n; ++i) {
    pdf_obj* field = pdf_array_get(ctx, kids, i);
    pdf_obj* below = pdf_dict_get(ctx, field, PDF_NAME(Kids));
    bool has_field_kids = false;
    for (int k = 0; k < pdf_array_len(ctx, below) && !has_field_kids; ++k) {
      has_field_kids = pdf_dict_get(ctx, pdf_array_get(ctx, below, k), PDF_NAME(T)) != nullptr;
    }
    if (has_field_kids) {
      mupdf_walk_fields(ctx, below, depth + 1, read);
      continue;
    }
    char* name = pdf_field_name(ctx, field);
    read.sum += std::strlen(name);
    fz_free(ctx, name);
    ++read.fields;
  }
}

size_t text_size(const char* text) { return text != nullptr ? std::strlen(text) : 0; }

// With `format`, scripts are on and each widget's value passes through its
// format script (MuPDF runs it in its JavaScript engine); without, the
// same loop reads the stored value only.
FormRead mupdf_read_form(fz_context* ctx, pdf_document* doc, bool format) {
  FormRead read;
  pdf_obj* fields = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/AcroForm/Fields");
  mupdf_walk_fields(ctx, fields, 0, read);
  std::vector<const char*> options;
  const int pages = pdf_count_pages(ctx, doc);
  for (int p = 0; p < pages; ++p) {
    pdf_page* page = pdf_load_page(ctx, doc, p);
    for (pdf_annot* widget = pdf_first_widget(ctx, page); widget; widget = pdf_next_widget(ctx, widget)) {
      pdf_obj* obj = pdf_annot_obj(ctx, widget);
      const enum pdf_widget_type type = pdf_widget_type(ctx, widget);
      read.sum += static_cast<size_t>(type);
      read.sum += static_cast<uint32_t>(pdf_field_flags(ctx, obj));
      pdf_obj* parent = pdf_dict_get(ctx, obj, PDF_NAME(T)) ? obj : pdf_dict_get(ctx, obj, PDF_NAME(Parent));
      read.sum += static_cast<size_t>(pdf_to_num(ctx, parent));
      read.sum += text_size(pdf_field_value(ctx, obj));
      read.sum += text_size(pdf_field_label(ctx, obj));
      if (type == PDF_WIDGET_TYPE_COMBOBOX || type == PDF_WIDGET_TYPE_LISTBOX) {
        for (const int exported : {1, 0}) {
          options.resize(static_cast<size_t>(pdf_choice_widget_options(ctx, widget, exported, nullptr)));
          pdf_choice_widget_options(ctx, widget, exported, options.data());
          for (const char* option : options) read.sum += text_size(option);
        }
      }
      if (type == PDF_WIDGET_TYPE_CHECKBOX || type == PDF_WIDGET_TYPE_RADIOBUTTON) {
        read.sum += !pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(AS)), PDF_NAME(Off));
      }
      if (format) {
        char* shown = pdf_field_event_format(ctx, doc, obj);
        read.sum += text_size(shown);
        fz_free(ctx, shown);
      }
      ++read.widgets;
    }
    fz_drop_page(ctx, &page->super);
  }
  return read;
}

void BM_MupdfReadForm(benchmark::State& state) {
  const std::string bytes = form_bytes(state.range(0));
  const bool format = state.range(1) != 0;
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  FormRead read;
  for (auto _ : state) {
    fz_stream* stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    pdf_document* doc = pdf_open_document_with_stream(ctx, stream);
    if (format) pdf_enable_js(ctx, doc);
    read = mupdf_read_form(ctx, doc, format);
    benchmark::DoNotOptimize(read.sum);
    state.PauseTiming();
    pdf_drop_document(ctx, doc);
    fz_drop_stream(ctx, stream);
    state.ResumeTiming();
  }
  fz_drop_context(ctx);
  state.counters["fields"] = static_cast<double>(read.fields);
  state.counters["widgets"] = static_cast<double>(read.widgets);
}
// format 0: values as stored; 1: through their format scripts.
BENCHMARK(BM_MupdfReadForm)
    ->ArgNames({"fields", "format"})
    ->ArgsProduct({{0, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// qpdf has no format scripts: values are read as stored.
FormRead qpdf_read_form(QPDF& pdf) {
  FormRead read;
  QPDFAcroFormDocumentHelper form(pdf);
  for (QPDFFormFieldObjectHelper& field : form.getFormFields()) {
    read.sum += field.getFullyQualifiedName().size();
    ++read.fields;
  }
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    for (QPDFAnnotationObjectHelper& widget : form.getWidgetAnnotationsForPage(page)) {
      QPDFFormFieldObjectHelper field = form.getFieldForAnnotation(widget);
      read.sum += field.getFieldType().size();
      read.sum += static_cast<uint32_t>(field.getFlags());
      read.sum += static_cast<size_t>(field.getObjectHandle().getObjectID());
      read.sum += field.getValueAsString().size();
      read.sum += field.getFullyQualifiedName().size();
      read.sum += field.getAlternativeName().size();
      for (const std::string& choice : field.getChoices()) read.sum += choice.size();
      read.sum += widget.getAppearanceState().size();
      ++read.widgets;
    }
  }
  return read;
}

void BM_QpdfReadForm(benchmark::State& state) {
  const std::string bytes = form_bytes(state.range(0));
  FormRead read;
  for (auto _ : state) {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->processMemoryFile("bench", bytes.data(), bytes.size());
    read = qpdf_read_form(*pdf);
    benchmark::DoNotOptimize(read.sum);
    state.PauseTiming();
    pdf.reset();
    state.ResumeTiming();
  }
  state.counters["fields"] = static_cast<double>(read.fields);
  state.counters["widgets"] = static_cast<double>(read.widgets);
}
BENCHMARK(BM_QpdfReadForm)->Apply(form_args);

// Values as typed into number fields: plain, grouped, signed, bracketed,
// with currency, exponents, blanks and text that is no number.
std::vector<std::string> number_values() {
  static const char* const shapes[] = {"%d", "%d.%02d", "-%d.5", "%d,%03d.%02d", "$%d.%d", "(%d.%d)", "%de%d",
                                       "%d %03d", "  %d.%d  ", "x%d", "%d.%d%%", "0.000%d"};
  std::vector<std::string> values;
  char text[64];
  for (int i = 0; i < 1200; ++i) {
    const int a = (i * 7919) % 100000;
    const int b = i % 100;
    std::snprintf(text, sizeof text, shapes[i % std::size(shapes)], a, b, b);
    values.emplace_back(text);
  }
  values.emplace_back("");
  return values;
}

void BM_FormatNumberValue(benchmark::State& state) {
  const std::vector<std::string> values = number_values();
  kx::NumberFormat formats[4];
  formats[1].separator_style = 2;
  formats[1].currency = " EUR";
  formats[1].currency_before = false;
  formats[2].decimals = 0;
  formats[2].negative_style = 3;
  formats[2].currency = "$";
  formats[3].decimals = 5;
  formats[3].separator_style = 4;
  for (auto _ : state) {
    size_t sum = 0;
    for (size_t i = 0; i < values.size(); ++i) sum += kx::format_number_value(formats[i % 4], values[i]).text.size();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FormatNumberValue);

// Dates as typed against "mm/dd/yyyy": as the pattern has them, short
// years, month names, machine dates year first, a time, and no date.
std::vector<std::string> date_values() {
  static const char* const months[] = {"Jan", "February", "mar", "April", "May", "June",
                                       "Jul", "August",   "Sep", "Oct",   "Nov", "December"};
  std::vector<std::string> values;
  char text[64];
  for (int i = 0; i < 1200; ++i) {
    const int m = 1 + i % 12;
    const int d = 1 + i % 28;
    const int y = 1900 + (i * 37) % 200;
    switch (i % 8) {
      case 0:
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", m, d, y);
        break;
      case 1:
        std::snprintf(text, sizeof text, "%d/%d/%02d", m, d, y % 100);
        break;
      case 2:
        std::snprintf(text, sizeof text, "%s %d, %d", months[m - 1], d, y);
        break;
      case 3:
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
        break;
      case 4:
        std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
        break;
      case 5:
        std::snprintf(text, sizeof text, "%d-%d-%d 10:%02d pm", m, d, y, i % 60);
        break;
      case 6:
        std::snprintf(text, sizeof text, "%d/%d", m, d);
        break;
      default:
        std::snprintf(text, sizeof text, "13/%d/%d", 40 + d, y);
        break;
    }
    values.emplace_back(text);
  }
  return values;
}

void BM_ParseDateText(benchmark::State& state) {
  const std::vector<std::string> values = date_values();
  size_t read = 0;
  for (auto _ : state) {
    read = 0;
    for (const std::string& value : values) {
      const std::optional<kx::DateTimeValue> date = kx::parse_date_text(value, "mm/dd/yyyy");
      read += date.has_value();
      benchmark::DoNotOptimize(date);
    }
  }
  state.counters["read"] = static_cast<double>(read);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_ParseDateText);

}  // namespace
