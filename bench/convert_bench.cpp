// File conversions over the corpus through kx_convert, every file in this
// one process, beside independent programs run once per file: PNG pages at
// 96 dpi beside `mutool convert -O resolution=96` and `pdftoppm -r 96
// -png`; DOCX beside `pdftotext`. Goals: PNG within mutool's time, DOCX
// within three times pdftotext's. Unencrypted files only, and not
// bomb_giant.pdf, whose page runs for minutes in the peers.
// Usage: convert_bench [--runs N] [FILE...] (default: the whole corpus,
// one run; files relative to the corpus).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_args.h"
#include "elapsed.h"
#include "kx/testing/corpus.h"
#include "kxengine.h"
#include "median.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using kx_bench::run_program;

std::vector<std::string> corpus_files(const std::vector<std::string>& asked) {
  if (!asked.empty()) return asked;
  std::vector<std::string> out;
  for (const kx::testing::CorpusFile& f : kx::testing::corpus_manifest()) {
    if (f.encrypted || !f.pages || f.path.find("bomb_giant") != std::string::npos) continue;
    out.push_back(f.path);
  }
  return out;
}

// Our conversions of every file, in this process.
double ours(const std::vector<std::string>& files, const char* format, const fs::path& dir, int* failures) {
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& name : files) {
    const std::string in = (kx::testing::corpus_dir() / name).string();
    const std::string out = (dir / (std::string("ours.") + (format[0] == 'p' ? "png" : "docx"))).string();
    if (kx_convert(in.c_str(), out.c_str(), format, nullptr) != 0) ++*failures;
  }
  return kx_bench::seconds_since(start);
}

// A peer run once per file.
double peer(const std::vector<std::string>& files, const fs::path& dir,
            std::vector<std::string> (*argv_of)(const std::string& in, const fs::path& dir)) {
  double total_ms = 0;
  for (const std::string& name : files) {
    const double ms = run_program(argv_of((kx::testing::corpus_dir() / name).string(), dir));
    if (ms > 0) total_ms += ms;
  }
  return total_ms / 1000;
}

std::vector<std::string> mutool_png(const std::string& in, const fs::path& dir) {
  return {"mutool", "convert", "-O", "resolution=96", "-o", (dir / "mutool%d.png").string(), in};
}
std::vector<std::string> pdftoppm_png(const std::string& in, const fs::path& dir) {
  return {"pdftoppm", "-r", "96", "-png", in, (dir / "poppler").string()};
}
std::vector<std::string> pdftotext_txt(const std::string& in, const fs::path& dir) {
  return {"pdftotext", in, (dir / "poppler.txt").string()};
}

}  // namespace

int main(int argc, char** argv) {
  const kx_bench::RunsAndFiles args = kx_bench::runs_and_files(argc, argv);
  const std::vector<std::string> files = corpus_files(args.files);
  const fs::path dir = fs::temp_directory_path() / ("convert_bench." + std::to_string(getpid()));
  fs::create_directories(dir);
  std::printf("%zu files, medians of %d runs; ours in one process, peers one process per file\n\n", files.size(),
              args.runs);
  std::printf("%-6s %10s %-10s %10s %10s %6s\n", "output", "ours s", "peer", "peer s", "failures", "ratio");
  struct Row {
    const char* format;
    const char* peer_name;
    std::vector<std::string> (*peer_argv)(const std::string&, const fs::path&);
    double goal;
  };
  const Row rows[] = {{"png", "mutool", mutool_png, 1.0}, {"png", "pdftoppm", pdftoppm_png, 0},
                      {"docx", "pdftotext", pdftotext_txt, 3.0}};
  for (const Row& row : rows) {
    std::vector<double> our_times, peer_times;
    int failures = 0;
    for (int r = 0; r < args.runs; ++r) {
      failures = 0;
      our_times.push_back(ours(files, row.format, dir, &failures));
      peer_times.push_back(peer(files, dir, row.peer_argv));
      // Page images of the runs are not kept.
      for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    }
    const double o = median(our_times), p = median(peer_times);
    std::printf("%-6s %10.2f %-10s %10.2f %10d %6.2f%s\n", row.format, o, row.peer_name, p, failures, o / p,
                row.goal == 0 ? "" : (o <= row.goal * p ? "  met" : "  MISSED"));
  }
  fs::remove_all(dir);
  return 0;
}
