// Many threads asking text pages of one document at once, with the same and
// different flags, and from display lists: every answer equals the one a
// single thread gets, and the handles stay usable after the document is
// closed.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kx/testing/corpus.h"
#include "text_fixtures.h"

namespace {

using namespace kx::capi_text_test;

// Each answer is compared with a text taken beforehand from one thread. The worker threads only
// count trouble in atomics, and the counts are checked after the join.
TEST(TextPageThreads, ConcurrentRequestsOfOneDocumentAgreeWithOneThread) {
  const char* file = "pdfjs/tracemonkey.pdf";
  if (!std::filesystem::exists(kx::testing::corpus_dir() / file)) GTEST_SKIP() << file << " missing";
  OwnedDoc doc = kx::capi_test::open_corpus(file);
  ASSERT_TRUE(doc);
  const int pages = std::min(kx_doc_page_count(doc.get()), 6);
  const unsigned kFlags[] = {0, 2};
  std::vector<std::string> expected;
  {
    // A second document gives the reference texts, so reading them puts nothing into the document
    // the threads will share. Page p with kFlags[f] lands at slot p * 2 + f.
    OwnedDoc fresh = kx::capi_test::open_corpus(file);
    for (int p = 0; p < pages; ++p) {
      for (unsigned f : kFlags) expected.push_back(page_text(fresh.get(), p, f));
    }
  }
  std::atomic<int> mismatches{0}, failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < pages * 2; ++k) {
          // The start is shifted by the thread number, so threads meet on the same and on
          // different pages. Thread 3 starts at slot 3, which is page 1 with flags 2.
          const int index = (k + t) % (pages * 2);
          // Odd threads also set bit 8 yet compare with the same reference, so that bit must not
          // change the text.
          KxTextPage* tp = kx_doc_text_page(doc.get(), index / 2, kFlags[index % 2] | (t % 2 ? 8u : 0u));
          if (!tp) {
            ++failures;
            continue;
          }
          char* text = kx_textpage_text(tp);
          if (!text || expected[static_cast<size_t>(index)] != text) ++mismatches;
          kx_free_text(text);
          // Readers of one page at once: search and tables.
          if (kx_textpage_search(tp, "the", 0, nullptr, 0, nullptr, 0) < 0) ++failures;
          if (kx_textpage_table_count(tp) < 0) ++failures;
          kx_textpage_free(tp);
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(TextPageThreads, DisplayListTextPagesShareLayoutsAndOutliveTheirList) {
  OwnedDoc doc = open_bytes(text_pdf({"BT /F1 20 Tf 20 150 Td (from the list) Tj ET"}));
  KxDisplayList* dl = kx_doc_display_list(doc.get(), 0, 0);
  ASSERT_NE(dl, nullptr) << kx_last_error();
  std::vector<KxTextPage*> made(16, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < made.size(); ++i) {
    // The flags cycle through 0, 8 and 16. Each thread writes only its own element of a vector
    // that is never resized, so no lock is needed.
    threads.emplace_back([&, i] { made[i] = kx_display_list_text_page(dl, static_cast<unsigned>(i % 3) * 8); });
  }
  for (std::thread& t : threads) t.join();
  // List and document go first, so the reads below prove that the text pages depend on neither.
  kx_display_list_drop(dl);
  doc.reset();
  for (KxTextPage* tp : made) {
    ASSERT_NE(tp, nullptr);
    EXPECT_EQ(page_text(tp), "from the list");
    kx_textpage_free(tp);
  }
}

}  // namespace
