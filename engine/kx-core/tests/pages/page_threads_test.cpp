// One document read by many threads at once: the page list and count are
// built once and shared; edits on another thread never leave a stale list
// or count in the caches. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "page_test_support.h"

namespace kx {
namespace {

using test::obj;

constexpr int kThreads = 8;

// Object 1 the catalog, 2 the root over `nodes` nodes of `per_node` pages
// each; every third page turns by 90 degrees, every node has its own box.
std::string balanced_tree(int nodes, int per_node) {
  std::string kids, out = obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  uint32_t next = 3;
  for (int n = 0; n < nodes; ++n) {
    const uint32_t node = next++;
    kids += std::to_string(node) + " 0 R ";
    std::string node_kids;
    std::string pages;
    for (int p = 0; p < per_node; ++p) {
      const uint32_t page = next++;
      node_kids += std::to_string(page) + " 0 R ";
      pages += obj(page, "<< /Type /Page /Parent " + std::to_string(node) + " 0 R" +
                             (page % 3 == 0 ? " /Rotate 90" : "") + " >>");
    }
    out += obj(node, "<< /Type /Pages /Parent 2 0 R /Count " + std::to_string(per_node) + " /MediaBox [0 0 " +
                         std::to_string(100 + n) + " 200] /Kids [" + node_kids + "] >>") +
           pages;
  }
  return out + obj(2, "<< /Type /Pages /Count " + std::to_string(nodes * per_node) + " /Kids [" + kids + "] >>");
}

TEST(PageThreads, ManyThreadsLoadPagesOfOneDocument) {
  const int nodes = 12, per_node = 20;
  DocPtr doc = test::open_objects(balanced_tree(nodes, per_node));
  ASSERT_TRUE(doc);
  std::barrier start(kThreads);
  std::atomic<int> failures{0};
  auto reader = [&](int t) {
    start.arrive_and_wait();
    const uint64_t count = t % 2 ? doc->page_count() : doc->page_list()->size();
    if (count != uint64_t(nodes * per_node)) ++failures;
    for (uint64_t k = 0; k < count; ++k) {
      const uint64_t i = (k * 7 + uint64_t(t) * 31) % count;
      auto page = doc->page(i);
      if (!page.ok() || page->index != i || page->media_box.x1 != float(100 + int(i) / per_node) ||
          page->rotation != (page->reference && page->reference->num % 3 == 0 ? 90 : 0)) {
        ++failures;
      }
    }
    if (doc->page_refs().size() != count) ++failures;
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(reader, t);
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(doc->warnings().empty());
}

TEST(PageThreads, EditsDuringBuildsLeaveNoStaleCache) {
  const std::string objects = obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                              obj(2, "<< /Type /Pages /Count 2 /Kids [3 0 R 4 0 R] >>") +
                              obj(3, "<< /Type /Page >>") + obj(4, "<< /Type /Page >>") + obj(5, "null") +
                              obj(6, "null");
  DocPtr doc = test::open_objects(objects);
  ASSERT_TRUE(doc);
  // Two trees the editing thread switches between: 2 pages and 5 pages.
  const Object small = test::parse("<< /Type /Pages /Kids [3 0 R 4 0 R] >>");
  const Object large = test::parse("<< /Type /Pages /Kids [3 0 R 4 0 R 3 0 R 4 0 R 3 0 R] >>");
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  auto reader = [&](int t) {
    while (!done.load()) {
      const uint64_t n = t % 2 ? doc->page_count() : doc->page_list()->size();
      if (n != 2 && n != 5) ++failures;
      if (auto page = doc->page(1); !page.ok()) ++failures;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads - 1; ++t) threads.emplace_back(reader, t);
  for (int round = 0; round < 300; ++round) test::put_edited(*doc, 2, round % 2 ? small : large);
  done = true;
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  // The last edit left the small tree: whatever the readers cached before
  // it was dropped, and nothing built from the large tree was published after.
  EXPECT_EQ(doc->page_count(), 2u);
  EXPECT_EQ(doc->page_list()->size(), 2u);
}

}  // namespace
}  // namespace kx
