// Pages of Type 3 text at 150 dpi, beside `mutool draw -O 0 -r 150` of the
// same page: corpus pages, and a generated page of bitmap glyphs as dvips and
// Ghostscript write them (FontMatrix [1 0 0 1], a glyph an image mask in
// 600 dpi units, text at 1 Tf under a 0.12 scale). Each render is of a
// document opened anew (from bytes already read), as a program shows a
// file's page the first time: the document's Type 3 masks are made within
// the render, never kept from a previous one. mutool runs as a process
// each time, so its start-up is in its figure.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/renderer.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "open_bytes.h"

namespace {

struct Type3Page {
  const char* file;
  uint32_t page;  // from 1
};

// Bitmap Type 3 fonts: glyphs of 1-bit images at FontMatrix [1 0 0 1] (the
// generated page; bug1513120, whose /FontBBox reaches 44 text space units)
// and at small font matrices (issue6605, bug1001080); outline Type 3 text
// (pr4922; the grid, 36,700 glyphs); Type 3 beside composite text
// (issue19971).
constexpr const char* kGenerated = "generated: a letter page of dvips-like bitmap glyphs";
const Type3Page kPages[] = {
    {kGenerated, 1},
    {"pdfjs/bug1513120_reduced.pdf", 1},
    {"pdfjs/issue6605.pdf", 1},
    {"pdfjs/bug1001080.pdf", 1},
    {"pdfjs/pr4922.pdf", 1},
    {"pdfjs/issue19971.pdf", 2},
    {"pdfcpu/samples/grid/GridFromPDF.pdf", 1},
};

// 52 glyphs of 40 x 56 units (an image mask of seeded bits each) and 60
// lines of 80 of them.
std::string bitmap_font_page() {
  uint32_t seed = 7;
  std::string procs;
  std::string names;
  std::string objects;
  for (int g = 0; g < 52; ++g) {
    std::string hex;
    for (int i = 0; i < 5 * 56; ++i) {
      seed = seed * 1103515245u + 12345u;
      static const char kDigits[] = "0123456789ABCDEF";
      hex += kDigits[(seed >> 12) & 15];
      hex += kDigits[(seed >> 20) & 15];
    }
    const std::string proc =
        "44 0 0 0 40 56 d1 q 40 0 0 56 0 0 cm BI /W 40 /H 56 /IM true /BPC 1 /D [1 0] /F /AHx ID " + hex + "> EI Q";
    const int number = 10 + g;
    procs += "/g" + std::to_string(g) + " " + std::to_string(number) + " 0 R ";
    names += "/g" + std::to_string(g) + " ";
    objects += "{{object " + std::to_string(number) + " 0}} << /Length {{streamlen}} >>\nstream\n" + proc +
               "\nendstream\nendobj\n";
  }
  std::string widths;
  for (int code = 65; code <= 122; ++code) widths += "44 ";
  std::string content = "q 0.12 0 0 0.12 0 0 cm BT /Fa 1 Tf 500 6200 Td";
  for (int line = 0; line < 60; ++line) {
    content += " (";
    for (int i = 0; i < 80; ++i) {
      seed = seed * 1103515245u + 12345u;
      content += static_cast<char>('A' + (seed >> 16) % 52 % 26 + ((seed >> 16) % 52 >= 26 ? 32 : 0));
    }
    content += ") Tj 0 -100 Td";
  }
  content += " ET Q";
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /Fa 5 0 R "
             ">> >> /Contents 4 0 R >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "\nendstream\nendobj\n"
             "{{object 5 0}} << /Type /Font /Subtype /Type3 /FontMatrix [1 0 0 1 0 0] /FontBBox [0 0 40 56] "
             "/CharProcs << " + procs + ">> /Encoding << /Type /Encoding /Differences [65 " +
             names.substr(0, names.find("/g26")) + "97 " + names.substr(names.find("/g26")) +
             "] >> /FirstChar 65 /LastChar 122 /Widths [" + widths + "] /Resources << >> >> endobj\n" + objects +
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

std::filesystem::path corpus_path(const Type3Page& p) {
  return std::filesystem::path(KX_SHARED_DIR) / "corpus" / p.file;
}

// The generated page written to a temporary file (for mutool), removed at exit.
struct WrittenPage {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kx_type3_bench_" + std::to_string(getpid()) + ".pdf");
  WrittenPage() { std::ofstream(path, std::ios::binary) << bitmap_font_page(); }
  ~WrittenPage() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

std::filesystem::path page_path(const Type3Page& p) {
  if (p.file != kGenerated) return corpus_path(p);
  static const WrittenPage written;
  return written.path;
}

void BM_Type3Page150(benchmark::State& state) {
  const Type3Page& p = kPages[state.range(0)];
  const std::string bytes = p.file == kGenerated ? bitmap_font_page() : kx::testing::read_file(page_path(p));
  if (bytes.empty()) {
    state.SkipWithError("not in the corpus");
    return;
  }
  kx::RenderOptions options;
  options.scale = 150.0f / 72;
  for (auto _ : state) {
    const kx::DocPtr doc = open_bytes(bytes);
    if (!doc) {
      state.SkipWithError("does not open");
      return;
    }
    kx::Result<kx::Pixmap> pm = kx::Renderer(doc).render_page(p.page - 1, options);
    if (!pm) {
      state.SkipWithError(pm.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(pm->data.data());
  }
  state.SetLabel(std::string(p.file) + " p" + std::to_string(p.page));
}

void BM_MutoolType3Page150(benchmark::State& state) {
  const Type3Page& p = kPages[state.range(0)];
  const std::string command = "timeout 60 mutool draw -q -O 0 -r 150 -F pnm -o /dev/null '" +
                              page_path(p).string() + "' " + std::to_string(p.page) + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    state.SkipWithError("mutool did not run");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
  state.SetLabel(std::string(p.file) + " p" + std::to_string(p.page));
}

constexpr int64_t kPageCount = static_cast<int64_t>(std::size(kPages));
BENCHMARK(BM_Type3Page150)
    ->DenseRange(0, kPageCount - 1)
    ->ArgName("page")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_MutoolType3Page150)
    ->DenseRange(0, kPageCount - 1)
    ->ArgName("page")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
