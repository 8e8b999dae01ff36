// Light letter pages at 150 dpi, the kind that render in a millisecond or
// two, drawn in RGB on one thread: 400 rectangles of solid colour, 300
// stroked and filled paths of line art, and 50 lines of Helvetica text
// (glyph masks). Each is drawn only in opaque solid colour, so its bands go
// straight onto the page's RGB rows; the fourth page is the first with one
// transparent rectangle more, which draws through band canvases converted
// to RGB, for comparison. A render runs again and again on one Renderer,
// as a viewer redraws a page. The files are left in the temporary
// directory (kx_plain_*.pdf) for comparisons with mutool.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/core/worker_pool.h"
#include "page_render_loop.h"
#include "pdf_writer.h"

namespace {

using kx_bench::next_unit;

std::string rectangles(int count) {
  uint32_t seed = 3;
  std::string s;
  char buf[128];
  for (int i = 0; i < count; ++i) {
    std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f rg %.2f %.2f %.2f %.2f re f\n", next_unit(seed), next_unit(seed),
                  next_unit(seed), 20 + 540 * next_unit(seed), 20 + 720 * next_unit(seed), 4 + 50 * next_unit(seed),
                  4 + 30 * next_unit(seed));
    s += buf;
  }
  return s;
}

std::string line_art(int count) {
  uint32_t seed = 7;
  std::string s = "1 j 1 J\n";
  char buf[256];
  for (int i = 0; i < count; ++i) {
    const double x = 30 + 550 * next_unit(seed), y = 30 + 730 * next_unit(seed);
    std::snprintf(buf, sizeof buf, "%.2f G %.2f w %.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c %.2f %.2f l %s\n",
                  0.6 * next_unit(seed), 0.3 + 2 * next_unit(seed), x, y, x + 40 * next_unit(seed),
                  y + 40 * next_unit(seed), x + 60 * next_unit(seed), y - 20 * next_unit(seed),
                  x + 30 * next_unit(seed), y + 10 * next_unit(seed), x - 20 * next_unit(seed),
                  y - 30 * next_unit(seed), i % 3 ? "S" : "0.8 0.9 1 rg b");
    s += buf;
  }
  return s;
}

std::string text_lines(int count) {
  std::string s = "BT /F1 10 Tf 12 TL 50 760 Td\n";
  for (int i = 0; i < count; ++i) {
    s += "(Line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog, again and again.) '\n";
  }
  return s + "ET\n";
}

std::string page_file(const std::string& content) {
  kx::bench::PdfWriter writer;
  writer.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  writer.object(2, "<< /Type /Pages /Count 1 /Kids [3 0 R] >>");
  writer.object(3,
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 "
                "0 R >> /ExtGState << /Half << /ca 0.5 >> >> >> >>");
  writer.object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  writer.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  return writer.finish();
}

kx::DocPtr make_doc(const char* name, const std::string& content) {
  const std::string pdf = page_file(content);
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(pdf.data(), 1, pdf.size(), f);
    std::fclose(f);
  }
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(pdf)), "", kx::Limits{}, false);
  return source.ok() ? kx::Document::from_source(std::move(source).value()) : nullptr;
}

const kx::DocPtr& doc(int64_t which) {
  static const kx::DocPtr docs[] = {
      make_doc("kx_plain_rectangles.pdf", rectangles(400)),
      make_doc("kx_plain_line_art.pdf", line_art(300)),
      make_doc("kx_plain_text.pdf", text_lines(50)),
      make_doc("kx_plain_rectangles_one_transparent.pdf", rectangles(400) + "/Half gs 0 0 1 rg 10 10 5 5 re f\n"),
  };
  return docs[which];
}

void BM_Render(benchmark::State& state) {
  kx::set_worker_threads(1);
  kx_bench::render_first_page(state, doc(state.range(0)));
}
BENCHMARK(BM_Render)->DenseRange(0, 3)->ArgNames({"page"})->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
