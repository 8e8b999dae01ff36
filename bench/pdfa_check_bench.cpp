// The PDF/A-2b checker over the corpus's unencrypted files, every file
// opened and checked in this one process, beside `qpdf --check` of the
// same files run once per file (goal: at most half its time, since the
// checker decodes only metadata and profile streams); the two built-in
// ICC profiles (goal: under 1 ms each); and 33 actions each naming the
// next twice in /Next, 2^33 visits if walked naively (goal: under 10 ms).
// Usage: pdfa_check_bench [--runs N] [FILE...] (default: the whole corpus,
// medians of 5 runs; files relative to the corpus).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_args.h"
#include "corpus_files.h"
#include "elapsed.h"
#include "kx/convert/pdfa/icc_profile.h"
#include "kx/convert/pdfa/pdfa_check.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "median.h"
#include "run_program.h"

namespace {

using kx::DocPtr;

kx::Result<DocPtr> open_bytes(kx::FileData file) {
  KX_TRY_ASSIGN(auto source, kx::Source::open(std::move(file), "", kx::Limits::defaults(), false));
  return kx::Document::from_source(std::move(source));
}

struct Checked {
  double seconds = 0;
  int opened = 0, passing = 0, findings = 0;
};

Checked check_all(const std::vector<std::string>& files) {
  Checked c;
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& name : files) {
    kx::Result<kx::FileData> file = kx::FileData::open((kx::testing::corpus_dir() / name).string());
    if (!file.ok()) continue;
    kx::Result<DocPtr> doc = open_bytes(std::move(file).value());
    if (!doc.ok()) continue;
    ++c.opened;
    const std::vector<std::string> found = kx::conversion::check_pdfa(*doc.value());
    c.passing += found.empty();
    c.findings += static_cast<int>(found.size());
  }
  c.seconds = kx_bench::seconds_since(start);
  return c;
}

double qpdf_all(const std::vector<std::string>& files) {
  double ms = 0;
  for (const std::string& name : files) {
    const double t = kx_bench::run_program({"qpdf", "--check", (kx::testing::corpus_dir() / name).string()});
    if (t > 0) ms += t;
  }
  return ms / 1000;
}

// Microseconds of one call, the median of many.
template <class F>
double micros(F&& f, int calls = 200) {
  std::vector<double> t;
  for (int i = 0; i < calls; ++i) {
    const auto start = std::chrono::steady_clock::now();
    f();
    t.push_back(kx_bench::seconds_since(start) * 1e6);
  }
  return median(t);
}

std::string fanned_chain(int levels) {
  std::string objects;
  for (int i = 0; i < levels; ++i) {
    const std::string next = std::to_string(21 + i) + " 0 R";
    objects += "{{object " + std::to_string(20 + i) + " 0}} << /S /GoTo /D [3 0 R /Fit] /Next [" + next + " " + next +
               "] >>\nendobj\n";
  }
  return kx::testing::PdfFixture::from_template(
             "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R /OpenAction 20 0 R >>\nendobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>\nendobj\n" +
             objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const kx_bench::RunsAndFiles args = kx_bench::runs_and_files(argc, argv);
  const std::vector<std::string> files = kx_bench::unencrypted_corpus_files(args.files);

  std::printf("PDF/A checker, %zu files, %d run(s)\n", files.size(), args.runs);
  std::vector<double> ours, theirs;
  Checked last;
  for (int r = 0; r < args.runs; ++r) {
    last = check_all(files);
    ours.push_back(last.seconds);
    theirs.push_back(qpdf_all(files));
  }
  const double o = median(ours), q = median(theirs);
  std::printf("  check_pdfa, one process     %7.2f s (%d opened, %d pass, %d findings)\n", o, last.opened,
              last.passing, last.findings);
  std::printf("  qpdf --check, one per file  %7.2f s\n", q);
  std::printf("  ours / qpdf: %.3f (goal <= 0.5: %s)\n", o / q, o <= 0.5 * q ? "met" : "MISSED");

  size_t sizes = 0;
  const double srgb = micros([&] { sizes += kx::conversion::srgb_profile().size(); });
  const double cmyk = micros([&] { sizes += kx::conversion::generic_cmyk_profile().size(); });
  std::printf("  sRGB profile %.1f us, CMYK profile %.1f us (goal < 1000 us each: %s)\n", srgb, cmyk,
              srgb < 1000 && cmyk < 1000 ? "met" : "MISSED");

  const std::string chain = fanned_chain(33);
  kx::Result<DocPtr> doc = open_bytes(kx::FileData::from_bytes(
      kx::Bytes(reinterpret_cast<const uint8_t*>(chain.data()), chain.size())));
  if (!doc.ok()) return 1;
  std::vector<std::string> found;
  const double dag = micros([&] { found = kx::conversion::check_pdfa(*doc.value()); }, 50);
  std::printf("  33 actions, each /Next [next next]: %.1f us, %zu finding(s) (goal < 10000 us: %s)\n", dag,
              found.size(), dag < 10000 ? "met" : "MISSED");
  return sizes == 0;
}
