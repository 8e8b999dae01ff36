// JPEG encoding of an 8.4-megapixel RGB pixmap at quality 85: the engine's
// encoder (encode_pixmap_jpeg), the same through the C interface
// (kx_pixmap_jpeg, with its packed copy of the caller's rows), and
// `cjpeg -quality 85` run as a program on the same pixels written as PPM
// (its whole run: start, reading the PPM, encoding, writing).
//
// Two pictures: tracemonkey's first page rendered by the engine at 300 dpi
// (2550 x 3300, mostly white paper and text) and a synthesised photo-like
// picture of 3543 x 2362 (smooth light fields, edges and sensor-like noise).
#include <benchmark/benchmark.h>
#include <kxengine.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kx/writer/jpeg_pixmap.h"
#include "run_program.h"

namespace {

constexpr int kQuality = 85;

kx::Pixmap rendered_page() {
  const std::string path = std::string(KX_SHARED_DIR) + "/corpus/pdfjs/tracemonkey.pdf";
  KxDocument* doc = nullptr;
  if (kx_open(path.c_str(), nullptr, &doc) != 0) return {};
  const float scale = 300.0f / 72.0f;
  const KxMatrix ctm{scale, 0, 0, scale, 0, 0};
  KxPixmap pix{};
  kx::Pixmap out;
  if (kx_doc_render(doc, 0, &ctm, nullptr, 0, nullptr, &pix) == 0 && pix.channels == 3) {
    out = *kx::Pixmap::create(static_cast<uint32_t>(pix.width), static_cast<uint32_t>(pix.height),
                              kx::ColorKind::rgb(), false);
    for (uint32_t r = 0; r < out.height; ++r) {
      std::copy_n(pix.data + r * pix.stride, out.stride, out.data.data() + r * out.stride);
    }
  }
  kx_free_pixmap(&pix);
  kx_close(doc);
  return out;
}

// Light fields that change slowly, a few hard edges, and noise of a few
// levels on every sample: what a camera's JPEG encoder is usually given.
kx::Pixmap photo_like() {
  const uint32_t w = 3543, h = 2362;
  kx::Pixmap p = *kx::Pixmap::create(w, h, kx::ColorKind::rgb(), false);
  uint32_t seed = 12345;
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* row = p.data.data() + y * p.stride;
    for (uint32_t x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = static_cast<int>(seed >> 28) - 8;
      const bool inside = (x / 400 + y / 300) % 3 == 0;
      const int base[3] = {static_cast<int>(60 + x * 150 / w), static_cast<int>(90 + y * 120 / h),
                           inside ? 200 : static_cast<int>(40 + (x + y) % 256 / 2)};
      for (int c = 0; c < 3; ++c) {
        const int v = base[c] + noise;
        row[x * 3 + c] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
    }
  }
  return p;
}

const kx::Pixmap& picture(int which) {
  static const kx::Pixmap page = rendered_page();
  static const kx::Pixmap photo = photo_like();
  return which == 0 ? page : photo;
}

const char* picture_name(int which) { return which == 0 ? "tracemonkey p1 300 dpi" : "photo-like 3543x2362"; }

// A folder of this process for cjpeg's input and output, removed at exit.
struct BenchDir {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kx_jpeg_bench_" + std::to_string(::getpid()));
  BenchDir() { std::filesystem::create_directories(path); }
  ~BenchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// The picture as a binary PPM, written once.
std::string ppm_of(int which) {
  static const BenchDir dir;
  const std::string path = (dir.path / ("picture" + std::to_string(which) + ".ppm")).string();
  if (!std::filesystem::exists(path)) {
    const kx::Pixmap& p = picture(which);
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.width << " " << p.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(p.data.data()), static_cast<std::streamsize>(p.data.size()));
  }
  return path;
}

void label(benchmark::State& state, int which) {
  const kx::Pixmap& p = picture(which);
  state.SetLabel(std::string(picture_name(which)) + ", " + std::to_string(p.width) + "x" + std::to_string(p.height));
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(p.width) * p.height / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Ours(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const kx::Pixmap& p = picture(which);
  if (p.data.empty()) return state.SkipWithError("the page did not render");
  size_t bytes = 0;
  for (auto _ : state) {
    auto file = kx::encode_pixmap_jpeg(p, kQuality);
    if (!file) return state.SkipWithError(file.error().message().c_str());
    bytes = file->size();
    benchmark::DoNotOptimize(file->data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  label(state, which);
}

void BM_CInterface(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const kx::Pixmap& p = picture(which);
  if (p.data.empty()) return state.SkipWithError("the page did not render");
  const KxPixmap pix{static_cast<int32_t>(p.width), static_cast<int32_t>(p.height), 3, p.stride,
                     const_cast<uint8_t*>(p.data.data()), p.data.size()};
  size_t bytes = 0;
  for (auto _ : state) {
    KxBuffer out{};
    if (kx_pixmap_jpeg(&pix, kQuality, &out) != 0) return state.SkipWithError(kx_last_error());
    bytes = out.len;
    kx_free_buffer(&out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  label(state, which);
}

void BM_Cjpeg(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  if (picture(which).data.empty()) return state.SkipWithError("the page did not render");
  const std::string ppm = ppm_of(which);
  const std::string jpg = ppm + ".jpg";
  for (auto _ : state) {
    const double ms = kx_bench::run_program({"cjpeg", "-quality", std::to_string(kQuality), "-outfile", jpg, ppm});
    if (ms < 0) return state.SkipWithError("cjpeg failed (libjpeg-turbo-progs)");
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(jpg));
  label(state, which);
}

BENCHMARK(BM_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CInterface)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cjpeg)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
