// The fonts of the render caches as the C interface shows them: loaded once
// per document however many renders use them, counted in kx_cache_stats,
// trimmed with the other caches and dropped when their document closes.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>

#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"

namespace kx::capi_test {
namespace {

// The number after "name=" in the statistics text.
long stat(const std::string& name) {
  char* text = kx_cache_stats();
  const std::string stats = text ? text : "";
  kx_free_text(text);
  const size_t at = stats.find(" " + name + "=");
  EXPECT_NE(at, std::string::npos) << stats;
  return at == std::string::npos ? -1 : std::stol(stats.substr(at + name.size() + 2));
}

bool render(KxDocument* doc, int page, unsigned flags) {
  KxPixmap pix{};
  const int status = kx_doc_render(doc, page, nullptr, nullptr, flags, nullptr, &pix);
  kx_free_pixmap(&pix);
  return status == 0;
}

TEST(CacheFonts, SharedByRendersCountedTrimmedAndDroppedOnClose) {
  kx_set_cache_budget(536870912);
  kx_empty_caches();
  ASSERT_EQ(stat("fonts"), 0);
  // Two pages drawing text in the one font of the file (/F1), twice each
  // and under two display-list switches.
  const std::string file = content_pages_pdf({"BT /F1 20 Tf 10 40 Td (one) Tj ET", "BT /F1 20 Tf 10 40 Td (two) Tj ET"});
  OwnedDoc first = open_bytes(file);
  OwnedDoc second = open_bytes(file);
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(render(first.get(), page, 0)) << kx_last_error();
    ASSERT_TRUE(render(first.get(), page, 0x02)) << kx_last_error();
  }
  EXPECT_EQ(stat("lists"), 4);
  EXPECT_EQ(stat("fonts"), 1);
  EXPECT_GT(stat("font_kb"), 0);
  ASSERT_TRUE(render(second.get(), 0, 0)) << kx_last_error();
  EXPECT_EQ(stat("fonts"), 2);

  kx_close(first.release());
  EXPECT_EQ(stat("fonts"), 1);
  EXPECT_EQ(stat("lists"), 1);
  kx_trim_caches(0);
  EXPECT_EQ(stat("fonts"), 0);
  EXPECT_EQ(stat("font_kb"), 0);
  ASSERT_TRUE(render(second.get(), 1, 0)) << kx_last_error();
  EXPECT_EQ(stat("fonts"), 1);
  kx_set_cache_budget(0);
  EXPECT_EQ(stat("fonts"), 0);
  kx_set_cache_budget(536870912);
}

}  // namespace
}  // namespace kx::capi_test
