// A one-page file whose forms each draw the next ten times, nine deep: a
// billion fills of a triangle over much of the page, each form clipped to its
// box. Renders of it run far longer than any test waits, so tests use it to
// show that a stop, a budget or a time limit ends a render.
#pragma once

#include <string>

#include "kx/testing/pdf_fixture.h"

namespace kx::testing {

inline std::string nested_forms_pdf() {
  constexpr int kLevels = 9;
  std::string forms;
  for (int level = 0; level < kLevels; ++level) {
    const int number = 5 + level;
    std::string body = "0 0 1 rg 10 10 m 300 20 l 100 400 l h f";
    std::string resources;
    if (level + 1 < kLevels) {
      body.clear();
      for (int k = 0; k < 10; ++k) body += "q 0.99 0 0 0.99 " + std::to_string(k) + " " + std::to_string(k) + " cm /X Do Q ";
      resources = "/Resources << /XObject << /X " + std::to_string(number + 1) + " 0 R >> >>";
    }
    forms += "{{object " + std::to_string(number) + " 0}} << /Type /XObject /Subtype /Form /BBox [0 0 612 792] " +
             resources + " /Length {{streamlen}} >>\nstream\n" + body + "\nendstream\nendobj\n";
  }
  return PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>\nendobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
             "/Resources << /XObject << /X 5 0 R >> >> /Contents 4 0 R >>\nendobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n/X Do\nendstream\nendobj\n" +
             forms + "{{xref}}{{trailer}}{{startxref}}")
      .bytes;
}

}  // namespace kx::testing
