// Pages for the renders that run within a budget, and their checks:
// whether anything was drawn, and whether the render said why not.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "kx/pixmap.h"
#include "kx/testing/object_document.h"

namespace kx::page_test {

// A 200 x 100 page drawing `content` with `resources`; `objects` are
// template objects from 5 on.
inline DocPtr work_page(const std::string& content, const std::string& resources, const std::string& objects,
                        const Limits& limits = Limits{}) {
  const std::string text =
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources " + resources +
      " /Contents 4 0 R >> endobj\n"
      "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "\nendstream\nendobj\n" + objects +
      "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return testing::document_of_bytes(testing::PdfFixture::from_template(text).bytes, limits);
}

// Object 6, a calculator of one input (after `drop`, which leaves one)
// that pushes 97 values, rolls the 98 `rolls` times and answers 0.5: 4,236
// operations with 40 rolls.
inline std::string rolling_calculator(int rolls, const std::string& drop, const std::string& entries) {
  std::string program = "{" + drop;
  for (int i = 0; i < 97; ++i) program += " 1";
  for (int i = 0; i < rolls; ++i) program += " 98 1 roll";
  for (int i = 0; i < 97; ++i) program += " pop";
  program += " pop 0.5 }";
  return testing::hex_stream_object(6, program, "/FunctionType 4 " + entries);
}

inline bool all_white(const Pixmap& pm) {
  return std::all_of(pm.data.begin(), pm.data.end(), [](uint8_t b) { return b == 255; });
}

inline bool warned(const std::vector<std::string>& warnings, const std::string& text) {
  return std::find(warnings.begin(), warnings.end(), text) != warnings.end();
}

}  // namespace kx::page_test
