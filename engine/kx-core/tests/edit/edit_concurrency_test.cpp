// Eight reader threads beside one editor: reads through the overlay, the
// trailer, the page tree, edit stamps and the history while the editor
// stores, opens, cancels and closes operations, undoes and redoes. Run under
// ThreadSanitizer (the tsan preset) to check the locking.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "edit_test_support.h"
#include "kx/core/page_tree.h"

namespace kx {
namespace {

using edit_test::parse;

TEST(EditConcurrency, EightReadersBesideOneEditor) {
  DocPtr doc = edit_test::open_template(edit_test::kThreePages);
  ASSERT_TRUE(doc);
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> bad_reads{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 8; ++r) {
    readers.emplace_back([&, r] {
      uint64_t i = 0;
      while (!stop.load(std::memory_order_acquire)) {
        ++i;
        const uint32_t num = static_cast<uint32_t>(1 + (i + static_cast<uint64_t>(r)) % 12);
        (void)doc->object(num);
        (void)doc->resolve(Object::from_ref(num, 0));
        // The editor never changes the tree's shape: three pages always.
        if (doc->page_count() != 3) bad_reads.fetch_add(1);
        if (auto list = doc->page_list(); !list || list->size() != 3) bad_reads.fetch_add(1);
        if (!doc->catalog().ok()) bad_reads.fetch_add(1);
        const uint64_t stamp = doc->edit_stamp(num, 0);
        if (stamp > doc->revision()) bad_reads.fetch_add(1);
        (void)doc->edited_objects();
        (void)doc->is_trailer_edited();
        (void)doc->history_len();
        (void)doc->history_label(i % 4);
        (void)doc->can_undo();
        (void)doc->op_depth();
        (void)doc->page_revision(i % 4);
        (void)doc->page_ref(i % 3);
      }
    });
  }
  std::mt19937 rng(7);
  for (int i = 0; i < 1500; ++i) {
    switch (rng() % 9) {
      case 0:
        (void)doc->set_object(8, 0, Object::from_int(i));
        break;
      case 1:
        (void)doc->set_object(4, 0, parse("<< /Type /Page /Parent 2 0 R /Rotate 90 >>"));
        break;
      case 2:
        (void)doc->set_object(1, 0, parse("<< /Type /Catalog /Pages 2 0 R >>"));
        break;
      case 3:
        (void)doc->add_object(Object::from_int(i));
        break;
      case 4:
        doc->begin_op("batch");
        (void)doc->set_object(7, 0, parse("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"));
        doc->begin_op("inner");
        doc->set_trailer_entry("Info", Object::null());
        if (rng() % 2) {
          doc->cancel_op();
        } else {
          doc->end_op();
        }
        doc->end_op();
        break;
      case 5:
      case 6:
        (void)doc->undo();
        break;
      default:
        (void)doc->redo();
        break;
    }
  }
  stop.store(true, std::memory_order_release);
  for (auto& t : readers) t.join();
  EXPECT_EQ(bad_reads.load(), 0u);
  while (doc->undo()) {
  }
  EXPECT_FALSE(doc->is_modified());
}

}  // namespace
}  // namespace kx
