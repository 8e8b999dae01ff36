// TrueType subsetting: the Korean NanumGothic program cut to 100 and to
// 2,000 glyphs, and every embedded TrueType font of the largest corpus
// documents cut to the glyphs their pages show; beside pyftsubset on the
// same glyph sets (each run a process of its own, so its start-up is
// included) and a copy of the program (the floor).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/font/document_subset.h"
#include "kx/font/doc_font.h"
#include "kx/font/sfnt_directory.h"
#include "kx/font/truetype_subset.h"
#include "kx/testing/corpus.h"

namespace {

// Compares the engine's TrueType subsetter with pyftsubset, and with a bare copy as the lower
// bound. One group cuts a single installed font to glyphs picked at even steps; the other uses
// fonts embedded in corpus documents, gathered by one search whose result three benchmarks share.
// The subsetting benchmarks stop with a message when the font is missing or the corpus gives no
// documents. Rates are given per byte of input, so a smaller output does not change what they are
// measured against.
const char* kNanum = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// An unreadable file gives an empty vector, which the subsetting benchmarks test for before they
// start.
std::vector<uint8_t> read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const std::vector<uint8_t>& nanum() {
  static const std::vector<uint8_t> bytes = read_all(kNanum);
  return bytes;
}

// Every k-th glyph so that n of them spread over the font.
std::vector<uint32_t> spread_glyphs(uint32_t glyph_count, uint32_t n) {
  std::vector<uint32_t> out;
  // With 1,000 glyphs and n = 100 the step is 10, giving 1, 11, up to 991. The division rounds
  // down, so 250 glyphs give a step of 2 and ids up to 199. If n exceeds the glyph count, the step
  // is 1 and fewer than n ids come back. n must not be 0. Glyph 0, the missing-glyph shape, is
  // never picked.
  const uint32_t step = std::max<uint32_t>(1, glyph_count / n);
  for (uint32_t g = 1; g < glyph_count && out.size() < n; g += step) out.push_back(g);
  return out;
}

uint32_t glyph_count(const std::vector<uint8_t>& font) {
  auto dir = kx::read_sfnt_directory(font, 0);
  if (!dir) return 0;
  kx::Bytes maxp = dir->table(kx::sfnt_tag("maxp"));
  // The glyph count is a big-endian 16-bit number after the table's four version bytes: 0x01 0x2C
  // gives 300. A table too short to hold it gives 0, and so does an unreadable directory, which
  // leaves the glyph choice empty.
  return maxp.size() >= 6 ? uint32_t(maxp[4] << 8 | maxp[5]) : 0;
}

// pyftsubset (fontTools.subset of the system Python) over a font file and
// glyph ids, writing to a scratch file.
bool pyftsubset(const std::string& font_path, const std::vector<uint32_t>& glyphs) {
  std::string gids;
  for (uint32_t g : glyphs) gids += (gids.empty() ? "" : ",") + std::to_string(g);
  const std::string out = std::filesystem::temp_directory_path() / "kx_subset_bench_peer.ttf";
  // Layout closure is off and the layout tables are dropped, so that substitution rules cannot add
  // glyphs to the ones asked for. The timeout stops a run after 120 seconds, which then counts as
  // failed. Each run overwrites the same scratch file.
  const std::string cmd = "timeout 120 /usr/bin/python3 -m fontTools.subset '" + font_path + "' --gids=" + gids +
                          " --notdef-outline --no-layout-closure --layout-features='' --drop-tables+=GSUB,GPOS,GDEF,kern"
                          " --output-file='" + out + "' >/dev/null 2>&1";
  // A missing Python or fontTools also gives a nonzero status, so the caller cannot tell it from a
  // failed subset.
  return std::system(cmd.c_str()) == 0;
}

void BM_SubsetNanum(benchmark::State& state) {
  const auto& font = nanum();
  if (font.empty()) return state.SkipWithError("NanumGothic not installed");
  kx::SubsetOptions options;
  options.glyphs = spread_glyphs(glyph_count(font), uint32_t(state.range(0)));
  size_t out = 0;
  for (auto _ : state) {
    auto r = kx::subset_truetype_font(font, options);
    // Leaving the loop early is allowed only because the error is set first; the library otherwise
    // expects the loop to run to its end.
    if (!r.ok()) return state.SkipWithError("subset failed");
    out = r->bytes.size();
    benchmark::DoNotOptimize(r->bytes.data());
  }
  state.counters["in_bytes"] = double(font.size());
  state.counters["out_bytes"] = double(out);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(font.size()));
}

void BM_PyftsubsetNanum(benchmark::State& state) {
  const auto& font = nanum();
  if (font.empty()) return state.SkipWithError("NanumGothic not installed");
  const auto glyphs = spread_glyphs(glyph_count(font), uint32_t(state.range(0)));
  for (auto _ : state) {
    if (!pyftsubset(kNanum, glyphs)) return state.SkipWithError("pyftsubset failed or missing");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(font.size()));
}

void BM_CopyNanum(benchmark::State& state) {
  const auto& font = nanum();
  // Allocated once ahead of the loop, so the floor is the copying alone.
  std::vector<uint8_t> copy(font.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), font.data(), font.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(font.size()));
}

// The largest corpus documents with embedded TrueType fonts: each font's
// program and the glyphs the pages show, found once.
struct DocFonts {
  std::string path;
  // Kept open beside the extracted fonts because the whole-document benchmark takes its snapshots
  // from it.
  kx::DocPtr doc;
  // Each pair is a font program and the glyph ids to keep from it.
  std::vector<std::pair<std::vector<uint8_t>, std::vector<uint32_t>>> fonts;
  size_t program_bytes = 0;
};

// The search runs on the first call and its result stays for the life of the process. Callers make
// that call before their timed loop, so opening files and walking pages is not measured.
const std::vector<DocFonts>& corpus_docs() {
  static const std::vector<DocFonts> docs = [] {
    std::vector<DocFonts> out;
    // The largest unencrypted files with TrueType fonts, up to four with fonts to subset.
    std::vector<const kx::testing::CorpusFile*> candidates;
    for (const auto& f : kx::testing::corpus_manifest()) {
      if (!f.encrypted && f.has_tag("truetype") && !f.has_tag("damaged")) candidates.push_back(&f);
    }
    std::sort(candidates.begin(), candidates.end(), [](auto* a, auto* b) { return a->bytes > b->bytes; });
    for (const kx::testing::CorpusFile* f : candidates) {
      // The limit applies to documents accepted, not files tried: one that fails to open or yields
      // no usable font does not use up a place.
      if (out.size() >= 4) break;
      const std::string path = f->full_path().string();
      auto file = kx::FileData::open(path);
      if (!file) continue;
      auto source = kx::Source::open(std::move(*file), "", kx::Limits{}, false);
      if (!source) continue;
      DocFonts d{path, kx::Document::from_source(std::move(source).value()), {}, 0};
      for (const auto& [font, glyphs] : kx::document_font_glyph_usage(*d.doc, std::nullopt)) {
        auto obj = d.doc->object(font.num);
        if (!obj.ok() || !obj->dict_like()) continue;
        // A composite font keeps its descriptor on its descendant, a simple font on itself. The
        // carrier starts as the font's own dictionary and is replaced by the first descendant when
        // there is one.
        kx::Dict carrier = *obj->dict_like();
        if (auto kids = d.doc->get_resolved(carrier, "DescendantFonts"); kids.ok() && kids->as_array() &&
                                                                          !kids->as_array()->empty()) {
          if (auto kid = d.doc->resolve((*kids->as_array())[0]); kid.ok() && kid->dict_like()) carrier = *kid->dict_like();
        }
        auto descriptor = d.doc->get_dict(carrier, "FontDescriptor");
        if (!descriptor) continue;
        // FontFile2 is the key for embedded TrueType programs, so fonts embedded in another form
        // are passed over here.
        auto file_obj = d.doc->get_resolved(*descriptor, "FontFile2");
        if (!file_obj.ok() || !file_obj->is_stream()) continue;
        auto bytes = d.doc->stream_data(*file_obj->as_stream());
        // A trial subset with default options drops the programs that the subsetter refuses, so
        // they do not enter the timings.
        if (!bytes.ok() || !kx::subset_truetype_font(*bytes, {}).ok()) continue;
        // The size must be added before the next statement moves the bytes away.
        d.program_bytes += bytes->size();
        d.fonts.emplace_back(std::move(*bytes), std::vector<uint32_t>(glyphs.begin(), glyphs.end()));
      }
      if (!d.fonts.empty()) out.push_back(std::move(d));
    }
    return out;
  }();
  return docs;
}

void BM_SubsetCorpusFonts(benchmark::State& state) {
  const auto& docs = corpus_docs();
  if (docs.empty()) return state.SkipWithError("no corpus documents with TrueType fonts");
  size_t bytes = 0, fonts = 0;
  for (auto _ : state) {
    for (const DocFonts& d : docs) {
      for (const auto& [program, glyphs] : d.fonts) {
        kx::SubsetOptions options;
        options.glyphs = glyphs;
        auto r = kx::subset_truetype_font(program, options);
        benchmark::DoNotOptimize(r.ok());
        // Both totals run on over all iterations, so the byte total is reported as it stands,
        // while the font count is divided back: 12 fonts in 5 iterations add up to 60 and show as
        // 12.
        bytes += program.size();
        ++fonts;
      }
    }
  }
  state.counters["fonts"] = double(fonts) / double(state.iterations());
  state.SetBytesProcessed(int64_t(bytes));
}

// The whole document step: the walk of every page and the edits.
void BM_SubsetDocumentFonts(benchmark::State& state) {
  const auto& docs = corpus_docs();
  if (docs.empty()) return state.SkipWithError("no corpus documents with TrueType fonts");
  for (auto _ : state) {
    for (const DocFonts& d : docs) {
      // The subsetting edits the document it is given, so each pass works on a new snapshot;
      // otherwise the second pass would meet fonts that are already cut. The snapshot's cost is
      // part of the time.
      auto copy = d.doc->snapshot();
      if (!copy.ok()) return state.SkipWithError("snapshot failed");
      benchmark::DoNotOptimize(kx::subset_document_fonts(**copy).subset);
    }
  }
}

void BM_PyftsubsetCorpusFonts(benchmark::State& state) {
  const auto& docs = corpus_docs();
  if (docs.empty()) return state.SkipWithError("no corpus documents with TrueType fonts");
  // The programs written out once; only the peer's runs are timed.
  std::vector<std::pair<std::string, const std::vector<uint32_t>*>> files;
  size_t index = 0;
  for (const DocFonts& d : docs) {
    for (const auto& [program, glyphs] : d.fonts) {
      const std::string path =
          std::filesystem::temp_directory_path() / ("kx_subset_bench_" + std::to_string(index++) + ".ttf");
      // The stream is a temporary that closes at the end of this statement, so the file is
      // complete before the peer reads it.
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(program.data()), std::streamsize(program.size()));
      // The pointer refers to the glyph list inside the shared static documents, which outlive
      // this benchmark.
      files.emplace_back(path, &glyphs);
    }
  }
  for (auto _ : state) {
    for (const auto& [path, glyphs] : files) {
      // A failed run is counted and the loop goes on, so the time has to be read together with
      // this counter.
      if (!pyftsubset(path, *glyphs)) state.counters["peer_failures"] += 1;
    }
  }
  for (const auto& f : files) std::filesystem::remove(f.first);
}

}  // namespace

BENCHMARK(BM_CopyNanum)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubsetNanum)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
// The work happens in a child process, which this process's CPU time would not show, so wall time
// is used. The iteration count is fixed because every run includes starting Python.
BENCHMARK(BM_PyftsubsetNanum)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SubsetCorpusFonts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubsetDocumentFonts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyftsubsetCorpusFonts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
