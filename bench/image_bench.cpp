// The image decode pipeline: decoded megapixels per second for Flate images
// at full size (gray, RGB, CMYK, Indexed, PNG-predicted, 1-bit) beside the
// floor of inflating the same stream with zlib alone, the same images
// reduced for a small device size while they stream, and the huge case (a
// 20000 x 30000 gray scan drawn at page size) with its peak heap.
// Throughput counts source pixels.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/parser.h"
#include "kx/render/load_image.h"
#include "kx/testing/heap_hooks.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Rows of a photograph-like gradient with noise, deflated row by row
// (level 1), optionally PNG-Up predicted; never held whole.
std::string make_flate(uint32_t width, uint32_t height, uint32_t comps, uint32_t bits, bool png_up) {
  const size_t row_bytes = (size_t{width} * comps * bits + 7) / 8;
  z_stream z{};
  deflateInit(&z, 1);
  std::string out;
  std::vector<uint8_t> row(row_bytes + 1), prev(row_bytes, 0), line(row_bytes + 1);
  char chunk[1 << 16];
  uint32_t noise = 12345;
  for (uint32_t y = 0; y < height; ++y) {
    for (size_t i = 0; i < row_bytes; ++i) {
      noise = noise * 1103515245 + 12345;
      row[i] = static_cast<uint8_t>((i * 3 + y * 2) / 7 + ((noise >> 16) & 7));
    }
    size_t n = row_bytes;
    const uint8_t* src = row.data();
    if (png_up) {
      line[0] = 2;
      for (size_t i = 0; i < row_bytes; ++i) line[i + 1] = static_cast<uint8_t>(row[i] - prev[i]);
      std::memcpy(prev.data(), row.data(), row_bytes);
      src = line.data();
      n = row_bytes + 1;
    }
    z.next_in = const_cast<Bytef*>(src);
    z.avail_in = static_cast<uInt>(n);
    const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(chunk);
      z.avail_out = sizeof chunk;
      deflate(&z, flush);
      out.append(chunk, sizeof chunk - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

struct Case {
  const char* space;
  uint32_t comps, bits;
  bool png;
};

const Case kCases[] = {
    {"/DeviceGray", 1, 8, false},
    {"/DeviceRGB", 3, 8, false},
    {"/DeviceRGB", 3, 8, true},
    {"/DeviceCMYK", 4, 8, false},
    {"[/Indexed]", 1, 8, false},  // the palette is filled in by image_stream
    {"/DeviceGray", 1, 1, false},
};

std::string palette_space() {
  std::string hex;
  static const char* d = "0123456789ABCDEF";
  for (int i = 0; i < 256 * 3; ++i) {
    const int v = (i * 37) & 255;
    hex += d[v >> 4];
    hex += d[v & 15];
  }
  return "[/Indexed /DeviceRGB 255 <" + hex + ">]";
}

kx::Stream image_stream(const Case& c, uint32_t w, uint32_t h, const std::string& data) {
  std::string dict = "<< /Width " + std::to_string(w) + " /Height " + std::to_string(h) + " /BitsPerComponent " +
                     std::to_string(c.bits) + " /ColorSpace " +
                     (std::string(c.space).rfind("[/Indexed", 0) == 0 ? palette_space() : std::string(c.space)) +
                     " /Filter /FlateDecode";
  if (c.png)
    dict += " /DecodeParms << /Predictor 15 /Colors " + std::to_string(c.comps) + " /Columns " + std::to_string(w) + " >>";
  dict += " >>";
  kx::Parser p(dict, 0);
  return kx::Stream{*p.parse_object()->as_dict(), kx::SharedBytes::copy_of(kx::as_bytes(data))};
}

kx::DocPtr document() { return *kx::Document::new_empty(); }

// Source images of 4000 x 3000 pixels (12 megapixels), made once per case.
const std::string& case_data(size_t i) {
  static std::vector<std::unique_ptr<std::string>> data(std::size(kCases));
  if (!data[i]) {
    const Case& c = kCases[i];
    data[i] = std::make_unique<std::string>(make_flate(4000, 3000, c.comps, c.bits, c.png));
  }
  return *data[i];
}

void BM_Load(benchmark::State& state) {
  const size_t i = static_cast<size_t>(state.range(0));
  const Case& c = kCases[i];
  const std::string& data = case_data(i);
  auto doc = document();
  const kx::Stream s = image_stream(c, 4000, 3000, data);
  for (auto _ : state) {
    auto r = kx::load_image(*doc, s, std::nullopt, nullptr, kx::Limits{}, kInf, kInf);
    if (!r.ok() || !*r) {
      state.SkipWithError("load failed");
      break;
    }
    benchmark::DoNotOptimize((*r)->image->data());
  }
  state.SetLabel(std::string(c.space) + " " + std::to_string(c.bits) + "-bit" + (c.png ? " png" : ""));
  state.counters["MPix/s"] = benchmark::Counter(12.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Load)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: zlib alone inflating the same stream into one buffer.
void BM_InflateFloor(benchmark::State& state) {
  const size_t i = static_cast<size_t>(state.range(0));
  const Case& c = kCases[i];
  const std::string& data = case_data(i);
  std::vector<uint8_t> out((size_t{4000} * c.comps * c.bits + 7) / 8 * 3000 + 3000 + 64);
  for (auto _ : state) {
    uLongf n = out.size();
    uncompress(out.data(), &n, reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["MPix/s"] = benchmark::Counter(12.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InflateFloor)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Large enough (96 MB RGB) that the reducer runs while the rows stream in,
// at full size and at a page's size on the device.
void BM_LoadLargeRgb(benchmark::State& state) {
  const bool reduce = state.range(0) != 0;
  static const std::string data = make_flate(8000, 4000, 3, 8, false);
  auto doc = document();
  const kx::Stream s = image_stream(kCases[1], 8000, 4000, data);
  const float tw = reduce ? 1000 : kInf, th = reduce ? 500 : kInf;
  for (auto _ : state) {
    auto r = kx::load_image(*doc, s, std::nullopt, nullptr, kx::Limits{}, tw, th);
    if (!r.ok() || !*r) {
      state.SkipWithError("load failed");
      break;
    }
    benchmark::DoNotOptimize((*r)->image->data());
  }
  state.SetLabel(reduce ? "reduced to 1000x500" : "full size");
  state.counters["MPix/s"] = benchmark::Counter(32.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadLargeRgb)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The huge scan: 20000 x 30000 gray (600 MB decoded) drawn at 1000 x 1500.
void BM_HugeGrayAtPageSize(benchmark::State& state) {
  static const std::string data = make_flate(20000, 30000, 1, 8, false);
  auto doc = document();
  const kx::Stream s = image_stream(kCases[0], 20000, 30000, data);
  int64_t peak = 0;
  for (auto _ : state) {
    kx::testing::reset_heap_peak();
    const int64_t before = kx::testing::heap_live_bytes();
    auto r = kx::load_image(*doc, s, std::nullopt, nullptr, kx::Limits{}, 1000, 1500);
    if (!r.ok() || !*r) {
      state.SkipWithError("load failed");
      break;
    }
    peak = std::max(peak, kx::testing::heap_peak_bytes() - before);
    benchmark::DoNotOptimize((*r)->image->data());
  }
  state.counters["MPix/s"] = benchmark::Counter(600.0 * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["stream_MiB"] = static_cast<double>(data.size()) / (1 << 20);
}
BENCHMARK(BM_HugeGrayAtPageSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
