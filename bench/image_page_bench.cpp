// Image pages rendered whole at 150 dpi by the page renderer beside mutool
// drawing the same pages (each run a process of its own, so its start-up is
// included): corpus pages of each kind of image (a JPEG scan, a JPX
// photograph, a CCITT fax, a Flate photograph) and a generated Letter page
// holding a 20000 x 30000 gray scan, whose resident peak is reported too;
// and a 2550 x 3300 RGB scan stored without compression, on a page upright
// and on the same page turned by /Rotate 90, whose draws differ only in the
// image being quarter-turned on the device.
// Each render of ours starts with empty caches, so every image is decoded.
// Items are pixels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/renderer.h"
#include "kx/testing/corpus.h"
#include "kx/testing/deflate_zeros.h"
#include "kx/testing/pdf_fixture.h"
#include "open_bytes.h"
#include "peak_memory.h"

namespace {

struct Scene {
  std::string name;
  std::string path;
  kx::DocPtr doc;
};

Scene corpus_scene(const char* file) {
  const std::filesystem::path path = kx::testing::corpus_dir() / file;
  if (!std::filesystem::exists(path)) return {file, path.string(), nullptr};
  return {file, path.string(), open_bytes(kx::testing::read_file(path))};
}

// 20000 x 30000 gray: a ramp in the top 64 rows, then black, over a Letter page.
Scene huge_scene() {
  std::string head;
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 20000; ++x) head += static_cast<char>((x / 80 + y) & 0xFF);
  const std::string data = kx::testing::deflate_then_zeros(head, uint64_t{20000} * 30000 - head.size());
  const std::string pdf =
      kx::testing::PdfFixture::from_template(
          "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
          "{{object 2 0}} << /Type /Pages /Count 1 /Kids [3 0 R] >> endobj\n"
          "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im 5 0 R >> "
          ">> /Contents 4 0 R >> endobj\n{{object 4 0}} << /Length {{streamlen}} >>\nstream\n612 0 0 792 0 0 cm /Im Do"
          "\nendstream\nendobj\n{{object 5 0}} << /Subtype /Image /Width 20000 /Height 30000 /ColorSpace /DeviceGray "
          "/BitsPerComponent 8 /Filter /FlateDecode /Length {{streamlen}} >>\nstream\n" + data +
          "\nendstream\nendobj\n{{xref}}\n{{trailer}}\n{{startxref}}\n")
          .bytes;
  const std::string path = (std::filesystem::temp_directory_path() / "kx_image_page_bench_huge.pdf").string();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(pdf.data(), 1, pdf.size(), f);
    std::fclose(f);
  }
  return {"huge scan", path, open_bytes(pdf)};
}

std::string write_temp(const std::string& name, const std::string& bytes) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

// A Letter page covered by a 2550 x 3300 RGB scan (gradients and noise,
// never the byte '{', which the fixture's template reserves), the page's
// /Rotate given.
Scene scan_scene(int rotate) {
  constexpr uint32_t kW = 2550, kH = 3300;
  std::string px(size_t{kW} * kH * 3, '\0');
  uint32_t noise = 7;
  for (uint32_t y = 0; y < kH; ++y) {
    for (uint32_t x = 0; x < kW; ++x) {
      noise = noise * 1103515245 + 12345;
      char* p = px.data() + (size_t{y} * kW + x) * 3;
      p[0] = static_cast<char>(x * 200 / kW + ((noise >> 16) & 15));
      p[1] = static_cast<char>(y * 200 / kH + ((noise >> 20) & 15));
      p[2] = static_cast<char>(((x / 40 + y / 40) & 1) * 120 + 60);
      for (int c = 0; c < 3; ++c)
        if (p[c] == '{') p[c] = '|';
    }
  }
  const std::string pdf =
      kx::testing::PdfFixture::from_template(
          "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
          "{{object 2 0}} << /Type /Pages /Count 1 /Kids [3 0 R] >> endobj\n"
          "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate " + std::to_string(rotate) +
          " /Resources << /XObject << /Im 5 0 R >> >> /Contents 4 0 R >> endobj\n"
          "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n612 0 0 792 0 0 cm /Im Do\nendstream\nendobj\n"
          "{{object 5 0}} << /Subtype /Image /Width 2550 /Height 3300 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
          "/Length {{streamlen}} >>\nstream\n" + px + "\nendstream\nendobj\n{{xref}}\n{{trailer}}\n{{startxref}}\n")
          .bytes;
  const std::string name = "scan rotate " + std::to_string(rotate);
  return {name, write_temp("kx_image_page_bench_scan" + std::to_string(rotate) + ".pdf", pdf), open_bytes(pdf)};
}

const Scene& scene(int which) {
  static const Scene scenes[] = {
      corpus_scene("pdfjs/scan-bad.pdf"),
      corpus_scene("openpreserve/pdfCabinetOfHorrors/balloon_a1b_jp2k.pdf"),
      corpus_scene("qpdf/fax-decode-parms.pdf"),
      corpus_scene("py-pdf-samples/018-base64-image/base64image.pdf"),
      huge_scene(),
      scan_scene(0),
      scan_scene(90),
  };
  return scenes[which];
}

constexpr int kDpi = 150;

void ours(benchmark::State& state) {
  const Scene& s = scene(static_cast<int>(state.range(0)));
  if (!s.doc) {
    state.SkipWithError("page missing");
    return;
  }
  kx::RenderOptions options;
  options.scale = kDpi / 72.0f;
  uint64_t pixels = 0;
  for (auto _ : state) {
    kx::Result<kx::Pixmap> pm = kx::Renderer(s.doc).render_page(0, options);
    if (!pm) {
      state.SkipWithError(pm.error().to_string().c_str());
      return;
    }
    pixels += uint64_t{pm->width} * pm->height;
  }
  state.SetLabel(s.name);
  state.SetItemsProcessed(static_cast<int64_t>(pixels));
  if (state.range(0) == 4) {
    state.counters["peak_MiB"] = kx_bench::peak_mib([&] { (void)kx::Renderer(s.doc).render_page(0, options); });
  }
}

void mutool(benchmark::State& state) {
  const Scene& s = scene(static_cast<int>(state.range(0)));
  const std::string cmd = "timeout 120 mutool draw -q -O 0 -r " + std::to_string(kDpi) + " -o /dev/null -F ppm '" +
                          s.path + "' 1 >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("mutool failed or is missing");
      return;
    }
  }
  state.SetLabel(s.name);
}

BENCHMARK(ours)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(mutool)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
