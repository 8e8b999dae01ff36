// One document read by eight threads at once: every stream decoded, font
// programs, raw streams and each page's content through its reader. Every
// thread must see what a single thread sees (and ThreadSanitizer nothing).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kx/core/decode_reader.h"
#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/stream_data.h"
#include "kx/testing/corpus.h"
#include "stream_fixtures.h"

namespace kx {
namespace {

// Two results are equal only when the digest and all three counts agree.
struct Seen {
  uint64_t digest = 1469598103934665603ull;
  int streams = 0;
  int fonts = 0;
  int pages = 0;
  bool operator==(const Seen&) const = default;
};

// A digest of everything read, in a fixed order.
Seen read_everything(const Document& doc) {
  Seen seen;
  uint64_t& digest = seen.digest;
  // Order matters: each byte goes through an XOR and then a multiplication. The length goes in
  // after the bytes, so the chunks "ab" and "c" give another digest than "a" and "bc".
  auto mix = [&](Bytes bytes) {
    for (uint8_t b : bytes) digest = (digest ^ b) * 1099511628211ull;
    digest = (digest ^ bytes.size()) * 1099511628211ull;
  };
  const uint32_t last = std::min<uint32_t>(doc.object_count(), 400);
  for (uint32_t num = 1; num <= last; ++num) {
    Result<RawStream> raw = doc.raw_stream(num);
    if (raw.ok()) mix(as_bytes(raw->object.kind_name()));
    Result<Object> obj = doc.object(num);
    if (!obj.ok() || !obj->is_stream()) continue;
    Result<DecodedStream> decoded = doc.decode_stream_shared(*obj->as_stream());
    // A failed decode adds nothing to the digest but still counts as a stream below, so a decode
    // that fails in one thread only shows as a different digest.
    if (decoded.ok()) mix(decoded->data.span());
    ++seen.streams;
    Result<std::optional<FontFileData>> font = doc.font_file_data(num);
    if (font.ok() && font->has_value() && obj->as_stream()->dict.get("Length1")) ++seen.fonts;
    if (font.ok() && font->has_value()) mix((*font)->data.span());
  }
  std::vector<uint8_t> buffer(4096);
  for (uint64_t i = 0; i < std::min<uint64_t>(doc.page_count(), 20); ++i) {
    Result<Page> page = doc.page(i);
    if (!page.ok()) continue;
    Result<DecodeReader> reader = doc.page_content_streams(*page);
    if (!reader.ok()) continue;
    // The size of each read goes into the digest too, so every thread must get the content in the
    // same pieces, not only the same bytes.
    for (size_t n; (n = reader->read(buffer)) != 0;) mix({buffer.data(), n});
    ++seen.pages;
  }
  return seen;
}

TEST(ConcurrentStreams, EightThreadsReadWhatOneReads) {
  // Object streams, fonts and several pages.
  for (const char* file : {"pdf-lib/with_comments.pdf", "pdfminer/contrib/issue_566_test_1.pdf"}) {
    const std::string bytes = testing::read_file(testing::corpus_dir() / file);
    const Seen expected = read_everything(*stream_test::open_doc(bytes));
    // Without these lower bounds, runs that read nothing at all would compare equal and pass.
    EXPECT_GE(expected.streams, 10) << file;
    EXPECT_GE(expected.fonts, 1) << file;
    EXPECT_GE(expected.pages, 1) << file;
    DocPtr doc = stream_test::open_doc(bytes);
    ASSERT_TRUE(doc) << file;
    // Sized before the threads start, so no element moves while they run. Each thread writes only
    // its own element, and the results are read after the joins.
    std::vector<Seen> seen(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t) threads.emplace_back([&, t] { seen[t] = read_everything(*doc); });
    for (std::thread& t : threads) t.join();
    for (const Seen& s : seen) EXPECT_TRUE(s == expected) << file;
  }
}

}  // namespace
}  // namespace kx
