// PNG conversion of freeculture.pdf pages 1-40 at 300 dpi in one process,
// restricted to 1, 4 and 15 processors, beside mutool drawing the same pages
// in one process and in 15 processes at once. Goals: on 15 processors at
// least 4 times our one-processor speed and within 1.5 times the 15 mutool
// processes; the same page files at every processor count; peak memory
// growth at most (lanes + 1) times the first page's alone.
// Usage: convert_lanes_bench [--runs N]
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_args.h"
#include "elapsed.h"
#include "in_child.h"
#include "kx/testing/corpus.h"
#include "kxengine.h"
#include "median.h"
#include "peak_memory.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 40;
constexpr const char* kOptions = "pages=1-40,resolution=300";

struct ChildRun {
  double seconds = -1;
  double growth_mib = 0;
};

// One conversion in a fresh child process on `cpus` processors, so that
// pools and lanes are sized for that count as in a fresh program.
ChildRun convert_in_child(int cpus, const std::string& in, const std::string& out, const char* options) {
  return kx_bench::in_child<ChildRun>(cpus, [&] {
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    run.growth_mib = kx_bench::peak_mib([&] { status = kx_convert(in.c_str(), out.c_str(), "png", options); });
    run.seconds = status == 0 ? kx_bench::seconds_since(start) : -1;
    return run;
  });
}

// mutool drawing the pages in `processes` processes started together,
// each taking an even share of the pages; wall seconds, -1 on failure.
double mutool_processes(int processes, const std::string& in, const fs::path& dir) {
  std::vector<pid_t> pids;
  const auto start = std::chrono::steady_clock::now();
  for (int p = 0; p < processes; ++p) {
    const int first = 1 + p * kPages / processes, last = (p + 1) * kPages / processes;
    if (first > last) continue;
    std::vector<std::string> args = {"mutool", "draw", "-q", "-r", "300", "-o",
                                     (dir / ("mutool" + std::to_string(p) + "-%d.png")).string(), in,
                                     std::to_string(first) + "-" + std::to_string(last)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "mutool", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    pids.push_back(pid);
  }
  bool failed = false;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  return failed ? -1 : kx_bench::seconds_since(start);
}

// Whether every page file in `a` equals the one of the same name in `b`.
bool same_pages(const fs::path& a, const fs::path& b) {
  for (int page = 1; page <= kPages; ++page) {
    const std::string name = "p" + std::to_string(page) + ".png";
    const std::string left = kx::testing::read_file(a / name);
    if (left.empty() || left != kx::testing::read_file(b / name)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const kx_bench::RunsAndFiles args = kx_bench::runs_and_files(argc, argv);
  const std::string in = (kx::testing::corpus_dir() / "pdfjs/freeculture.pdf").string();
  const fs::path dir = fs::temp_directory_path() / ("convert_lanes_bench." + std::to_string(getpid()));
  fs::create_directories(dir);
  cpu_set_t mask;
  CPU_ZERO(&mask);
  sched_getaffinity(0, sizeof mask, &mask);
  const int available = CPU_COUNT(&mask);
  std::printf("freeculture.pdf pages 1-%d at 300 dpi, medians of %d runs, %d processors available\n\n", kPages,
              args.runs, available);

  std::printf("%-5s %9s %11s %13s %9s %s\n", "cpus", "ours s", "growth MiB", "1st page MiB", "bound", "pixels");
  const fs::path reference = dir / "cpus1";
  double one_cpu = 0, all_cpus = 0;
  for (const int cpus : {1, 4, 15}) {
    if (cpus > available) {
      std::printf("%-5d skipped: only %d processors\n", cpus, available);
      continue;
    }
    const fs::path out_dir = dir / ("cpus" + std::to_string(cpus));
    fs::create_directories(out_dir);
    const std::string out = (out_dir / "p%d.png").string();
    std::vector<double> times, growths;
    for (int r = 0; r < args.runs; ++r) {
      const ChildRun run = convert_in_child(cpus, in, out, kOptions);
      times.push_back(run.seconds);
      growths.push_back(run.growth_mib);
    }
    const ChildRun first = convert_in_child(cpus, in, (dir / "first.png").string(), "pages=1,resolution=300");
    // The default rule opens at most 3 lanes, never more than processors.
    const int lanes = std::min(3, cpus);
    const double growth = median(growths), bound = (lanes + 1) * first.growth_mib;
    const double seconds = median(times);
    if (cpus == 1) one_cpu = seconds;
    all_cpus = seconds;
    std::printf("%-5d %9.2f %11.1f %13.1f %9s %s\n", cpus, seconds, growth, first.growth_mib,
                growth <= bound ? "met" : "MISSED",
                cpus == 1 ? "reference" : (same_pages(reference, out_dir) ? "identical" : "DIFFER"));
  }

  std::vector<double> mutool_one, mutool_many;
  for (int r = 0; r < args.runs; ++r) {
    mutool_one.push_back(mutool_processes(1, in, dir));
    mutool_many.push_back(mutool_processes(15, in, dir));
  }
  const double m1 = median(mutool_one), m15 = median(mutool_many);
  std::printf("\nmutool draw -r 300: 1 process %.2f s, 15 processes %.2f s\n", m1, m15);
  if (one_cpu > 0 && all_cpus > 0) {
    std::printf("ours 15 cpus vs ours 1 cpu: %.2fx faster (goal >= 4x: %s)\n", one_cpu / all_cpus,
                one_cpu >= 4 * all_cpus ? "met" : "MISSED");
    std::printf("ours 15 cpus vs 15 mutool processes: %.2fx (goal <= 1.5x: %s)\n", all_cpus / m15,
                all_cpus <= 1.5 * m15 ? "met" : "MISSED");
  }
  fs::remove_all(dir);
  return 0;
}
