// Threads recording pages that share one image: a single decode serves
// them all, whether they find it in their document's map, in the
// process-wide cache or by waiting for the thread decoding it.
#include <gtest/gtest.h>

#include <barrier>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "interp_fixture.h"
#include "kx/render/image_cache.h"
#include "kx/testing/deflate_zeros.h"

namespace kx {
namespace {

TEST(ImageThreads, PagesSharingAnImageDecodeItOnce) {
  image_cache_empty();
  // Large enough that the decode is still running when the others ask.
  std::string head(1200 * 64, '\0');
  for (size_t i = 0; i < head.size(); ++i) head[i] = static_cast<char>(i % 251);
  const std::string data = testing::deflate_then_zeros(head, uint64_t{1200} * 1200 - head.size());
  const DocPtr doc = testing::object_document(
      "{{object 3 0}} << /XObject << /Im 4 0 R >> >> endobj\n"
      "{{object 4 0}} << /Subtype /Image /Width 1200 /Height 1200 /ColorSpace /DeviceGray /BitsPerComponent 8 "
      "/Filter /FlateDecode /Length {{streamlen}} >>\nstream\n" + data + "\nendstream\nendobj\n");
  ASSERT_TRUE(doc);
  const Object resources = *doc->resolve(Object::from_ref(3, 0));
  const auto identities = RenderCaches::identities_of(*doc);

  // Threads 0-3 share one set of document caches; 4-7 have their own, as
  // renders of separate snapshots do.
  constexpr int kThreads = 8;
  const auto shared = std::make_shared<RenderCaches>(*doc);
  shared->set_snapshot_identities(identities);
  std::vector<std::shared_ptr<RenderCaches>> caches(kThreads, shared);
  for (int i = 4; i < kThreads; ++i) {
    caches[i] = std::make_shared<RenderCaches>(*doc);
    caches[i]->set_snapshot_identities(identities);
  }

  std::vector<std::vector<const DecodedImage*>> drawn(kThreads);
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (uint64_t page = 0; page < 3; ++page) {
        RenderInterpreter interp(doc, caches[t], Matrix::identity(), IRect{0, 0, 1200, 1200}, page);
        interp.run_content(ContentSource::from_memory(as_bytes(std::string_view("1200 0 0 1200 0 0 cm /Im Do"))),
                           resources);
        for (const DisplayItem& item : interp.items()) {
          if (const ImagePaint* paint = interp_test::fill_of(item).paint.image()) drawn[t].push_back(&paint->pixels());
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::set<const DecodedImage*> distinct;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(drawn[t].size(), 3u) << "thread " << t;
    distinct.insert(drawn[t].begin(), drawn[t].end());
  }
  EXPECT_EQ(distinct.size(), 1u);
  EXPECT_EQ(inflight_image_count(), 0u);
  EXPECT_EQ(image_cache_counts().images, 1u);
  image_cache_empty();
}

}  // namespace
}  // namespace kx
