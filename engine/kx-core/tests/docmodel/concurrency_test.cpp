// One document read by many threads while another edits it. Run under the
// ThreadSanitizer build to check the locking, not only the values.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "doc_fixtures.h"
#include "kx/core/page.h"
#include "kx/core/page_tree.h"
#include "kx/testing/pdf_fixture.h"

namespace kx {
namespace {

using kx::test::open_doc;
using kx::test::open_source;
using kx::test::put_edit;
using kx::test::drop_edit;
using kx::test::put_trailer;
using kx::testing::PdfFixture;

constexpr uint32_t kFirst = 3;
constexpr uint32_t kObjects = 64;
constexpr uint32_t kChainStart = kFirst + kObjects;  // a chain of references to object kFirst

std::string many_objects(const std::string& tag) {
  std::string t = "{{header}}"
                  "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                  "{{object 2 0}} << /Type /Pages /Kids [200 0 R] /Count 1 >> endobj\n"
                  "{{object 200 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >> endobj\n";
  for (uint32_t n = kFirst; n < kFirst + kObjects; ++n) {
    t += "{{object " + std::to_string(n) + " 0}} << /Who (" + tag + " " + std::to_string(n) + ") >> endobj\n";
  }
  for (uint32_t i = 0; i < 8; ++i) {
    uint32_t n = kChainStart + i;
    std::string next = i == 7 ? std::to_string(kFirst) : std::to_string(n + 1);
    t += "{{object " + std::to_string(n) + " 0}} " + next + " 0 R endobj\n";
  }
  return PdfFixture::from_template(t + "{{xref}}{{trailer /Root 1 0 R /Tag (" + tag + ")}}{{startxref}}").bytes;
}

// The /Who text of an object: the file's own, or an edit's.
bool plausible(const Object& value, uint32_t num) {
  const Dict* d = value.as_dict();
  if (!d) return value.is_null();  // a deletion
  auto who = d->get("Who");
  if (!who || !who->as_string()) return false;
  std::string text(*who->as_string());
  const std::string n = " " + std::to_string(num);
  return text == "file" + n || text == "second" + n || text.rfind("edit" + n + " ", 0) == 0;
}

TEST(Concurrency, ReadersResolveWhileAWriterEdits) {
  DocPtr doc = open_doc(many_objects("file"));
  ASSERT_TRUE(doc);
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> bad{0};
  std::atomic<uint64_t> reads{0};

  std::vector<std::thread> readers;
  for (uint32_t t = 0; t < 8; ++t) {
    readers.emplace_back([&, t] {
      uint32_t i = t;
      while (!stop.load(std::memory_order_relaxed) || i < t + 200) {
        const uint32_t num = kFirst + (i * 7 + t) % kObjects;
        auto v = doc->resolve(Object::from_ref(num, 0));
        if (!v.ok() || !plausible(*v, num)) ++bad;
        // The chain's last link names kFirst.
        auto chained = doc->resolve(Object::from_ref(kChainStart + i % 8, 0));
        if (!chained.ok() || !plausible(*chained, kFirst)) ++bad;
        auto d = doc->object_dict(num);
        if (!d.ok()) ++bad;
        if (!doc->catalog().ok()) ++bad;
        if (!doc->trailer().get("Root")) ++bad;
        if (i % 16 == 0) {
          // The writer drops the page caches now and then; they are rebuilt.
          if (doc->page_count() != 1 || doc->page_list()->size() != 1) ++bad;
          auto page = doc->page(0);
          if (!page.ok() || page->media_box.x1 != 200) ++bad;
        }
        if (i % 64 == 0) {
          if (doc->live_object_numbers().size() < 2) ++bad;
          (void)doc->object_count();
          (void)doc->is_modified();
          (void)doc->page_tree_generation();
          doc->warn("reader " + std::to_string(t));
          (void)doc->warnings();
          auto snap = doc->snapshot();
          if (snap.ok() && !(*snap)->catalog().ok()) ++bad;
        }
        if (i % 256 == 0) doc->drop_caches();
        ++i;
        ++reads;
      }
    });
  }

  std::thread writer([&] {
    // Start once every reader is under way, so that the edits overlap reads.
    while (reads.load() < 8 * 20) std::this_thread::yield();
    for (uint32_t k = 0; k < 3000; ++k) {
      const uint32_t num = kFirst + (k * 13) % kObjects;
      if (k % 5 == 4) {
        drop_edit(*doc, num);
      } else if (k % 11 == 10) {
        put_edit(*doc, num, Object::null());
      } else {
        Dict d;
        d.set("Who", Object::new_string("edit " + std::to_string(num) + " " + std::to_string(k)));
        put_edit(*doc, num, Object::from_dict(std::move(d)));
      }
      if (k % 97 == 0) {
        Dict t = doc->trailer();
        t.set("Round", Object::from_int(k));
        put_trailer(*doc, t);
      }
      if (k % 50 == 0) {
        // Page-tree caches are dropped under the edit lock, as stores do.
        std::unique_lock lock(doc->edit_lock());
        doc->invalidate_page_tree();
      }
      if (k == 1500) doc->replace_source(open_source(many_objects("second")));
    }
    stop.store(true);
  });

  writer.join();
  for (auto& r : readers) r.join();
  EXPECT_EQ(bad.load(), 0u);
  EXPECT_GE(reads.load(), 8u * 200u);
  EXPECT_EQ(doc->trailer().get("Tag")->as_string(), "second");
}

}  // namespace
}  // namespace kx
