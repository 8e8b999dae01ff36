// Text pages of corpus files held against the independent tools through
// the C interface: every word of pdftotext's bounding-box layout is found
// among our characters (same values, centres inside its box), the whole
// text reads in pdftotext's word order, and the fonts are those pdffonts
// lists for the page, by object number and name.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kx/testing/corpus.h"
#include "kx/testing/peer_text.h"
#include "kx/testing/tools.h"
#include "text_fixtures.h"

namespace {

using namespace kx::capi_text_test;
using kx::testing::order_similarity;
using kx::testing::PeerFont;
using kx::testing::PeerWord;
using kx::testing::words_of;

// Our characters with the centres of their quads.
std::vector<kx::testing::CharCentre> all_chars(KxTextPage* tp) {
  std::vector<kx::testing::CharCentre> out;
  // Walks blocks, lines and characters in the text page's own order, with each index valid only
  // under the block and line it was counted for.
  const int blocks = kx_textpage_block_count(tp);
  for (int b = 0; b < blocks; ++b) {
    const int lines = kx_textpage_line_count(tp, b);
    for (int l = 0; l < lines; ++l) {
      const int n = kx_textpage_char_count(tp, b, l);
      for (int i = 0; i < n; ++i) {
        KxChar c{};
        // A character that can't be read is left out, so it shows up later as a lower word cover
        // and not as a failure here.
        if (kx_textpage_char(tp, b, l, i, &c) != 0) continue;
        // The mean of the four corners is the centre of the quad even when the text is rotated,
        // where the middle of one edge would not do.
        out.push_back({static_cast<char32_t>(c.codepoint), (c.quad.p1.x + c.quad.p2.x + c.quad.p3.x + c.quad.p4.x) / 4,
                       (c.quad.p1.y + c.quad.p2.y + c.quad.p3.y + c.quad.p4.y) / 4});
      }
    }
  }
  return out;
}

// One page to compare, with the limits that suit its layout. The file is relative to the corpus
// folder, and the page counts from 0.
struct CorpusCase {
  const char* file;
  int page;
  const char* what;
  bool check_words;     // pdftotext boxes vertical glyphs elsewhere
  double min_order;     // word order against pdftotext's plain text (lines in any order)
};

// Both tests below walk this table, so a new row must also satisfy the geometry checks, which use
// neither check_words nor min_order.
const CorpusCase kCases[] = {
    {"pdfjs/tracemonkey.pdf", 0, "two-column paper, embedded Type 1", true, 0.9},
    {"py-pdf-samples/026-latex-multicolumn/multicolumn.pdf", 0, "two columns", true, 0.8},
    // An invoice of boxes: pdftotext and mutool read its boxes in different orders too.
    {"pdfminer/contrib/issue-625-identity-cmap.pdf", 0, "Identity-H CID font", true, 0.5},
    {"py-pdf-samples/011-google-doc-document/google-doc-document.pdf", 0, "TrueType, a table", true, 0.85},
    {"pdfjs/pr4922.pdf", 0, "Type 3", true, 0.9},
    {"pdfjs/arial_unicode_en_cidfont.pdf", 0, "CID TrueType with ToUnicode", true, 0.9},
};

TEST(TextPageCorpus, WordsOrderAndFontsAgreeWithPdftotextAndPdffonts) {
  // Both tools are needed before any case runs, since each case compares words, order and fonts
  // together.
  if (!kx::testing::have_tool("pdftotext") || !kx::testing::have_tool("pdffonts")) {
    GTEST_SKIP() << "pdftotext and pdffonts are needed";
  }
  for (const CorpusCase& c : kCases) {
    const auto path = kx::testing::corpus_dir() / c.file;
    // A file absent from the corpus folder is passed over without a failure.
    if (!std::filesystem::exists(path)) continue;
    SCOPED_TRACE(std::string(c.file) + " (" + c.what + ")");
    OwnedDoc doc = kx::capi_test::open_corpus(c.file);
    // A failed ASSERT leaves the whole test, so the cases after this one don't run.
    ASSERT_TRUE(doc);
    OwnedTextPage tp = text_page(doc.get(), c.page);
    ASSERT_TRUE(tp);
    if (c.check_words) {
      const std::vector<PeerWord> words = kx::testing::pdftotext_words(path, c.page);
      // Without peer words there would be nothing to compare, so an empty list, which may also
      // mean that the tool failed, stops the test.
      ASSERT_FALSE(words.empty());
      // The bar is 0.95, not full cover, so a small shortfall against pdftotext's words passes.
      EXPECT_GE(kx::testing::cover_words(all_chars(tp.get()), words).ratio(), 0.95);
    }
    // Word order is judged on a second text page made with flags 2; the word boxes and fonts use
    // the one made with flags 0.
    OwnedTextPage ordered = text_page(doc.get(), c.page, 2);
    const auto ours = words_of(page_text(ordered.get()));
    // If pdftotext gives no text, the comparison goes on with an empty word list.
    const auto theirs = words_of(kx::testing::pdftotext_text(path, c.page).value_or(""));
    // Setting this variable prints the scores for both flag values, which helps when choosing
    // min_order; it changes no check.
    if (std::getenv("KX_SHOW_ORDER")) {
      std::printf("%s flags 2: %.3f, flags 0: %.3f\n", c.file, order_similarity(ours, theirs),
                  order_similarity(words_of(page_text(tp.get())), theirs));
    }
    EXPECT_GE(order_similarity(ours, theirs), c.min_order) << ours.size() << " words against " << theirs.size();

    const std::vector<PeerFont> peer_fonts = kx::testing::pdffonts_of_page(path, c.page);
    const int fonts = kx_textpage_font_count(tp.get());
    // Keeps the loop below from passing by checking nothing.
    ASSERT_GT(fonts, 0);
    for (int f = 0; f < fonts; ++f) {
      const int object = kx_textpage_font_obj(tp.get(), f);
      const std::string name = take_text(kx_textpage_font_name(tp.get(), f));
      // The lists are matched by object number, so a font that reports 0 is left out of the
      // comparison.
      if (object == 0) continue;
      bool listed = false;
      for (const PeerFont& p : peer_fonts) {
        if (p.object != object) continue;
        listed = true;
        // pdffonts prints [none] for a font without a name, as Type 3 fonts often are. Such a font
        // must still be listed, but its name isn't compared.
        if (p.name != "[none]") {
          EXPECT_EQ(name, p.name) << "font object " << object;
        }
      }
      // Checked one way only: pdffonts goes by the page's resources, so it may list fonts that the
      // text page doesn't report.
      EXPECT_TRUE(listed) << name << " (object " << object << ") is not among pdffonts' fonts of the page";
    }
  }
}

// Lines have unit directions and lie inside their blocks.
TEST(TextPageCorpus, LinesRunAlongTheirDirectionAndSitInsideTheirBlocks) {
  // Compares the engine's geometry only with itself, so it needs no external tool and has no skip.
  for (const CorpusCase& c : kCases) {
    const auto path = kx::testing::corpus_dir() / c.file;
    if (!std::filesystem::exists(path)) continue;
    SCOPED_TRACE(c.file);
    OwnedDoc doc = kx::capi_test::open_corpus(c.file);
    OwnedTextPage tp = text_page(doc.get(), c.page);
    ASSERT_TRUE(tp);
    const int blocks = kx_textpage_block_count(tp.get());
    for (int b = 0; b < blocks; ++b) {
      // Only blocks of type 0 have their lines checked.
      if (kx_textpage_block_type(tp.get(), b) != 0) continue;
      KxRect block{};
      ASSERT_EQ(kx_textpage_block_bbox(tp.get(), b, &block), 0);
      const int lines = kx_textpage_line_count(tp.get(), b);
      for (int l = 0; l < lines; ++l) {
        KxRect line{};
        KxPoint dir{};
        ASSERT_EQ(kx_textpage_line_bbox(tp.get(), b, l, &line), 0);
        ASSERT_EQ(kx_textpage_line_dir(tp.get(), b, l, &dir), 0);
        // The squared length is 1 exactly when the length is, so no root is needed: (0.6, 0.8)
        // gives 0.36 + 0.64 = 1.
        EXPECT_NEAR(dir.x * dir.x + dir.y * dir.y, 1.0f, 1e-3f);
        // The 0.01 of slack on each side absorbs float rounding where a line's edge coincides with
        // its block's.
        EXPECT_GE(line.x0, block.x0 - 0.01f);
        EXPECT_LE(line.x1, block.x1 + 0.01f);
        EXPECT_GE(line.y0, block.y0 - 0.01f);
        EXPECT_LE(line.y1, block.y1 + 0.01f);
      }
    }
  }
}

}  // namespace
