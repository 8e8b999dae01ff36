// Font programs: loading sfnt faces (TrueType, a CJK collection face),
// cmap lookups through the engine's own in-place reader against FreeType's,
// hmtx advances, first outline builds, and shared or packed outline reads.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kx/font/font_program.h"
#include "kx/font/sfnt_directory.h"
#include "kx/font/sfnt_face.h"

namespace {

// Measures loading, lookups, advances and outlines of font programs on two installed fonts, a
// TrueType file and a CJK collection. Each file is read once, on first use, into a function-local
// static that lives until the program ends. Where a benchmark takes an argument, 0 picks the
// TrueType font and 1 the collection; the glyph path reader is the exception, always using the
// collection and letting the argument decide whether the outline budget is used up first.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// A path that cannot be opened raises no error here; the result is then simply empty.
kx::SharedBytes file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return kx::SharedBytes::copy_of(s.str());
}

const kx::SharedBytes& dejavu() {
  static kx::SharedBytes b = file_bytes(kDejaVu);
  return b;
}
const kx::SharedBytes& noto() {
  static kx::SharedBytes b = file_bytes(kNoto);
  return b;
}

void BM_LoadTrueType(benchmark::State& state) {
  // The first call reads the file, so making it here keeps disk time out of the loop.
  dejavu();
  for (auto _ : state) {
    auto p = kx::FontProgram::from_bytes(dejavu(), kx::FontFormat::Sfnt, 0);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_LoadTrueType);

void BM_LoadCollectionFace(benchmark::State& state) {
  noto();
  for (auto _ : state) {
    // The last argument selects a face within the collection, here index 2, while the bytes passed
    // in are those of the whole file.
    auto p = kx::FontProgram::from_bytes(noto(), kx::FontFormat::Sfnt, 2);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_LoadCollectionFace);

// Code points 0x20..0x7E and a CJK run: the lookups a text page makes.
std::vector<uint32_t> sample_codes() {
  // The three ranges give 95 + 400 + 200 = 695 codes for each pass.
  std::vector<uint32_t> codes;
  for (uint32_t c = 0x20; c < 0x7F; ++c) codes.push_back(c);
  for (uint32_t c = 0x4E00; c < 0x4E00 + 400; ++c) codes.push_back(c);
  for (uint32_t c = 0xAC00; c < 0xAC00 + 200; ++c) codes.push_back(c);
  return codes;
}

void BM_CmapLookup(benchmark::State& state) {
  auto program = *kx::FontProgram::from_bytes(state.range(0) ? noto() : dejavu(), kx::FontFormat::Sfnt, 0);
  auto codes = sample_codes();
  for (auto _ : state) {
    uint32_t sum = 0;
    for (uint32_t c : codes) {
      // Subtables are tried in the program's order and the first nonzero glyph wins. Glyph 0 means
      // that the code is not mapped there, so the search goes on; a code found in no subtable
      // costs a try of each and adds nothing to the sum.
      for (const kx::CmapSubtable& s : program->unicode_subtables()) {
        if (uint16_t g = s.glyph(c)) {
          sum += g;
          break;
        }
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * codes.size()));
}
BENCHMARK(BM_CmapLookup)->Arg(0)->Arg(1);

// The floor to compare with: FreeType's own charmap lookup (no locking).
void BM_CmapLookupFreeType(benchmark::State& state) {
  const kx::SharedBytes& bytes = state.range(0) ? noto() : dejavu();
  FT_Library lib;
  FT_Face face;
  FT_Init_FreeType(&lib);
  // FreeType reads this memory in place and makes no copy, so the bytes must outlive the face; the
  // static behind the reference sees to that.
  FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), 0, &face);
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  auto codes = sample_codes();
  for (auto _ : state) {
    uint32_t sum = 0;
    for (uint32_t c : codes) sum += FT_Get_Char_Index(face, c);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * codes.size()));
  // The face goes before its library, because closing the library also destroys the faces still
  // open in it.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}
BENCHMARK(BM_CmapLookupFreeType)->Arg(0)->Arg(1);

void BM_HmtxAdvance(benchmark::State& state) {
  auto program = *kx::FontProgram::from_bytes(dejavu(), kx::FontFormat::Sfnt, 0);
  const kx::SfntFace* face = program->sfnt();
  const uint32_t count = face->glyph_count();
  for (auto _ : state) {
    uint32_t sum = 0;
    // A glyph without an advance counts as 0, so the loop can run over the full glyph count
    // unchecked.
    for (uint32_t g = 0; g < count; ++g) sum += face->advance_width(g).value_or(0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * count));
}
BENCHMARK(BM_HmtxAdvance);

// First use of 500 glyph records on a fresh program: outline building.
void BM_BuildGlyphRecords(benchmark::State& state) {
  const kx::SharedBytes& bytes = state.range(0) ? noto() : dejavu();
  const uint32_t first = state.range(0) ? 20000 : 30;
  for (auto _ : state) {
    // Loading is left out of the time. The program must be new in each iteration, since records
    // built in an earlier one would only be read back.
    state.PauseTiming();
    auto program = *kx::FontProgram::from_bytes(bytes, kx::FontFormat::Sfnt, 0);
    state.ResumeTiming();
    for (uint32_t g = first; g < first + 500; ++g) benchmark::DoNotOptimize(program->glyph_path(g));
  }
  state.SetItemsProcessed(int64_t(state.iterations() * 500));
}
BENCHMARK(BM_BuildGlyphRecords)->Arg(0)->Arg(1);

// Reading built records: shared full paths, and packed ones decoded anew.
void BM_ReadGlyphPaths(benchmark::State& state) {
  auto program = *kx::FontProgram::from_bytes(noto(), kx::FontFormat::Sfnt, 0);
  // Spend the full-form budget first when packed records are measured.
  uint32_t first = 100;
  // Asks for further glyphs until at most 4096 bytes of the budget are left. The start index moves
  // along with them, so the 500 glyphs measured below are new to the program and get built with
  // the budget nearly spent. With argument 0 the start stays at 100.
  if (state.range(0)) {
    while (program->outline_bytes() + 4096 < kx::kGlyphOutlineBudget) program->glyph_path(first++);
  }
  // Builds the 500 records ahead of time, so that the timed loop only reads them.
  for (uint32_t g = first; g < first + 500; ++g) program->glyph_path(g);
  for (auto _ : state) {
    for (uint32_t g = first; g < first + 500; ++g) benchmark::DoNotOptimize(program->glyph_path(g));
  }
  state.SetItemsProcessed(int64_t(state.iterations() * 500));
}
BENCHMARK(BM_ReadGlyphPaths)->Arg(0)->Arg(1);

void BM_ExtractCollectionFace(benchmark::State& state) {
  for (auto _ : state) {
    auto out = kx::extract_collection_face(noto().span(), 1);
    benchmark::DoNotOptimize(out);
  }
  // The rate is taken over the size of the whole collection, not over the one face that comes out.
  state.SetBytesProcessed(int64_t(state.iterations() * noto().size()));
}
BENCHMARK(BM_ExtractCollectionFace);

}  // namespace
