// Document open plus loading every object, over the corpus's largest
// unencrypted files, in MB/s of file bytes; a whole-file scan (the repair
// path) over the same bytes for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "kx/core/source.h"
#include "kx/core/xref_repair.h"

namespace {

struct Entry {
  std::string path;
  uint64_t bytes = 0;
};

// The largest unencrypted, undamaged files listed in the corpus manifest.
std::vector<std::string> largest_files(size_t count) {
  std::ifstream manifest(std::string(KX_SHARED_DIR) + "/corpus/MANIFEST.tsv");
  std::string line;
  std::getline(manifest, line);
  std::vector<Entry> files;
  while (std::getline(manifest, line)) {
    std::vector<std::string> cols;
    std::stringstream ss(line);
    for (std::string c; std::getline(ss, c, '\t');) cols.push_back(c);
    if (cols.size() < 8 || cols[3] != "no" || cols[7].find("damaged") != std::string::npos) continue;
    files.push_back({cols[0], std::stoull(cols[1])});
  }
  std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.bytes > b.bytes; });
  std::vector<std::string> out;
  for (size_t i = 0; i < std::min(count, files.size()); ++i) {
    std::ifstream in(std::string(KX_SHARED_DIR) + "/corpus/" + files[i].path, std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

const std::vector<std::string>& files() {
  static const std::vector<std::string> f = largest_files(6);
  return f;
}

void BM_OpenAndLoadAll(benchmark::State& state) {
  uint64_t total = 0;
  for (auto _ : state) {
    for (const auto& bytes : files()) {
      auto src = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
      if (!src.ok()) continue;
      for (uint32_t n = 0; n <= (*src)->max_object_number(); ++n) benchmark::DoNotOptimize((*src)->load_object(n));
      total += bytes.size();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_OpenAndLoadAll)->Unit(benchmark::kMillisecond);

void BM_ScanWholeFile(benchmark::State& state) {
  uint64_t total = 0;
  for (auto _ : state) {
    for (const auto& bytes : files()) {
      benchmark::DoNotOptimize(kx::Xref::scan_objects(kx::as_bytes(bytes), 64, 1u << 23));
      total += bytes.size();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_ScanWholeFile)->Unit(benchmark::kMillisecond);

// Many stream headers without "endstream": the open scans the file, finding
// the end of every stream without searching to the end of the file each
// time. (Loading them is left out: each one's data runs to the end of the
// file by definition, so copying them is quadratic whatever the search.)
void BM_StreamsWithoutEndstream(benchmark::State& state) {
  std::string file = "%PDF-1.4\n";
  for (int i = 1; i <= 20000; ++i) file += std::to_string(i) + " 0 obj << >>\nstream\n" + std::string(200, 'x') + "\n";
  for (auto _ : state) {
    benchmark::DoNotOptimize(kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(file)), "", kx::Limits{}, false));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_StreamsWithoutEndstream)->Unit(benchmark::kMillisecond);

}  // namespace
