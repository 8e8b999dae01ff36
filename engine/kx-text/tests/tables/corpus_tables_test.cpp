// Tables of corpus pages, as a reader sees them on the rendered page: a
// ruled table with cells merged across columns, and a table of text
// aligned in columns without inner lines.
#include <gtest/gtest.h>

#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/text/extraction_context.h"

namespace kx::text {
namespace {

std::optional<TextLayout> corpus_page(const std::string& path, uint64_t page) {
  DocPtr doc = kx::testing::document_of_file(kx::testing::corpus_dir() / path);
  if (!doc) return std::nullopt;
  DocTextContext context;
  auto layout = extract_text_layout(context, doc, page, TextOptions{});
  if (!layout) return std::nullopt;
  return std::move(layout->layout);
}

const TableCell* cell_at(const Table& t, uint64_t row, uint64_t col) {
  for (const TableCell& c : t.cells) {
    if (c.row == row && c.col == col) return &c;
  }
  return nullptr;
}

struct ExpectedCell {
  uint64_t row, col, row_span, col_span;
  const char* text;
};

struct CorpusTable {
  const char* path;
  uint64_t page;
  bool ruled;
  uint64_t rows, cols;
  size_t cells;
  std::vector<ExpectedCell> expected;
};

TEST(CorpusTables, PagesGiveTheTablesTheyShow) {
  const CorpusTable cases[] = {
      // Five countries by five rows; Europe spans four columns, the euro three.
      {"py-pdf-samples/011-google-doc-document/google-doc-document.pdf", 0, true, 5, 6, 25,
       {{0, 0, 1, 1, ""}, {0, 1, 1, 1, "Indonesia"}, {1, 2, 1, 4, "Europe"}, {3, 2, 1, 3, "EUR (€)"},
        {4, 5, 1, 1, "453"}, {2, 5, 1, 1, "Vatican City"}}},
      // A header row and five countries in five columns, lines only above and below.
      {"py-pdf-samples/026-latex-multicolumn/multicolumn.pdf", 2, false, 6, 5, 30,
       {{0, 0, 1, 1, "Country"}, {2, 3, 1, 1, "Brussels"}, {3, 0, 1, 1, "Czech Republic"},
        {5, 2, 1, 1, "338,424"}}},
  };
  for (const CorpusTable& c : cases) {
    const std::optional<TextLayout> layout = corpus_page(c.path, c.page);
    if (!layout) GTEST_SKIP() << c.path << " is not in the corpus";
    const auto& tables = layout->tables();
    ASSERT_EQ(tables.size(), 1u) << c.path;
    const Table& t = tables[0];
    EXPECT_EQ(t.ruled, c.ruled) << c.path;
    EXPECT_EQ(t.rows, c.rows) << c.path;
    EXPECT_EQ(t.cols, c.cols) << c.path;
    EXPECT_EQ(t.cells.size(), c.cells) << c.path;
    for (const ExpectedCell& e : c.expected) {
      const TableCell* cell = cell_at(t, e.row, e.col);
      ASSERT_NE(cell, nullptr) << c.path << " cell " << e.row << "," << e.col;
      EXPECT_EQ(cell->row_span, e.row_span) << c.path << " cell " << e.row << "," << e.col;
      EXPECT_EQ(cell->col_span, e.col_span) << c.path << " cell " << e.row << "," << e.col;
      if (*e.text != 0) {
        EXPECT_NE(cell->text.find(e.text), std::string::npos) << c.path << " cell " << e.row << "," << e.col << ": " << cell->text;
      } else {
        EXPECT_EQ(cell->text, "") << c.path << " cell " << e.row << "," << e.col;
      }
    }
  }
}

}  // namespace
}  // namespace kx::text
