// The caches of decoded images: the per-document map of the render caches,
// the process-wide cache within the byte budget, and the in-flight table
// that makes a second thread wait for a decode under way.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "kx/core/document.h"
#include "kx/core/source.h"
#include "kx/core/source_serial.h"
#include "kx/render/cache_budget.h"
#include "kx/render/image_cache.h"
#include "kx/render/render_caches.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace {

// A document for caches that need one (their layer state is empty).
DocPtr empty_document() {
  static const DocPtr doc = *Document::new_empty();
  return doc;
}

LoadedImagePtr loaded(uint32_t w, uint32_t h, uint8_t value = 0) {
  auto image = std::make_shared<LoadedImage>();
  image->width = w;
  image->height = h;
  image->full_size = uint64_t{w} * h;
  image->image = DecodedImage::create(w, h, ImageKind::Gray, std::vector<uint8_t>(size_t{w} * h, value));
  return image;
}

// Images of many bytes that share one buffer, so that the test holds it once.
LoadedImagePtr large(const SharedBytes& buffer, uint64_t bytes) {
  auto image = std::make_shared<LoadedImage>();
  image->width = static_cast<uint32_t>(bytes);
  image->height = 1;
  image->image = DecodedImage::create(static_cast<uint32_t>(bytes), 1, ImageKind::Gray, buffer);
  return image;
}

const ImageFits kAlwaysFits = [](const LoadedImage&, float, float) { return true; };
const ImageFits kNeverFits = [](const LoadedImage&, float, float) { return false; };

// Sets the budget for one test and empties the cache before and after.
struct BudgetScope {
  explicit BudgetScope(uint64_t bytes) : saved(cache_budget()) {
    image_cache_empty();
    store_cache_budget(bytes);
  }
  ~BudgetScope() {
    image_cache_empty();
    store_cache_budget(saved);
  }
  uint64_t saved;
};

TEST(DocumentImageMapTest, KeysStampsPagesAndTheKeptMark) {
  RenderCaches caches(*empty_document());
  const RenderCaches::ImageMapKey ref{(uint64_t{7} << 16) + 1, nullptr};
  EXPECT_EQ(caches.find_image(ref, 0, 0), nullptr);
  auto image = loaded(10, 10);
  caches.insert_image(ref, Object::from_ref(7, 0), image, 5, 0);
  EXPECT_EQ(caches.find_image(ref, 5, 0), image);
  EXPECT_EQ(caches.image_counts().kept, 0u);
  // Another edit stamp: the object changed since, the pixels are stale.
  EXPECT_EQ(caches.find_image(ref, 6, 0), nullptr);
  // Drawn on another page: kept.
  EXPECT_EQ(caches.find_image(ref, 5, 3), image);
  EXPECT_EQ(caches.image_counts().kept, 1u);
  EXPECT_EQ(caches.image_entry(ref)->page, 3u);
  EXPECT_FALSE(caches.image_entry(ref)->stamp_changed);
  // Decoded again under the new stamp: replaced, marked as changed, the
  // old size not counted twice.
  caches.insert_image(ref, Object::from_ref(7, 0), loaded(10, 10), 6, 3);
  EXPECT_TRUE(caches.image_entry(ref)->stamp_changed);
  EXPECT_EQ(caches.image_counts().images, 1u);
  EXPECT_EQ(caches.image_counts().bytes, 100u);
}

TEST(DocumentImageMapTest, SizeCapsOfOneImageAndOfAll) {
  RenderCaches caches(*empty_document());
  const uint64_t cap = RenderCaches::kMaxImageBytes;
  const SharedBytes buffer = SharedBytes::adopt(std::vector<uint8_t>(cap + 1));
  auto key = [](uint32_t n) { return RenderCaches::ImageMapKey{(uint64_t{n} << 16) + 1, nullptr}; };
  caches.insert_image(key(1), Object::null(), large(buffer, cap + 1), 0, 0);
  EXPECT_EQ(caches.image_counts().images, 0u) << "one byte above 128 MiB is not kept";
  caches.insert_image(key(1), Object::null(), large(buffer, cap), 0, 0);
  EXPECT_EQ(caches.image_counts().bytes, cap) << "exactly 128 MiB is kept";
  // Replacing it does not count its old size towards the total.
  caches.insert_image(key(1), Object::null(), large(buffer, cap), 0, 0);
  caches.insert_image(key(2), Object::null(), large(buffer, cap), 0, 0);
  EXPECT_EQ(caches.image_counts().images, 2u);
  EXPECT_EQ(caches.image_counts().bytes, 2 * cap);
  // 256 MiB held: one more byte drops everything first.
  caches.insert_image(key(3), Object::null(), loaded(1, 1), 0, 0);
  EXPECT_EQ(caches.image_counts().images, 1u);
  EXPECT_EQ(caches.image_counts().bytes, 1u);
  EXPECT_NE(caches.find_image(key(3), 0, 0), nullptr);
}

TEST(DocumentImageMapTest, DirectObjectsAreKeptUnderTheirPayloadWhileHeld) {
  RenderCaches caches(*empty_document());
  Object direct = Object::from_dict(Dict());
  const RenderCaches::ImageMapKey key{0, direct.payload_id()};
  caches.insert_image(key, direct, loaded(2, 2), 0, 0);
  direct = Object::null();  // the entry still holds the payload, so its identity stays taken
  ASSERT_TRUE(caches.image_entry(key));
  EXPECT_EQ(caches.image_entry(key)->object.payload_id(), key.payload);
}

TEST(ImageCacheTest, LookupAndInsertWithinTheBudget) {
  BudgetScope budget(1000);
  const ImageKey a{1, 1, 10, 0, 0};
  const ImageKey b{1, 1, 11, 0, 0};
  EXPECT_EQ(image_cache_lookup(a, 10, 10, kAlwaysFits), nullptr);
  auto first = loaded(10, 10);  // 100 bytes
  image_cache_insert(a, first);
  EXPECT_EQ(image_cache_lookup(a, 10, 10, kAlwaysFits), first);
  // Too coarse for the draw: none.
  EXPECT_EQ(image_cache_lookup(a, 10, 10, kNeverFits), nullptr);
  // The same key again: replaced, counted once.
  auto second = loaded(10, 10, 1);
  image_cache_insert(a, second);
  EXPECT_EQ(image_cache_lookup(a, 10, 10, kAlwaysFits), second);
  EXPECT_EQ(image_cache_counts().images, 1u);
  EXPECT_EQ(image_cache_counts().bytes, 100u);
  // Above half the budget: not kept.
  image_cache_insert(b, loaded(501, 1));
  EXPECT_EQ(image_cache_lookup(b, 1, 1, kAlwaysFits), nullptr);
  image_cache_insert(b, loaded(500, 1));
  EXPECT_NE(image_cache_lookup(b, 1, 1, kAlwaysFits), nullptr);
  EXPECT_EQ(image_cache_counts().bytes, 600u);
}

TEST(ImageCacheTest, InsertionTrimsToSevenEighthsOldestUseFirst) {
  BudgetScope budget(1000);
  for (uint32_t n = 1; n <= 3; ++n) image_cache_insert(ImageKey{1, 1, n, 0, 0}, loaded(250, 1));
  // Image 1 used again: image 2 is now the oldest.
  ASSERT_NE(image_cache_lookup(ImageKey{1, 1, 1, 0, 0}, 1, 1, kAlwaysFits), nullptr);
  image_cache_insert(ImageKey{1, 1, 4, 0, 0}, loaded(250, 1));  // 1000 > 875
  EXPECT_EQ(image_cache_counts().bytes, 750u);
  EXPECT_EQ(image_cache_lookup(ImageKey{1, 1, 2, 0, 0}, 1, 1, kAlwaysFits), nullptr);
  for (uint32_t n : {1u, 3u, 4u}) EXPECT_NE(image_cache_lookup(ImageKey{1, 1, n, 0, 0}, 1, 1, kAlwaysFits), nullptr);
}

TEST(ImageCacheTest, ReleasingAPageDropsWhatOnlyItUsedLast) {
  BudgetScope budget(1000);
  image_cache_empty();
  const ImageKey named{7, 1, 10, 0, 0}, alone{7, 1, 11, 0, 0}, later{7, 1, 12, 0, 0}, other{8, 1, 10, 0, 0};
  image_cache_insert(named, loaded(10, 1), 3);
  image_cache_insert(alone, loaded(10, 1), 3);
  image_cache_insert(later, loaded(10, 1), 3);
  image_cache_insert(other, loaded(10, 1), 3);
  ASSERT_NE(image_cache_lookup(later, 1, 1, kAlwaysFits, 4), nullptr);  // now page 4's
  image_cache_release_page(7, 3, {{10, 0}});
  EXPECT_EQ(image_cache_counts().images, 3u);
  EXPECT_EQ(image_cache_counts().bytes, 30u);
  EXPECT_EQ(image_cache_lookup(alone, 1, 1, kAlwaysFits), nullptr);
  // Named by page 4, it became page 4's: page 3's release no longer sees it,
  // page 4's drops it (page 5 does not name it) whether page 4 drew it or not.
  image_cache_release_page(7, 3, {});
  EXPECT_EQ(image_cache_counts().images, 3u);
  image_cache_release_page(7, 4, {});
  EXPECT_EQ(image_cache_counts().images, 1u);
  EXPECT_EQ(image_cache_counts().bytes, 10u);
  EXPECT_NE(image_cache_lookup(other, 1, 1, kAlwaysFits, 3), nullptr) << "another document's page 3";
}

TEST(ImageCacheTest, BudgetZeroKeepsNothing) {
  BudgetScope budget(0);
  image_cache_insert(ImageKey{1, 1, 1, 0, 0}, loaded(1, 1));
  EXPECT_EQ(image_cache_counts().images, 0u);
}

TEST(ImageCacheTest, KeysComeFromSerialNumbersNotAddresses) {
  BudgetScope budget(kDefaultCacheBudget);
  const std::string objects = "{{object 3 0}} << >> endobj\n";
  ImageKey first_key;
  {
    DocPtr first = testing::object_document(objects);
    const auto ids = RenderCaches::identities_of(*first);
    EXPECT_EQ(ids->document, first->id());
    EXPECT_EQ(ids->source, source_serial(first->source()));
    first_key = ImageKey{ids->document, ids->source, 5, 0, ids->stamp(5)};
    image_cache_insert(first_key, loaded(4, 4));
  }
  // The next document of the same bytes (possibly at the same address)
  // never meets the first one's images.
  DocPtr second = testing::object_document(objects);
  const auto ids = RenderCaches::identities_of(*second);
  EXPECT_NE(ids->document, first_key.document);
  EXPECT_NE(ids->source, first_key.source);
  EXPECT_EQ(image_cache_lookup(ImageKey{ids->document, ids->source, 5, 0, ids->stamp(5)}, 4, 4, kAlwaysFits), nullptr);
  // An edit moves the object's stamp: the key changes with it.
  ASSERT_TRUE(second->set_object(5, 0, Object::from_int(1)).ok());
  EXPECT_NE(RenderCaches::identities_of(*second)->stamp(5), 0u);
}

TEST(InflightTest, WaitersGetTheLeadersResult) {
  const ImageKey key{99, 1, 1, 0, 0};
  InflightTicket leader = inflight_image_begin(key);
  ASSERT_TRUE(leader.leader());
  EXPECT_EQ(inflight_image_count(), 1u);
  std::vector<std::thread> waiters;
  std::atomic<int> begun{0};
  std::atomic<int> got{0};
  auto image = loaded(3, 3);
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      InflightTicket t = inflight_image_begin(key);
      ++begun;
      if (!t.leader() && t.wait() == image) ++got;
    });
  }
  while (begun < 4) std::this_thread::yield();
  leader.complete(image);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(got.load(), 4);
  EXPECT_EQ(inflight_image_count(), 0u);
}

TEST(InflightTest, ALeaderThatGoesAwayCompletesEmpty) {
  const ImageKey key{99, 1, 2, 0, 0};
  struct Failure : std::runtime_error {
    Failure() : std::runtime_error("decode went wrong") {}
  };
  std::atomic<bool> waiting{false};
  LoadedImagePtr result = loaded(1, 1);
  std::thread waiter;
  try {
    InflightTicket leader = inflight_image_begin(key);
    ASSERT_TRUE(leader.leader());
    waiter = std::thread([&] {
      InflightTicket t = inflight_image_begin(key);
      waiting = true;
      result = t.wait();
    });
    while (!waiting) std::this_thread::yield();
    throw Failure();  // the leader's decode fails in a way nobody reports
  } catch (const Failure&) {
  }
  waiter.join();  // would hang forever if the slot were left incomplete
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(inflight_image_count(), 0u);
  // The next caller leads a decode of its own.
  EXPECT_TRUE(inflight_image_begin(key).leader());
  EXPECT_EQ(inflight_image_count(), 0u);
}

TEST(InflightTest, AMovedTicketCompletesOnce) {
  const ImageKey key{99, 1, 3, 0, 0};
  std::optional<InflightTicket> held;
  {
    InflightTicket leader = inflight_image_begin(key);
    held.emplace(std::move(leader));
  }
  EXPECT_EQ(inflight_image_count(), 1u) << "the moved-from ticket completed nothing";
  InflightTicket waiter = inflight_image_begin(key);
  EXPECT_FALSE(waiter.leader());
  held->complete(loaded(2, 2));
  EXPECT_NE(waiter.wait(), nullptr);
  held.reset();
  EXPECT_EQ(inflight_image_count(), 0u);
}

}  // namespace
}  // namespace kx
