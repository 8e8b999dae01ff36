// Recognition of a scanned page and of regions of it: boxes in page points
// that agree with the text the scan was made from, regions given in any
// corner order, and the resolutions a call may ask for.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ocr_scans.h"

namespace kx::capi_test {
namespace {

// The title of tracemonkey page 1: two lines, seven words.
constexpr KxRect kTitle{70, 70, 540, 120};

std::vector<std::string> texts_of(const std::vector<BoxWord>& words) {
  std::vector<std::string> texts;
  for (const BoxWord& w : words) texts.push_back(w.text);
  return texts;
}

TEST(PageOcr, WordBoxesOfAScanAgreeWithTheTextItWasMadeFrom) {
  kx::testing::TempDir dir;
  OwnedDoc scan = tracemonkey_scan(1, dir);
  OwnedOcr ocr(kx_doc_ocr(scan.get(), 0, nullptr, 300, "eng", nullptr, nullptr));
  ASSERT_TRUE(ocr) << kx_last_error();
  const std::vector<BoxWord> found = result_words(ocr.get());
  const std::vector<BoxWord> truth = pdftotext_words(tracemonkey(), 1, dir.path());
  const std::vector<WordMatch> matches = matched_words(found, truth);
  int close = 0;
  for (const WordMatch& m : matches) close += boxes_agree(*m.found, *m.truth, 2) ? 1 : 0;
  std::printf("page 1: %zu words, %zu with the text of a source word, %d of them within 2 pt\n", found.size(),
              matches.size(), close);
  ASSERT_GE(matches.size(), 600u);
  EXPECT_GE(close, 0.95 * static_cast<double>(matches.size()));
}

TEST(PageOcr, RegionsAreRecognisedInPagePointsWhateverTheCornerOrder) {
  kx::testing::TempDir dir;
  OwnedDoc scan = tracemonkey_scan(1, dir);
  OwnedOcr ordered(kx_doc_ocr(scan.get(), 0, &kTitle, 300, "eng", nullptr, nullptr));
  ASSERT_TRUE(ordered) << kx_last_error();
  const std::vector<BoxWord> words = result_words(ordered.get());
  EXPECT_EQ(texts_of(words), (std::vector<std::string>{"Trace-based", "Just-in-Time", "Type", "Specialization",
                                                         "for", "Dynamic", "Languages"}));
  for (const BoxWord& w : words) {
    EXPECT_TRUE(w.x0 >= kTitle.x0 && w.x1 <= kTitle.x1 && w.y0 >= kTitle.y0 && w.y1 <= kTitle.y1) << w.text;
  }
  EXPECT_NEAR(words.at(0).x0, 80.5, 2);  // "Trace-based" as pdftotext places it
  EXPECT_NEAR(centre_y(words.at(0)), 87, 2);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    KxRect rect;
  } same[] = {{"swapped corners", {kTitle.x1, kTitle.y1, kTitle.x0, kTitle.y0}},
              {"swapped x only", {kTitle.x1, kTitle.y0, kTitle.x0, kTitle.y1}}};
  for (const auto& c : same) {
    OwnedOcr again(kx_doc_ocr(scan.get(), 0, &c.rect, 300, "eng", nullptr, nullptr));
    ASSERT_TRUE(again) << c.name << ": " << kx_last_error();
    const std::vector<BoxWord> other = result_words(again.get());
    ASSERT_EQ(texts_of(other), texts_of(words)) << c.name;
    for (size_t i = 0; i < other.size(); ++i) EXPECT_TRUE(boxes_agree(other[i], words[i], 0)) << c.name;
  }

  const struct {
    const char* name;
    KxRect rect;
  } empty[] = {{"zero width", {200, 70, 200, 120}},
               {"zero height", {70, 100, 540, 100}},
               {"NaN beside a number: zero width", {nan, 70, 540, 120}},
               {"all NaN", {nan, nan, nan, nan}}};
  for (const auto& c : empty) {
    EXPECT_EQ(kx_doc_ocr(scan.get(), 0, &c.rect, 300, "eng", nullptr, nullptr), nullptr) << c.name;
    EXPECT_STREQ(kx_last_error(), "invalid argument: empty OCR rectangle") << c.name;
  }
}

// The resolution only changes the raster, not the page points, so each dpi
// stands out by how exactly its boxes equal those of the dpi it means.
TEST(PageOcr, DpiBelowOneMeansThreeHundredAndAboveTwelveHundredMeansTwelveHundred) {
  kx::testing::TempDir dir;
  OwnedDoc scan = tracemonkey_scan(1, dir);
  const KxRect line{70, 70, 540, 100};  // the title's first line
  const auto words_at = [&](int dpi) {
    OwnedOcr ocr(kx_doc_ocr(scan.get(), 0, &line, dpi, "eng", nullptr, nullptr));
    EXPECT_TRUE(ocr) << dpi << ": " << kx_last_error();
    return ocr ? result_words(ocr.get()) : std::vector<BoxWord>{};
  };
  const struct {
    int dpi, means;
  } cases[] = {{0, 300}, {-5, 300}, {5000, 1200}};
  for (const auto& c : cases) {
    const std::vector<BoxWord> asked = words_at(c.dpi), meant = words_at(c.means);
    ASSERT_EQ(texts_of(asked), texts_of(meant)) << c.dpi;
    ASSERT_FALSE(asked.empty()) << c.dpi;
    for (size_t i = 0; i < asked.size(); ++i) EXPECT_TRUE(boxes_agree(asked[i], meant[i], 0)) << c.dpi;
  }
  // 150 dpi draws another raster: the same words, boxes a little apart.
  const std::vector<BoxWord> half = words_at(150), full = words_at(300);
  ASSERT_EQ(texts_of(half), texts_of(full));
  bool any_moved = false;
  for (size_t i = 0; i < half.size(); ++i) {
    EXPECT_TRUE(boxes_agree(half[i], full[i], 2)) << half[i].text;
    any_moved = any_moved || !boxes_agree(half[i], full[i], 0);
  }
  EXPECT_TRUE(any_moved);
}

// A region 2000 points wide would be 33334 pixels at 1200 dpi, over the
// 32000 a side that recognition takes: it is drawn at a lower dpi instead
// of being drawn and then refused.
TEST(PageOcr, ARegionTooWideForTheDpiIsDrawnAtOneThatFits) {
  kx::testing::TempDir dir;
  OwnedDoc scan = tracemonkey_scan(1, dir);
  const KxRect wide{0, 70, 2000, 100}, line{70, 70, 540, 100};
  OwnedOcr fitted(kx_doc_ocr(scan.get(), 0, &wide, 1200, "eng", nullptr, nullptr));
  ASSERT_TRUE(fitted) << kx_last_error();
  OwnedOcr usual(kx_doc_ocr(scan.get(), 0, &line, 300, "eng", nullptr, nullptr));
  ASSERT_TRUE(usual) << kx_last_error();
  const std::vector<BoxWord> words = result_words(fitted.get()), expected = result_words(usual.get());
  ASSERT_EQ(texts_of(words), texts_of(expected));
  for (size_t i = 0; i < words.size(); ++i) EXPECT_TRUE(boxes_agree(words[i], expected[i], 2)) << words[i].text;
}

TEST(PageOcr, ArgumentsAreCheckedInOrder) {
  kx::testing::TempDir dir;
  OwnedDoc doc = open_bytes(blank_pages_pdf(1));
  const char bad[] = "\xff";
  const struct {
    const char* name;
    KxDocument* doc;
    int page;
    const char* languages;
    const char* datadir;
    const char* message;
  } cases[] = {
      {"no document", nullptr, 0, bad, bad, "invalid argument: document handle must not be NULL"},
      {"page past the end", doc.get(), 1, bad, bad, "invalid argument: page 1 out of range (document has 1 pages)"},
      {"negative page", doc.get(), -1, bad, nullptr, "invalid argument: page -1 out of range (document has 1 pages)"},
      {"languages not UTF-8", doc.get(), 0, bad, bad, "invalid argument: languages is not valid UTF-8"},
      {"datadir not UTF-8", doc.get(), 0, "eng+", bad, "invalid argument: datadir is not valid UTF-8"},
      {"bad list", doc.get(), 0, "eng+", nullptr, "invalid argument: invalid OCR language \"\" in \"eng+\""},
      {"no folder has the model", doc.get(), 0, "zz_missing", nullptr,
       "not found: no tessdata directory with zz_missing"},
  };
  const KxRect empty{10, 10, 10, 20};
  for (const auto& c : cases) {
    EXPECT_EQ(kx_doc_ocr(c.doc, c.page, &empty, 0, c.languages, c.datadir, nullptr), nullptr) << c.name;
    EXPECT_STREQ(kx_last_error(), c.message) << c.name;
  }
  // A given folder is taken as it is; the engine finds the model missing.
  EXPECT_EQ(kx_doc_ocr(doc.get(), 0, nullptr, 0, "eng", dir.path().c_str(), nullptr), nullptr);
  EXPECT_TRUE(last_error().starts_with("not found: OCR model ")) << kx_last_error();
  // With every argument good the empty region is what fails; a page without
  // ink gives no words.
  EXPECT_EQ(kx_doc_ocr(doc.get(), 0, &empty, 0, nullptr, nullptr, nullptr), nullptr);
  EXPECT_STREQ(kx_last_error(), "invalid argument: empty OCR rectangle");
  OwnedOcr blank(kx_doc_ocr(doc.get(), 0, nullptr, 0, nullptr, nullptr, nullptr));
  ASSERT_TRUE(blank) << kx_last_error();
  EXPECT_EQ(kx_ocr_word_count(blank.get()), 0);
}

}  // namespace
}  // namespace kx::capi_test
