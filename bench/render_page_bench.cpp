// Whole-page renders through Renderer::render_page at 150 dpi: a vector
// page and a text-heavy corpus page, on one band on the calling thread
// ("serial") and in automatic bands on the worker pool ("bands"); glyphs
// drawn from the glyph cache and rasterised anew; and the same corpus
// page drawn by `mutool draw` (a process each time, so its start-up is
// in the figure). Band scaling: run with KXPDF_THREADS=1, 2, 4, ... (the
// pool is sized once a process).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kx/core/content_runner.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/core/worker_pool.h"
#include "kx/render/render_interpreter.h"
#include "kx/render/renderer.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "open_bytes.h"
#include "page_render_loop.h"

namespace {

// Text-heavy corpus pages: a grid of Type 3 and composite text, and a
// two-column pdfLaTeX page of Type 1 fonts.
const char* const kTextPages[] = {"pdfcpu/samples/grid/GridFromPDF.pdf",
                                  "py-pdf-samples/026-latex-multicolumn/multicolumn.pdf"};
const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

std::string number(uint32_t& seed, uint32_t range) {
  seed = seed * 1103515245u + 12345u;
  return std::to_string((seed >> 8) % range) + "." + std::to_string((seed >> 4) % 10) + " ";
}

// A letter page of 6,000 filled curves, 2,000 stroked lines with dashes
// and joins, 500 clipped groups of rectangles and translucent fills.
std::string vector_page_content() {
  uint32_t seed = 11;
  std::string s = "0.95 0.95 0.9 rg 0 0 612 792 re f\n";
  for (int i = 0; i < 500; ++i) {
    s += "q " + number(seed, 560) + number(seed, 740) + "50 40 re W n ";
    for (int k = 0; k < 12; ++k) {
      s += std::to_string(k % 3 * 0.4) + " 0.3 " + std::to_string(1 - k % 4 * 0.25) + " rg " + number(seed, 600) +
           number(seed, 780) + "m " + number(seed, 600) + number(seed, 780) + number(seed, 600) + number(seed, 780) +
           number(seed, 600) + number(seed, 780) + "c h f ";
    }
    s += "Q\n";
    for (int k = 0; k < 4; ++k) {
      s += std::to_string(k * 0.7 + 0.5) + " w " + std::to_string(k % 3) + " J " + std::to_string(k % 3) +
           " j [" + std::to_string(k + 2) + " 2] 0 d 0.1 0.1 0.5 RG " + number(seed, 612) + number(seed, 792) + "m " +
           number(seed, 612) + number(seed, 792) + "l " + number(seed, 612) + number(seed, 792) + "l S\n";
    }
    if (i % 5 == 0) s += "q /T gs 0.8 0.1 0.1 rg " + number(seed, 500) + number(seed, 700) + "90 60 re f Q\n";
  }
  return s;
}

kx::DocPtr vector_document() {
  return open_bytes(kx::testing::PdfFixture::from_template(
                        "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                        "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                        "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << "
                        "/ExtGState << /T << /ca 0.5 >> >> >> /Contents 4 0 R >> endobj\n"
                        "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + vector_page_content() +
                        "\nendstream\nendobj\n{{xref}}\n{{trailer}}\n{{startxref}}\n")
                        .bytes);
}

std::filesystem::path corpus_page(int64_t which) {
  return std::filesystem::path(KX_SHARED_DIR) / "corpus" / kTextPages[which];
}

void render(benchmark::State& state, const kx::DocPtr& doc, bool serial) {
  uint32_t band_rows = 0;
  if (serial && doc) {
    const auto size = kx::page_pixel_size(*doc, 0, kx_bench::kScale150Dpi);
    band_rows = size ? size->second : 0;  // one band: the calling thread alone
  }
  kx_bench::render_first_page(state, doc, band_rows);
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["threads"] = static_cast<double>(kx::worker_thread_count());
}

void BM_VectorPage150(benchmark::State& state) { render(state, vector_document(), state.range(0) == 0); }
BENCHMARK(BM_VectorPage150)->Arg(0)->Arg(1)->ArgNames({"bands"})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextCorpusPage150(benchmark::State& state) {
  const auto path = corpus_page(state.range(0));
  render(state, std::filesystem::exists(path) ? open_bytes(kx::testing::read_file(path)) : nullptr, state.range(1) == 0);
}
BENCHMARK(BM_TextCorpusPage150)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"page", "bands"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MutoolTextCorpusPage150(benchmark::State& state) {
  const std::string command = "timeout 60 mutool draw -q -O 0 -r 150 -F pnm -o /dev/null '" +
                              corpus_page(state.range(0)).string() + "' 1 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    state.SkipWithError("mutool did not run");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_MutoolTextCorpusPage150)->Arg(0)->Arg(1)->ArgNames({"page"})->Unit(benchmark::kMillisecond)->UseRealTime();

// 2,000 glyphs of an embedded TrueType font a run, recorded by the
// interpreter (masks looked up or rasterised; nothing composited).
kx::DocPtr font_document() {
  const std::string ttf = kx::testing::read_file(kLiberationSans);
  if (ttf.empty()) return nullptr;
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : ttf) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return open_bytes(kx::testing::PdfFixture::from_template(
                        "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                        "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
                        "{{object 3 0}} << /Font << /F 4 0 R >> >> endobj\n"
                        "{{object 4 0}} << /Type /Font /Subtype /TrueType /BaseFont /LiberationSans "
                        "/FontDescriptor << /Flags 32 /FontFile2 5 0 R >> >> endobj\n"
                        "{{object 5 0}} << /Length {{streamlen}} /Filter /ASCIIHexDecode >>\nstream\n" + hex +
                        ">\nendstream\nendobj\n{{xref}}\n{{trailer}}\n{{startxref}}\n")
                        .bytes);
}

std::string text_content(float size) {
  std::string s = "BT /F " + std::to_string(size) + " Tf ";
  for (int line = 0; line < 40; ++line) {
    s += "1 0 0 1 10 " + std::to_string(990 - line * 24) +
         " Tm (The quick brown fox jumps over the lazy dog; THE QUICK BROWN) Tj\n";
  }
  return s + "ET";
}

void glyphs(benchmark::State& state, bool cached) {
  const kx::DocPtr doc = font_document();
  if (!doc) {
    state.SkipWithError("Liberation Sans is not installed");
    return;
  }
  const auto resources = doc->resolve(kx::Object::from_ref(3, 0));
  auto caches = std::make_shared<kx::RenderCaches>(*doc);
  const std::string warm = text_content(11);
  int64_t glyph_count = 0;
  uint32_t round = 0;
  for (auto _ : state) {
    // Uncached: a size not drawn before, so that every glyph is rasterised
    // (quarter-point steps give new keys for 4,000 rounds).
    const std::string content = cached ? warm : text_content(12.0f + 0.25f * static_cast<float>(round++ % 4000));
    kx::RenderInterpreter interp(doc, caches, kx::Matrix{1, 0, 0, -1, 0, 1000}, kx::IRect{0, 0, 1000, 1000}, 0);
    interp.run_content(kx::ContentSource::from_memory(kx::as_bytes(content)), *resources);
    glyph_count += static_cast<int64_t>(interp.items().size());
  }
  state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyph_count), benchmark::Counter::kIsRate);
}

void BM_GlyphsCached(benchmark::State& state) { glyphs(state, true); }
void BM_GlyphsUncached(benchmark::State& state) { glyphs(state, false); }
BENCHMARK(BM_GlyphsCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlyphsUncached)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
