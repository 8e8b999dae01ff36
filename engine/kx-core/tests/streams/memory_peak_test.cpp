// What decompression bombs cost: the peak of live heap bytes while one is
// decoded, counted by replacing the global allocation functions of this
// test program. The decoded output must stay within its cap, and the
// intermediate buffers of the decoders may add a bounded amount only.
//
// Live heap counts whole allocations, touched or not; the resident memory
// of the same decodes is measured by the stream benchmark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kx/core/decode_reader.h"
#include "kx/core/document.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/check_progress.h"
#include "kx/core/page.h"
#include "kx/testing/heap_hooks.h"
#include "stream_fixtures.h"

namespace kx {
namespace {
namespace memory_peak_test {

using stream_test::build_pdf;
using stream_test::ByteVec;
using stream_test::deflate;
using stream_test::make_stream;
using stream_test::MapContext;
using stream_test::open_doc;
using stream_test::stream_body;

constexpr int64_t kMiB = int64_t{1} << 20;

// The peak of live heap bytes above the level at the start, while `work` runs.
template <class Work>
int64_t peak_above_start(Work&& work) {
  const int64_t start = kx::testing::heap_live_bytes();
  kx::testing::reset_heap_peak();
  work();
  return kx::testing::heap_peak_bytes() - start;
}

// The LZW codes (EarlyChange 1) of at least `count` zero bytes: after each
// clear code, runs of one, two, three... zeros until the table is full.
ByteVec lzw_zeros(uint64_t count) {
  ByteVec out;
  uint64_t acc = 0;
  unsigned nbits = 0;
  unsigned size = 258;  // the decoder's table size when it reads the next code
  auto put = [&](unsigned code) {
    const unsigned s = size + 1;
    const unsigned width = s > 2047 ? 12 : s > 1023 ? 11 : s >= 512 ? 10 : 9;
    acc = (acc << width) | code;
    nbits += width;
    while (nbits >= 8) {
      nbits -= 8;
      out.push_back(static_cast<uint8_t>(acc >> nbits));
    }
  };
  for (uint64_t produced = 0; produced < count;) {
    put(256);
    size = 258;
    put(0);
    produced += 1;
    for (uint64_t run = 2; size < 4095 && produced < count; ++run) {
      put(size);
      ++size;
      produced += run;
    }
  }
  put(257);
  if (nbits > 0) out.push_back(static_cast<uint8_t>(acc << (8 - nbits)));
  return out;
}

TEST(MemoryPeak, CountsTheBuffersItShouldSee) {
  const int64_t peak = peak_above_start([] { std::vector<uint8_t> v(10 * kMiB); });
  EXPECT_GE(peak, 10 * kMiB);
  EXPECT_LT(peak, 11 * kMiB);
}

struct Decoded {
  uint64_t size = 0;
  int64_t peak = 0;
  std::vector<std::string> warnings;
};

// A document whose object 3 is a stream of `filters` over `data`, decoded
// whole by `Document::stream_data`: its size, the peak of live heap while
// it was decoded, and the document's warnings.
Decoded stream_data_peak(const std::string& filters, const ByteVec& data) {
  DocPtr doc = open_doc(build_pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>",
                                   stream_body("/Filter " + filters, data)}));
  const Object obj = doc->object(3).value();
  Decoded d;
  d.peak = peak_above_start([&] {
    Result<std::vector<uint8_t>> out = doc->stream_data(*obj.as_stream());
    ASSERT_TRUE(out.ok()) << out.error().to_string();
    d.size = out->size();
  });
  d.warnings = doc->warnings();
  return d;
}

TEST(MemoryPeak, BombIsCutAtItsCapWithOneWarning) {
  ASSERT_LT(stream_test::zero_bomb().size(), 2048u);
  const Decoded d = stream_data_peak("[/FlateDecode /Fl]", stream_test::zero_bomb());
  EXPECT_EQ(d.size, 256u * kMiB);
  EXPECT_EQ(d.warnings, std::vector<std::string>{"stream decoding to more than 256 MiB was truncated"});
  std::cout << "1 KB bomb: peak live heap " << d.peak / kMiB << " MiB for a cap of 256 MiB\n";
  // The output is never held twice: the cap, the inner stream and the
  // decoders' small buffers.
  EXPECT_LE(d.peak, 256 * kMiB + 4 * kMiB);
}

// LZW keeps the single-buffer discipline of deflate: a bomb cut at its cap
// is held once, never in a buffer doubled on the way.
TEST(MemoryPeak, LzwBombIsHeldOnceAtItsCap) {
  const ByteVec bomb = lzw_zeros(uint64_t{300} << 20);
  ASSERT_LT(bomb.size(), 512u << 10);
  const Decoded d = stream_data_peak("/LZWDecode", bomb);
  EXPECT_EQ(d.size, 256u * kMiB);
  std::cout << bomb.size() / 1024 << " KB LZW bomb: peak live heap " << d.peak / kMiB << " MiB for a cap of 256 MiB\n";
  EXPECT_LE(d.peak, 256 * kMiB + 4 * kMiB);
}

TEST(MemoryPeak, ImageBombCostsTheImageSize) {
  const Stream stream = make_stream(
      "<< /Filter [/Fl /Fl] /Subtype /Image /Width 1000 /Height 1000 /ColorSpace /DeviceGray /BitsPerComponent 8 >>",
      stream_test::zero_bomb());
  MapContext ctx;
  FilterChain chain = read_filter_chain(ctx, stream.dict).value();
  for (bool size_hints : {false, true}) {
    const int64_t peak = peak_above_start([&] {
      Result<DecodedStream> out = run_filter_chain(ctx, stream, chain, UINT64_MAX, size_hints);
      ASSERT_TRUE(out.ok());
      EXPECT_EQ(out->data.size(), 1000000u);
    });
    EXPECT_LE(peak, 3 * kMiB) << "size hints " << size_hints;
  }
}

TEST(MemoryPeak, ContentReaderHoldsOnlyTheInnerData) {
  DocPtr doc = open_doc(build_pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>",
                                   stream_body("/Filter [/Fl /Fl]", stream_test::zero_bomb())}));
  Page page;
  page.dict.set("Contents", Object::from_ref(3, 0));
  uint64_t total = 0;
  const int64_t peak = peak_above_start([&] {
    Result<DecodeReader> reader = doc->page_content_streams(page);
    ASSERT_TRUE(reader.ok());
    std::vector<uint8_t> buffer(1 << 16);
    for (size_t n; (n = reader->read(buffer)) != 0;) total += n;
  });
  EXPECT_EQ(total, 256u * kMiB);
  std::cout << "1 KB bomb through the content reader: peak live heap " << peak / 1024 << " KiB\n";
  EXPECT_LE(peak, 2 * kMiB);
}

// Limits whose inspection budget holds every stream below, so that the
// whole decode passes through.
Limits roomy_inspection() {
  Limits limits;
  limits.inspect_budget_floor = uint64_t{1} << 30;
  return limits;
}

// The inspection decodes every stream and keeps none: the 256 MiB of the
// bomb, cut with its warning, and 32 MiB more, twice (as an object and as
// the content of the page), pass a piece at a time.
TEST(MemoryPeak, InspectionHoldsNoDecodedStream) {
  const ByteVec rows = stream_test::deflate_zeros(32 * kMiB);
  DocPtr doc = open_doc(build_pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [5 0 R] /Count 1 >>",
                                   stream_body("/Filter [/FlateDecode /Fl]", stream_test::zero_bomb()),
                                   stream_body("/Filter /Fl /DecodeParms << /Predictor 12 /Columns 99 >>", rows),
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 4 0 R >>"}),
                        roomy_inspection());
  InspectCounts counts;
  const int64_t peak =
      peak_above_start([&] { EXPECT_EQ(doc->inspect(nullptr, InspectProgressTiming{}, &counts), 0u); });
  EXPECT_EQ(doc->warnings(), std::vector<std::string>{"stream decoding to more than 256 MiB was truncated"});
  // Both filters of the bomb count: its inner stream twice, once to learn the cap of the outer.
  EXPECT_GE(counts.decoded_bytes, 256 * static_cast<uint64_t>(kMiB) + 32 * static_cast<uint64_t>(kMiB));
  std::cout << "inspection of 288 MiB of decoded streams: peak live heap " << peak / 1024 << " KiB\n";
  EXPECT_LE(peak, kMiB);
}

}  // namespace memory_peak_test
}  // namespace
}  // namespace kx
