// Type 1 and CFF programs: parsing, outline decoding (glyphs per second)
// against FreeType's unscaled, unhinted loading of the same glyphs, and the
// PostScript token reader over a decrypted Type 1 program.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kx/font/cff.h"
#include "kx/font/ps_lexer.h"
#include "kx/font/type1.h"

namespace {

using ByteString = std::vector<uint8_t>;

// Reads in 64 KiB pieces, appending just the `n` bytes each read returned. A file that cannot be
// opened gives an empty vector, which the benchmarks take as the font not being installed.
ByteString read_bytes(const std::string& path) {
  ByteString out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
  }
  return out;
}

// Copies the bare CFF table out of an OpenType file or collection by walking its big-endian table
// directory. The result is empty when the file is shorter than 12 bytes, as for a missing font, or
// when no record is tagged "CFF ".
ByteString cff_table(const ByteString& file, uint32_t face) {
  auto be32 = [&](size_t at) {
    return uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 | uint32_t{file[at + 2]} << 8 | file[at + 3];
  };
  if (file.size() < 12) return {};
  // A collection has a 12-byte header and then one 4-byte directory offset per face, so face 0 is
  // read at byte 12 and face 2 would be at byte 20. A plain font file has its directory at byte 0.
  size_t dir = std::memcmp(file.data(), "ttcf", 4) == 0 ? be32(12 + 4 * face) : 0;
  const uint32_t tables = uint32_t{file[dir + 4]} << 8 | file[dir + 5];
  for (uint32_t k = 0; k < tables; ++k) {
    // Records of 16 bytes follow the 12-byte directory header: with `dir` 0, record 3 starts at
    // byte 60. Each holds the tag, the checksum, the table offset at +8 and its length at +12.
    size_t rec = dir + 12 + 16 * k;
    if (std::memcmp(file.data() + rec, "CFF ", 4) == 0) {
      // The offset counts from the start of the file even within a collection, so `dir` is not
      // added to it.
      return ByteString(file.begin() + be32(rec + 8), file.begin() + be32(rec + 8) + be32(rec + 12));
    }
  }
  return {};
}

// Kept in a static because the library may call a benchmark function several times while settling
// the iteration count; the file is read just once. FreeType also relies on these bytes staying in
// place.
const ByteString& type1_font() {
  static const ByteString bytes = read_bytes("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  return bytes;
}
const ByteString& latin_cff() {
  static const ByteString bytes = cff_table(read_bytes("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"), 0);
  return bytes;
}
const ByteString& cjk_cff() {
  static const ByteString bytes = cff_table(read_bytes("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), 0);
  return bytes;
}

void BM_Type1Parse(benchmark::State& state) {
  const ByteString& font = type1_font();
  if (font.empty()) return state.SkipWithError("font not installed");
  for (auto _ : state) {
    auto p = kx::Type1Program::parse(font);
    benchmark::DoNotOptimize(p);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * font.size()));
}
BENCHMARK(BM_Type1Parse);

void BM_Type1Outlines(benchmark::State& state) {
  // Parsed once outside the loop, so the timing covers outline decoding alone.
  auto p = kx::Type1Program::parse(type1_font());
  if (!p) return state.SkipWithError("font not installed");
  int64_t glyphs = 0;
  for (auto _ : state) {
    for (uint32_t gid = 0; gid < p->glyph_count(); ++gid) {
      auto o = p->glyph_outline(gid);
      benchmark::DoNotOptimize(o);
    }
    glyphs += p->glyph_count();
  }
  state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Type1Outlines);

void BM_CffParse(benchmark::State& state) {
  // Argument 0 picks the Latin table, any other the CJK one.
  const ByteString& font = state.range(0) ? cjk_cff() : latin_cff();
  if (font.empty()) return state.SkipWithError("font not installed");
  for (auto _ : state) {
    auto p = kx::parse_cff_program(font);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_CffParse)->Arg(0)->Arg(1);

// Every glyph of the Latin font; every 16th of the CJK font.
void BM_CffOutlines(benchmark::State& state) {
  const ByteString& font = state.range(0) ? cjk_cff() : latin_cff();
  auto p = kx::CffFont::parse(font);
  if (!p) return state.SkipWithError("font not installed");
  const uint32_t step = state.range(0) ? 16 : 1;
  int64_t glyphs = 0;
  for (auto _ : state) {
    for (uint32_t gid = 0; gid < p->glyph_count(); gid += step) {
      auto g = p->glyph(gid);
      benchmark::DoNotOptimize(g);
      // Counted one by one, since with a step of 16 glyph_count() would overstate the work: 100
      // glyphs give ids 0, 16 and so on to 96, which is 7 loads.
      ++glyphs;
    }
  }
  state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CffOutlines)->Arg(0)->Arg(1);

// The same glyphs loaded by FreeType (font 0: Type 1, 1: Latin CFF, 2: CJK CFF).
void BM_FreeTypeOutlines(benchmark::State& state) {
  const ByteString& font = state.range(0) == 0 ? type1_font() : state.range(0) == 1 ? latin_cff() : cjk_cff();
  FT_Library lib;
  FT_Face face;
  FT_Init_FreeType(&lib);
  // FreeType reads the face straight from this memory without copying it, so the bytes must
  // outlive the face. When the font is empty the face is not created, and the library is all there
  // is to release.
  if (font.empty() || FT_New_Memory_Face(lib, font.data(), static_cast<FT_Long>(font.size()), 0, &face) != 0) {
    FT_Done_FreeType(lib);
    return state.SkipWithError("font not installed");
  }
  const long step = state.range(0) == 2 ? 16 : 1;
  const bool cid = state.range(0) == 2;
  // Our parser is needed just to map glyph ids to CIDs for the CJK font. For the others `p` holds
  // a placeholder error that is not dereferenced, because `cid` guards its one use.
  auto p = cid ? kx::CffFont::parse(font) : kx::Result<kx::CffFont>(kx::Error::font("unused"));
  int64_t glyphs = 0;
  for (auto _ : state) {
    for (long gid = 0; gid < face->num_glyphs; gid += step) {
      // Bare CID-keyed data is indexed by CID.
      const FT_UInt index = cid ? p->cid_for_glyph(static_cast<uint32_t>(gid)).value_or(0) : static_cast<FT_UInt>(gid);
      // Unscaled loading gives outlines in font units, so no character size has to be set on the
      // face first.
      FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
      benchmark::DoNotOptimize(face->glyph->outline.n_points);
      ++glyphs;
    }
  }
  state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
  // The face goes before the library, because FT_Done_FreeType destroys the faces still open in
  // it.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}
BENCHMARK(BM_FreeTypeOutlines)->Arg(0)->Arg(1)->Arg(2);

// Tokens of the decrypted private part of a Type 1 program (mostly binary
// charstrings skipped by their RD counts in real reading; here every byte is
// tokenised, the reader's worst case).
void BM_PsTokens(benchmark::State& state) {
  const ByteString& font = type1_font();
  if (font.empty()) return state.SkipWithError("font not installed");
  std::string_view text(reinterpret_cast<const char*>(font.data()), font.size());
  size_t at = text.find("eexec");
  // Skips the five letters of the keyword and the one byte after them: found at 1000, the
  // encrypted data is taken from 1006. Decryption happens before the loop and is not timed.
  ByteString plain = kx::type1_decrypt(kx::Bytes(font).subspan(at + 6), kx::kEexecKey, 4);
  int64_t tokens = 0;
  for (auto _ : state) {
    // A new lexer for each pass starts again at the first byte; the End token stops the pass and
    // is not counted.
    kx::PsLexer lexer(plain);
    for (kx::PsToken t = lexer.next_token(); t.kind != kx::PsToken::End; t = lexer.next_token()) ++tokens;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
  state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PsTokens);

}  // namespace
