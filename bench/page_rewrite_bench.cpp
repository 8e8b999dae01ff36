// Whole documents turned gray and their text turned into outlines through
// the C interface (open, every page through kx_doc_page_recolor_gray or
// kx_doc_page_vectorize inside one operation, save) beside Ghostscript's
// pdfwrite (-sColorConversionStrategy=Gray; -dNoOutputFonts), both as whole
// processes writing a new file. Goals: gray in at most Ghostscript's time;
// outlines in at most half of it and no larger. Medians of --runs runs
// (default 5), the sides alternating.
// Usage: page_rewrite_bench [--runs N] [FILE...] (files relative to the
// corpus; the child is this program with --convert gray|outlines IN OUT).
#include <unistd.h>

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

int convert_child(const char* mode, const char* in, const char* out) {
  KxDocument* doc = nullptr;
  if (kx_open(in, nullptr, &doc) != 0) return 3;
  const bool gray = std::strcmp(mode, "gray") == 0;
  kx_doc_begin_op(doc, gray ? "Convert to gray" : "Convert text to outlines");
  const int pages = kx_doc_page_count(doc);
  for (int i = 0; i < pages; ++i) {
    const int status = gray ? kx_doc_page_recolor_gray(doc, i) : kx_doc_page_vectorize(doc, i);
    if (status != 0) std::fprintf(stderr, "%s page %d: %s\n", in, i + 1, kx_last_error());
  }
  kx_doc_end_op(doc);
  if (kx_doc_save(doc, out, "incremental=no,garbage=yes") != 0) return 5;
  kx_close(doc);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--convert") == 0) return convert_child(argv[2], argv[3], argv[4]);
  auto [runs, files] = kx_bench::runs_and_files(argc, argv);
  if (files.empty()) files = {"pdfjs/tracemonkey.pdf"};
  const std::filesystem::path corpus = std::filesystem::path(KX_SHARED_DIR) / "corpus";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("page_rewrite_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const std::string ours_out = (dir / "ours.pdf").string(), gs_out = (dir / "gs.pdf").string();
  std::printf("medians of %d runs; whole processes\n\n%-9s %-28s %8s %9s %9s %6s %9s %9s\n", runs, "mode", "file",
              "in MiB", "ours ms", "gs ms", "ratio", "ours MiB", "gs MiB");
  for (const char* mode : {"gray", "outlines"}) {
    const bool gray = std::strcmp(mode, "gray") == 0;
    for (const std::string& name : files) {
      const std::string in = (corpus / name).string();
      std::vector<double> ours, gs;
      for (int r = 0; r < runs; ++r) {
        ours.push_back(run_program({self, "--convert", mode, in, ours_out}));
        std::vector<std::string> gs_args{"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite"};
        if (gray) {
          gs_args.insert(gs_args.end(), {"-sColorConversionStrategy=Gray", "-dProcessColorModel=/DeviceGray"});
        } else {
          gs_args.push_back("-dNoOutputFonts");
        }
        gs_args.insert(gs_args.end(), {"-sOutputFile=" + gs_out, in});
        gs.push_back(run_program(gs_args));
      }
      const double o = median(ours), g = median(gs);
      const double goal = gray ? 1.0 : 0.5;
      const bool met = o > 0 && o <= goal * g && (gray || file_mib(ours_out) <= file_mib(gs_out));
      std::printf("%-9s %-28.28s %8.2f %9.1f %9.1f %6.2f %9.2f %9.2f  %s\n", mode, name.c_str(), file_mib(in), o, g,
                  o / g, file_mib(ours_out), file_mib(gs_out), met ? "met" : "MISSED");
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
