// Outlines and links written through the public header, saved whole and as
// an update, as qpdf reads them.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/json_value.h"
#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

// (title, page from 1, level) of qpdf's outline, in document order.
struct QpdfItem {
  std::string title;
  int page = 0;
  int level = 0;
  bool operator==(const QpdfItem&) const = default;
};

void flatten(const JsonValue& items, int level, std::vector<QpdfItem>& out) {
  for (const JsonValue& item : items.items) {
    QpdfItem q;
    if (const JsonValue* t = item.get("title")) q.title = t->text;
    if (const JsonValue* p = item.get("destpageposfrom1"); p && p->kind == JsonValue::Number) {
      q.page = std::stoi(p->text);
    }
    q.level = level;
    out.push_back(q);
    if (const JsonValue* kids = item.get("kids")) flatten(*kids, level + 1, out);
  }
}

std::vector<QpdfItem> qpdf_outline(const std::string& path) {
  std::vector<QpdfItem> out;
  const auto run = kx::testing::run_tool({"qpdf", "--json", "--json-key=outlines", path});
  if (!run || (run->exit_code != 0 && run->exit_code != 3)) return out;
  JsonValue json;
  if (!JsonParser(run->out).parse(json)) return out;
  if (const JsonValue* outlines = json.get("outlines")) flatten(*outlines, 0, out);
  return out;
}

TEST(NavSaved, EditedOutlineAndLinksPassQpdfWholeAndAsAnUpdate) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const std::string source = (kx::testing::corpus_dir() / "pdfjs/freeculture.pdf").string();
  for (const char* options : {"incremental=no", "incremental=yes"}) {
    SCOPED_TRACE(options);
    OwnedDoc doc = open_corpus("pdfjs/freeculture.pdf");
    ASSERT_TRUE(doc);
    KxOutlineItem* items = nullptr;
    int count = 0;
    ASSERT_EQ(kx_doc_outline(doc.get(), &items, &count), 0);
    ASSERT_GT(count, 3);
    std::vector<int> sources(static_cast<size_t>(count));
    ASSERT_EQ(kx_doc_outline_sources(doc.get(), sources.data(), count), count);
    char renamed[] = "\xEC\xB1\x85 renamed";
    char* kept = items[2].title;
    items[2].title = renamed;
    ASSERT_EQ(kx_doc_set_outline_ex(doc.get(), items, nullptr, sources.data(), count), 0) << kx_last_error();
    items[2].title = kept;
    const KxRect rect{10, 10, 60, 30};
    ASSERT_GT(kx_page_add_link(doc.get(), 0, &rect, "#page=5"), 0) << kx_last_error();

    std::vector<QpdfItem> want = qpdf_outline(source);
    ASSERT_EQ(want.size(), static_cast<size_t>(count));
    want[2].title = renamed;

    const kx::testing::TempDir dir;
    const std::string out = dir.file("out.pdf").string();
    ASSERT_EQ(kx_doc_save(doc.get(), out.c_str(), options), 0) << kx_last_error();
    const auto check = kx::testing::run_tool({"qpdf", "--check", out});
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->exit_code == 0 || check->exit_code == 3) << check->out;
    EXPECT_EQ(qpdf_outline(out), want);
    kx_free_outline(items, count);

    OwnedDoc saved = open_bytes(kx::testing::read_file(out));
    ASSERT_TRUE(saved);
    KxLink links[8] = {};
    const int n = kx_page_links(saved.get(), 0, links, 8);
    ASSERT_GE(n, 1);
    EXPECT_EQ(links[n - 1].page, 4);
    kx_free_links(links, std::min(n, 8));
  }
}

}  // namespace
}  // namespace kx::capi_test
