// The installed-font index over the machine's installed fonts: a cold build
// (every font file read, the cache file written) against a warm one (the
// cache file read, no font file opened), and name matching against the
// built index. The cache goes to a private folder, never the user's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kx/font/font_folders.h"
#include "kx/font/font_index.h"
#include "kx/font/installed_fonts.h"

namespace {

namespace fs = std::filesystem;

const fs::path& private_cache() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kx_font_index_bench_" + std::to_string(::getpid()));
    fs::create_directories(d);
    ::setenv("XDG_CACHE_HOME", d.c_str(), 1);
    return d;
  }();
  return dir;
}

void BM_IndexBuildCold(benchmark::State& state) {
  const fs::path cache = private_cache() / "KxPDF" / "fontindex.bin";
  size_t faces = 0, files_read = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(cache);
    state.ResumeTiming();
    kx::FontIndexBuildStats stats;
    kx::FontIndex index = kx::build_font_index(true, &stats);
    faces = index.faces.size();
    files_read = stats.files_read;
  }
  state.counters["faces"] = double(faces);
  state.counters["files_read"] = double(files_read);
}
BENCHMARK(BM_IndexBuildCold)->Unit(benchmark::kMillisecond);

void BM_IndexBuildWarm(benchmark::State& state) {
  private_cache();
  (void)kx::build_font_index(true);  // writes the cache
  size_t faces = 0, files_read = 0;
  for (auto _ : state) {
    kx::FontIndexBuildStats stats;
    kx::FontIndex index = kx::build_font_index(true, &stats);
    faces = index.faces.size();
    files_read = stats.files_read;
  }
  state.counters["faces"] = double(faces);
  state.counters["files_read"] = double(files_read);
}
BENCHMARK(BM_IndexBuildWarm)->Unit(benchmark::kMillisecond);

void BM_IndexFaceByName(benchmark::State& state) {
  private_cache();
  static const kx::FontIndex index = kx::build_font_index(true);
  const char* names[] = {"Arial,BoldItalic", "TimesNewRomanPS-BoldMT", "Noto Sans CJK KR", "NoSuchFont"};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kx::index_face_by_name(index, names[i++ % 4], false, false));
  }
}
BENCHMARK(BM_IndexFaceByName);

}  // namespace

namespace {

void BM_FontFolders(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kx::font_folders());
}
BENCHMARK(BM_FontFolders)->Unit(benchmark::kMicrosecond);

}  // namespace
