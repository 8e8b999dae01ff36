// PNG encoding of rendered pages (megapixels per second and bytes at each
// choice) beside libpng at the same zlib levels, and `pdftoppm -png` end to
// end beside `pdftoppm -ppm` (its rendering alone); deflate segments joined
// into one stream beside one libdeflate call; QR images and ZIP extraction.
//
// The pages are rendered by pdftoppm at 150 dpi at start-up: the encoder
// does not depend on who rendered them.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "kx/writer/deflate_segment.h"
#include "kx/writer/png_encoder.h"
#include "kx/writer/qr_code.h"
#include "kx/writer/zip_reader.h"

namespace {

// Fallback for page_files() when the manifest yields no match, so the list of pages is never
// empty.
const char* kPages[] = {"pdf20examples/pdf20-utf8-test.pdf"};

std::string corpus(const std::string& name) { return std::string(KX_SHARED_DIR) + "/corpus/" + name; }

// A few corpus files of one or more pages, unencrypted.
std::vector<std::string> page_files() {
  // If the manifest can't be opened, every getline fails, the loop is skipped and the fallback
  // page is used.
  std::ifstream manifest(std::string(KX_SHARED_DIR) + "/corpus/MANIFEST.tsv");
  std::string line;
  // The first line is read and dropped, so the loop starts at the second.
  std::getline(manifest, line);
  std::vector<std::string> out;
  while (std::getline(manifest, line) && out.size() < 6) {
    std::istringstream fields(line);
    std::string path, bytes, pages, encrypted;
    std::getline(fields, path, '\t');
    std::getline(fields, bytes, '\t');
    std::getline(fields, pages, '\t');
    std::getline(fields, encrypted, '\t');
    // The size is parsed last on purpose: the && chain skips std::stoull, which throws on text
    // that is not a number, for rows already ruled out. A file of exactly 50000 bytes is left out.
    if (encrypted == "no" && pages != "error" && pages != "0" && std::stoull(bytes) > 50000) out.push_back(path);
  }
  if (out.empty()) out.push_back(kPages[0]);
  return out;
}

// Reads the header with formatted extraction and the pixels with one raw read. That single read
// relies on the pixmap holding its rows without padding, as a binary PPM does.
kx::Pixmap read_ppm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  uint32_t w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  // Consumes the one whitespace byte that ends the header. Without this the samples would start
  // one byte late and the colour channels would shift.
  in.get();
  kx::Pixmap p = *kx::Pixmap::create(w, h, kx::ColorKind::rgb(), false);
  in.read(reinterpret_cast<char*>(p.data.data()), static_cast<std::streamsize>(p.data.size()));
  p.xres = p.yres = 150;
  return p;
}

// The function-local static renders at the first call and hands the same pages to every later
// caller. The encoder benchmarks call it before their timed loops, so rendering stays out of their
// figures.
const std::vector<kx::Pixmap>& rendered_pages() {
  static const std::vector<kx::Pixmap> pages = [] {
    std::vector<kx::Pixmap> out;
    // The process id keeps the directories of concurrent runs apart.
    const std::string dir = "/tmp/kx_png_bench_" + std::to_string(::getpid());
    std::system(("mkdir -p " + dir).c_str());
    int i = 0;
    for (const std::string& file : page_files()) {
      const std::string stem = dir + "/p" + std::to_string(i++);
      const std::string cmd = "timeout 60 pdftoppm -r 150 -f 1 -l 1 -singlefile '" + corpus(file) + "' " + stem;
      // With -singlefile the output is named stem.ppm, with no page number. A page whose command
      // fails or runs past 60 seconds is left out, so there can be fewer pixmaps than files.
      if (std::system(cmd.c_str()) == 0) out.push_back(read_ppm(stem + ".ppm"));
    }
    std::system(("rm -rf " + dir).c_str());
    return out;
  }();
  return pages;
}

// Pixels of one pass over all pages. The width is widened to 64 bits before multiplying; a letter
// page at 150 dpi, 1275 x 1650, adds 2103750.
uint64_t pixel_count() {
  uint64_t n = 0;
  for (const auto& p : rendered_pages()) n += uint64_t{p.width} * p.height;
  return n;
}

// Maps a benchmark argument to a compression choice: -1 and 100 are markers outside the level
// range, and the other registered arguments, 0 to 9, are levels.
kx::PngCompression choice_of(int64_t arg) {
  if (arg == -1) return kx::PngCompression::default_choice();
  if (arg == 100) return kx::PngCompression::fast();
  return kx::PngCompression::with_level(static_cast<uint8_t>(arg));
}

void BM_KxPng(benchmark::State& state) {
  const auto& pages = rendered_pages();
  uint64_t bytes = 0;
  for (auto _ : state) {
    // Reset in each iteration, so that after the loop it holds the size of one pass and can be
    // divided by the pixels of one pass.
    bytes = 0;
    for (const auto& p : pages) bytes += kx::encode_png(p, choice_of(state.range(0)))->size();
  }
  // The invariant rate multiplies by the iteration count itself, so the value given is for one
  // pass: 12 MP encoded in 0.1 s per iteration reports 120 MP/s.
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(pixel_count()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes/px"] = static_cast<double>(bytes) / static_cast<double>(pixel_count());
}
BENCHMARK(BM_KxPng)->Arg(100)->Arg(-1)->Arg(0)->Arg(1)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->UseRealTime();

// Encodes into memory: the write callback gets the vector back through the io pointer and appends
// each chunk, so no file I/O enters the timing.
std::vector<uint8_t> libpng_encode(const kx::Pixmap& p, int level) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp s, png_bytep d, png_size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(s));
        v->insert(v->end(), d, d + n);
      },
      nullptr);
  png_set_compression_level(png, level);
  // Level 0 stores the data uncompressed, so filtering would cost time without saving bytes. At
  // the other levels libpng may choose among all filters for each row.
  png_set_filter(png, 0, level == 0 ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
  png_set_IHDR(png, info, p.width, p.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows are found through the stride, so any padding at a row's end is not encoded.
  for (uint32_t y = 0; y < p.height; ++y) png_write_row(png, const_cast<uint8_t*>(p.data.data() + y * p.stride));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

void BM_Libpng(benchmark::State& state) {
  const auto& pages = rendered_pages();
  uint64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& p : pages) bytes += libpng_encode(p, static_cast<int>(state.range(0))).size();
  }
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(pixel_count()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes/px"] = static_cast<double>(bytes) / static_cast<double>(pixel_count());
}
BENCHMARK(BM_Libpng)->Arg(0)->Arg(1)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->UseRealTime();

// pdftoppm end to end: PNG output, and PPM output (rendering without PNG).
void BM_Pdftoppm(benchmark::State& state) {
  const std::string format = state.range(0) ? "-png" : "";  // PPM is the default
  // Every run writes into this one directory, which is made before the timed loop and removed
  // after it.
  const std::string dir = "/tmp/kx_pdftoppm_bench_" + std::to_string(::getpid());
  std::system(("mkdir -p " + dir).c_str());
  for (auto _ : state)
    for (const std::string& file : page_files())
      std::system(("timeout 60 pdftoppm -r 150 -f 1 -l 1 " + format + " '" + corpus(file) + "' " + dir + "/o").c_str());
  std::system(("rm -rf " + dir).c_str());
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(pixel_count()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
// The work happens in child processes, whose CPU time is not charged to this one, so the rate has
// to come from wall time.
BENCHMARK(BM_Pdftoppm)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

std::vector<uint8_t> page_bytes() {
  std::vector<uint8_t> all;
  for (const auto& p : rendered_pages()) all.insert(all.end(), p.data.begin(), p.data.end());
  // The min makes this a cut only: shorter data keeps its size instead of being padded with zeros.
  // Three letter pages, 18933750 bytes, are cut to 16777216.
  all.resize(std::min<size_t>(all.size(), size_t{16} << 20));
  return all;
}

// Sixteen segments joined into one stream, one after another, beside one call.
void BM_DeflateSegments(benchmark::State& state) {
  static const std::vector<uint8_t> data = page_bytes();
  const uint8_t level = static_cast<uint8_t>(state.range(0));
  size_t out_size = 0;
  for (auto _ : state) {
    // The slot and the output vector are new in each iteration, so their setup is part of the
    // measured time.
    kx::DeflateSlot slot(level);
    std::vector<uint8_t> out;
    // The added 1 rounds up, so there are at most sixteen pieces, and keeps the step above zero
    // for tiny input. For 16777216 bytes a piece is 1048577, and the sixteenth holds the remaining
    // 1048561.
    const size_t piece = data.size() / 16 + 1;
    for (size_t at = 0; at < data.size(); at += piece) {
      // The last piece may be shorter. The third argument of the call below is true only for the
      // piece that reaches the end of the data.
      const size_t n = std::min(piece, data.size() - at);
      (void)kx::deflate_segment(slot, {data.data() + at, n}, at + n == data.size(), out);
    }
    out_size = out.size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  state.counters["ratio"] = static_cast<double>(out_size) / static_cast<double>(data.size());
}
BENCHMARK(BM_DeflateSegments)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_LibdeflateOneCall(benchmark::State& state) {
  static const std::vector<uint8_t> data = page_bytes();
  libdeflate_compressor* c = libdeflate_alloc_compressor(static_cast<int>(state.range(0)));
  // Sized by libdeflate's worst-case bound, so the call cannot run out of room and return 0.
  // Compressor and buffer are made once, outside the timing.
  std::vector<uint8_t> out(libdeflate_deflate_compress_bound(c, data.size()));
  size_t out_size = 0;
  for (auto _ : state) out_size = libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size());
  libdeflate_free_compressor(c);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  state.counters["ratio"] = static_cast<double>(out_size) / static_cast<double>(data.size());
}
BENCHMARK(BM_LibdeflateOneCall)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_QrPixmap(benchmark::State& state) {
  // Lowercase letters are not in the QR alphanumeric set, so the text needs byte mode. The largest
  // argument, 1500, stays below the 1663 bytes that the biggest symbol holds at level Q.
  const std::string text(static_cast<size_t>(state.range(0)), 'k');
  for (auto _ : state) benchmark::DoNotOptimize(kx::qr_pixmap(text, {320, 4, kx::QrLevel::Q}));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QrPixmap)->Arg(20)->Arg(300)->Arg(1500);

std::vector<uint8_t> bench_zip() {
  const std::string dir = "/tmp/kx_zip_bench_" + std::to_string(::getpid());
  std::system(("mkdir -p " + dir).c_str());
  const auto& pages = rendered_pages();
  for (size_t i = 0; i < pages.size(); ++i) {
    // The temporary stream is closed at the end of the statement, so each file is complete before
    // zip reads it.
    std::ofstream(dir + "/p" + std::to_string(i) + ".raw", std::ios::binary)
        .write(reinterpret_cast<const char*>(pages[i].data.data()), static_cast<std::streamsize>(pages[i].data.size()));
  }
  // Changing into the directory first gives the entries bare names without a path.
  std::system(("cd " + dir + " && zip -q -X pages.zip *.raw").c_str());
  std::ifstream in(dir + "/pages.zip", std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  std::system(("rm -rf " + dir).c_str());
  return bytes;
}

void BM_ZipExtract(benchmark::State& state) {
  // Built once and kept for the whole process, so the archive outlives the reader opened on it.
  static const std::vector<uint8_t> archive = bench_zip();
  auto reader = kx::ZipReader::open(archive);
  uint64_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (size_t i = 0; i < (*reader)->entry_count(); ++i) total += (*reader)->entry_data(i)->size();
  }
  // Throughput counts the extracted bytes, not the compressed ones; total holds a single pass,
  // hence the multiplication by the iterations.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}
BENCHMARK(BM_ZipExtract)->Unit(benchmark::kMillisecond);

}  // namespace
