// A one-page file of `count` Square annotations, each with the properties
// the annotation benchmarks read.
#pragma once

#include <string>

#include "kx/testing/pdf_fixture.h"

namespace kx::bench {

inline std::string page_with_annots(int count) {
  std::string t = "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                  "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                  "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [";
  for (int i = 0; i < count; ++i) t += std::to_string(10 + i) + " 0 R ";
  t += "] >> endobj\n";
  for (int i = 0; i < count; ++i) {
    const int x = i % 500;
    const int y = i / 500 * 30;
    t += "{{object " + std::to_string(10 + i) + " 0}} << /Type /Annot /Subtype /Square /Rect [" + std::to_string(x) +
         " " + std::to_string(y) + " " + std::to_string(x + 20) + " " + std::to_string(y + 20) +
         "] /C [1 0 0] /CA 0.5 /F 4 /BS << /W 2 >> /T (Kim) /Contents (note " + std::to_string(i) +
         ") /M (D:20240101120000Z) /Open false >> endobj\n";
  }
  return kx::testing::PdfFixture::from_template(t + "{{xref}}{{trailer}}{{startxref}}").bytes;
}

}  // namespace kx::bench
