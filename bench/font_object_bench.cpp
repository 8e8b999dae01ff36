// Glyph lookup and text measuring: Unicode lookups through the cmap against
// FreeType's, name lookups through the lazily built name map, advances,
// text widths and wrapping of Korean and Latin paragraphs, and the cost of
// the first name-based Unicode lookup (building the table).
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kx/font/font.h"

namespace {

// Measures glyph lookups and text layout on fonts loaded once and shared by all the benchmarks
// here. Character lookups are set beside FreeType's on the same font bytes and the same
// characters, so the two figures can be compared directly. In the width and wrapping benchmarks,
// argument 0 pairs the Latin text with DejaVu and 1 pairs the Korean text with Noto. Only the last
// benchmark makes new programs, because the tables it times are built once per program.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

kx::SharedBytes file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return kx::SharedBytes::copy_of(s.str());
}

const kx::FontPtr& noto() {
  // The load result is dereferenced without a check, so the font file must be installed for these
  // benchmarks to run. Index 0 takes the first face of the collection.
  static kx::FontPtr font = *kx::Font::load_memory(file_bytes(kNoto), 0);
  return font;
}
const kx::FontPtr& dejavu() {
  static kx::FontPtr font = *kx::Font::load_memory(file_bytes(kDejaVu), 0);
  return font;
}

const std::string kKorean =
    "대한민국의 수도는 서울이다. 한글은 세종대왕이 만든 글자로, 모든 소리를 적을 수 있다. "
    "글자는 자음과 모음을 모아 음절 단위로 쓴다. 줄바꿈은 낱말 사이에서, 또는 필요하면 음절 사이에서 한다. ";
const std::string kLatin =
    "The quick brown fox jumps over the lazy dog; well-known state-of-the-art text wraps at 12.5 points. "
    "Greedy breaking looks at each character once and measures the carried-over word again. ";

std::vector<char32_t> hangul_syllables() {
  std::vector<char32_t> out;
  // The block holds 11,172 syllables; taking every third gives 3,724 lookups spread over its whole
  // length.
  for (char32_t c = 0xAC00; c < 0xD7A4; c += 3) out.push_back(c);
  return out;
}

void BM_GlyphForCharCjk(benchmark::State& state) {
  const kx::FontProgram& p = *noto()->program();
  const auto chars = hangul_syllables();
  for (auto _ : state) {
    for (char32_t c : chars) benchmark::DoNotOptimize(p.glyph_for_char(c));
  }
  state.SetItemsProcessed(int64_t(state.iterations() * chars.size()));
}
BENCHMARK(BM_GlyphForCharCjk);

void BM_FreeTypeCharIndexCjk(benchmark::State& state) {
  FT_Library lib;
  FT_Init_FreeType(&lib);
  // Keeps a handle to the bytes for as long as the face is open, because FreeType reads them in
  // place.
  kx::SharedBytes bytes = noto()->program()->data();
  FT_Face face;
  FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), 0, &face);
  const auto chars = hangul_syllables();
  for (auto _ : state) {
    for (char32_t c : chars) benchmark::DoNotOptimize(FT_Get_Char_Index(face, c));
  }
  state.SetItemsProcessed(int64_t(state.iterations() * chars.size()));
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}
BENCHMARK(BM_FreeTypeCharIndexCjk);

void BM_GlyphForName(benchmark::State& state) {
  const kx::FontProgram& p = *dejavu()->program();
  // The last name stands for a miss, so the average includes the cost of finding nothing.
  const char* names[] = {"A", "germandbls", "uni0410", "Omega", "fi", "zero", "quotedblleft", "nosuchglyph"};
  for (auto _ : state) {
    for (const char* n : names) benchmark::DoNotOptimize(p.glyph_for_name(n));
  }
  state.SetItemsProcessed(int64_t(state.iterations() * std::size(names)));
}
BENCHMARK(BM_GlyphForName);

void BM_Advance(benchmark::State& state) {
  const kx::Font& font = *noto();
  const uint32_t count = font.program()->glyph_count();
  for (auto _ : state) {
    float sum = 0;
    // A stride of 7 reaches over the whole glyph range, so the reads are not confined to
    // neighbouring entries.
    for (uint32_t g = 0; g < count; g += 7) sum += font.advance(g);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * (count / 7)));
}
BENCHMARK(BM_Advance);

void BM_TextWidth(benchmark::State& state) {
  const kx::Font& font = state.range(0) ? *noto() : *dejavu();
  // Must choose by the same argument as the font above; otherwise the Korean text would be
  // measured with a font picked for Latin.
  const std::string& text = state.range(0) ? kKorean : kLatin;
  for (auto _ : state) benchmark::DoNotOptimize(font.text_width(text));
  // Bytes are counted in UTF-8, where a Hangul syllable takes three and an ASCII letter one, so
  // the byte rates of the two texts are not rates per character.
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_TextWidth)->Arg(0)->Arg(1);

void BM_WrapText(benchmark::State& state) {
  const kx::Font& font = state.range(0) ? *noto() : *dejavu();
  const std::string& text = state.range(0) ? kKorean : kLatin;
  for (auto _ : state) benchmark::DoNotOptimize(font.wrap_text(text, 11, 200, 180, true));
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_WrapText)->Arg(0)->Arg(1);

// A fresh program each time: the name map and the name-based Unicode map
// are built by the first miss.
void BM_FirstNameLookupBuildsTables(benchmark::State& state) {
  kx::SharedBytes bytes = dejavu()->program()->data();
  for (auto _ : state) {
    state.PauseTiming();
    // Made while the timer is paused: parsing the font is not part of the figure, but a program
    // used before would already hold its tables.
    auto program = *kx::FontProgram::from_bytes(bytes, kx::FontFormat::Sfnt, 0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(program->glyph_for_name("nosuchglyph.alt"));
    // This code point is in the private use area at the end of Unicode, so a cmap without it sends
    // the lookup on to the name-based map.
    benchmark::DoNotOptimize(program->glyph_for_char(0x10FFFD));
  }
}
BENCHMARK(BM_FirstNameLookupBuildsTables);

}  // namespace
