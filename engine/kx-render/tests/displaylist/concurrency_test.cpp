#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "kx/render/cache_budget.h"
#include "kx/render/display_list_cache.h"
#include "kx/render/display_list_render.h"
#include "list_fixture.h"

namespace kx {
namespace {

using list_test::document_of;
using list_test::one_page;

std::string page_content(int variant) {
  std::string s = "q " + std::to_string(variant % 3 * 0.4) + " 0.3 0.8 rg ";
  for (int i = 0; i < 40; ++i) {
    s += std::to_string(i * 5 + variant % 7) + " " + std::to_string(i * 2) + " 30.5 20.25 re f ";
  }
  return s + "Q BT /F1 14 Tf 20 50 Td (Tiles) Tj ET";
}

constexpr const char* kFont = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";

// Eight threads draw tiles of the page's shared display lists (taken from
// the cache each time) at three scales, while one thread edits the page
// and another trims the caches. Every tile must come out, and a list held
// across edits draws the same pixels every time.
TEST(DisplayListThreads, TilesWhileEditingAndTrimming) {
  set_cache_budget(kDefaultCacheBudget);
  empty_caches();
  const DocPtr doc = one_page(page_content(0), kFont, "", "0 0 300 200");
  const DisplayListPtr held = *page_display_list(doc, 0, false, false);
  const Result<Pixmap> held_first = render_display_list(held, Matrix{2, 0, 0, 2, 0, 0}, IRect{0, 0, 256, 256}, RenderFlags{});
  ASSERT_TRUE(held_first.ok());

  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::atomic<int> held_changed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 24; ++i) {
        Result<DisplayListPtr> list = page_display_list(doc, 0, false, false);
        if (!list.ok()) {
          ++failures;
          continue;
        }
        const float scale = 1.0f + static_cast<float>((t + i) % 3);
        const int32_t x = ((t * 7 + i) % 3) * 256, y = (i % 2) * 256;
        RenderFlags flags;
        flags.alpha = (i % 4) == 1;
        Result<Pixmap> tile = (i % 5 == 2) ? render_display_list_bgra(*list, Matrix{scale, 0, 0, scale, 0, 0},
                                                                      IRect{x, y, x + 256, y + 256}, flags)
                                           : render_display_list(*list, Matrix{scale, 0, 0, scale, 0, 0},
                                                                 IRect{x, y, x + 256, y + 256}, flags);
        if (!tile.ok()) ++failures;
        if (i % 6 == 0) {
          Result<Pixmap> again =
              render_display_list(held, Matrix{2, 0, 0, 2, 0, 0}, IRect{0, 0, 256, 256}, RenderFlags{});
          if (!again.ok() || again->data != held_first->data) ++held_changed;
        }
      }
    });
  }
  std::thread editor([&] {
    for (int v = 1; v < 12 && !done; ++v) {
      const std::string content = page_content(v);
      if (!doc->set_object(4, 0, Object::new_stream(Dict(), as_bytes(content), false)).ok()) ++failures;
      if (v % 4 == 0) doc->undo();
      std::this_thread::yield();
    }
  });
  std::thread trimmer([&] {
    for (int i = 0; i < 40 && !done; ++i) {
      trim_caches(i % 2 ? 0 : 1 << 20);
      (void)cache_stats();
      std::this_thread::yield();
    }
  });
  for (std::thread& th : threads) th.join();
  done = true;
  editor.join();
  trimmer.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(held_changed.load(), 0);
  empty_caches();
}

// Three pages whose text uses the same two fonts (inherited resources), so
// that their display lists share the fonts of the process-wide cache.
DocPtr three_pages_two_fonts() {
  std::map<int, std::string> objects;
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Count 3 /Kids [3 0 R 4 0 R 5 0 R] /MediaBox [0 0 160 80] "
               "/Resources << /Font << /F1 10 0 R /F2 11 0 R >> >> >>";
  for (int p = 0; p < 3; ++p) {
    objects[3 + p] = "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(6 + p) + " 0 R >>";
    objects[6 + p] = "<< >> stream\nBT /F" + std::to_string(1 + p % 2) + " 20 Tf 8 40 Td (Page " +
                     std::to_string(p) + " Wg) Tj /F" + std::to_string(2 - p % 2) + " 14 Tf 0 -24 Td (shared) Tj ET\nendstream";
  }
  objects[10] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  objects[11] = "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>";
  return document_of(objects);
}

// Eight threads render pages of two documents through the cache (fonts
// shared between the lists of a document, loaded by whichever thread comes
// first) while another thread trims, evicts either document and empties
// everything. Every render must give the pixels of a quiet render.
TEST(DisplayListThreads, SharedFontsWhileTrimmingAndEvicting) {
  set_cache_budget(kDefaultCacheBudget);
  empty_caches();
  const std::vector<DocPtr> docs = {three_pages_two_fonts(), three_pages_two_fonts()};
  const Matrix scale{1.5f, 0, 0, 1.5f, 0, 0};
  std::vector<std::vector<uint8_t>> expected;
  for (uint64_t page = 0; page < 3; ++page) {
    const Result<Pixmap> quiet = render_display_list(*DisplayList::build(docs[0], page, false, false), scale,
                                                     std::nullopt, RenderFlags{});
    ASSERT_TRUE(quiet.ok());
    expected.push_back(quiet->data);
  }
  ASSERT_NE(expected[0], expected[1]);
  empty_caches();

  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 30; ++i) {
        const DocPtr& doc = docs[static_cast<size_t>(t + i) % 2];
        const uint64_t page = static_cast<uint64_t>(t * 5 + i) % 3;
        Result<DisplayListPtr> list = page_display_list(doc, page, (i % 4) == 3, false);
        if (!list.ok()) {
          ++failures;
          continue;
        }
        const Result<Pixmap> pixels = render_display_list(*list, scale, std::nullopt, RenderFlags{});
        if (!pixels.ok()) {
          ++failures;
        } else if (pixels->data != expected[page]) {
          ++wrong;
        }
      }
    });
  }
  std::thread janitor([&] {
    for (int i = 0; !done; ++i) {
      switch (i % 5) {
        case 0: trim_caches(0); break;
        case 1: trim_caches(64 << 10); break;
        case 2: evict_document(docs[static_cast<size_t>(i / 5) % 2]->id()); break;
        case 3: (void)cache_stats_text(cache_stats()); break;
        default: if (i % 15 == 4) empty_caches(); break;
      }
      std::this_thread::yield();
    }
  });
  for (std::thread& th : threads) th.join();
  done = true;
  janitor.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(wrong.load(), 0);
  // Quiet again: a render of every page of both documents leaves two fonts each.
  empty_caches();
  for (const DocPtr& doc : docs) {
    for (uint64_t page = 0; page < 3; ++page) {
      ASSERT_TRUE(render_display_list(*page_display_list(doc, page, false, false), scale, std::nullopt, RenderFlags{}).ok());
    }
  }
  EXPECT_EQ(cache_stats().fonts, 4u);
  empty_caches();
}

}  // namespace
}  // namespace kx
