// Sanitizing whole documents through the C interface (open, save with
// sanitize=yes) beside `mutool clean -s` and `qpdf --coalesce-contents`,
// all as whole processes, on tracemonkey.pdf and the largest corpus files
// of many pages. Goals: at most twice mutool's time, and a resident growth
// of at most three times the pages' decoded content, both while the
// sanitized copy is saved (its own copies, warm: see memory_child) and while
// every page is sanitized in place (a child of its own, apart from the
// timing).
// Figures are medians of --runs runs (default 5), the sides alternating.
// Usage: sanitize_bench [--runs N] [FILE...] (files relative to the
// corpus; the children are this program with --sanitize IN OUT and
// --memory IN OUT).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

double content_bytes(KxDocument* doc) {
  double content = 0;
  for (int page = 0; page < kx_doc_page_count(doc); ++page) {
    KxBuffer bytes{};
    if (kx_doc_page_contents(doc, page, &bytes) == 0) content += static_cast<double>(bytes.len);
    kx_free_buffer(&bytes);
  }
  return content;
}

// Child: the resident growth in MiB of sanitized saves to `out`: first cold
// (the process's first save, the file read as the save goes), then warm (a
// second document opened from the file's bytes, so that the growth is the
// save's own: the library's code and the workers' stacks and compressors are
// in place from the first save, the source bytes held before the save
// starts); then the growth of every page sanitized in place, the decoded
// content of every page in bytes and the pages that failed.
int memory_child(const char* in, const char* out) {
  std::ifstream file(in, std::ios::binary);
  const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  KxDocument* doc = nullptr;
  if (kx_open(in, nullptr, &doc) != 0) return 3;
  const double content = content_bytes(doc);
  int saved = 0;
  const double cold = kx_bench::peak_mib([&] { saved = kx_doc_save(doc, out, "sanitize=yes"); });
  kx_close(doc);
  if (saved != 0 || kx_open_memory(source.data(), source.size(), nullptr, &doc) != 0) return 4;
  content_bytes(doc);
  const double warm = kx_bench::peak_mib([&] { saved = kx_doc_save(doc, out, "sanitize=yes"); });
  kx_close(doc);
  if (saved != 0 || kx_open(in, nullptr, &doc) != 0) return 4;
  content_bytes(doc);
  int failed = 0;
  const double in_place = kx_bench::peak_mib([&] {
    for (int page = 0; page < kx_doc_page_count(doc); ++page) failed += kx_doc_page_sanitize(doc, page) != 0;
  });
  kx_close(doc);
  std::printf("%.2f %.2f %.2f %.0f %d\n", cold, warm, in_place, content, failed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--sanitize") == 0) return sanitize_child(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "--memory") == 0) return memory_child(argv[2], argv[3]);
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
  std::printf("medians of %d runs; whole processes. Growth: resident growth of the sanitized save, cold (the\n"
              "process's first) and warm (its own copies: see memory_child), and of every page sanitized in place,\n"
              "each in MiB and against the pages' decoded content; the goal is judged on warm and in place\n\n"
              "%-40s %8s %8s %6s %8s %6s %7s %6s %7s %6s %7s %6s\n",
              runs, "file", "ours ms", "mutool", "ratio", "qpdf", "ratio", "cold", "x cont", "warm", "x cont",
              "inplace", "x cont");
  for (const std::string& name : files) {
    const std::string in = (corpus / name).string();
    std::vector<double> ours, mutool, qpdf, cold, warm, in_place;
    double content = 0;
    for (int r = 0; r < runs; ++r) {
      std::string printed;
      ours.push_back(run_program({self, "--sanitize", in, ours_out}));
      run_program({self, "--memory", in, ours_out}, &printed);
      double c = 0, w = 0, p = 0;
      if (std::sscanf(printed.c_str(), "%lf %lf %lf %lf", &c, &w, &p, &content) != 4) {
        std::fprintf(stderr, "%s: the memory child failed\n", name.c_str());
        c = w = p = 1e9;  // so that the goal reads missed
      }
      cold.push_back(c);
      warm.push_back(w);
      in_place.push_back(p);
      mutool.push_back(run_program({"mutool", "clean", "-s", in, mutool_out}));
      qpdf.push_back(run_program({"qpdf", "--coalesce-contents", in, qpdf_out}));
    }
    const double o = median(ours), m = median(mutool), q = median(qpdf);
    const double c = median(cold), w = median(warm), p = median(in_place);
    const double content_mib = content / (1 << 20);
    const auto times = [&](double mib) { return content_mib > 0 ? mib / content_mib : 0.0; };
    std::printf("%-40.40s %8.1f %8.1f %6.2f %8.1f %6.2f %6.1fM %6.2f %6.1fM %6.2f %6.1fM %6.2f  %s%s\n", name.c_str(), o,
                m, o / m, q, o / q, c, times(c), w, times(w), p, times(p),
                o > 0 && o <= 2 * m ? "time met" : "time MISSED",
                std::max(w, p) <= 3 * content_mib ? ", memory met" : ", memory MISSED");
  }
  std::filesystem::remove_all(dir);
  return 0;
}
