// Many threads asking one document handle about its pages at once get the
// answers a single thread gets, and each keeps its own last error.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "page_test_support.h"

namespace {

using kx::capi_page_test::open_bytes;
using kx::capi_page_test::OwnedDoc;
using kx::capi_page_test::pages_pdf;

struct Answers {
  int count = 0;
  float width = 0, height = 0;
  KxRect boxes[5] = {};
  KxRect bounds = {};
  KxMatrix ctm = {};
  int rotation = 0;
  int index_of_object = 0;

  bool operator==(const Answers& o) const { return std::memcmp(this, &o, sizeof(Answers)) == 0; }
};

Answers ask(KxDocument* doc, int page) {
  Answers a;
  a.count = kx_doc_page_count(doc);
  kx_doc_page_size(doc, page, &a.width, &a.height);
  for (int which = 0; which < 5; ++which) kx_doc_page_box(doc, page, which, &a.boxes[which]);
  kx_doc_page_bounds(doc, page, &a.bounds);
  kx_doc_page_ctm(doc, page, &a.ctm);
  a.rotation = kx_doc_page_rotation(doc, page);
  a.index_of_object = kx_doc_page_index(doc, 3 + page);
  return a;
}

TEST(PageThreads, EightThreadsQueryingOneHandleAgreeWithOne) {
  constexpr int kPages = 48;
  std::vector<std::string> pages;
  for (int i = 0; i < kPages; ++i) {
    pages.push_back("/MediaBox [0 0 " + std::to_string(300 + i) + " 500] /CropBox [" + std::to_string(i) +
                    " 5 290 480] /TrimBox [10 10 200 " + std::to_string(100 + i) + "] /Rotate " +
                    std::to_string(90 * i) + (i % 5 == 0 ? " /UserUnit 1.5" : ""));
  }
  const std::string pdf = pages_pdf(pages);
  OwnedDoc reference = open_bytes(pdf);
  ASSERT_TRUE(reference);
  // Answers from one thread first, on a document of its own: the threads
  // start on a fresh one, so they also race to build its page list.
  std::vector<Answers> expected(kPages);
  for (int i = 0; i < kPages; ++i) expected[i] = ask(reference.get(), i);
  OwnedDoc doc = open_bytes(pdf);
  ASSERT_TRUE(doc);
  ASSERT_EQ(expected[0].count, kPages);
  ASSERT_EQ(expected[7].index_of_object, 7);

  constexpr int kThreads = 8;
  // Steps prime to the page count, so each thread visits every page.
  constexpr int kStrides[kThreads] = {1, 5, 7, 11, 13, 17, 19, 23};
  std::atomic<int> mismatches{0};
  std::atomic<int> foreign_errors{0};
  // The revision stamps each thread saw, by page; a stamp is the document's
  // own, so they are compared with the fresh document's after the threads.
  std::vector<std::vector<int>> stamps(kThreads, std::vector<int>(kPages, -1));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread fails once with its own page number, then reads that
      // message back after all its other calls.
      const int bad_page = kPages + t;
      kx_doc_page_rotation(doc.get(), bad_page);
      const std::string mine = kx_last_error();
      for (int round = 0; round < 6; ++round) {
        for (int k = 0; k < kPages; ++k) {
          const int page = (k * kStrides[t] + round) % kPages;  // a different order in each thread
          if (!(ask(doc.get(), page) == expected[page])) ++mismatches;
          const int stamp = kx_doc_page_revision(doc.get(), page);
          if (stamp < 0 || (stamps[t][page] != -1 && stamps[t][page] != stamp)) ++mismatches;
          stamps[t][page] = stamp;
        }
        kx_doc_page_rotation(doc.get(), bad_page);
        if (kx_last_error() != mine) ++foreign_errors;
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int page = 0; page < kPages; ++page) {
    const int stamp = kx_doc_page_revision(doc.get(), page);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(stamps[t][page], stamp) << "thread " << t << " page " << page;
  }
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(foreign_errors.load(), 0);
}

}  // namespace
