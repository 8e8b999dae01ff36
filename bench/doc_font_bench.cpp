// Document fonts: the analysis of a font dictionary (simple with an
// embedded TrueType program, composite with an embedded CID program), and
// the per-character questions editing asks of a finished analysis: the
// advance of a code, its text, and the code of a character.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/font/doc_font.h"

namespace {

// Mitsubishi statement: object 14 is an Identity-H Type0 font with an
// embedded TrueType program, object 18 a WinAnsi TrueType font.
constexpr const char* kFile = KX_SHARED_DIR "/corpus/pdfjs/issue14297.pdf";
constexpr uint32_t kType0 = 14;
constexpr uint32_t kSimple = 18;

const kx::DocPtr& document() {
  static kx::DocPtr doc = [] {
    std::ifstream in(kFile, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(s.str())), "", kx::Limits{}, false);
    return kx::Document::from_source(std::move(source).value());
  }();
  return doc;
}

kx::Dict font_dict(uint32_t num) { return *document()->object(num)->dict_like(); }

const kx::DocFont& analysed(uint32_t num) {
  static kx::DocFont type0 = std::move(kx::DocFont::from_dict(*document(), font_dict(kType0))).value();
  static kx::DocFont simple = std::move(kx::DocFont::from_dict(*document(), font_dict(kSimple))).value();
  return num == kType0 ? type0 : simple;
}

void BM_AnalyseType0(benchmark::State& state) {
  const kx::Dict dict = font_dict(kType0);
  for (auto _ : state) benchmark::DoNotOptimize(kx::DocFont::from_dict(*document(), dict));
}
BENCHMARK(BM_AnalyseType0);

void BM_AnalyseSimple(benchmark::State& state) {
  const kx::Dict dict = font_dict(kSimple);
  for (auto _ : state) benchmark::DoNotOptimize(kx::DocFont::from_dict(*document(), dict));
}
BENCHMARK(BM_AnalyseSimple);

// 4,096 codes measured per iteration, as a line of text would be.
void BM_CodeAdvance(benchmark::State& state) {
  const kx::DocFont& font = analysed(state.range(0) ? kType0 : kSimple);
  for (auto _ : state) {
    float sum = 0;
    for (uint32_t code = 0; code < 4096; ++code) sum += font.code_advance(state.range(0) ? code : code & 0xFF);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_CodeAdvance)->Arg(0)->Arg(1);

void BM_UnicodeForCode(benchmark::State& state) {
  const kx::DocFont& font = analysed(state.range(0) ? kType0 : kSimple);
  for (auto _ : state) {
    for (uint32_t code = 0; code < 256; ++code) benchmark::DoNotOptimize(font.unicode_for_code(code, code));
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_UnicodeForCode)->Arg(0)->Arg(1);

// Encoding walks the ToUnicode map first; the cost per character is what
// typing into an existing font pays.
void BM_Encode(benchmark::State& state) {
  const kx::DocFont& font = analysed(state.range(0) ? kType0 : kSimple);
  const std::u32string text = U"Net profit 2021";
  for (auto _ : state) {
    for (char32_t c : text) benchmark::DoNotOptimize(font.encode(c));
  }
  state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Encode)->Arg(0)->Arg(1);

}  // namespace
