// Letter pages at 150 dpi whose one path crosses the whole page with every
// segment: a million filled lines between points left-above and right-below
// the page, a million filled lines zigzagging from above the top to below
// the bottom, and 200,000 stroked curves from y near -10^9 to y near 10^9.
// Every segment meets every row, so the rasteriser's work is one deposit per
// segment and row (about 1.65 * 10^9 for the filled pages). Ours in the
// renderer's own bands, beside `mutool draw` of the same file (a process a
// run, killed after 60 s). Run with KXPDF_THREADS=1 for one thread, without
// for the worker pool. The files are left in the temporary directory
// (kx_crossing_*.pdf) for peerbench.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/core/worker_pool.h"
#include "kx/render/renderer.h"
#include "page_render_loop.h"
#include "pdf_writer.h"

namespace {

struct Scene {
  std::string path;
  kx::DocPtr doc;
};

using kx_bench::next_unit;

void point(std::string& s, double x, double y, const char* op) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f %.2f %s\n", x, y, op);
  s += buf;
}

// Lines from points left of and above the page to points right of and below
// it, and back; slopes differ so that the lines spread over the page.
std::string diagonal_lines(int count) {
  uint32_t seed = 5;
  std::string s = "0 0 1 rg\n";
  point(s, -30, 830, "m");
  for (int i = 1; i <= count; ++i) {
    const double a = next_unit(seed), b = next_unit(seed);
    if (i % 2) {
      point(s, 620 + 200 * a, -8 - 200 * b, "l");
    } else {
      point(s, -8 - 200 * a, 800 + 200 * b, "l");
    }
  }
  return s + "f\n";
}

// Lines from above the top to below the bottom and back, at any x on the page.
std::string zigzag_lines(int count) {
  uint32_t seed = 9;
  std::string s = "0.2 0.5 0.1 rg\n";
  point(s, 300, 800, "m");
  for (int i = 1; i <= count; ++i) point(s, 612 * next_unit(seed), i % 2 ? -8 : 800, "l");
  return s + "f\n";
}

// Curves from near y = -10^9 to near y = +10^9 and back, each passing the
// page at some x (its control points a third of the way, offset sideways).
std::string far_curves(int count) {
  uint32_t seed = 13;
  std::string s = "0.6 0 0.2 RG 0.7 w\n";
  point(s, 300, -1e9, "m");
  for (int i = 1; i <= count; ++i) {
    const double x = 612 * next_unit(seed);
    const double side = i % 2 ? 1e9 : -1e9;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.2f %.0f %.2f %.0f %.2f %.0f c\n", x - 40, -side / 3, x + 40, side / 3, x,
                  side);
    s += buf;
  }
  return s + "S\n";
}

Scene make_scene(const char* name, const std::string& content) {
  kx::bench::PdfWriter writer;
  writer.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  writer.object(2, "<< /Type /Pages /Count 1 /Kids [3 0 R] >>");
  writer.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
  writer.object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  const std::string pdf = writer.finish();
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(pdf.data(), 1, pdf.size(), f);
    std::fclose(f);
  }
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(pdf)), "", kx::Limits{}, false);
  return {path, source.ok() ? kx::Document::from_source(std::move(source).value()) : nullptr};
}

const Scene& scene(int64_t which) {
  static const Scene scenes[] = {
      make_scene("kx_crossing_diagonal_lines.pdf", diagonal_lines(1'000'000)),
      make_scene("kx_crossing_zigzag_lines.pdf", zigzag_lines(1'000'000)),
      make_scene("kx_crossing_far_curves.pdf", far_curves(200'000)),
  };
  return scenes[which];
}

void BM_Ours(benchmark::State& state) {
  kx_bench::render_first_page(state, scene(state.range(0)).doc);
  state.counters["threads"] = static_cast<double>(kx::worker_thread_count());
}
BENCHMARK(BM_Ours)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgNames({"page"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

void BM_Mutool(benchmark::State& state) {
  const std::string command =
      "timeout 60 mutool draw -q -r 150 -o /dev/null '" + scene(state.range(0)).path + "' 1 >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("mutool failed or ran past 60 s");
      return;
    }
  }
}
BENCHMARK(BM_Mutool)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"page"})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
