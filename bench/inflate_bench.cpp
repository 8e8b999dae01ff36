// Stream decoding speed. Deflate is measured on real compressed streams
// taken from corpus PDFs, against its floor (zlib's own inflate into a
// buffer of the known size) and against libdeflate; the other decoders and
// the predictors on decoded corpus content encoded here. Throughput counts
// decoded bytes.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <malloc.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../engine/kx-core/tests/filters/filter_test_util.h"
#include "kx/core/filter_inflate.h"
#include "kx/core/filters.h"
#include "kx/core/predictor.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Decoders that return fresh buffers are measured with a warm allocator, as
// in a long-running process: freed memory stays with the process instead of
// going back to the system, so that every contender reuses faulted pages
// (first-touch page faults cost more than inflating on some virtual
// machines, and glibc's heuristics would hand them out unevenly).
const bool kWarmAllocator = [] {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

struct Stream {
  Bytes compressed;  // zlib-wrapped
  size_t decoded_size = 0;
};

struct DataSet {
  std::vector<Stream> streams;
  uint64_t decoded_total = 0;
  uint64_t compressed_total = 0;
};

Bytes read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// zlib's inflate of a whole stream; nothing when it does not end cleanly.
std::optional<Bytes> zlib_inflate(const Bytes& in) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return std::nullopt;
  Bytes out;
  uint8_t buf[1 << 16];
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  int rc;
  do {
    zs.next_out = buf;
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
  } while (rc == Z_OK);
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

// The zlib streams stored in a PDF file: the bytes between "stream" + EOL
// and "endstream" that inflate cleanly.
void collect_streams(const Bytes& pdf, DataSet& set, Bytes& decoded_content) {
  const std::string_view text(reinterpret_cast<const char*>(pdf.data()), pdf.size());
  size_t at = 0;
  while ((at = text.find("stream", at)) != std::string_view::npos) {
    size_t start = at + 6;
    at = start;
    if (start > 6 && text[start - 7] == 'd') continue;  // "endstream"
    if (start < text.size() && text[start] == '\r') ++start;
    if (start >= text.size() || text[start] != '\n') continue;
    ++start;
    const size_t end = text.find("endstream", start);
    if (end == std::string_view::npos) break;
    Bytes data(pdf.begin() + static_cast<long>(start), pdf.begin() + static_cast<long>(end));
    while (!data.empty() && (data.back() == '\n' || data.back() == '\r')) data.pop_back();
    if (data.size() < 2 || kx::deflate_mode_of(data) != kx::DeflateMode::Zlib) continue;
    std::optional<Bytes> decoded = zlib_inflate(data);
    if (!decoded) continue;
    set.decoded_total += decoded->size();
    set.compressed_total += data.size();
    set.streams.push_back({std::move(data), decoded->size()});
    // Content-like data (text operators) for the other decoders: skip binary.
    const size_t printable = static_cast<size_t>(std::count_if(decoded->begin(), decoded->end(), [](uint8_t c) {
      return (c >= 32 && c < 127) || c == '\n' || c == '\r';
    }));
    if (printable * 10 > decoded->size() * 9) decoded_content.insert(decoded_content.end(), decoded->begin(), decoded->end());
    at = end + 9;
  }
}

struct Corpus {
  DataSet streams;   // every clean zlib stream of a few corpus files
  DataSet big;       // their content-like decoded bytes, deflated again as one stream
  Bytes content;     // those decoded bytes
};

const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus c;
    const fs::path dir = fs::path(KX_SHARED_DIR) / "corpus";
    for (const char* file : {"pdfjs/tracemonkey.pdf", "pdfjs/freeculture.pdf",
                             "py-pdf-samples/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf",
                             "pdfcpu/testdata/VectorApple.pdf", "pdfjs/issue19971.pdf"}) {
      collect_streams(read_bytes(dir / file), c.streams, c.content);
    }
    Bytes big = c.content;
    while (big.size() < (size_t{16} << 20) && !c.content.empty()) big.insert(big.end(), c.content.begin(), c.content.end());
    c.big.streams.push_back({kx::filter_test::deflate_bytes(big), big.size()});
    c.big.decoded_total = big.size();
    c.big.compressed_total = c.big.streams[0].compressed.size();
    return c;
  }();
  return c;
}

const DataSet& data_set(const benchmark::State& state) {
  return state.range(0) == 0 ? corpus().streams : corpus().big;
}

void report(benchmark::State& state, const DataSet& set) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * set.decoded_total));
  state.counters["streams"] = static_cast<double>(set.streams.size());
  state.counters["ratio"] = static_cast<double>(set.decoded_total) / static_cast<double>(set.compressed_total);
  state.SetLabel(state.range(0) == 0 ? "corpus streams" : "one 16 MiB stream");
}

// --- deflate ---

void BM_FlateDecode(benchmark::State& state) {
  const DataSet& set = data_set(state);
  for (auto _ : state) {
    for (const Stream& s : set.streams) {
      kx::Result<kx::FilterOutput> out = kx::flate_decode(s.compressed, UINT64_MAX);
      benchmark::DoNotOptimize(out->data.data());
    }
  }
  report(state, set);
}

void BM_FlateDecodeKnownSize(benchmark::State& state) {
  const DataSet& set = data_set(state);
  for (auto _ : state) {
    for (const Stream& s : set.streams) {
      kx::Result<kx::FilterOutput> out = kx::flate_decode(s.compressed, UINT64_MAX, true, s.decoded_size);
      benchmark::DoNotOptimize(out->data.data());
    }
  }
  report(state, set);
}

// The floor: zlib inflating each stream into a ready buffer of the right size.
void BM_ZlibInflateFloor(benchmark::State& state) {
  const DataSet& set = data_set(state);
  Bytes out(std::max_element(set.streams.begin(), set.streams.end(), [](const Stream& a, const Stream& b) {
              return a.decoded_size < b.decoded_size;
            })->decoded_size);
  for (auto _ : state) {
    for (const Stream& s : set.streams) {
      uLongf len = static_cast<uLongf>(out.size());
      uncompress(out.data(), &len, s.compressed.data(), static_cast<uLong>(s.compressed.size()));
      benchmark::DoNotOptimize(out.data());
    }
  }
  report(state, set);
}

// zlib with the output allocated per stream, as any decoder must.
void BM_ZlibInflateAllocating(benchmark::State& state) {
  const DataSet& set = data_set(state);
  for (auto _ : state) {
    for (const Stream& s : set.streams) {
      Bytes out(s.decoded_size);
      uLongf len = static_cast<uLongf>(out.size());
      uncompress(out.data(), &len, s.compressed.data(), static_cast<uLong>(s.compressed.size()));
      benchmark::DoNotOptimize(out.data());
    }
  }
  report(state, set);
}

void BM_LibdeflateFloor(benchmark::State& state) {
  const DataSet& set = data_set(state);
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  Bytes out(std::max_element(set.streams.begin(), set.streams.end(), [](const Stream& a, const Stream& b) {
              return a.decoded_size < b.decoded_size;
            })->decoded_size);
  for (auto _ : state) {
    for (const Stream& s : set.streams) {
      size_t n = 0;
      libdeflate_zlib_decompress(d, s.compressed.data(), s.compressed.size(), out.data(), s.decoded_size, &n);
      benchmark::DoNotOptimize(out.data());
    }
  }
  libdeflate_free_decompressor(d);
  report(state, set);
}

BENCHMARK(BM_FlateDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflateAllocating)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflateFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlateDecodeKnownSize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibdeflateFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- the other decoders and the predictors, on 4 MiB of decoded content ---

const Bytes& content_4mib() {
  static const Bytes c = [] {
    Bytes out;
    while (out.size() < (size_t{4} << 20)) out.insert(out.end(), corpus().content.begin(), corpus().content.end());
    out.resize(size_t{4} << 20);
    return out;
  }();
  return c;
}

template <class Decode>
void run_decoder(benchmark::State& state, const Bytes& encoded, Decode decode) {
  size_t decoded = 0;
  for (auto _ : state) {
    decoded = decode(encoded);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * decoded));
}

void BM_LzwDecode(benchmark::State& state) {
  static const Bytes encoded = kx::filter_test::lzw_encode(content_4mib());
  run_decoder(state, encoded, [](const Bytes& in) { return kx::lzw_decode(in, 1, UINT64_MAX)->data.size(); });
}

void BM_AsciiHexDecode(benchmark::State& state) {
  static const Bytes encoded = [] {
    Bytes out;
    for (size_t i = 0; i < content_4mib().size(); ++i) {
      static const char digits[] = "0123456789abcdef";
      out.push_back(static_cast<uint8_t>(digits[content_4mib()[i] >> 4]));
      out.push_back(static_cast<uint8_t>(digits[content_4mib()[i] & 15]));
      if (i % 32 == 31) out.push_back('\n');
    }
    return out;
  }();
  run_decoder(state, encoded, [](const Bytes& in) { return kx::ascii_hex_decode(in)->size(); });
}

void BM_Ascii85Decode(benchmark::State& state) {
  static const Bytes encoded = [] {
    const Bytes& in = content_4mib();
    Bytes out;
    for (size_t i = 0; i + 4 <= in.size(); i += 4) {
      uint32_t v = uint32_t{in[i]} << 24 | uint32_t{in[i + 1]} << 16 | uint32_t{in[i + 2]} << 8 | in[i + 3];
      if (v == 0) {
        out.push_back('z');
        continue;
      }
      uint8_t digits[5];
      for (int k = 4; k >= 0; --k) {
        digits[k] = static_cast<uint8_t>('!' + v % 85);
        v /= 85;
      }
      out.insert(out.end(), digits, digits + 5);
      if (i % 64 == 60) out.push_back('\n');
    }
    return out;
  }();
  run_decoder(state, encoded, [](const Bytes& in) { return kx::ascii85_decode(in)->size(); });
}

void BM_RunLengthDecode(benchmark::State& state) {
  static const Bytes encoded = [] {
    // Literal runs of content with a repeat run every few hundred bytes.
    const Bytes& in = content_4mib();
    Bytes out;
    for (size_t i = 0; i < in.size(); i += 128) {
      const size_t n = std::min<size_t>(128, in.size() - i);
      out.push_back(static_cast<uint8_t>(n - 1));
      out.insert(out.end(), in.begin() + static_cast<long>(i), in.begin() + static_cast<long>(i + n));
      if (i % 512 == 0) {
        out.push_back(0x90);
        out.push_back(' ');
      }
    }
    out.push_back(0x80);
    return out;
  }();
  run_decoder(state, encoded, [](const Bytes& in) { return kx::run_length_decode(in, UINT64_MAX)->data.size(); });
}

// An 8-bit RGB image 1000 pixels wide, its rows cycling through the PNG filter types.
void BM_PngPredictor(benchmark::State& state) {
  const kx::PredictorParams p = kx::PredictorParams::clamped(15, 3, 8, 1000);
  static const Bytes filtered = kx::filter_test::png_filter(content_4mib(), 3000, 3, {1, 2, 3, 4, 2, 2});
  Bytes work;
  size_t decoded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    work = filtered;
    state.ResumeTiming();
    kx::Result<std::vector<uint8_t>> out = kx::apply_predictor(std::move(work), p, kx::Limits{});
    decoded = out->size();
    work = std::move(*out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * decoded));
}

void BM_TiffPredictor(benchmark::State& state) {
  const kx::PredictorParams p = kx::PredictorParams::clamped(2, 3, 8, 1000);
  Bytes work = content_4mib();
  for (auto _ : state) {
    // Undoing the predictor again and again keeps the same amount of work.
    kx::Result<std::vector<uint8_t>> out = kx::apply_predictor(std::move(work), p, kx::Limits{});
    work = std::move(*out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * work.size()));
}

BENCHMARK(BM_LzwDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AsciiHexDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ascii85Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLengthDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPredictor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffPredictor)->Unit(benchmark::kMillisecond);

}  // namespace
