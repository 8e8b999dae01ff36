// Text extraction of Korean TeX-like pages (kx::testing::korean_tex_pdf:
// 89 small subset fonts with ToUnicode maps, one Tf per syllable, 2,000
// Hangul syllables a page) through the C interface, from a freshly opened
// document as the peer benchmark's text task does, beside
// `mutool draw -F txt` of the same file (a child process, so its row also
// holds MuPDF's start and open). Arguments: pages, every n-th syllable built
// from jamo glyphs (1: all of them, from the one jamo font), the subfonts
// (0 Type 1, 1 compact TrueType, 2 TrueType subsets that keep a face of
// 17,000 glyphs without glyph names, 3 those without ToUnicode maps), and
// optionally 1 for a flat page tree of pages with their font dictionaries
// inline. The files are written to
// $TMPDIR/kx_korean_tex_<pages>_<n>[_tt|_face|_face_nomap][_flat].pdf, for
// peerbench to read as well.
#include <benchmark/benchmark.h>
#include <kxengine.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <tuple>
#include <string>

#include "kx/testing/korean_tex_pdf.h"

namespace {

const std::string& document_path(int pages, int jamo_every, int fonts, int flat) {
  static std::map<std::tuple<int, int, int, int>, std::string> paths;
  std::string& path = paths[{pages, jamo_every, fonts, flat}];
  if (path.empty()) {
    static const char* const kFontSuffix[] = {"", "_tt", "_face", "_face_nomap"};
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/kx_korean_tex_" + std::to_string(pages) + "_" +
           std::to_string(jamo_every) + kFontSuffix[fonts & 3] + (flat ? "_flat" : "") + ".pdf";
    kx::testing::KoreanTexOptions options;
    options.pages = pages;
    options.jamo_every = jamo_every;
    if (fonts != 0) options.fonts = kx::testing::KoreanTexOptions::Fonts::TrueType;
    options.face_subsets = fonts >= 2;
    options.to_unicode = fonts != 3;
    options.flat_tree = options.inline_resources = flat != 0;
    std::ofstream(path, std::ios::binary) << kx::testing::korean_tex_pdf(options).bytes;
  }
  return path;
}

// Every page's text from a document opened (untimed) for each iteration.
void BM_KoreanTexText(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  const std::string& path = document_path(pages, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                                          state.range(3) != 0 ? 1 : 0);
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KxDocument* doc = nullptr;
    if (kx_open(path.c_str(), nullptr, &doc) != 0) {
      state.SkipWithError("kx_open failed");
      return;
    }
    state.ResumeTiming();
    for (int i = 0; i < pages; ++i) {
      KxTextPage* tp = kx_doc_text_page(doc, i, 0);
      char* text = kx_textpage_text(tp);
      bytes += text ? std::char_traits<char>::length(text) : 0;
      kx_free_text(text);
      kx_textpage_free(tp);
    }
    state.PauseTiming();
    kx_close(doc);
    state.ResumeTiming();
  }
  state.counters["pages/s"] =
      benchmark::Counter(double(state.iterations()) * pages, benchmark::Counter::kIsRate);
  benchmark::DoNotOptimize(bytes);
}

void BM_MutoolText(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  const std::string cmd = "mutool draw -q -F txt -o /dev/null '" + document_path(pages, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                                                   state.range(3) != 0 ? 1 : 0) +
                          "' >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("mutool failed or is missing");
      return;
    }
  }
  state.counters["pages/s"] =
      benchmark::Counter(double(state.iterations()) * pages, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_KoreanTexText)->ArgsProduct({{1, 5, 20}, {40, 1}, {0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MutoolText)->ArgsProduct({{1, 5, 20}, {40, 1}, {0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
