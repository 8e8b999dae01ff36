// The tables of a page as the text layout reports them: a grid of rows and
// columns whose cells carry the text inside them, found from ruling lines
// (`ruled`) or from text aligned in columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kx/geometry.h"

namespace kx::text {

struct TableCell {
  // Visual lines joined by "\n", the pieces of one line by single spaces.
  std::string text;
  uint64_t row = 0;
  uint64_t col = 0;
  uint64_t row_span = 1;
  uint64_t col_span = 1;
  Rect bbox;
};

struct Table {
  // In the grid's cell order: row-major by top-left slot.
  std::vector<TableCell> cells;
  // (first column boundary, first row boundary, last column, last row).
  Rect bbox;
  uint64_t rows = 0;
  uint64_t cols = 0;
  bool ruled = false;
};

}  // namespace kx::text
