// JBIG2 decoding beside jbig2dec's library on the same bytes: A4 pages at
// 300 and 600 dpi coded as one generic region (template 0 with typical
// prediction, made by the test encoder), and the text page of a corpus PDF
// (symbol dictionary in the globals, a text region in the stream).
// Counters: megapixels of page per second, the page's bytes, and the
// resident memory one decode adds at its peak.
#include <benchmark/benchmark.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../engine/kx-codecs/tests/ccitt/fax_page.h"
#include "../engine/kx-codecs/tests/jbig2/generic_encoder.h"
#include "../engine/kx-codecs/tests/jbig2/segment_writer.h"
#include "kx/codecs/jbig2.h"
#include "kx/testing/corpus.h"
#include "kx/testing/filter_streams.h"
#include "peak_memory.h"

// Last, and with its macro for `inline` taken back: it would empty the
// keyword in every C++ header after it.
#include <jbig2.h>
#undef inline

namespace {

using Bytes = std::vector<uint8_t>;

struct Page {
  uint32_t width = 0, height = 0;
  Bytes data;
  std::optional<Bytes> globals;
};

Page generic_page(uint32_t dpi) {
  Page p;
  p.width = dpi * 827 / 100;
  p.height = dpi * 1169 / 100;
  const kx::fax_test::Bilevel img = kx::fax_test::text_page(p.width, p.height, dpi);
  kx::jbig2::Jbig2Bitmap bitmap;
  bitmap.width = p.width;
  bitmap.height = p.height;
  bitmap.stride = img.row_bytes();
  bitmap.data = img.bits;
  kx::jbig2::GenericParams params;
  params.template_id = 0;
  params.tpgdon = true;
  params.at = kx::jbig2::nominal_generic_at(0);
  Bytes region = kx::jbig2::testing::region_info(p.width, p.height, 0, 0, 0);
  region.push_back(0x08);  // template 0, TPGDON
  for (const kx::jbig2::AtPixel& a : params.at) {
    region.push_back(static_cast<uint8_t>(static_cast<int8_t>(a.x)));
    region.push_back(static_cast<uint8_t>(static_cast<int8_t>(a.y)));
  }
  const Bytes coded = kx::jbig2::test::encode_generic(bitmap, params);
  region.insert(region.end(), coded.begin(), coded.end());
  p.data = kx::jbig2::testing::concat({kx::jbig2::testing::segment({0, 48, 1, {}, kx::jbig2::testing::page_info(p.width, p.height)}),
                                       kx::jbig2::testing::segment({1, 38, 1, {}, region})});
  return p;
}

// The largest JBIG2 image of the corpus PDF, with its globals.
std::optional<Page> corpus_page(const char* path) {
  for (const kx::testing::CorpusFile& f : kx::testing::corpus_manifest()) {
    if (f.path != path) continue;
    std::optional<Page> best;
    for (const kx::testing::FilterStream& s : kx::testing::filter_streams(f, "JBIG2Decode", 16u << 20)) {
      Page p;
      p.data.assign(s.data.begin(), s.data.end());
      if (s.globals) p.globals = Bytes(s.globals->begin(), s.globals->end());
      p.width = static_cast<uint32_t>(kx::testing::dict_integer(s.dict, "Width").value_or(0));
      p.height = static_cast<uint32_t>(kx::testing::dict_integer(s.dict, "Height").value_or(0));
      if (!best || uint64_t{p.width} * p.height > uint64_t{best->width} * best->height) best = std::move(p);
    }
    return best;
  }
  return std::nullopt;
}

// 0: generic region at 300 dpi; 1: the corpus text page; 2: generic at 600 dpi.
const Page* page(int which) {
  static const Page generic = generic_page(300);
  static const std::optional<Page> text = corpus_page("pdfminer/contrib/pdf-with-jbig2.pdf");
  static const Page generic600 = generic_page(600);
  if (which == 0) return &generic;
  if (which == 2) return &generic600;
  return text ? &*text : nullptr;
}

void counters(benchmark::State& state, const Page& p, const std::function<void()>& decode) {
  state.counters["peak MiB"] = kx_bench::peak_mib(decode);
  state.counters["Mpix/s"] = benchmark::Counter(double(p.width) * p.height * 1e-6,
                                                benchmark::Counter::kIsIterationInvariantRate);
  state.counters["page_bytes"] = double(size_t{(p.width + 7) / 8} * p.height);
  state.counters["coded_bytes"] = double(p.data.size() + (p.globals ? p.globals->size() : 0));
}

void BM_DecodeJbig2(benchmark::State& state) {
  const Page* p = page(static_cast<int>(state.range(0)));
  if (p == nullptr) return state.SkipWithError("corpus page missing");
  std::optional<std::span<const uint8_t>> globals;
  if (p->globals) globals = std::span<const uint8_t>(*p->globals);
  for (auto _ : state) {
    kx::Result<kx::CodecRaster> r = kx::decode_jbig2(p->data, globals, kx::Limits{});
    if (!r) return state.SkipWithError(r.error().message().c_str());
    benchmark::DoNotOptimize(r);
  }
  counters(state, *p, [&] { benchmark::DoNotOptimize(kx::decode_jbig2(p->data, globals, kx::Limits{})); });
}

void quiet(void*, const char*, Jbig2Severity, uint32_t) {}

// One page through jbig2dec's library: globals, page, output image freed.
bool jbig2dec_decode(const Page& p) {
  Jbig2GlobalCtx* global = nullptr;
  if (p.globals) {
    Jbig2Ctx* g = jbig2_ctx_new(nullptr, JBIG2_OPTIONS_EMBEDDED, nullptr, quiet, nullptr);
    jbig2_data_in(g, p.globals->data(), p.globals->size());
    global = jbig2_make_global_ctx(g);
  }
  Jbig2Ctx* ctx = jbig2_ctx_new(nullptr, JBIG2_OPTIONS_EMBEDDED, global, quiet, nullptr);
  jbig2_data_in(ctx, p.data.data(), p.data.size());
  jbig2_complete_page(ctx);
  Jbig2Image* image = jbig2_page_out(ctx);
  benchmark::DoNotOptimize(image);
  if (image != nullptr) jbig2_release_page(ctx, image);
  jbig2_ctx_free(ctx);
  if (global != nullptr) jbig2_global_ctx_free(global);
  return image != nullptr;
}

void BM_Jbig2dec(benchmark::State& state) {
  const Page* p = page(static_cast<int>(state.range(0)));
  if (p == nullptr) return state.SkipWithError("corpus page missing");
  for (auto _ : state) {
    if (!jbig2dec_decode(*p)) return state.SkipWithError("jbig2dec gave no page");
  }
  counters(state, *p, [&] { jbig2dec_decode(*p); });
}

}  // namespace

BENCHMARK(BM_DecodeJbig2)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Jbig2dec)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
