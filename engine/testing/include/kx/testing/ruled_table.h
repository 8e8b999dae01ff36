// A generated page for recognition tests: a ruled table of numbers, whose
// rules a recogniser must not read as "|" nor let blur the digits beside
// them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "kx/testing/pdf_fixture.h"

namespace kx::testing {

struct RuledTablePage {
  std::string pdf;
  std::vector<std::string> numbers;  // in page order
};

// A Letter page of 30 rows of four numbers ("1,000" to "98,999") in
// Helvetica, each set right in its cell 4 points from the rule, every cell
// ruled 0.8 points wide.
inline RuledTablePage ruled_table_page() {
  constexpr int kRows = 30, kColumns = 4, kLeft = 60, kTop = 740, kCellWidth = 110, kRowHeight = 20;
  RuledTablePage table;
  std::string content = "0 g 0.8 w\n";
  for (int r = 0; r <= kRows; ++r) {
    const std::string y = std::to_string(kTop - r * kRowHeight);
    content += std::to_string(kLeft) + " " + y + " m " + std::to_string(kLeft + kColumns * kCellWidth) + " " + y +
               " l S\n";
  }
  for (int c = 0; c <= kColumns; ++c) {
    const std::string x = std::to_string(kLeft + c * kCellWidth);
    content += x + " " + std::to_string(kTop) + " m " + x + " " + std::to_string(kTop - kRows * kRowHeight) + " l S\n";
  }
  content += "BT /F1 11 Tf\n";
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const int value = (r * 37 + c * 11 + 5) * 7919 % 98000 + 1000;
      char number[16];
      std::snprintf(number, sizeof number, "%d,%03d", value / 1000, value % 1000);
      table.numbers.emplace_back(number);
      // Helvetica's digits and comma are 6.116 and 3.058 points wide at 11.
      const double width = 6.116 * static_cast<double>(table.numbers.back().size() - 1) + 3.058;
      content += "1 0 0 1 " + std::to_string(kLeft + (c + 1) * kCellWidth - 4 - width) + " " +
                 std::to_string(kTop - r * kRowHeight - 14) + " Tm (" + number + ") Tj\n";
    }
  }
  content += "ET";
  table.pdf = PdfFixture::from_template(R"({{header}}
{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj
{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj
{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R
  /Resources << /Font << /F1 5 0 R >> >> >> endobj
{{object 4 0}} << /Length {{streamlen}} >>
stream
)" + content + R"(
endstream
endobj
{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj
{{xref}}
{{trailer}}
{{startxref}}
)")
                  .bytes;
  return table;
}

}  // namespace kx::testing
