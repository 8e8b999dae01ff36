// JPEG decoding: a 24-megapixel 4:2:0 picture as baseline, progressive,
// restart-interval and Adobe CMYK files, made here through libjpeg, and the
// progressive file cut at 40% of its bytes (the library stops at the cut,
// so the DCT entry falls back to the own decoder). The
// DCT entry at full size against libjpeg-turbo alone (its floor: the same
// library into a buffer); the reductions against libjpeg-turbo's own
// scaled decoding (what `djpeg -scale` and `tjbench -scale` run); the
// own decoder's parallel scan split at 1 and 4 jobs. Counters: megapixels
// of output per second and the decode's peak memory of its buffers.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "../engine/kx-codecs/src/scaled/scan_plan.h"
#include "../engine/kx-codecs/tests/dct/libjpeg_io.h"
#include "kx/codecs/dct.h"
#include "kx/codecs/dct_scaled.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kWidth = 6000;
constexpr uint32_t kHeight = 4000;

enum Kind { kBaseline, kProgressive, kRestart, kCmyk, kTruncated };

// A photo-like picture: gradients, brightness edges and noise.
Bytes picture(uint32_t comps) {
  Bytes img(size_t{kWidth} * kHeight * comps);
  std::mt19937 rng(5);
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const int light = (((x / 97) + (y / 61)) % 3 == 0 ? 40 : 0) + static_cast<int>(rng() % 9);
      for (uint32_t c = 0; c < comps; ++c) {
        const int base = c == 0 ? static_cast<int>(x * 150 / kWidth) : static_cast<int>(y * 150 / kHeight);
        img[(size_t{y} * kWidth + x) * comps + c] = static_cast<uint8_t>(std::min(255, base + 40 + light));
      }
    }
  }
  return img;
}

Bytes encode(Kind kind) {
  if (kind == kTruncated) {
    Bytes whole = encode(kProgressive);
    whole.resize(whole.size() * 4 / 10);
    return whole;
  }
  const uint32_t comps = kind == kCmyk ? 4 : 3;
  kx::jpeg_test::JpegRecipe recipe{kWidth, kHeight, comps, kind == kCmyk ? JCS_YCCK : JCS_YCbCr, 85,
                                   kind == kProgressive, kind == kRestart ? 1 : 0};
  return kx::jpeg_test::write_jpeg(picture(comps), recipe);
}

const Bytes& file(Kind kind) {
  static std::map<Kind, Bytes> files;
  auto it = files.find(kind);
  if (it == files.end()) it = files.emplace(kind, encode(kind)).first;
  return it->second;
}

void BM_Libjpeg(benchmark::State& state) {
  const Bytes& jpeg = file(static_cast<Kind>(state.range(0)));
  const unsigned denom = 1u << state.range(1);
  size_t pixels = 0;
  for (auto _ : state) {
    kx::jpeg_test::LibjpegImage img = kx::jpeg_test::read_jpeg(jpeg, denom);
    pixels = size_t{img.width} * img.height;
    benchmark::DoNotOptimize(img.bytes.data());
  }
  state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(pixels) * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DecodeDct(benchmark::State& state) {
  const Bytes& jpeg = file(static_cast<Kind>(state.range(0)));
  kx::DctParams params;
  params.reduction = static_cast<uint8_t>(state.range(1));
  size_t pixels = 0;
  for (auto _ : state) {
    kx::Result<kx::CodecRaster> r = kx::decode_dct(jpeg, params);
    if (!r) {
      state.SkipWithError(r.error().to_string().c_str());
      return;
    }
    pixels = size_t{r->width} * r->height;
    benchmark::DoNotOptimize(r->pixels.data());
  }
  state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(pixels) * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

// The own decoder at full size with the scan plan made for 1 or 4 jobs,
// with the memory its buffers took.
void BM_OwnDecoderJobs(benchmark::State& state) {
  const Bytes& jpeg = file(static_cast<Kind>(state.range(0)));
  const size_t threads = static_cast<size_t>(state.range(1));
  uint64_t peak = 0;
  for (auto _ : state) {
    kx::DecodeBudget budget(kx::Limits{});
    kx::Result<kx::DctPixels> r = kx::dct::decode_scans_planned(8, jpeg, kx::DctParams{}, budget, threads, nullptr);
    if (!r) {
      state.SkipWithError(r.error().to_string().c_str());
      return;
    }
    peak = budget.used();
    benchmark::DoNotOptimize(r->bytes.data());
  }
  state.counters["MiB"] = static_cast<double>(peak) / (1 << 20);
}

void Kinds(benchmark::internal::Benchmark* b) {
  for (int kind : {kBaseline, kProgressive, kRestart, kCmyk})
    for (int reduction : {0, 1, 2, 3}) b->Args({kind, reduction});
}

BENCHMARK(BM_Libjpeg)->Apply(Kinds)->Args({kTruncated, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeDct)->Apply(Kinds)->Args({kTruncated, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OwnDecoderJobs)
    ->Args({kBaseline, 1})
    ->Args({kBaseline, 4})
    ->Args({kRestart, 1})
    ->Args({kRestart, 4})
    ->Args({kTruncated, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
