// Reducing a document's images to 150 dpi through the C interface (open,
// kx_doc_rewrite_images, save) beside Ghostscript's pdfwrite with colour and
// gray downsampling to 150 dpi, both as whole processes writing a new file;
// the rewrite call alone is timed inside our child. Goal: the whole process
// in at most Ghostscript's time. Output sizes are shown beside the input's.
// Figures are medians of --runs runs (default 5), the sides alternating.
// Usage: image_rewrite_bench [--runs N] [FILE...] (files relative to the
// corpus; the child is this program with --rewrite IN OUT).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kxengine.h"
#include "bench_args.h"
#include "file_mib.h"
#include "median.h"
#include "run_program.h"

namespace {

using kx_bench::file_mib;
using kx_bench::run_program;

// Child: open, reduce, save; prints the rewrite's own milliseconds.
int rewrite_child(const char* in, const char* out) {
  KxDocument* doc = nullptr;
  if (kx_open(in, nullptr, &doc) != 0) return 3;
  const auto start = std::chrono::steady_clock::now();
  if (kx_doc_rewrite_images(doc, 150, 75) != 0) {
    std::fprintf(stderr, "%s: %s\n", in, kx_last_error());
    return 4;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // A whole new file, as pdfwrite makes, not an update appended to the old one.
  if (kx_doc_save(doc, out, "incremental=no,garbage=yes") != 0) return 5;
  kx_close(doc);
  std::printf("%.3f\n", ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--rewrite") == 0) return rewrite_child(argv[2], argv[3]);
  auto [runs, files] = kx_bench::runs_and_files(argc, argv);
  if (files.empty()) files = {"pdfjs/freeculture.pdf", "pdfjs/issue19971.pdf"};
  const std::filesystem::path corpus = std::filesystem::path(KX_SHARED_DIR) / "corpus";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("image_rewrite_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const std::string ours_out = (dir / "ours.pdf").string(), gs_out = (dir / "gs.pdf").string();
  std::printf("medians of %d runs; whole processes\n\n%-32s %8s %9s %9s %9s %6s %9s %9s\n", runs, "file", "in MiB",
              "ours ms", "rewrite", "gs ms", "ratio", "ours MiB", "gs MiB");
  for (const std::string& name : files) {
    const std::string in = (corpus / name).string();
    std::vector<double> ours, rewrite, gs;
    for (int r = 0; r < runs; ++r) {
      std::string printed;
      ours.push_back(run_program({self, "--rewrite", in, ours_out}, &printed));
      rewrite.push_back(std::atof(printed.c_str()));
      gs.push_back(run_program({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                "-dDownsampleColorImages=true", "-dColorImageResolution=150",
                                "-dDownsampleGrayImages=true", "-dGrayImageResolution=150",
                                "-sOutputFile=" + gs_out, in}));
    }
    const double o = median(ours), g = median(gs);
    std::printf("%-32.32s %8.2f %9.1f %9.1f %9.1f %6.2f %9.2f %9.2f  %s\n", name.c_str(), file_mib(in), o,
                median(rewrite), g, o / g, file_mib(ours_out), file_mib(gs_out), o > 0 && o <= g ? "met" : "MISSED");
  }
  std::filesystem::remove_all(dir);
  return 0;
}
