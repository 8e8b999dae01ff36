// Fax decoding: A4 text pages at 300 and 600 dpi coded as Group 4 (and as
// Group 3 two-dimensional at 300 dpi) by libtiff, decoded by the CCITT entry
// and by libtiff's own decoder from the same one-strip file in memory.
// Counters: megapixels of output per second, the output's bytes, and the
// resident memory one decode adds at its peak (for libtiff: the file
// opened, a strip buffer allocated and decoded, all closed).
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "../engine/kx-codecs/tests/ccitt/fax_page.h"
#include "kx/codecs/ccitt.h"
#include "peak_memory.h"

namespace {

using kx::fax_test::Bytes;

// One coded page in the two forms the decoders take: libtiff reads the whole file, decode_ccitt
// the bare strip. Both hold the same coded rows.
struct Page {
  uint32_t width = 0, height = 0;
  int compression = COMPRESSION_CCITTFAX4;
  Bytes file;   // the TIFF file
  Bytes strip;  // its coded rows
};

// A4 at `dpi`, coded by libtiff through a temporary file.
Page make_page(uint32_t dpi, int compression) {
  Page page;
  // A4 is 8.27 by 11.69 inches, kept in hundredths for integer arithmetic: 300 dpi gives 2481 by
  // 3507 pixels, 600 dpi 4962 by 7014.
  page.width = dpi * 827 / 100;
  page.height = dpi * 1169 / 100;
  page.compression = compression;
  const kx::fax_test::Bilevel img = kx::fax_test::text_page(page.width, page.height, dpi);
  // The process id keeps two runs at the same time from writing to one file.
  const std::string path = "/tmp/kx_ccitt_bench_" + std::to_string(::getpid()) + ".tif";
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, page.width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, page.height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  // With this setting a 1 bit is black, which is why the CCITT decode asks for black_is_1.
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
  if (compression == COMPRESSION_CCITTFAX3) TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING);
  // Puts all rows into strip 0. The raw read below and both decoders take that strip for the whole
  // page.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, page.height);
  for (uint32_t y = 0; y < page.height; ++y) {
    TIFFWriteScanline(t, const_cast<uint8_t*>(img.bits.data()) + size_t{y} * img.row_bytes(), y, 0);
  }
  TIFFClose(t);
  t = TIFFOpen(path.c_str(), "r");
  // The raw size and read give the strip as stored, still coded.
  page.strip.resize(static_cast<size_t>(TIFFRawStripSize(t, 0)));
  TIFFReadRawStrip(t, 0, page.strip.data(), static_cast<tmsize_t>(page.strip.size()));
  TIFFClose(t);
  FILE* f = std::fopen(path.c_str(), "rb");
  // `c` is an int so that a 0xFF byte stays distinct from EOF.
  for (int c; (c = std::fgetc(f)) != EOF;) page.file.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  std::remove(path.c_str());
  return page;
}

// Each pair of resolution and compression is coded once, on first use and ahead of the timed loop.
// References into a std::map survive later insertions, so callers may keep the result.
const Page& page(uint32_t dpi, int compression) {
  static std::map<std::pair<uint32_t, int>, Page> pages;
  auto it = pages.find({dpi, compression});
  if (it == pages.end()) it = pages.emplace(std::pair{dpi, compression}, make_page(dpi, compression)).first;
  return it->second;
}

// Called after the timed loop, so the extra decode for the memory figure doesn't count towards the
// time.
void counters(benchmark::State& state, const Page& p, const std::function<void()>& decode) {
  state.counters["peak MiB"] = kx_bench::peak_mib(decode);
  state.counters["Mpix/s"] = benchmark::Counter(double(p.width) * p.height * 1e-6,
                                                benchmark::Counter::kIsIterationInvariantRate);
  // Rows are padded to whole bytes: 2481 pixels take 311 bytes, and 3507 rows 1090677.
  state.counters["out_bytes"] = double(size_t{(p.width + 7) / 8} * p.height);
  state.counters["coded_bytes"] = double(p.strip.size());
}

void BM_DecodeCcitt(benchmark::State& state) {
  const Page& p = page(static_cast<uint32_t>(state.range(0)), static_cast<int>(state.range(1)));
  kx::CcittParams params;
  // A negative k means Group 4, a positive one Group 3 with mixed one- and two-dimensional rows,
  // matching the option set in make_page.
  params.k = p.compression == COMPRESSION_CCITTFAX4 ? -1 : 1;
  params.end_of_line = p.compression == COMPRESSION_CCITTFAX3;
  params.columns = p.width;
  params.rows = p.height;
  params.black_is_1 = true;
  for (auto _ : state) {
    kx::Result<kx::CodecRaster> r = kx::decode_ccitt(p.strip, params, kx::Limits{});
    if (!r) state.SkipWithError(r.error().message().c_str());
    benchmark::DoNotOptimize(r);
  }
  counters(state, p, [&] { benchmark::DoNotOptimize(kx::decode_ccitt(p.strip, params, kx::Limits{})); });
}

// libtiff over the file in memory (TIFFClientOpen), one strip per page.
struct MemFile {
  // Borrowed from the Page, which must outlive the open TIFF; `at` is the read position, so each
  // open handle needs its own MemFile.
  const Bytes* data;
  toff_t at = 0;
};
tmsize_t mem_read(thandle_t h, void* buf, tmsize_t n) {
  auto* m = static_cast<MemFile*>(h);
  const tmsize_t left = static_cast<tmsize_t>(m->data->size() - m->at);
  // A read past the end is shortened: asked for 16 bytes with 10 left, it copies 10, returns 10
  // and leaves `at` at the end.
  if (n > left) n = left;
  std::copy_n(m->data->data() + m->at, n, static_cast<uint8_t*>(buf));
  m->at += static_cast<toff_t>(n);
  return n;
}
tmsize_t mem_write(thandle_t, void*, tmsize_t) { return 0; }
// toff_t is unsigned, so a backward offset arrives as a huge number and the addition wraps round
// to the intended position.
toff_t mem_seek(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<MemFile*>(h);
  m->at = whence == SEEK_SET ? off : whence == SEEK_CUR ? m->at + off : m->data->size() + off;
  return m->at;
}
// Nothing to release, because the bytes belong to the Page.
int mem_close(thandle_t) { return 0; }
toff_t mem_size(thandle_t h) { return static_cast<MemFile*>(h)->data->size(); }
int mem_map(thandle_t h, void** base, toff_t* size) {
  auto* m = static_cast<MemFile*>(h);
  *base = const_cast<uint8_t*>(m->data->data());
  *size = m->data->size();
  return 1;
}
void mem_unmap(thandle_t, void*, toff_t) {}

void BM_Libtiff(benchmark::State& state) {
  const Page& p = page(static_cast<uint32_t>(state.range(0)), static_cast<int>(state.range(1)));
  MemFile m{&p.file};
  // "r" opens for reading and "m" turns memory mapping off, so libtiff fetches the coded bytes
  // through mem_read.
  TIFF* t = TIFFClientOpen("page", "rm", &m, mem_read, mem_write, mem_seek, mem_close, mem_size, mem_map, mem_unmap);
  // Allocated once and reused by every timed iteration; opening the file is left out of the time
  // as well.
  Bytes out(static_cast<size_t>(TIFFStripSize(t)));
  for (auto _ : state) {
    if (TIFFReadEncodedStrip(t, 0, out.data(), static_cast<tmsize_t>(out.size())) < 0) state.SkipWithError("libtiff");
    benchmark::DoNotOptimize(out.data());
  }
  TIFFClose(t);
  // Opens, allocates, decodes and closes afresh, as the handle and buffer of the timed loop would
  // hide what one decode costs.
  counters(state, p, [&] {
    MemFile once{&p.file};
    TIFF* u = TIFFClientOpen("page", "rm", &once, mem_read, mem_write, mem_seek, mem_close, mem_size, mem_map, mem_unmap);
    Bytes strip(static_cast<size_t>(TIFFStripSize(u)));
    TIFFReadEncodedStrip(u, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
    benchmark::DoNotOptimize(strip.data());
    TIFFClose(u);
  });
}

// The order matters: the benchmarks read resolution from range(0) and compression from range(1).
void Pages(benchmark::internal::Benchmark* b) {
  b->Args({300, COMPRESSION_CCITTFAX4})->Args({600, COMPRESSION_CCITTFAX4})->Args({300, COMPRESSION_CCITTFAX3});
}

}  // namespace

BENCHMARK(BM_DecodeCcitt)->Apply(Pages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Libtiff)->Apply(Pages)->Unit(benchmark::kMillisecond)->UseRealTime();
