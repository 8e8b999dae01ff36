// Letter pages at 150 dpi of shapes far larger than what they show: a filled
// path of a million short lines, a stroked path of 100,000 curves whose
// control points lie near 1e30, a tensor-patch mesh with coordinates near +-1e20 and a
// Coons mesh of a million patches each about a pixel; then harder paths of
// a million segments (the walk dashed, the walk stroked wide with round
// joins, lines crossing the whole page filled even-odd, `re` and `l` mixed
// across the page) and tensor meshes whose patches fold across the page
// from far out (16- and 32-bit coordinates, Decode to 1e25 and 1e30). Each render runs in a
// child process of its own on one thread, for its time and its resident
// peak; mutool draws the same file (`/usr/bin/time` for its peak). The files
// are left in the temporary directory (kx_huge_*.pdf) for comparisons;
// with KX_HUGE_SHAPES_PPM set to a directory, each render is written there
// too (page_N.ppm), to compare the pixels of two builds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <zlib.h>

#include "in_child.h"
#include "kx/testing/coons_grid.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/core/worker_pool.h"
#include "kx/render/renderer.h"
#include "page_render_loop.h"
#include "peak_memory.h"
#include "pdf_writer.h"

namespace {

using kx_bench::next_unit;

// A random walk of short lines over the page, filled.
std::string walk_path(int count) {
  uint32_t seed = 3;
  std::string s = "0.1 0.4 0.7 rg\n306 396 m\n";
  double x = 306, y = 396;
  char buf[48];
  for (int i = 0; i < count; ++i) {
    x = std::clamp(x + 8 * (next_unit(seed) - 0.5), 10.0, 602.0);
    y = std::clamp(y + 8 * (next_unit(seed) - 0.5), 10.0, 782.0);
    std::snprintf(buf, sizeof buf, "%.2f %.2f l\n", x, y);
    s += buf;
  }
  return s + "f\n";
}

// A random walk of a million short lines over the page, stroked: dashed,
// or wide with round joins and caps.
std::string stroked_walk(int count, const char* style) {
  std::string s = std::string("0.6 0.1 0.1 RG ") + style + "\n";
  const std::string walk = walk_path(count);
  // The walk's lines without its fill colour and fill.
  s += walk.substr(walk.find('\n') + 1);
  s.resize(s.size() - 2);
  return s + "S\n";
}

// A million lines between random points of the whole page, one subpath
// crossing itself everywhere, filled under the even-odd rule.
std::string crossing_lines(int count) {
  uint32_t seed = 5;
  std::string s = "0.2 0.5 0.2 rg\n306 396 m\n";
  char buf[48];
  for (int i = 0; i < count; ++i) {
    std::snprintf(buf, sizeof buf, "%.2f %.2f l\n", 612 * next_unit(seed), 792 * next_unit(seed));
    s += buf;
  }
  return s + "f*\n";
}

// Half a million small rectangles over the page, each followed by a line
// across it back to the last one's corner: `re` and `l` in one path.
std::string rects_and_lines(int count) {
  uint32_t seed = 9;
  std::string s = "0.1 0.3 0.6 rg\n";
  char buf[96];
  for (int i = 0; i < count / 2; ++i) {
    const double x = 600 * next_unit(seed), y = 780 * next_unit(seed);
    std::snprintf(buf, sizeof buf, "%.2f %.2f 3 2 re %.2f %.2f l\n", x, y, 612 * next_unit(seed), 792 * next_unit(seed));
    s += buf;
  }
  return s + "f\n";
}

// A grey square under the 1-pt stroke of one path of curves between points
// on the page whose control points lie near 1e30 above it (in digits, as
// PDF numbers have no exponents): the visible part of each is a thin line
// up from its start and one down into its end.
std::string wild_curves(int count) {
  uint32_t seed = 7;
  std::string s = "0.8 g 100 200 400 400 re f\n0 0 0 RG 1 w\n306 396 m\n";
  char buf[160];
  for (int i = 0; i < count; ++i) {
    const double x1 = 612 * next_unit(seed), x2 = 612 * next_unit(seed);
    const double x3 = 612 * next_unit(seed), y3 = 792 * next_unit(seed);
    const double big = 1e30 * (1 + next_unit(seed));
    std::snprintf(buf, sizeof buf, "%.2f %.0f %.2f %.0f %.2f %.2f c\n", x1, big, x2, big, x3, y3);
    s += buf;
  }
  return s + "S\n";
}

std::string deflate_bytes(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), 6);
  out.resize(size);
  return out;
}

void put16(std::string& s, double unit) {
  const auto v = static_cast<uint32_t>(std::clamp(unit, 0.0, 1.0) * 65535);
  s += static_cast<char>(v >> 8);
  s += static_cast<char>(v);
}

// Tensor patches whose 16 points spread over [0, 1] (Decode maps that to
// +-1e20): most of each lies far off the page, every one passes over it.
std::string far_tensor_patches(int count) {
  uint32_t seed = 11;
  std::string data;
  for (int i = 0; i < count; ++i) {
    data += '\0';
    for (int k = 0; k < 16; ++k) {
      // Near the middle (the page) for the corners, anywhere for the rest.
      const bool corner = k == 0 || k == 3 || k == 6 || k == 9;
      put16(data, corner ? 0.5 + (next_unit(seed) - 0.5) * 1e-15 : next_unit(seed));
      put16(data, corner ? 0.5 + (next_unit(seed) - 0.5) * 1e-15 : next_unit(seed));
    }
    for (int k = 0; k < 4; ++k) {
      data += static_cast<char>(i * 13 + k * 60);
      data += static_cast<char>(k * 80);
      data += '\x80';
    }
  }
  return data;
}

void put32(std::string& s, double unit) {
  const auto v = static_cast<uint32_t>(std::clamp(unit, 0.0, 1.0) * 4294967295.0);
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>(v >> shift);
}

// Tensor patches whose 16 points lie anywhere in [0, 1] (the Decode array
// maps that far out around the page): every patch a sheet across the page
// folding far beyond it, in 16- or 32-bit coordinates.
std::string crossing_tensor_patches(int count, int bits) {
  uint32_t seed = 13;
  std::string data;
  for (int i = 0; i < count; ++i) {
    data += '\0';
    for (int k = 0; k < 32; ++k) (bits == 16 ? put16 : put32)(data, next_unit(seed));
    for (int k = 0; k < 4; ++k) {
      data += static_cast<char>(i * 29 + k * 70);
      data += static_cast<char>(k * 50 + i);
      data += '\x60';
    }
  }
  return data;
}

std::string mesh_object(int type, const std::string& data, const std::string& decode, int bits = 16) {
  const std::string packed = deflate_bytes(data);
  return "<< /ShadingType " + std::to_string(type) + " /ColorSpace /DeviceRGB /BitsPerCoordinate " +
         std::to_string(bits) + " /BitsPerComponent 8 /BitsPerFlag 8 /Decode [" + decode +
         " 0 1 0 1 0 1] /Filter /FlateDecode /Length " + std::to_string(packed.size()) + " >>\nstream\n" + packed +
         "\nendstream";
}

struct Scene {
  std::string path;
};

Scene write_page(const char* name, const std::string& content, const std::string& shading = "") {
  kx::bench::PdfWriter writer;
  writer.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  writer.object(2, "<< /Type /Pages /Count 1 /Kids [3 0 R] >>");
  writer.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources " +
                       std::string(shading.empty() ? "<< >>" : "<< /Shading << /S 5 0 R >> >>") + " >>");
  writer.object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  if (!shading.empty()) writer.object(5, shading);
  const std::string pdf = writer.finish();
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(path, std::ios::binary) << pdf;
  return {path};
}

const Scene& scene(int64_t which) {
  static const Scene scenes[] = {
      write_page("kx_huge_walk_path.pdf", walk_path(1'000'000)),
      write_page("kx_huge_wild_curves.pdf", wild_curves(100'000)),
      write_page("kx_huge_far_tensor_mesh.pdf", "/S sh\n",
                 mesh_object(7, far_tensor_patches(2'000), "-1e20 1e20 -1e20 1e20")),
      write_page("kx_huge_coons_million.pdf", "/S sh\n", mesh_object(6, kx::testing::coons_grid_data(1000), "0 612 0 792")),
      write_page("kx_huge_dashed_walk.pdf", stroked_walk(1'000'000, "1 w [3 2] 0 d")),
      write_page("kx_huge_round_walk.pdf", stroked_walk(1'000'000, "3 w 1 j 1 J")),
      write_page("kx_huge_crossing_even_odd.pdf", crossing_lines(1'000'000)),
      write_page("kx_huge_rects_and_lines.pdf", rects_and_lines(1'000'000)),
      write_page("kx_huge_crossing_tensor16.pdf", "/S sh\n",
                 mesh_object(7, crossing_tensor_patches(2'000, 16), "-1e25 1e25 -1e25 1e25")),
      write_page("kx_huge_crossing_tensor32.pdf", "/S sh\n",
                 mesh_object(7, crossing_tensor_patches(2'000, 32), "-1e30 1e30 -1e30 1e30", 32)),
  };
  return scenes[which];
}

// The pixmap as a binary PPM (its first three channels), after the timing.
void write_ppm(const kx::Pixmap& pm, int64_t page) {
  const char* dir = std::getenv("KX_HUGE_SHAPES_PPM");
  if (!dir || pm.channels < 3) return;
  std::ofstream out(std::filesystem::path(dir) / ("page_" + std::to_string(page) + ".ppm"), std::ios::binary);
  out << "P6\n" << pm.width << " " << pm.height << "\n255\n";
  for (uint32_t y = 0; y < pm.height; ++y) {
    const uint8_t* row = pm.data.data() + y * pm.stride;
    for (uint32_t x = 0; x < pm.width; ++x) out.write(reinterpret_cast<const char*>(row + x * pm.channels), 3);
  }
}

struct Figures {
  double ms = -1;
  double peak_mib = -1;
};

void BM_Ours(benchmark::State& state) {
  const std::string path = scene(state.range(0)).path;
  for (auto _ : state) {
    const Figures f = kx_bench::in_child<Figures>(0, [&] {
      kx::set_worker_threads(1);
      std::ifstream in(path, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      Figures out;
      out.peak_mib = kx_bench::peak_mib([&] {
        auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
        if (!source.ok()) return;
        const kx::Renderer renderer(kx::Document::from_source(std::move(source).value()));
        kx::RenderOptions options;
        options.scale = 150.0f / 72;
        const auto start = std::chrono::steady_clock::now();
        const kx::Result<kx::Pixmap> pm = renderer.render_page(0, options);
        if (!pm) return;
        out.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        write_ppm(*pm, state.range(0));
      });
      return out;
    });
    if (f.ms < 0) {
      state.SkipWithError("render failed");
      return;
    }
    state.SetIterationTime(f.ms / 1000);
    state.counters["peak_MiB"] = f.peak_mib;
  }
}
BENCHMARK(BM_Ours)->DenseRange(0, 9)->ArgNames({"page"})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

void BM_Mutool(benchmark::State& state) {
  const std::string out = (std::filesystem::temp_directory_path() / "kx_huge_mutool_time.txt").string();
  const std::string command = "/usr/bin/time -f %M -o '" + out + "' timeout 60 mutool draw -q -r 150 -o /dev/null '" +
                              scene(state.range(0)).path + "' 1 >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("mutool failed or ran past 60 s");
      return;
    }
  }
  std::ifstream in(out);
  double kib = 0;
  in >> kib;
  state.counters["peak_MiB"] = kib / 1024;
}
BENCHMARK(BM_Mutool)->DenseRange(0, 9)->ArgNames({"page"})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
