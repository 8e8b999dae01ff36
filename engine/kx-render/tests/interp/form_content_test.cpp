// Forms: their decoded content shared through the render caches, and the
// BBox clip left out where it would change nothing.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "interp_fixture.h"

namespace kx {
namespace {

using interp_test::InterpRun;
using interp_test::item_kinds;

// The page resources name the form /F, and `extra` lands in the form's own dictionary, which is
// how tests add a BBox or a filter. /Length counts `content` alone, without the newline before
// endstream, so cached byte counts equal the string's length.
std::string form_objects(const std::string& content, const std::string& extra = "") {
  return "{{object 3 0}} << /XObject << /F 4 0 R >> >> endobj\n"
         "{{object 4 0}} << /Subtype /Form " + extra + " /Length " + std::to_string(content.size()) +
         " >> stream\n" + content + "\nendstream endobj\n";
}

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(ContentCache, AFormDrawnOftenIsDecodedOnce) {
  InterpRun r(form_objects("0 0 10 10 re f", "/BBox [0 0 10 10]"));
  r.run(repeat("/F Do ", 100));
  // The 10 by 10 BBox cuts the 100 by 100 area, so each draw records a clip, a fill and a pop.
  // Sharing the decoded bytes does not merge items.
  EXPECT_EQ(item_kinds(r.interp->items()), repeat("CFP", 100));
  const RenderCaches::ContentCacheCounts c = r.caches->content_cache_counts();
  EXPECT_EQ(c.decodes, 1u);
  EXPECT_EQ(c.entries, 1u);
  // "0 0 10 10 re f" is 14 characters, counted once however many draws use them.
  EXPECT_EQ(c.bytes, 14u);
  // Another interpreter of the same document finds it decoded.
  RenderInterpreter second(r.doc, r.caches, Matrix::identity(), interp_test::kArea, 1);
  second.run_content(ContentSource::from_memory(as_bytes(std::string_view("/F Do"))), r.resources());
  EXPECT_EQ(second.items().size(), 3u);
  EXPECT_EQ(r.caches->content_cache_counts().decodes, 1u);
}

TEST(ContentCache, AFailedDecodeIsRememberedAndDrawsNothing) {
  InterpRun r(form_objects("not zlib data", "/Filter /FlateDecode"));
  r.run("/F Do /F Do /F Do");
  EXPECT_TRUE(r.interp->items().empty());
  const RenderCaches::ContentCacheCounts c = r.caches->content_cache_counts();
  // Three draws but one decode: the failure keeps an entry of 0 bytes, so the broken stream is not
  // tried again at the next Do.
  EXPECT_EQ(c.decodes, 1u);
  EXPECT_EQ(c.entries, 1u);
  EXPECT_EQ(c.bytes, 0u);
}

TEST(ContentCache, Stream4097EmptiesTheCacheFirst) {
  InterpRun r;
  RenderCaches& caches = *r.caches;
  std::vector<Object> streams;
  // The <= makes 4097 streams, one more than the cache holds. The number inside each one lets a
  // result be traced to its stream.
  for (size_t i = 0; i <= RenderCaches::kMaxContentEntries; ++i) {
    const std::string data = "q " + std::to_string(i) + " w Q";
    streams.push_back(Object::new_stream(Dict(), as_bytes(data), false));
  }
  for (size_t i = 0; i < RenderCaches::kMaxContentEntries; ++i) ASSERT_TRUE(caches.content_bytes(*r.doc, streams[i]));
  EXPECT_EQ(caches.content_cache_counts().entries, 4096u);
  // The cache is full here, so this insertion clears it first and leaves one entry of 10 bytes.
  const SharedContent last = caches.content_bytes(*r.doc, streams.back());
  ASSERT_TRUE(last);
  EXPECT_EQ(std::string(last->begin(), last->end()), "q 4096 w Q");
  RenderCaches::ContentCacheCounts c = caches.content_cache_counts();
  EXPECT_EQ(c.entries, 1u);
  EXPECT_EQ(c.bytes, last->size());
  // The first stream is decoded again.
  ASSERT_TRUE(caches.content_bytes(*r.doc, streams[0]));
  // 4096 decodes for the filling, one for the last stream and one for the first, whose entry went
  // with the clearing.
  EXPECT_EQ(caches.content_cache_counts().decodes, 4098u);
  // Not a stream: nothing, and nothing cached.
  EXPECT_FALSE(caches.content_bytes(*r.doc, Object::from_int(1)));
  EXPECT_EQ(caches.content_cache_counts().entries, 2u);
}

TEST(ContentCache, ThreadsShareOneEntry) {
  InterpRun r(form_objects("0 0 10 10 re f"));
  const Object form = *r.doc->resolve(Object::from_ref(4, 0));
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread writes its own slot without reallocation or a
  // lock. The slots are read only after the joins.
  std::vector<SharedContent> got(8);
  for (size_t t = 0; t < got.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) got[t] = r.caches->content_bytes(*r.doc, form);
    });
  }
  for (std::thread& t : threads) t.join();
  for (const SharedContent& bytes : got) {
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "0 0 10 10 re f");
  }
  EXPECT_EQ(r.caches->content_cache_counts().entries, 1u);
  // Threads that miss together may each decode the stream, hence up to one decode per thread, yet
  // a single entry remains.
  EXPECT_LE(r.caches->content_cache_counts().decodes, 8u);
}

TEST(Forms, BBoxHoldingTheClipRecordsNoClip) {
  // The device area is 0..100 square; "E" is a clip of nothing.
  const struct {
    const char* bbox;
    const char* before;
    const char* kinds;
    const char* why;
  } cases[] = {
      {"[0 0 100 100]", "", "F", "the BBox is the clip"},
      {"[-10 -10 200 200]", "", "F", "the BBox holds the clip"},
      {"[0 0 100 50]", "", "CFP", "the BBox cuts the clip"},
      {"[200 200 300 300]", "", "EP", "the BBox lies off the page: nothing inside is drawn"},
      {"[0 0 0 100]", "", "EP", "an empty BBox clips everything away"},
      {"[0 0 100 100]", "1 0 0 1 50 50 cm", "CFP", "moved, the BBox cuts the clip"},
      {"[0 0 100 100]", "0 1 -1 0 100 0 cm", "F", "a quarter turn keeps the box a rectangle"},
      {"[0 0 100 100]", "1 0.5 0 1 0 0 cm", "CFP", "a skewed BBox is clipped to"},
      {"[0 0 100 100]", "0 0 0 0 re W n", "E", "the clip is empty already"},
  };
  // Moved by 50, the BBox spans 50..150 and leaves 0..50 of the area outside, so a clip is needed.
  // The quarter turn sends (x, y) to (100 - y, x), which maps the square onto itself, so none is.
  for (const auto& c : cases) {
    InterpRun r(form_objects("-50 -50 300 300 re f", std::string("/BBox ") + c.bbox));
    r.run(std::string(c.before) + " /F Do");
    EXPECT_EQ(item_kinds(r.interp->items()), c.kinds) << c.why;
  }
}

}  // namespace
}  // namespace kx
