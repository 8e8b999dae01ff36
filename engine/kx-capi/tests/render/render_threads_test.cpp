// The render, display-list and save families of one handle used from many
// threads at once: renders through kx_doc_render, kx_render_page and held
// display lists must give the pixels of a quiet render while another
// thread cancels renders of its own, another saves the document to memory
// and another trims the caches. Built for the thread sanitizer's runs too.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"

namespace kx::capi_test {
namespace {

std::vector<uint8_t> take(KxPixmap& pix) {
  std::vector<uint8_t> bytes(pix.data, pix.data + pix.len);
  kx_free_pixmap(&pix);
  return bytes;
}

// Text in the shared font over shapes, different on every page.
std::string page_content(int page) {
  std::string s = "0.1 0.5 0.8 rg ";
  for (int i = 0; i < 12; ++i) s += std::to_string(8 + i * 15 + page) + " 10 9.5 " + std::to_string(20 + 5 * i) + " re f ";
  return s + "0 g BT /F1 " + std::to_string(16 + 4 * page) + " Tf 12 70 Td (Page " + std::to_string(page) + " Wq) Tj ET";
}

// A page that takes a while to draw, for renders that are cancelled.
std::string busy_content() {
  std::string s;
  for (int i = 0; i < 20000; ++i) {
    s += std::to_string(i % 200) + " " + std::to_string((i / 200) % 100) + " 0.7 0.7 re ";
    if (i % 25 == 24) s += "f\n";
  }
  return s + "f";
}

enum Road { kDocRender = 0, kRenderPage = 1, kHeldList = 2, kRoads = 3 };

TEST(RenderThreads, RendersCancelsSavesAndTrimsOnOneHandle) {
  constexpr int kPages = 3;
  std::vector<std::string> contents;
  for (int p = 0; p < kPages; ++p) contents.push_back(page_content(p));
  contents.push_back(busy_content());
  OwnedDoc doc = open_bytes(content_pages_pdf(contents));
  ASSERT_TRUE(doc);

  // Quiet renders of every page by each road.
  std::vector<std::vector<uint8_t>> expected[kRoads];
  std::vector<KxDisplayList*> held;
  for (int p = 0; p < kPages; ++p) {
    KxPixmap pix{};
    ASSERT_EQ(kx_doc_render(doc.get(), p, nullptr, nullptr, 0, nullptr, &pix), 0) << kx_last_error();
    expected[kDocRender].push_back(take(pix));
    ASSERT_EQ(kx_render_page(doc.get(), p, 1.0f, 0, &pix), 0) << kx_last_error();
    expected[kRenderPage].push_back(take(pix));
    held.push_back(kx_doc_display_list(doc.get(), p, 0));
    ASSERT_NE(held.back(), nullptr);
    ASSERT_EQ(kx_display_list_render(held.back(), nullptr, nullptr, 0, nullptr, &pix), 0) << kx_last_error();
    expected[kHeldList].push_back(take(pix));
  }
  ASSERT_NE(expected[kDocRender][0], expected[kDocRender][1]);

  std::atomic<int> failures{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 12; ++i) {
        const int page = (t + 2 * i) % kPages;
        const int road = (t + i) % kRoads;
        KxPixmap pix{};
        const int status = road == kDocRender    ? kx_doc_render(doc.get(), page, nullptr, nullptr, 0, nullptr, &pix)
                           : road == kRenderPage ? kx_render_page(doc.get(), page, 1.0f, 0, &pix)
                                                 : kx_display_list_render(held[page], nullptr, nullptr, 0, nullptr, &pix);
        if (status != 0) {
          ++failures;
        } else if (take(pix) != expected[road][page]) {
          ++wrong;
        }
      }
    });
  }
  // Renders of the busy page, each stopped from another thread through its
  // cancel record: either finished or stopped, never anything else.
  int records[4][5] = {};
  std::atomic<int*> running{nullptr};
  std::atomic<bool> cancelling_done{false};
  std::atomic<int> cancel_errors{0};
  std::thread canceller([&] {
    while (!cancelling_done.load()) {
      if (int* record = running.exchange(nullptr)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        __atomic_store_n(&record[0], 1, __ATOMIC_RELAXED);
      }
      std::this_thread::yield();
    }
  });
  std::thread cancelled([&] {
    const KxMatrix big{3, 0, 0, 3, 0, 0};
    for (int (&record)[5] : records) {
      running.store(record);
      KxPixmap pix{};
      const int status = kx_doc_render(doc.get(), kPages, &big, nullptr, 0, record, &pix);
      if (!(status == 0 || (status == 13 && pix.data == nullptr && __atomic_load_n(&record[4], __ATOMIC_RELAXED) == 1))) {
        ++cancel_errors;
      }
      kx_free_pixmap(&pix);
    }
    cancelling_done = true;
  });
  std::atomic<int> save_errors{0};
  std::thread saver([&] {
    for (int i = 0; i < 3; ++i) {
      KxBuffer saved{};
      if (kx_doc_save_memory(doc.get(), i == 1 ? "object-streams=yes" : nullptr, &saved) != 0) {
        ++save_errors;
        continue;
      }
      KxDocument* again = nullptr;
      if (kx_open_memory(saved.data, saved.len, nullptr, &again) != 0 || kx_doc_page_count(again) != kPages + 1) {
        ++save_errors;
      }
      kx_close(again);
      kx_free_buffer(&saved);
    }
  });
  std::thread trimmer([&] {
    for (int i = 0; i < 20; ++i) {
      kx_trim_caches(i % 2 ? 0 : size_t{1} << 20);
      kx_free_text(kx_cache_stats());
      std::this_thread::yield();
    }
  });
  for (std::thread& th : threads) th.join();
  cancelled.join();
  canceller.join();
  saver.join();
  trimmer.join();
  for (KxDisplayList* list : held) kx_display_list_drop(list);
  EXPECT_EQ(failures.load(), 0) << kx_last_error();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(cancel_errors.load(), 0);
  EXPECT_EQ(save_errors.load(), 0);
}

}  // namespace
}  // namespace kx::capi_test
