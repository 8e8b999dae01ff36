// Opening large files: open plus page count, and open plus the first page's
// objects, over generated one-page files of 1 MB, 100 MB and 1 GB (one image
// stream, sparse on disk). The file loaded as it is read, beside the file
// read whole, beside `mutool info` on the same files. Counters: memory the
// open document holds (RSS growth, MB) and blocks loaded; for mutool, the
// child's peak RSS (MB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/source.h"
#include "kx/testing/big_pdf.h"

namespace {

namespace fs = std::filesystem;

const fs::path& bench_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kx-lazy-open-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::atexit([] { fs::remove_all(bench_dir()); });
    return d;
  }();
  return dir;
}

// The generated file of `megabytes` MB (made once).
std::string file_of(int64_t megabytes) {
  const fs::path path = bench_dir() / (std::to_string(megabytes) + "mb.pdf");
  if (!fs::exists(path)) kx::testing::write_sparse_image_pdf(path, static_cast<uint64_t>(megabytes) << 20);
  return path.string();
}

double rss_mb() {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE))) / (1 << 20);
}

// The file as a document: loaded as it is read, or read whole first.
kx::DocPtr open_doc(const std::string& path, bool whole) {
  kx::FileData data;
  if (whole) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(fs::file_size(path));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    data = kx::FileData::from_shared(kx::SharedBytes::adopt(std::move(bytes)));
  } else {
    auto opened = kx::FileData::open(path);
    if (!opened.ok()) return nullptr;
    data = std::move(opened).value();
  }
  auto src = kx::Source::open(std::move(data), "", kx::Limits{}, false);
  return src.ok() ? kx::Document::from_source(std::move(src).value()) : nullptr;
}

// The first page's objects: the page, its content stream, the image's dictionary.
void load_first_page(const kx::Document& doc) {
  benchmark::DoNotOptimize(doc.source().load_object(3));
  benchmark::DoNotOptimize(doc.source().load_object(4));
  benchmark::DoNotOptimize(doc.object_dict(5));
}

void run(benchmark::State& state, bool whole, bool first_page) {
  const std::string path = file_of(state.range(0));
  double growth = 0;
  uint64_t blocks = 0;
  for (auto _ : state) {
    const double before = rss_mb();
    kx::DocPtr doc = open_doc(path, whole);
    if (!doc || doc->page_count() != 1) {
      state.SkipWithError("open failed");
      return;
    }
    if (first_page) load_first_page(*doc);
    growth = std::max(growth, rss_mb() - before);
    blocks = doc->source().file().blocks_loaded();
  }
  state.counters["rss_growth_mb"] = growth;
  state.counters["blocks_loaded"] = static_cast<double>(blocks);
}

void BM_OpenPageCount_Lazy(benchmark::State& state) { run(state, false, false); }
void BM_OpenPageCount_ReadWhole(benchmark::State& state) { run(state, true, false); }
void BM_OpenFirstPage_Lazy(benchmark::State& state) { run(state, false, true); }
void BM_OpenFirstPage_ReadWhole(benchmark::State& state) { run(state, true, true); }

// `mutool info` (page count and the first page's resources) as a child
// process: wall time per run and the child's peak RSS.
void BM_MutoolInfo(benchmark::State& state) {
  const std::string path = file_of(state.range(0));
  long peak_kb = 0;
  for (auto _ : state) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::freopen("/dev/null", "w", stdout);
      ::execlp("mutool", "mutool", "info", path.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("mutool info failed");
      return;
    }
    peak_kb = std::max(peak_kb, usage.ru_maxrss);
  }
  state.counters["child_peak_rss_mb"] = static_cast<double>(peak_kb) / 1024;
}

#define KX_SIZES ->Arg(1)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_OpenPageCount_Lazy) KX_SIZES;
BENCHMARK(BM_OpenPageCount_ReadWhole) KX_SIZES->Iterations(3);
BENCHMARK(BM_OpenFirstPage_Lazy) KX_SIZES;
BENCHMARK(BM_OpenFirstPage_ReadWhole) KX_SIZES->Iterations(3);
BENCHMARK(BM_MutoolInfo) KX_SIZES;

}  // namespace

BENCHMARK_MAIN();
