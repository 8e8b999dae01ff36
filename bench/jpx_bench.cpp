// JPEG 2000 decoding of a 12-megapixel RGB picture (lossy, untiled and in
// 512x512 tiles; made once with opj_compress): the JPX entry whole and
// tile by tile at reductions 0-3, and the second back end, beside OpenJPEG
// alone into its own image (what `opj_decompress -threads N` runs without
// the file output). The gap to OpenJPEG alone is the wrapper's cost: the
// conversion to 8-bit interleaved samples. Counters: megapixels of output
// per second, and the resident memory one decode adds at its peak.
#include <benchmark/benchmark.h>
#include <openjpeg.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../engine/kx-codecs/src/jpx/openjpeg_backend.h"
#include "../engine/kx-codecs/src/jpx/second_backend.h"
#include "kx/codecs/jpx.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "peak_memory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 4000 x 3000 is 12 million pixels. The raw buffer and the -F argument both take their size from
// these two constants.
constexpr uint32_t kWidth = 4000;
constexpr uint32_t kHeight = 3000;

// A photo-like picture, planar as opj_compress's raw reader takes it.
Bytes planar_picture() {
  // Three whole planes one after another, 36,000,000 bytes; the green plane starts at byte
  // 12,000,000.
  Bytes img(size_t{kWidth} * kHeight * 3);
  uint32_t noise = 1;
  for (uint32_t c = 0; c < 3; ++c) {
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        noise = noise * 1664525u + 1013904223u;
        const uint32_t base = c == 0 ? x * 150 / kWidth : c == 1 ? y * 150 / kHeight : (x + y) * 75 / kWidth;
        // Every third block of 97 x 61 pixels is 40 brighter, and the top four bits of the
        // generator add noise of 0 to 15. The brightest sum is 149 + 40 + 40 + 15 = 244, below the
        // clamp.
        const uint32_t light = ((x / 97 + y / 61) % 3 == 0 ? 40 : 0) + (noise >> 28);
        img[(size_t{c} * kHeight + y) * kWidth + x] = static_cast<uint8_t>(std::min(255u, base + 40 + light));
      }
    }
  }
  return img;
}

// Encodes each form on first request and keeps it. Map nodes do not move, so a returned reference
// stays good when the other form is added.
const Bytes& file(bool tiled) {
  static std::map<bool, Bytes> files;
  auto it = files.find(tiled);
  if (it != files.end()) return it->second;
  kx::testing::TempDir dir;
  const auto raw = dir.file("picture.raw"), out = dir.file("picture.j2k");
  // The temporary picture lives until the end of this statement, long enough for the view into it.
  kx::testing::write_file(raw, std::string_view(reinterpret_cast<const char*>(planar_picture().data()),
                                                size_t{kWidth} * kHeight * 3));
  // The .j2k name makes opj_compress write a bare codestream, the form openjpeg_alone's codec
  // expects. -F describes the headerless input as three unsigned 8-bit components, and -r 20 asks
  // for about 1.8 MB out of 36 MB.
  std::vector<std::string> argv{"opj_compress", "-i", raw.string(), "-o", out.string(), "-F",
                                std::to_string(kWidth) + "," + std::to_string(kHeight) + ",3,8,u", "-r", "20"};
  // 512-pixel tiles cover the picture in 8 columns and 6 rows, 48 tiles, with the last column and
  // row cut short.
  if (tiled) argv.insert(argv.end(), {"-t", "512,512"});
  kx::testing::run_tool(argv);
  const std::string bytes = kx::testing::read_file(out);
  return files.emplace(tiled, Bytes(bytes.begin(), bytes.end())).first->second;
}

using kx_bench::peak_mib;

// Called after the timed loop, so the extra decode that measures memory stays out of the time. The
// pixels are those of one decode's output; the counter multiplies them by the iterations.
void report(benchmark::State& state, size_t pixels, const std::function<void()>& decode) {
  state.counters["Mpix/s"] =
      benchmark::Counter(static_cast<double>(pixels) * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak MiB"] = peak_mib(decode);
}

// OpenJPEG alone: header, decode at the reduction, image freed.
bool openjpeg_alone(const Bytes& data, int reduction, int threads, size_t* pixels) {
  // Read cursor over the encoded bytes, shared by the three stream callbacks. The stream only
  // borrows it, so it has to live until the stream is destroyed.
  struct Memory {
    const Bytes* data;
    size_t at = 0;
  } memory{&data};
  opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  // Each step leaves out one resolution level and halves both sides: at 2 the output is 1000 x
  // 750.
  parameters.cp_reduce = static_cast<OPJ_UINT32>(reduction);
  opj_setup_decoder(codec, &parameters);
  if (threads > 1) opj_codec_set_threads(codec, threads);
  opj_stream_t* stream = opj_stream_create(1 << 20, OPJ_TRUE);
  opj_stream_set_user_data(stream, &memory, nullptr);
  // With callbacks in place of a file, OpenJPEG learns the length only from here.
  opj_stream_set_user_data_length(stream, data.size());
  opj_stream_set_read_function(stream, [](void* buffer, OPJ_SIZE_T n, void* user) -> OPJ_SIZE_T {
    auto* m = static_cast<Memory*>(user);
    const size_t left = m->data->size() - m->at;
    // OpenJPEG's end-of-stream value is -1 cast to its size type, not 0.
    if (left == 0) return static_cast<OPJ_SIZE_T>(-1);
    n = std::min(n, left);
    std::memcpy(buffer, m->data->data() + m->at, n);
    m->at += n;
    return n;
  });
  opj_stream_set_skip_function(stream, [](OPJ_OFF_T n, void* user) -> OPJ_OFF_T {
    auto* m = static_cast<Memory*>(user);
    m->at = std::min(m->data->size(), m->at + static_cast<size_t>(n));
    return n;
  });
  opj_stream_set_seek_function(stream, [](OPJ_OFF_T n, void* user) -> OPJ_BOOL {
    auto* m = static_cast<Memory*>(user);
    m->at = std::min(m->data->size(), static_cast<size_t>(n));
    return OPJ_TRUE;
  });
  opj_image_t* image = nullptr;
  // A failed step stops the chain, but the cleanup below still runs. If the header fails, image
  // may still be null, which opj_image_destroy accepts.
  bool ok = opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) &&
            opj_end_decompress(codec, stream);
  // After decoding, the component holds the reduced size, so the rate counts the pixels really
  // produced.
  if (ok) *pixels = size_t{image->comps[0].w} * image->comps[0].h;
  opj_image_destroy(image);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  return ok;
}

void BM_OpenJpegAlone(benchmark::State& state) {
  // Fetched before the loop, so making the file is not timed.
  const Bytes& data = file(state.range(0) != 0);
  const int reduction = static_cast<int>(state.range(1)), threads = static_cast<int>(state.range(2));
  size_t pixels = 0;
  for (auto _ : state) {
    if (!openjpeg_alone(data, reduction, threads, &pixels)) {
      state.SkipWithError("OpenJPEG failed");
      return;
    }
  }
  report(state, pixels, [&] { size_t p = 0; openjpeg_alone(data, reduction, threads, &p); });
}

// The entry as the engine calls it: whole image (OpenJPEG's own threads as
// the entry picks them), or the tile loop.
void BM_JpxEntry(benchmark::State& state) {
  const bool tiled_data = state.range(0) != 0, tile_loop = state.range(2) != 0;
  const Bytes& data = file(tiled_data);
  kx::JpxParams params;
  params.reduction = static_cast<uint8_t>(state.range(1));
  auto decode = [&] {
    // The tile loop calls the OpenJPEG back end directly with its last argument true; the other
    // rows go through decode_jpx, which makes its own choices.
    return tile_loop ? kx::jpx::openjpeg_decode(data, params, params.reduction, true) : kx::decode_jpx(data, params);
  };
  size_t pixels = 0;
  for (auto _ : state) {
    kx::Result<kx::JpxImage> r = decode();
    if (!r) {
      state.SkipWithError(r.error().to_string().c_str());
      return;
    }
    pixels = size_t{r->width} * r->height;
    benchmark::DoNotOptimize(r->pixels.data());
  }
  report(state, pixels, [&] { (void)decode(); });
}

// Calls the second back end itself, not through decode_jpx, so the row shows that decoder whatever
// the entry would pick.
void BM_SecondBackEnd(benchmark::State& state) {
  const Bytes& data = file(state.range(0) != 0);
  kx::JpxParams params;
  params.reduction = static_cast<uint8_t>(state.range(1));
  size_t pixels = 0;
  for (auto _ : state) {
    kx::Result<kx::JpxImage> r = kx::jpx::decode_jpx_second(data, params);
    if (!r) {
      state.SkipWithError(r.error().to_string().c_str());
      return;
    }
    pixels = size_t{r->width} * r->height;
    benchmark::DoNotOptimize(r->pixels.data());
  }
  report(state, pixels, [&] { (void)kx::jpx::decode_jpx_second(data, params); });
}

void Alone(benchmark::internal::Benchmark* b) {
  for (int tiled : {0, 1})
    for (int reduction : {0, 1, 2, 3})
      for (int threads : {1, 4}) b->Args({tiled, reduction, threads});
}

// The third argument asks for the tile loop, which is run only on the tiled file: three rows per
// reduction, twelve in all.
void Entry(benchmark::internal::Benchmark* b) {
  for (int reduction : {0, 1, 2, 3}) {
    b->Args({0, reduction, 0});
    b->Args({1, reduction, 0});
    b->Args({1, reduction, 1});
  }
}

// Wall-clock time, since work done on OpenJPEG's own threads would not show in the main thread's
// CPU time.
BENCHMARK(BM_OpenJpegAlone)->Apply(Alone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpxEntry)->Apply(Entry)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SecondBackEnd)->Args({0, 0})->Args({1, 0})->Args({0, 2})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
