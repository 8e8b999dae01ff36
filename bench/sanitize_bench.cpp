// Sanitizing whole documents through the C interface (open, save with
// sanitize=yes) beside `mutool clean -s` and `qpdf --coalesce-contents`,
// all as whole processes, on tracemonkey.pdf and the largest corpus files
// of many pages. Goals: at most twice mutool's time, and a resident growth
// while every page is sanitized in place of at most three times the
// document's decoded content (a child of its own, apart from the timing).
// Figures are medians of --runs runs (default 5), the sides alternating.
// Usage: sanitize_bench [--runs N] [FILE...] (files relative to the
// corpus; the children are this program with --sanitize IN OUT and
// --memory IN).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kxengine.h"
#include "bench_args.h"
#include "median.h"
#include "peak_memory.h"
#include "run_program.h"

namespace {

using kx_bench::run_program;

// Child: open and save sanitized.
int sanitize_child(const char* in, const char* out) {
  KxDocument* doc = nullptr;
  if (kx_open(in, nullptr, &doc) != 0) return 3;
  if (kx_doc_save(doc, out, "sanitize=yes") != 0) {
    std::fprintf(stderr, "%s: %s\n", in, kx_last_error());
    return 4;
  }
  kx_close(doc);
  return 0;
}

// Child: every page sanitized in place; prints the resident growth of that
// in MiB, the decoded content of every page in bytes and the pages that
// failed.
int memory_child(const char* in) {
  KxDocument* doc = nullptr;
  if (kx_open(in, nullptr, &doc) != 0) return 3;
  double content = 0;
  const int pages = kx_doc_page_count(doc);
  for (int page = 0; page < pages; ++page) {
    KxBuffer bytes{};
    if (kx_doc_page_contents(doc, page, &bytes) == 0) content += static_cast<double>(bytes.len);
    kx_free_buffer(&bytes);
  }
  int failed = 0;
  const double growth = kx_bench::peak_mib([&] {
    for (int page = 0; page < pages; ++page) failed += kx_doc_page_sanitize(doc, page) != 0;
  });
  kx_close(doc);
  std::printf("%.2f %.0f %d\n", growth, content, failed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--sanitize") == 0) return sanitize_child(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "--memory") == 0) return memory_child(argv[2]);
  auto [runs, files] = kx_bench::runs_and_files(argc, argv);
  if (files.empty()) {
    files = {"pdfjs/tracemonkey.pdf", "pdfjs/freeculture.pdf", "py-pdf-samples/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf",
             "pdfcpu/samples/stamp/mixed/AlternatingPageNumbersViaWatermarkMapLowLevel.pdf"};
  }
  const std::filesystem::path corpus = std::filesystem::path(KX_SHARED_DIR) / "corpus";
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sanitize_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const std::string ours_out = (dir / "ours.pdf").string(), mutool_out = (dir / "mutool.pdf").string(),
                    qpdf_out = (dir / "qpdf.pdf").string();
  std::printf("medians of %d runs; whole processes\n\n%-40s %9s %9s %6s %9s %6s %9s %7s\n", runs, "file", "ours ms",
              "mutool", "ratio", "qpdf", "ratio", "growth", "x cont.");
  for (const std::string& name : files) {
    const std::string in = (corpus / name).string();
    std::vector<double> ours, mutool, qpdf, growth;
    double content = 0;
    for (int r = 0; r < runs; ++r) {
      std::string printed;
      ours.push_back(run_program({self, "--sanitize", in, ours_out}));
      run_program({self, "--memory", in}, &printed);
      double g = 0;
      std::sscanf(printed.c_str(), "%lf %lf", &g, &content);
      growth.push_back(g);
      mutool.push_back(run_program({"mutool", "clean", "-s", in, mutool_out}));
      qpdf.push_back(run_program({"qpdf", "--coalesce-contents", in, qpdf_out}));
    }
    const double o = median(ours), m = median(mutool), q = median(qpdf), g = median(growth);
    const double content_mib = content / (1 << 20);
    std::printf("%-40.40s %9.1f %9.1f %6.2f %9.1f %6.2f %8.1fM %7.2f  %s%s\n", name.c_str(), o, m, o / m, q, o / q, g,
                content_mib > 0 ? g / content_mib : 0.0, o > 0 && o <= 2 * m ? "time met" : "time MISSED",
                g <= 3 * content_mib ? ", memory met" : ", memory MISSED");
  }
  std::filesystem::remove_all(dir);
  return 0;
}
