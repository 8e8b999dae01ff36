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
  // With -singlefile pdftoppm adds just the extension to the prefix, with no page number, so the
  // picture is read back from the prefix plus ".pgm".
  const std::string prefix = dir.file(name).string();
  const auto ran = kx::testing::run_tool({"pdftoppm", "-r", "100", "-gray", "-singlefile", pdf, prefix});
  EXPECT_TRUE(ran && ran->exit_code == 0) << name;
  return kx::testing::read_file(prefix + ".pgm");
}

// pdffonts' row of the font named `name`: its words.
std::vector<std::string> pdffonts_row(const std::string& pdf, const std::string& name) {
  const auto ran = kx::testing::run_tool({"pdffonts", pdf});
  EXPECT_TRUE(ran && ran->exit_code == 0);
  // A tool that gave no result leaves an empty stream. The loop then finds nothing and the
  // function ends in the failure below, without reading through an empty result.
  std::istringstream lines(ran ? ran->out : "");
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<std::string> row;
    for (std::string field; fields >> field;) row.push_back(field);
    // The name has to match the first column whole, so a font listed with a subset tag, such as
    // "ABCDEF+KxInvisible", would not be found. The heading and the dashes under it fall through
    // here too.
    if (!row.empty() && row[0] == name) return row;
  }
  ADD_FAILURE() << "pdffonts lists no " << name << ":\n" << (ran ? ran->out : "");
  return {};
}

TEST(OcrTextLayer, SavedLayerPlacesEveryWordAndLeavesThePageAsItLooked) {
  kx::testing::TempDir dir;
  OwnedDoc scan = tracemonkey_scan(1, dir);
  // The reference copy has to be saved before the layer is added, because the same document is
  // changed in place further down.
  const std::string before = saved_checked(scan.get(), dir, "scan.pdf");
  const KxRect head{50, 60, 560, 260};  // title, authors, the abstract's start
  OwnedOcr ocr(kx_doc_ocr(scan.get(), 0, &head, 300, "eng", nullptr, nullptr));
  ASSERT_TRUE(ocr) << kx_last_error();
  const std::vector<BoxWord> words = result_words(ocr.get());
  // A floor on the word count, so that a recognition that finds next to nothing cannot pass the
  // loop below without testing much.
  ASSERT_GT(words.size(), 40u);
  ASSERT_EQ(kx_doc_add_text_layer(scan.get(), 0, ocr.get()), 0) << kx_last_error();
  const std::string after = saved_checked(scan.get(), dir, "layer.pdf");

  const std::vector<BoxWord> found = pdftotext_words(after, 1, dir.path());
  size_t placed = 0;
  for (const BoxWord& w : words) {
    bool here = false;
    // The text alone is not enough, since common words occur several times on the page: the box
    // decides which occurrence counts. Order plays no part, and a found word is not used up by a
    // match.
    for (const BoxWord& f : found) here = here || (f.text == w.text && layer_word_over(f, w, 1));
    placed += here ? 1 : 0;
    EXPECT_TRUE(here) << w.text << " at " << w.x0 << "," << w.y0;
  }
  std::printf("%zu of %zu words found by pdftotext within 1 pt\n", placed, words.size());

  const std::vector<std::string> font = pdffonts_row(after, "KxInvisible");
  // Stops the test before the subtractions below, which are unsigned and would wrap on the empty
  // row a missing font gives.
  ASSERT_GE(font.size(), 6u);
  // name, type words, encoding, emb, sub, uni, object, generation
  EXPECT_EQ(font[font.size() - 5], "yes") << "embedded";
  // Columns are counted from the end because the type may be one word or more. In "KxInvisible CID
  // TrueType Identity-H yes no yes 12 0" there are 9 fields, so 9 - 5 = 4 is the embedded column
  // and 9 - 3 = 6 the Unicode one.
  EXPECT_EQ(font[font.size() - 3], "yes") << "Unicode map";
  // Compared byte for byte with no tolerance, so one gray pixel painted by the layer at 100 dpi is
  // enough to fail.
  EXPECT_EQ(poppler_pixels(after, dir, "after"), poppler_pixels(before, dir, "before"));
}

TEST(OcrTextLayer, ResultsWithoutPrintableWordsChangeNothing) {
  OwnedDoc doc = open_bytes(blank_pages_pdf(2));
  const std::string contents = page_contents(doc.get(), 0);
  // One text of white space only and one null text: neither gives the layer anything to place.
  const KxOcrWord blank[] = {{" \t", 10, 10, 50, 20, 90, 0, 0, 0}, {nullptr, 10, 30, 50, 40, 90, 0, 0, 0}};
  // A count of 0 goes with a null array, a count of 2 with both blank words.
  for (int count : {0, 2}) {
    OwnedOcr ocr(kx_ocr_from_words(count ? blank : nullptr, count));
    ASSERT_EQ(kx_doc_add_text_layer(doc.get(), 0, ocr.get()), 0) << kx_last_error();
    EXPECT_EQ(page_contents(doc.get(), 0), contents) << count;
    // The call succeeds but records no history step, so the user gets no undo that does nothing.
    EXPECT_EQ(kx_doc_can_undo(doc.get()), 0) << count;
  }
  OwnedOcr ocr(kx_ocr_from_words(nullptr, 0));
  // The first two rows also pass a null result, so their messages show the order of the checks:
  // document, then page, then result.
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
  // "3 Tr" selects PDF text rendering mode 3, which neither fills nor strokes the glyphs.
  EXPECT_NE(page_contents(doc.get(), 0).find("3 Tr"), std::string::npos);
  // Whatever the layer adds to the document counts as one entry, which is why the single undo
  // below brings the old contents back.
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), -1)), "Add text layer");
  ASSERT_EQ(kx_doc_undo(doc.get()), 0) << kx_last_error();
  EXPECT_EQ(page_contents(doc.get(), 0), contents);
}

// Words of one line, however their boxes differ in height, read as one line
// with a space between words: pdftotext -raw gives the lines, -bbox one
// baseline (one bottom and top) per line, and search finds a phrase across
// two words. Close Korean pieces run on into one word.
TEST(OcrTextLayer, WordsOfALineShareABaselineWithSpacesBetween) {
  struct Word {
    const char* text;
    float x0, y0, x1, y1;
    int line;
  };
  const struct {
    const char* name;
    std::vector<Word> words;
    std::vector<std::string> lines;  // pdftotext -raw
    const char* phrase;
  } cases[] = {
      {"English",
       {{"The", 72, 100, 96, 112, 0}, {"quick", 101, 102, 131, 112, 0}, {"fox", 136, 101, 154, 112, 0},
        {"jumps", 72, 120, 106, 134, 1}, {"over", 111, 123, 135, 132, 1}},
       {"The quick fox", "jumps over"},
       "quick fox"},
      {"English, no line numbers",
       {{"The", 72, 100, 96, 112, 0}, {"quick", 101, 102, 131, 112, 0}, {"fox", 136, 101, 154, 112, 0},
        {"jumps", 72, 120, 106, 134, 0}, {"over", 111, 123, 135, 132, 0}},
       {"The quick fox", "jumps over"},
       "fox jumps"},
      {"tight Korean",
       {{"대한", 72, 100, 96, 112, 0}, {"민국", 97, 101, 121, 112, 0}, {"만세", 129, 100, 153, 112, 0},
        {"서울", 72, 120, 96, 132, 1}, {"시", 97, 121, 109, 132, 1}, {"강남", 117, 120, 141, 132, 1},
        {"구", 142, 121, 154, 132, 1}},
       {"대한민국 만세", "서울시 강남구"},
       "대한민국 만세"},
  };
  kx::testing::TempDir dir;
  for (const auto& c : cases) {
    OwnedDoc doc = open_bytes(blank_pages_pdf(1));
    std::vector<KxOcrWord> given;
    for (const Word& w : c.words) given.push_back({w.text, w.x0, w.y0, w.x1, w.y1, 90, w.line, 0, 0});
    OwnedOcr ocr(kx_ocr_from_words(given.data(), static_cast<int>(given.size())));
    ASSERT_EQ(kx_doc_add_text_layer(doc.get(), 0, ocr.get()), 0) << c.name << ": " << kx_last_error();

    KxTextPage* tp = kx_doc_text_page(doc.get(), 0, 0);
    ASSERT_TRUE(tp) << c.name << ": " << kx_last_error();
    // The search gets no buffers to fill and still returns the number of hits. "fox jumps" has to
    // be found across the line break.
    EXPECT_EQ(kx_textpage_search(tp, c.phrase, 0, nullptr, 0, nullptr, 0), 1) << c.name;
    // The text page is a raw handle, so it is freed by hand. The search above is an EXPECT, not an
    // ASSERT, so that a miss still gets here.
    kx_textpage_free(tp);

    const std::string pdf = saved_checked(doc.get(), dir, "lines.pdf");
    const auto raw = kx::testing::run_tool({"pdftotext", "-raw", pdf, "-"});
    ASSERT_TRUE(raw && raw->exit_code == 0) << c.name;
    std::istringstream text(raw->out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
      while (!line.empty() && (line.back() == ' ' || line.back() == '\f')) line.pop_back();
      // Lines left empty once trailing spaces and the form feed of the page end are gone are not
      // text lines.
      if (!line.empty()) lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines) << c.name;

    // Every word of a line stands on the same baseline at the same size.
    const std::vector<BoxWord> found = pdftotext_words(pdf, 1, dir.path());
    // Runs on through all lines without a reset, so pdftotext has to list the words in reading
    // order.
    size_t at = 0;
    for (const std::string& line : c.lines) {
      std::istringstream words(line);
      std::vector<BoxWord> of_line;
      for (std::string word; words >> word; ++at) {
        ASSERT_LT(at, found.size()) << c.name;
        EXPECT_EQ(found[at].text, word) << c.name;
        of_line.push_back(found[at]);
      }
      for (const BoxWord& w : of_line) {
        // The boxes given differ, with tops at 100, 102 and 101 for "The quick fox", yet the saved
        // words must agree to a hundredth of a point.
        EXPECT_NEAR(w.y0, of_line[0].y0, 0.01) << c.name << ": " << w.text;
        EXPECT_NEAR(w.y1, of_line[0].y1, 0.01) << c.name << ": " << w.text;
      }
    }
    // Catches words beyond the expected ones, which the loop above would never look at.
    EXPECT_EQ(at, found.size()) << c.name;
  }
}

}  // namespace
}  // namespace kx::capi_test
