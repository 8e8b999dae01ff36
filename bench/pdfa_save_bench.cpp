// PDF/A-2b copies of the corpus's unencrypted files: ours through
// kx_doc_save_pdfa, every file in this one process, beside Ghostscript
// (`gs -dPDFA=2 -dPDFACompatibilityPolicy=1 -sColorConversionStrategy=RGB
// -sDEVICE=pdfwrite` with its sRGB profile as the output intent, one
// process per file, two minutes at most each).
// Goals: at least as many copies as Ghostscript's that pass our PDF/A
// checker with their text kept (pdftotext's words, as a multiset, equal to
// the source's where pdftotext reads the source), in at most half its
// total time. Peak memory per file:
// ours the resident growth of this process, Ghostscript's from /usr/bin/time.
// Usage: pdfa_save_bench [FILE...] (default: the whole corpus; one run).
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_args.h"
#include "corpus_files.h"
#include "elapsed.h"
#include "kx/testing/corpus.h"
#include "kxengine.h"
#include "median.h"
#include "peak_memory.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kGhostscriptSrgb = "/usr/share/color/icc/ghostscript/srgb.icc";

// pdftotext's words as a sorted list; nothing when it cannot read the file
// (it takes minutes over a filter bomb's page, and a minute is all it gets).
std::optional<std::vector<std::string>> words_of(const std::string& pdf) {
  std::string text;
  if (kx_bench::run_program({"timeout", "60", "pdftotext", pdf, "-"}, &text) < 0) return std::nullopt;
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  std::sort(words.begin(), words.end());
  return words;
}

// The text is kept when the copy reads as the source does; a source
// pdftotext cannot read has no text to lose.
bool text_kept(const std::string& copy, const std::string& source) {
  const std::optional<std::vector<std::string>> before = words_of(source);
  return !before || words_of(copy) == before;
}

bool passes_checker(const std::string& pdf) {
  char* report = kx_pdfa_check_file(pdf.c_str());
  const bool ok = report && report[0] == '\0';
  kx_free_text(report);
  return ok;
}

struct Side {
  double seconds = 0;
  int written = 0, passing = 0, passing_with_text = 0;
  std::vector<double> peaks_mib;
};

std::string out_name(const fs::path& dir, const char* who, size_t i) {
  return (dir / (std::string(who) + std::to_string(i) + ".pdf")).string();
}

void ours(const std::vector<std::string>& files, const fs::path& dir, Side& side) {
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string in = (kx::testing::corpus_dir() / files[i]).string(), out = out_name(dir, "ours", i);
    const auto start = std::chrono::steady_clock::now();
    int status = -1;
    side.peaks_mib.push_back(kx_bench::peak_mib([&] {
      KxDocument* doc = nullptr;
      if (kx_open(in.c_str(), nullptr, &doc) == 0) status = kx_doc_save_pdfa(doc, out.c_str(), nullptr);
      kx_close(doc);
    }));
    side.seconds += kx_bench::seconds_since(start);
    if (status == 0) ++side.written;
    else std::printf("   ours failed: %s: %s\n", files[i].c_str(), kx_last_error());
  }
}

// Ghostscript writes an output intent only when told which profile: the
// sRGB profile it ships, named by a prefix file as its PDFA_def.ps does.
std::string output_intent_prefix(const fs::path& dir) {
  const std::string path = (dir / "intent.ps").string();
  std::ofstream(path) << "[/_objdef {icc_PDFA} /type /stream /OBJ pdfmark\n"
                         "[{icc_PDFA} << /N 3 >> /PUT pdfmark\n"
                         "[{icc_PDFA} (" << kGhostscriptSrgb << ") (r) file /PUT pdfmark\n"
                         "[/_objdef {OutputIntent_PDFA} /type /dict /OBJ pdfmark\n"
                         "[{OutputIntent_PDFA} << /Type /OutputIntent /S /GTS_PDFA1 /DestOutputProfile {icc_PDFA}\n"
                         "  /OutputConditionIdentifier (sRGB) >> /PUT pdfmark\n"
                         "[{Catalog} << /OutputIntents [ {OutputIntent_PDFA} ] >> /PUT pdfmark\n";
  return path;
}

void ghostscript(const std::vector<std::string>& files, const fs::path& dir, Side& side) {
  const std::string memory = (dir / "gs.mem").string(), prefix = output_intent_prefix(dir);
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string in = (kx::testing::corpus_dir() / files[i]).string(), out = out_name(dir, "gs", i);
    const double ms = kx_bench::run_program(
        {"/usr/bin/time", "-f", "%M", "-o", memory, "timeout", "120", "gs", "-q", "-dBATCH", "-dNOPAUSE", "-dPDFA=2",
         "-dPDFACompatibilityPolicy=1", "-sColorConversionStrategy=RGB", "-sDEVICE=pdfwrite",
         std::string("--permit-file-read=") + kGhostscriptSrgb, "-o", out, prefix, in});
    std::ifstream mem(memory);
    long kib = 0;
    mem >> kib;
    side.peaks_mib.push_back(static_cast<double>(kib) / 1024.0);
    if (ms >= 0) ++side.written;
    else std::printf("   gs failed: %s\n", files[i].c_str());
  }
}

void judge(const std::vector<std::string>& files, const fs::path& dir, const char* who, Side& side) {
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string out = out_name(dir, who, i);
    if (!fs::exists(out) || !passes_checker(out)) continue;
    ++side.passing;
    side.passing_with_text += text_kept(out, (kx::testing::corpus_dir() / files[i]).string());
  }
}

void print(const char* who, const Side& side, size_t files) {
  std::printf("  %-12s %8.2f s  written %3d of %zu, passing our checker %3d, with their text %3d; "
              "peak per file median %.0f MiB, largest %.0f MiB\n",
              who, side.seconds, side.written, files, side.passing, side.passing_with_text, median(side.peaks_mib),
              side.peaks_mib.empty() ? 0.0 : *std::max_element(side.peaks_mib.begin(), side.peaks_mib.end()));
}

}  // namespace

int main(int argc, char** argv) {
  const kx_bench::RunsAndFiles args = kx_bench::runs_and_files(argc, argv);
  const std::vector<std::string> files = kx_bench::unencrypted_corpus_files(args.files);
  const fs::path dir = fs::temp_directory_path() / ("pdfa_save_bench." + std::to_string(getpid()));
  fs::create_directories(dir);
  std::printf("PDF/A-2b copies of %zu files\n", files.size());
  Side mine, theirs;
  const auto gs_start = std::chrono::steady_clock::now();
  ghostscript(files, dir, theirs);
  theirs.seconds = kx_bench::seconds_since(gs_start);
  ours(files, dir, mine);
  judge(files, dir, "ours", mine);
  judge(files, dir, "gs", theirs);
  print("kx_doc_save_pdfa", mine, files.size());
  print("gs", theirs, files.size());
  std::printf("  time ours / gs: %.3f (goal <= 0.5: %s); copies passing with their text %d vs %d (goal >=: %s)\n",
              mine.seconds / theirs.seconds, mine.seconds <= 0.5 * theirs.seconds ? "met" : "MISSED",
              mine.passing_with_text, theirs.passing_with_text,
              mine.passing_with_text >= theirs.passing_with_text ? "met" : "MISSED");
  fs::remove_all(dir);
  return 0;
}
