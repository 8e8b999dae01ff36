// Invisible text layers from OCR results: saved, the words are where the
// result put them for pdftotext, the font is embedded with a Unicode map,
// and the page looks as it did.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <sstream>
#include <string>
#include <vector>

#include "../support/page_edits.h"
#include "ocr_scans.h"

namespace kx::capi_test {
namespace {

// The page drawn by pdftoppm, as PGM bytes.
std::string poppler_pixels(const std::string& pdf, const kx::testing::TempDir& dir, const std::string& name) {
  const std::string prefix = dir.file(name).string();
  const auto ran = kx::testing::run_tool({"pdftoppm", "-r", "100", "-gray", "-singlefile", pdf, prefix});
  EXPECT_TRUE(ran && ran->exit_code == 0) << name;
  return kx::testing::read_file(prefix + ".pgm");
}

// pdffonts' row of the font named `name`: its words.
std::vector<std::string> pdffonts_row(const std::string& pdf, const std::string& name) {
  const auto ran = kx::testing::run_tool({"pdffonts", pdf});
  EXPECT_TRUE(ran && ran->exit_code == 0);
  std::istringstream lines(ran ? ran->out : "");
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<std::string> row;
    for (std::string field; fields >> field;) row.push_back(field);
    if (!row.empty() && row[0] == name) return row;
  }
  ADD_FAILURE() << "pdffonts lists no " << name << ":\n" << (ran ? ran->out : "");
  return {};
}

TEST(OcrTextLayer, SavedLayerPlacesEveryWordAndLeavesThePageAsItLooked) {
  kx::testing::TempDir dir;
  OwnedDoc scan = tracemonkey_scan(1, dir);
  const std::string before = saved_checked(scan.get(), dir, "scan.pdf");
  const KxRect head{50, 60, 560, 260};  // title, authors, the abstract's start
  OwnedOcr ocr(kx_doc_ocr(scan.get(), 0, &head, 300, "eng", nullptr, nullptr));
  ASSERT_TRUE(ocr) << kx_last_error();
  const std::vector<BoxWord> words = result_words(ocr.get());
  ASSERT_GT(words.size(), 40u);
  ASSERT_EQ(kx_doc_add_text_layer(scan.get(), 0, ocr.get()), 0) << kx_last_error();
  const std::string after = saved_checked(scan.get(), dir, "layer.pdf");

  const std::vector<BoxWord> found = pdftotext_words(after, 1, dir.path());
  size_t placed = 0;
  for (const BoxWord& w : words) {
    bool here = false;
    for (const BoxWord& f : found) here = here || (f.text == w.text && boxes_agree(f, w, 1));
    placed += here ? 1 : 0;
    EXPECT_TRUE(here) << w.text << " at " << w.x0 << "," << w.y0;
  }
  std::printf("%zu of %zu words found by pdftotext within 1 pt\n", placed, words.size());

  const std::vector<std::string> font = pdffonts_row(after, "KxInvisible");
  ASSERT_GE(font.size(), 6u);
  // name, type words, encoding, emb, sub, uni, object, generation
  EXPECT_EQ(font[font.size() - 5], "yes") << "embedded";
  EXPECT_EQ(font[font.size() - 3], "yes") << "Unicode map";
  EXPECT_EQ(poppler_pixels(after, dir, "after"), poppler_pixels(before, dir, "before"));
}

TEST(OcrTextLayer, ResultsWithoutPrintableWordsChangeNothing) {
  OwnedDoc doc = open_bytes(blank_pages_pdf(2));
  const std::string contents = page_contents(doc.get(), 0);
  const KxOcrWord blank[] = {{" \t", 10, 10, 50, 20, 90, 0, 0, 0}, {nullptr, 10, 30, 50, 40, 90, 0, 0, 0}};
  for (int count : {0, 2}) {
    OwnedOcr ocr(kx_ocr_from_words(count ? blank : nullptr, count));
    ASSERT_EQ(kx_doc_add_text_layer(doc.get(), 0, ocr.get()), 0) << kx_last_error();
    EXPECT_EQ(page_contents(doc.get(), 0), contents) << count;
    EXPECT_EQ(kx_doc_can_undo(doc.get()), 0) << count;
  }
  OwnedOcr ocr(kx_ocr_from_words(nullptr, 0));
  const struct {
    const char* name;
    KxDocument* doc;
    int page;
    KxOcrResult* ocr;
    const char* message;
  } cases[] = {
      {"no document", nullptr, 0, nullptr, "invalid argument: document handle must not be NULL"},
      {"page past the end", doc.get(), 2, nullptr, "invalid argument: page 2 out of range (document has 2 pages)"},
      {"no result", doc.get(), 1, nullptr, "invalid argument: ocr must not be NULL"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kx_doc_add_text_layer(c.doc, c.page, c.ocr), 10) << c.name;
    EXPECT_STREQ(kx_last_error(), c.message) << c.name;
  }
}

TEST(OcrTextLayer, OneWordIsOneUndoableStep) {
  OwnedDoc doc = open_bytes(blank_pages_pdf(1));
  const std::string contents = page_contents(doc.get(), 0);
  const KxOcrWord word[] = {{"Kestrel", 20, 30, 120, 50, 95, 0, 0, 0}};
  OwnedOcr ocr(kx_ocr_from_words(word, 1));
  ASSERT_EQ(kx_doc_add_text_layer(doc.get(), 0, ocr.get()), 0) << kx_last_error();
  EXPECT_NE(page_contents(doc.get(), 0).find("3 Tr"), std::string::npos);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), -1)), "Add text layer");
  ASSERT_EQ(kx_doc_undo(doc.get()), 0) << kx_last_error();
  EXPECT_EQ(page_contents(doc.get(), 0), contents);
}

}  // namespace
}  // namespace kx::capi_test
