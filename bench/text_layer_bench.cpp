// Laying recognised words over a scanned page as invisible text: 1,000 and
// 5,000 words of mixed Latin and Hangul, which must stay near linear (the
// 5,000-word layer at most 5.5 times the 1,000-word one). The document is
// opened afresh outside the timing for every layer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/edit/text_layer.h"
#include "kx/testing/pdf_fixture.h"

namespace {

const std::string& scanned_page() {
  static const std::string bytes = kx::testing::PdfFixture::from_template(
                                       "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                       "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                                       "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                                       "/Contents 4 0 R >> endobj\n"
                                       "{{object 4 0}} << /Length 10 >>\nstream\n0 0 1 1 re\nendstream\nendobj\n"
                                       "{{xref}}{{trailer}}{{startxref}}")
                                       .bytes;
  return bytes;
}

// Words of three to nine characters in rows of 100 small boxes.
std::vector<kx::TextLayerWord> words(int count) {
  static const char* const kSyllables[] = {"ka", "ne", "ri", "mo", "su", "한", "국", "어", "글", "자"};
  std::vector<kx::TextLayerWord> out;
  for (int i = 0; i < count; ++i) {
    std::string text;
    for (int s = 0; s < 2 + i % 4; ++s) text += kSyllables[(i * 7 + s * 3) % 10];
    const float x = 6.0f * static_cast<float>(i % 100), y = 0.15f * static_cast<float>(i / 100 * 10);
    out.push_back({text, x, y, x + 5.5f, y + 1.4f});
  }
  return out;
}

void BM_AddTextLayer(benchmark::State& state) {
  const std::vector<kx::TextLayerWord> layer = words(static_cast<int>(state.range(0)));
  kx::DocPtr doc;
  for (auto _ : state) {
    state.PauseTiming();
    doc.reset();
    auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(scanned_page())), "", kx::Limits{}, false);
    doc = kx::Document::from_source(std::move(source).value());
    state.ResumeTiming();
    kx::Result<uint32_t> written = kx::add_text_layer(*doc, 0, layer);
    if (!written.ok() || *written != layer.size()) state.SkipWithError("layer not written");
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddTextLayer)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
