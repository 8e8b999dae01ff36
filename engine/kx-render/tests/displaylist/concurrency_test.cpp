#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kx/render/cache_budget.h"
#include "kx/render/display_list_cache.h"
#include "kx/render/display_list_render.h"
#include "list_fixture.h"

namespace kx {
namespace {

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

}  // namespace
}  // namespace kx
