// One redaction over a page drawing one small form 1,000, 10,000 and 100,000
// times, which must stay linear (each case about ten times the one before).
// The draws cycle over four places: one has a word under the mark, three lie
// away from it, so that there are four distinct uses however many draws. The
// document is opened afresh outside the timing for every redaction. A
// second case draws the form at as many places as draws, each under the mark.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "kx/annot/doc_provider.h"
#include "kx/annot/redaction.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/pdf_fixture.h"

namespace {

// Four places in turn, or (`distinct`) every draw 0.0001 further right of
// the first place, each a use of its own under the mark.
std::string page_drawing_form(int draws, bool distinct) {
  static constexpr const char* kPlaces[] = {"1 0 0 1 50 700 cm", "1 0 0 1 50 400 cm", "1 0 0 1 300 400 cm",
                                            "1 0 0 1 300 100 cm"};
  std::string content;
  content.reserve(static_cast<size_t>(draws) * 32);
  char place[64];
  for (int i = 0; i < draws; ++i) {
    std::snprintf(place, sizeof place, "1 0 0 1 %.4f 700 cm", 50 + 0.0001 * i);
    content += std::string("q ") + (distinct ? place : kPlaces[i % 4]) + " /Fm Do Q\n";
  }
  std::string t = "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                  "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                  "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                  "/Resources << /XObject << /Fm 5 0 R >> >> /Contents 4 0 R >> endobj\n"
                  "{{object 4 0}} << /Length {{streamlen}} >> stream\n" +
                  content +
                  "endstream endobj\n"
                  "{{object 5 0}} << /Type /XObject /Subtype /Form /BBox [0 0 200 20] /Resources << /Font << /F1 6 0 R "
                  ">> >> /Length {{streamlen}} >> stream\nBT /F1 10 Tf 0 5 Td (SECRET) Tj 100 0 Td (KEEP) Tj ET\n"
                  "endstream endobj\n"
                  "{{object 6 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n";
  return kx::testing::PdfFixture::from_template(t + "{{xref}}{{trailer}}{{startxref}}").bytes;
}

kx::DocPtr open_kx(const std::string& bytes) {
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
  return kx::Document::from_source(std::move(source).value());
}

void redact_form_drawn(benchmark::State& state, bool distinct) {
  const auto draws = static_cast<int>(state.range(0));
  const std::string bytes = page_drawing_form(draws, distinct);
  // The mark covers "SECRET" at the first place (x 50..90, y 705..712).
  const kx::RedactionAreas areas = kx::RedactionAreas::from_quads({kx::Quad{{45, 720}, {95, 720}, {45, 700}, {95, 700}}});
  std::unique_ptr<kx::DocumentProvider> provider;
  kx::DocPtr doc;
  for (auto _ : state) {
    state.PauseTiming();
    provider.reset();
    doc = open_kx(bytes);
    provider = std::make_unique<kx::DocumentProvider>(*doc);
    state.ResumeTiming();
    const kx::Result<kx::RedactionCounts> counts = kx::redact_page_content(*provider, 0, areas, 0, std::nullopt);
    if (!counts.ok() || counts->glyphs_removed == 0) state.SkipWithError("redaction failed");
  }
  state.SetComplexityN(draws);
  state.SetItemsProcessed(state.iterations() * draws);
}
void BM_RedactFormDrawnOften(benchmark::State& state) { redact_form_drawn(state, false); }
BENCHMARK(BM_RedactFormDrawnOften)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
// Each draw a copy of its own, up to the engine's limit of copies per page.
void BM_RedactFormDrawnAtDistinctPlaces(benchmark::State& state) { redact_form_drawn(state, true); }
BENCHMARK(BM_RedactFormDrawnAtDistinctPlaces)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
