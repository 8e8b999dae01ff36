// Tables and form-field candidates of text pages through the C interface:
// the corpus tables the text component finds, cells copied into the
// caller's array with their texts, capacities, release, and the checks.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kx/testing/corpus.h"
#include "text_fixtures.h"

namespace {

using namespace kx::capi_text_test;

// Finds the cell that starts at this row and column, both counted from 0. A place covered by
// another cell's span has no entry of its own and gives nullptr. The pointer goes into the vector,
// so it holds only while that is not resized.
const KxTableCell* cell_at(const std::vector<KxTableCell>& cells, int row, int col) {
  for (const KxTableCell& c : cells) {
    if (c.row == row && c.col == col) return &c;
  }
  return nullptr;
}

TEST(TextPageTables, CorpusTablesWithSpansAndCellTexts) {
  struct Expected {
    int row, col, row_span, col_span;
    const char* text;  // contained in the cell's text
  };
  struct Case {
    const char* path;
    int page, rows, cols, cells;
    std::vector<Expected> expected;
  };
  // The cell counts bear out the spans: 5 x 6 = 30 places, less 3 taken up by the span of 4 and 2
  // by the span of 3, leaves 25. The second table has no merged cells, so 6 x 5 gives the full 30.
  const Case cases[] = {
      {"py-pdf-samples/011-google-doc-document/google-doc-document.pdf", 0, 5, 6, 25,
       {{0, 1, 1, 1, "Indonesia"}, {1, 2, 1, 4, "Europe"}, {3, 2, 1, 3, "EUR"}, {4, 5, 1, 1, "453"}}},
      {"py-pdf-samples/026-latex-multicolumn/multicolumn.pdf", 2, 6, 5, 30,
       {{0, 0, 1, 1, "Country"}, {2, 3, 1, 1, "Brussels"}, {5, 2, 1, 1, "338,424"}}},
  };
  for (const Case& c : cases) {
    // GTEST_SKIP leaves the whole test, so a missing first file also leaves out the second.
    if (!std::filesystem::exists(kx::testing::corpus_dir() / c.path)) GTEST_SKIP() << c.path << " missing";
    OwnedDoc doc = kx::capi_test::open_corpus(c.path);
    OwnedTextPage tp = text_page(doc.get(), c.page);
    ASSERT_TRUE(tp);
    ASSERT_EQ(kx_textpage_table_count(tp.get()), 1) << c.path;
    KxRect box{};
    int rows = 0, cols = 0;
    ASSERT_EQ(kx_textpage_table(tp.get(), 0, &box, &rows, &cols), 0);
    EXPECT_EQ(rows, c.rows) << c.path;
    EXPECT_EQ(cols, c.cols) << c.path;
    EXPECT_LT(box.x0, box.x1);
    EXPECT_LT(box.y0, box.y1);
    // NULL with capacity 0 only counts, which gives the size of the array filled next.
    const int total = kx_textpage_table_cells(tp.get(), 0, nullptr, 0);
    ASSERT_EQ(total, c.cells) << c.path;
    std::vector<KxTableCell> cells(static_cast<size_t>(total));
    ASSERT_EQ(kx_textpage_table_cells(tp.get(), 0, cells.data(), total), total);
    for (const Expected& e : c.expected) {
      const KxTableCell* cell = cell_at(cells, e.row, e.col);
      ASSERT_NE(cell, nullptr) << c.path << " " << e.row << "," << e.col;
      EXPECT_EQ(cell->row_span, e.row_span) << c.path << " " << e.row << "," << e.col;
      EXPECT_EQ(cell->col_span, e.col_span) << c.path << " " << e.row << "," << e.col;
      ASSERT_NE(cell->text, nullptr);
      // Searched for and not compared as a whole, so line breaks or further words in the cell do
      // not matter.
      EXPECT_NE(std::string(cell->text).find(e.text), std::string::npos) << cell->text;
      // Each cell lies inside the table.
      EXPECT_GE(cell->box.x0, box.x0 - 0.5f);
      EXPECT_LE(cell->box.x1, box.x1 + 0.5f);
    }
    // Releases the texts and sets them to NULL but leaves the array, which belongs to the vector.
    // The NULLs are what let the second call pass without a double free.
    kx_free_table_cells(cells.data(), total);
    for (const KxTableCell& cell : cells) EXPECT_EQ(cell.text, nullptr);
    kx_free_table_cells(cells.data(), total);  // harmless again

    // A smaller array takes the first cells; the total comes back.
    KxTableCell two[2] = {};
    EXPECT_EQ(kx_textpage_table_cells(tp.get(), 0, two, 2), total);
    EXPECT_EQ(two[0].row, 0);
    EXPECT_EQ(two[0].col, 0);
    EXPECT_NE(two[1].text, nullptr);
    // Takes the number of cells written and not the total returned: 25 would run past the end of
    // the array.
    kx_free_table_cells(two, 2);
  }
}

TEST(TextPageTables, TableChecksAndPagesWithoutTables) {
  OwnedDoc doc = open_bytes(text_pdf({"BT /F1 20 Tf 20 150 Td (plain) Tj ET"}));
  OwnedTextPage tp = text_page(doc.get(), 0);
  EXPECT_EQ(kx_textpage_table_count(tp.get()), 0);
  // Without tables even index 0 is out of range. This call returns a status, so the code is
  // positive; the calls that return a count give it negated.
  EXPECT_EQ(kx_textpage_table(tp.get(), 0, nullptr, nullptr, nullptr), KX_ERR_ARGUMENT);
  EXPECT_STREQ(kx_last_error(), "invalid argument: table index 0 out of range (page has 0)");
  EXPECT_EQ(kx_textpage_table_cells(tp.get(), -1, nullptr, 0), -KX_ERR_ARGUMENT);
  EXPECT_STREQ(kx_last_error(), "invalid argument: table index -1 out of range (page has 0)");
  EXPECT_EQ(kx_textpage_table_count(nullptr), -KX_ERR_ARGUMENT);
  EXPECT_STREQ(kx_last_error(), "invalid argument: text page handle must not be NULL");
  EXPECT_EQ(kx_textpage_table(nullptr, 0, nullptr, nullptr, nullptr), KX_ERR_ARGUMENT);
  EXPECT_STREQ(kx_last_error(), "invalid argument: text page handle must not be NULL");
  EXPECT_EQ(kx_textpage_form_candidates(nullptr, nullptr, 0), -KX_ERR_ARGUMENT);
  kx_free_table_cells(nullptr, 3);
  kx_free_form_candidates(nullptr, 3);
  KxTableCell none{};
  kx_free_table_cells(&none, 0);
}

TEST(TextPageForms, CandidatesFromUnderscoresBoxGlyphsAndDrawnBoxes) {
  // "Name ___" on a line; a drawn box 120 x 20 labelled on its left; a
  // 10 x 10 check box labelled on its right.
  const std::string content =
      "BT /F1 10 Tf 20 180 Td (Name ______) Tj ET\n"
      "BT /F1 10 Tf 20 127 Td (City) Tj ET 0.5 w 60 120 120 20 re S\n"
      "60 60 10 10 re S BT /F1 10 Tf 74 62 Td (Agree) Tj ET";
  OwnedDoc doc = open_bytes(text_pdf({content}));
  OwnedTextPage tp = text_page(doc.get(), 0);
  const int total = kx_textpage_form_candidates(tp.get(), nullptr, 0);
  ASSERT_EQ(total, 3) << kx_last_error();
  std::vector<KxFormCandidate> found(static_cast<size_t>(total));
  ASSERT_EQ(kx_textpage_form_candidates(tp.get(), found.data(), total), total);
  struct Want {
    const char* label;
    int kind;
    float x0, y0;  // top-left corner in display space, within 2 points
  };
  // On the 200-point page the City box ends at 120 + 20 = 140, so y0 is 60; the check box ends at
  // 60 + 10 = 70, so y0 is 130. The Name field starts at its underscores, after the word, with its
  // top about one text size of 10 above the baseline at 20.
  const Want wants[] = {{"Name", 0, 48, 10}, {"City", 0, 60, 60}, {"Agree", 1, 60, 130}};
  for (const Want& w : wants) {
    bool seen = false;
    for (const KxFormCandidate& f : found) {
      // The label is tested first because std::string must not be built from NULL. Matching by
      // label leaves the order of the candidates open.
      if (f.label == nullptr || std::string(f.label) != w.label) continue;
      seen = true;
      EXPECT_EQ(f.kind, w.kind) << w.label;
      EXPECT_NEAR(f.rect.x0, w.x0, 3) << w.label;
      EXPECT_NEAR(f.rect.y0, w.y0, 3) << w.label;
    }
    EXPECT_TRUE(seen) << w.label;
  }
  kx_free_form_candidates(found.data(), total);
  for (const KxFormCandidate& f : found) EXPECT_EQ(f.label, nullptr);
  KxFormCandidate one{};
  EXPECT_EQ(kx_textpage_form_candidates(tp.get(), &one, 1), total);
  EXPECT_NE(one.label, nullptr);
  // One label was written although the call returned 3, so one is released.
  kx_free_form_candidates(&one, 1);
}

}  // namespace
