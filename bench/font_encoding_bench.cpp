// Glyph-name and standard-14 lookups: every one is a binary search in a
// constant table, run per glyph by text extraction and width computation.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kx/font/encoding.h"
#include "kx/font/glyph_names.h"
#include "kx/font/standard14.h"

namespace {

// Times the lookups between glyph names, characters and widths on inputs fixed before each timed
// loop. Every result is handed to DoNotOptimize, so the calls cannot be dropped as unused. The
// names collected here come from the glyph list itself, so the benchmark that looks them up
// measures hits only.
std::vector<std::string> all_glyph_names() {
  std::vector<std::string> names;
  for (size_t i = 0; i < kx::glyph_list_size(); ++i) names.emplace_back(kx::glyph_list_entry(i).name);
  return names;
}

void BM_GlyphListLookup(benchmark::State& state) {
  const std::vector<std::string> names = all_glyph_names();
  for (auto _ : state) {
    for (const std::string& n : names) benchmark::DoNotOptimize(kx::glyph_list_lookup(n));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_GlyphListLookup);

void BM_CharForGlyphName(benchmark::State& state) {
  // The names differ in form on purpose of coverage: plain, with a dotted suffix, hexadecimal
  // codes after "uni" and "u", parts joined by an underscore, and a letter followed by a number.
  // The reported rate is an average over these forms.
  const std::vector<std::string> names = {"A", "Aacute.sc", "uni20AC", "u1F600", "f_i", "zukatakana", "g12", "a191"};
  for (auto _ : state) {
    for (const std::string& n : names) benchmark::DoNotOptimize(kx::char_for_glyph_name(n));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_CharForGlyphName);

void BM_UnicodeForLigatureName(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kx::unicode_for_glyph_name("f_f_i.alt"));
}
BENCHMARK(BM_UnicodeForLigatureName);

void BM_GlyphNameForUnicode(benchmark::State& state) {
  char32_t u = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kx::glyph_name_for_unicode(u));
    // As 97 is odd, the steps visit all 65,536 values before one repeats. After 65475 comes 65572,
    // which the mask turns into 36.
    u = (u + 97) & 0xFFFF;
  }
}
BENCHMARK(BM_GlyphNameForUnicode);

void BM_Std14GlyphWidth(benchmark::State& state) {
  // The font is chosen by position, so this depends on the order of the standard-14 table.
  const kx::Std14Font& helvetica = kx::std14_fonts()[4];
  std::vector<std::string> names;
  for (int code = 32; code < 256; ++code) {
    // Codes that the encoding leaves without a name are skipped, so the item count below covers
    // only real lookups.
    if (auto n = kx::builtin_glyph_name(kx::BaseEncoding::WinAnsi, static_cast<uint8_t>(code))) names.emplace_back(*n);
  }
  for (auto _ : state) {
    for (const std::string& n : names) benchmark::DoNotOptimize(helvetica.glyph_width(n));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_Std14GlyphWidth);

void BM_Std14FontForName(benchmark::State& state) {
  // The name carries a six-letter subset tag with a plus sign, as embedded font subsets do, in
  // front of the font's own name.
  for (auto _ : state) benchmark::DoNotOptimize(kx::std14_font_for_name("ABCDEF+TimesNewRomanPS-BoldItalicMT"));
}
BENCHMARK(BM_Std14FontForName);

void BM_EncodingBuiltinCopy(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kx::Encoding::builtin(kx::BaseEncoding::WinAnsi));
}
BENCHMARK(BM_EncodingBuiltinCopy);

}  // namespace
