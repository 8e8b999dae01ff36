// Stream data through the document: deflated content decoded whole, read
// through the page content reader, and font programs inflated straight from
// the file, against zlib's own inflate of the same data; the chain reading
// cost; and what a 1 KB deflate bomb costs in time and peak resident memory,
// alone and eight times at once on one handle (measured in a child process,
// so that each run starts from a clean peak; its times are wall-clock times
// for that reason); and the inspection of a file of such bombs: its time,
// memory, report gaps and cancel latency.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kx/core/decode_reader.h"
#include "kx/core/document.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/page.h"
#include "kx/core/parser.h"
#include "kx/core/stream_data.h"
#include "pdf_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes deflate_bytes(const Bytes& data, int level = 6) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level);
  out.resize(size);
  return out;
}

// Content-stream-like text: operators and numbers with some repetition.
Bytes content_text(size_t n) {
  static const char* const kWords[] = {"q ", "Q ", "BT ", "ET ", "/F1 12 Tf ", "(Hello world) Tj ", "0 0 m ",
                                       "72.5 ", "720 ", "l ", "S\n", "1 0 0 1 ", "cm ", "re f\n", "0.5 g "};
  Bytes out;
  out.reserve(n);
  uint32_t x = 12345;
  while (out.size() < n) {
    x = x * 1664525u + 1013904223u;
    const char* w = kWords[(x >> 16) % std::size(kWords)];
    out.insert(out.end(), w, w + std::strlen(w));
    if ((x >> 8) % 5 == 0) {
      const std::string num = std::to_string((x >> 4) % 10000) + " ";
      out.insert(out.end(), num.begin(), num.end());
    }
  }
  out.resize(n);
  return out;
}

std::string build_pdf(const std::vector<std::string>& bodies) {
  kx::bench::PdfWriter writer;
  for (size_t i = 0; i < bodies.size(); ++i) writer.object(static_cast<uint32_t>(i + 1), bodies[i]);
  return writer.finish();
}

std::string stream_body(const std::string& entries, const Bytes& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
         std::string(data.begin(), data.end()) + "\nendstream";
}

constexpr size_t kContentBytes = size_t{8} << 20;
constexpr size_t kFontBytes = size_t{4} << 20;

const Bytes& content() {
  static const Bytes c = content_text(kContentBytes);
  return c;
}
const Bytes& font_program() {
  static const Bytes f = content_text(kFontBytes);
  return f;
}

// Object 3: the deflated content; object 4: a font program with its length.
kx::DocPtr open_streams_doc() {
  static const std::string file = build_pdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>",
       stream_body("/Filter /FlateDecode", deflate_bytes(content())),
       stream_body("/Filter /FlateDecode /Length1 " + std::to_string(kFontBytes), deflate_bytes(font_program()))});
  auto src = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(file)), "", kx::Limits{}, false);
  return kx::Document::from_source(std::move(src).value());
}

// The floor: zlib inflating the same content into a buffer of the right size.
void BM_ZlibUncompressFloor(benchmark::State& state) {
  const Bytes z = deflate_bytes(content());
  Bytes out(content().size());
  for (auto _ : state) {
    uLongf n = static_cast<uLongf>(out.size());
    uncompress(out.data(), &n, z.data(), static_cast<uLong>(z.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content().size()));
}
BENCHMARK(BM_ZlibUncompressFloor);

void BM_StreamDataWhole(benchmark::State& state) {
  kx::DocPtr doc = open_streams_doc();
  const kx::Object obj = doc->object(3).value();
  for (auto _ : state) {
    auto data = doc->stream_data(*obj.as_stream());
    benchmark::DoNotOptimize(data);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content().size()));
}
BENCHMARK(BM_StreamDataWhole);

void BM_ContentReader(benchmark::State& state) {
  kx::DocPtr doc = open_streams_doc();
  kx::Page page;
  page.dict.set("Contents", kx::Object::from_ref(3, 0));
  std::vector<uint8_t> buffer(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    kx::DecodeReader reader = doc->page_content_streams(page).value();
    uint64_t total = 0;
    for (size_t n; (n = reader.read(buffer)) != 0;) total += n;
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content().size()));
}
BENCHMARK(BM_ContentReader)->Arg(4096)->Arg(65536);

void BM_PageContentBytes(benchmark::State& state) {
  kx::DocPtr doc = open_streams_doc();
  kx::Page page;
  page.dict.set("Contents", kx::Object::from_ref(3, 0));
  for (auto _ : state) benchmark::DoNotOptimize(doc->page_content_bytes(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content().size()));
}
BENCHMARK(BM_PageContentBytes);

// Font programs: straight from the file into one buffer, or loaded (and
// cached) first, then decoded.
void BM_FontFileData(benchmark::State& state) {
  const bool loaded_first = state.range(0) != 0;
  kx::DocPtr doc = open_streams_doc();
  if (loaded_first) (void)doc->object(4);
  for (auto _ : state) benchmark::DoNotOptimize(doc->font_file_data(4));
  state.SetLabel(loaded_first ? "from the cached object" : "straight from the file");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * font_program().size()));
}
BENCHMARK(BM_FontFileData)->Arg(0)->Arg(1);

void BM_ReadFilterChain(benchmark::State& state) {
  kx::DocPtr doc = open_streams_doc();
  kx::Parser parser(std::string_view("<< /Filter [/AHx /FlateDecode] /DecodeParms [null << /Predictor 12 "
                                     "/Columns 4 /Colors 3 >>] /Length 100 >>"),
                    0);
  const kx::Object dict = parser.parse_object().value();
  for (auto _ : state) benchmark::DoNotOptimize(doc->stream_filters(*dict.as_dict()));
}
BENCHMARK(BM_ReadFilterChain);

// --- the deflate bomb --------------------------------------------------------

uint64_t status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stoull(line.substr(std::strlen(field)));
  }
  return 0;
}

// Runs `work` in a child process and returns the growth of its peak
// resident set over the resident set at the start, in KiB.
template <class Work>
uint64_t peak_rss_growth_kib(Work&& work) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts over at the current size
    const uint64_t start = status_kib("VmRSS:");
    work();
    const uint64_t growth = status_kib("VmHWM:") - start;
    (void)!write(fds[1], &growth, sizeof growth);
    _exit(0);
  }
  close(fds[1]);
  uint64_t growth = 0;
  (void)!read(fds[0], &growth, sizeof growth);
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return growth;
}

// About 1 KB inflating twice over to 300 MiB of zeros.
const Bytes& bomb() {
  static const Bytes b = [] {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_RLE);
    static const Bytes zeros(1 << 20);
    Bytes inner;
    uint8_t chunk[1 << 16];
    for (int i = 0; i < 300; ++i) {
      z.next_in = const_cast<Bytef*>(zeros.data());
      z.avail_in = static_cast<uInt>(zeros.size());
      const int flush = i == 299 ? Z_FINISH : Z_NO_FLUSH;
      do {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        deflate(&z, flush);
        inner.insert(inner.end(), chunk, chunk + (sizeof chunk - z.avail_out));
      } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return deflate_bytes(inner, 9);
  }();
  return b;
}

kx::DocPtr open_bomb_doc(const kx::Limits& limits = kx::Limits{}) {
  static const std::string file =
      build_pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>",
                 stream_body("/Filter [/FlateDecode /FlateDecode]", bomb())});
  auto src = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(file)), "", limits, false);
  return kx::Document::from_source(std::move(src).value());
}

void BM_BombStreamData(benchmark::State& state) {
  kx::DocPtr doc = open_bomb_doc();
  const kx::Object obj = doc->object(3).value();
  uint64_t growth = 0;
  for (auto _ : state) {
    growth = peak_rss_growth_kib([&] { benchmark::DoNotOptimize(doc->stream_data(*obj.as_stream())); });
  }
  state.counters["stored_bytes"] = static_cast<double>(bomb().size());
  state.counters["peak_rss_growth_MiB"] = static_cast<double>(growth) / 1024.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (uint64_t{256} << 20)));
}
BENCHMARK(BM_BombStreamData)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BombContentReader(benchmark::State& state) {
  kx::DocPtr doc = open_bomb_doc();
  kx::Page page;
  page.dict.set("Contents", kx::Object::from_ref(3, 0));
  uint64_t growth = 0;
  for (auto _ : state) {
    growth = peak_rss_growth_kib([&] {
      kx::DecodeReader reader = doc->page_content_streams(page).value();
      std::vector<uint8_t> buffer(1 << 16);
      uint64_t total = 0;
      for (size_t n; (n = reader.read(buffer)) != 0;) total += n;
      benchmark::DoNotOptimize(total);
    });
  }
  state.counters["peak_rss_growth_MiB"] = static_cast<double>(growth) / 1024.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (uint64_t{256} << 20)));
}
BENCHMARK(BM_BombContentReader)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The inspection of a file of bombs (each object the 1 KB bomb above, cut
// at 256 MiB with a warning): its time per bomb, its peak resident memory,
// the longest stretch between progress reports, and how long a cancel asked
// for after `cancel_after` takes to end the call.
kx::DocPtr open_bombs_doc(int bombs) {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"};
  for (int i = 0; i < bombs; ++i) bodies.push_back(stream_body("/Filter [/FlateDecode /FlateDecode]", bomb()));
  const std::string file = build_pdf(bodies);
  auto src = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(file)), "", kx::Limits{}, false);
  return kx::Document::from_source(std::move(src).value());
}

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_InspectBombFile(benchmark::State& state) {
  const int bombs = static_cast<int>(state.range(0));
  kx::DocPtr doc = open_bombs_doc(bombs);
  double widest_gap_ms = 0;
  uint64_t growth = 0;
  for (auto _ : state) {
    Clock::time_point last = Clock::now();
    const uint64_t problems = doc->inspect([&](uint64_t, uint64_t) {
      const Clock::time_point now = Clock::now();
      widest_gap_ms = std::max(widest_gap_ms, ms_between(last, now));
      last = now;
      return true;
    });
    benchmark::DoNotOptimize(problems);
  }
  growth = peak_rss_growth_kib([&] { benchmark::DoNotOptimize(doc->inspect(nullptr)); });
  state.counters["bombs"] = bombs;
  state.counters["widest_report_gap_ms"] = widest_gap_ms;
  state.counters["peak_rss_growth_MiB"] = static_cast<double>(growth) / 1024.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bombs * (uint64_t{256} << 20)));
}
BENCHMARK(BM_InspectBombFile)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_InspectBombFileCancel(benchmark::State& state) {
  const auto cancel_after = std::chrono::milliseconds(state.range(0));
  kx::DocPtr doc = open_bombs_doc(1000);
  double latency_ms = 0;
  for (auto _ : state) {
    const Clock::time_point asked = Clock::now() + cancel_after;
    benchmark::DoNotOptimize(doc->inspect([&](uint64_t, uint64_t) { return Clock::now() < asked; }));
    latency_ms = ms_between(asked, Clock::now());
  }
  state.counters["cancel_latency_ms"] = latency_ms;
}
BENCHMARK(BM_InspectBombFileCancel)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Eight threads decoding the bomb on one handle at once, each dropping the
// result as an inspection does: with the document's decode budget (arg 1,
// the default 512 MiB) against none (arg 0).
void BM_BombEightThreads(benchmark::State& state) {
  kx::Limits limits;
  if (state.range(0) == 0) limits.decode_budget = UINT64_MAX;
  kx::DocPtr doc = open_bomb_doc(limits);
  const kx::Object obj = doc->object(3).value();
  uint64_t growth = 0;
  for (auto _ : state) {
    growth = peak_rss_growth_kib([&] {
      std::vector<std::thread> threads;
      for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] { benchmark::DoNotOptimize(doc->stream_data(*obj.as_stream()).ok()); });
      }
      for (auto& t : threads) t.join();
    });
  }
  state.counters["peak_rss_growth_MiB"] = static_cast<double>(growth) / 1024.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 8 * (uint64_t{256} << 20)));
}
BENCHMARK(BM_BombEightThreads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
