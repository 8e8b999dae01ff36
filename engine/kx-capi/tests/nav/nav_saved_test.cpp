// Outlines and links written through the public header, saved whole and as
// an update, as qpdf reads them.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <string>
#include <vector>

#include "kx/testing/json_value.h"
#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

using kx::testing::JsonParser;
using kx::testing::JsonValue;

// (title, page from 1, level) of qpdf's outline, in document order.
struct QpdfItem {
  std::string title;
  // Stays 0 when qpdf gives no page number for the item; real pages count from 1, so the two
  // cannot be confused.
  int page = 0;
  int level = 0;
  bool operator==(const QpdfItem&) const = default;
};

// Adds an item before its children, which gives the same order as kx_doc_outline. The tests rely
// on this when they use one index for both lists.
void flatten(const JsonValue& items, int level, std::vector<QpdfItem>& out) {
  for (const JsonValue& item : items.items) {
    QpdfItem q;
    if (const JsonValue* t = item.get("title")) q.title = t->text;
    // The kind is checked first because the value can be something other than a number, and
    // std::stoi throws on text without digits.
    if (const JsonValue* p = item.get("destpageposfrom1"); p && p->kind == JsonValue::Number) {
      q.page = std::stoi(p->text);
    }
    q.level = level;
    out.push_back(q);
    if (const JsonValue* kids = item.get("kids")) flatten(*kids, level + 1, out);
  }
}

// Any failure gives an empty list, so a caller must check the size before using an index. Exit
// code 3 is accepted because qpdf uses it for warnings, with its output still written.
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
  // The document is opened afresh in each round, so the second save does not start from edits made
  // in the first.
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
    // The library's own title goes back in before the list is freed; the write has already taken
    // the new one.
    items[2].title = kept;
    const KxRect rect{10, 10, 60, 30};
    ASSERT_GT(kx_page_add_link(doc.get(), 0, &rect, "#page=5"), 0) << kx_last_error();

    // The expected outline is qpdf's own reading of the source with one title replaced. Any other
    // difference in title, page, level or order then fails the comparison.
    std::vector<QpdfItem> want = qpdf_outline(source);
    // Catches a failed qpdf run, which gives an empty list, before index 2 is used.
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
    // The added link is expected last in the list. Its target "#page=5" counts pages from 1, so it
    // reads back as index 4.
    EXPECT_EQ(links[n - 1].page, 4);
    kx_free_links(links, std::min(n, 8));
  }
}

// qpdf's JSON of one object (its part after the file's description).
std::string qpdf_object(const std::string& path, int num) {
  const auto run = kx::testing::run_tool({"qpdf", "--json", "--json-object=" + std::to_string(num), path});
  if (!run || (run->exit_code != 0 && run->exit_code != 3)) return "unreadable";
  // What comes before the object's key describes the file and can differ between source and
  // output, so the comparison starts at the key.
  const size_t at = run->out.find("\"obj:");
  return at == std::string::npos ? "no object" : run->out.substr(at);
}

// One item renamed and saved as an update: qpdf reads every other item as
// it read it in the source, byte for byte (its PDFDocEncoding title, /Type
// /Outline, a leaf's /Count 0, its colour and flags as written, a key of
// another program), and the update holds the renamed item alone.
TEST(NavSaved, UntouchedItemsReadAsInTheSource) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  // Object 5 is the one to be renamed, and its neighbours hold values that are easily altered by
  // rewriting: a title with a single byte above ASCII, one in UTF-16 with its FEFF mark, and the
  // real 1.0, which could come back as 1.
  const std::string bytes = kx::testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [10 0 R 11 0 R] /Count 2 >> endobj\n"
      "{{object 3 0}} << /Type /Outlines /First 4 0 R /Last 6 0 R /Count 4 >> endobj\n"
      "{{object 4 0}} << /Type /Outline /Title (Caf\\351) /Parent 3 0 R /Next 5 0 R /Count 0 /C [1.0 0 0] /F 0"
      " /Dest [10 0 R /XYZ 0 300 0] /X:Mine 7 >> endobj\n"
      "{{object 5 0}} << /Title (B) /Parent 3 0 R /Prev 4 0 R /Next 6 0 R /First 7 0 R /Last 7 0 R /Count 1"
      " /Dest [11 0 R /Fit] >> endobj\n"
      "{{object 6 0}} << /Title <FEFF00E9> /Parent 3 0 R /Prev 5 0 R /F 2 /A << /S /Named /N /NextPage >> >> endobj\n"
      "{{object 7 0}} << /Title (\\336\\340) /Parent 5 0 R /Count 0 /C [0 0.25 1] >> endobj\n"
      "{{object 10 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >> endobj\n"
      "{{object 11 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >> endobj\n"
      "{{xref}}\n{{trailer}}\n{{startxref}}\n").bytes;
  const kx::testing::TempDir dir;
  const std::string source = dir.file("source.pdf").string();
  // qpdf needs the source on disk, while the engine opens the same bytes from memory.
  kx::testing::write_file(source, bytes);
  OwnedDoc doc = open_bytes(bytes);
  ASSERT_TRUE(doc);
  KxOutlineItem* items = nullptr;
  int count = 0;
  ASSERT_EQ(kx_doc_outline(doc.get(), &items, &count), 0);
  ASSERT_EQ(count, 4);
  std::vector<int> sources(static_cast<size_t>(count));
  ASSERT_EQ(kx_doc_outline_sources(doc.get(), sources.data(), count), count);
  std::vector<float> zooms(static_cast<size_t>(count));
  // The zooms are handed back just as read, so they must not count as a change to any item.
  ASSERT_EQ(kx_doc_outline_zooms(doc.get(), zooms.data(), count), count);
  char renamed[] = "renamed";
  char* kept = items[1].title;
  // Index 1 is object 5. The list runs 4, 5, 7, 6, since 7 is a child of 5 and comes before the
  // next sibling.
  items[1].title = renamed;
  ASSERT_EQ(kx_doc_set_outline_ex(doc.get(), items, zooms.data(), sources.data(), count), 0) << kx_last_error();
  items[1].title = kept;
  kx_free_outline(items, count);
  const std::string out = dir.file("out.pdf").string();
  ASSERT_EQ(kx_doc_save(doc.get(), out.c_str(), "incremental=yes"), 0) << kx_last_error();
  const auto check = kx::testing::run_tool({"qpdf", "--check", out});
  ASSERT_TRUE(check);
  EXPECT_TRUE(check->exit_code == 0 || check->exit_code == 3) << check->out;
  for (const int num : {4, 6, 7}) EXPECT_EQ(qpdf_object(out, num), qpdf_object(source, num)) << num;
  // An update is appended after the untouched source bytes, so cutting off the source's length
  // leaves just the new part.
  const std::string update = kx::testing::read_file(out).substr(bytes.size());
  // The newline in front keeps the search from matching the tail of a longer number, such as 15 0
  // obj.
  EXPECT_NE(update.find("\n5 0 obj"), std::string::npos);
  for (const char* untouched : {"\n4 0 obj", "\n6 0 obj", "\n7 0 obj"}) EXPECT_EQ(update.find(untouched), std::string::npos);
  EXPECT_NE(qpdf_object(out, 5), qpdf_object(source, 5));
  // The "u:" is qpdf's mark for a string given as decoded text.
  EXPECT_NE(qpdf_object(out, 5).find("\"/Title\": \"u:renamed\""), std::string::npos) << qpdf_object(out, 5);
}

}  // namespace
}  // namespace kx::capi_test
