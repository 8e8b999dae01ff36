// What decompression bombs cost: the peak of live heap bytes while one is
// decoded, counted by replacing the global allocation functions of this
// test program. The decoded output must stay within its cap, and the
// intermediate buffers of the decoders may add a bounded amount only.
//
// Live heap counts whole allocations, touched or not; the resident memory
// of the same decodes is measured by the stream benchmark.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "kx/core/decode_reader.h"
#include "kx/core/document.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/page.h"
#include "stream_fixtures.h"

namespace {

std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};

void* counted_alloc(size_t n, bool nothrow) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (!p) {
    if (nothrow) return nullptr;
    throw std::bad_alloc();
  }
  const int64_t live = g_live.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) +
                       static_cast<int64_t>(malloc_usable_size(p));
  int64_t peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void counted_free(void* p) {
  if (!p) return;
  g_live.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
  std::free(p);
}

}  // namespace

void* operator new(size_t n) { return counted_alloc(n, false); }
void* operator new[](size_t n) { return counted_alloc(n, false); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return counted_alloc(n, true); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return counted_alloc(n, true); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, size_t) noexcept { counted_free(p); }
void operator delete[](void* p, size_t) noexcept { counted_free(p); }

namespace kx {
namespace {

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
  const int64_t start = g_live.load();
  g_peak.store(start);
  work();
  return g_peak.load() - start;
}

TEST(MemoryPeak, CountsTheBuffersItShouldSee) {
  const int64_t peak = peak_above_start([] { std::vector<uint8_t> v(10 * kMiB); });
  EXPECT_GE(peak, 10 * kMiB);
  EXPECT_LT(peak, 11 * kMiB);
}

TEST(MemoryPeak, BombIsCutAtItsCapWithOneWarning) {
  ASSERT_LT(stream_test::zero_bomb().size(), 2048u);
  DocPtr doc = open_doc(build_pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>",
                                   stream_body("/Filter [/FlateDecode /Fl]", stream_test::zero_bomb())}));
  const Object obj = doc->object(3).value();
  uint64_t decoded = 0;
  const int64_t peak = peak_above_start([&] {
    Result<std::vector<uint8_t>> out = doc->stream_data(*obj.as_stream());
    ASSERT_TRUE(out.ok()) << out.error().to_string();
    decoded = out->size();
  });
  EXPECT_EQ(decoded, 256u * kMiB);
  EXPECT_EQ(doc->warnings(), std::vector<std::string>{"stream decoding to more than 256 MiB was truncated"});
  std::cout << "1 KB bomb: peak live heap " << peak / kMiB << " MiB for a cap of 256 MiB\n";
  // The output is never held twice: the cap, the inner stream and the
  // decoders' small buffers.
  EXPECT_LE(peak, 256 * kMiB + 4 * kMiB);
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

}  // namespace
}  // namespace kx
