// A one-page file of `count` Square annotations, each with the properties
// the annotation benchmarks read.
#pragma once

#include <string>

#include "kx/testing/pdf_fixture.h"

namespace kx::bench {

// The file's start: catalog, page tree and one page whose /Annots lists
// objects 10 to 10 + count - 1.
inline std::string page_listing_annots(int count) {
  std::string t = "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                  "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                  "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [";
  // The callers write their annotation objects with the same 10 + i, so both sides must change
  // together or the page would list objects that don't exist. A count of 0 leaves an empty array.
  for (int i = 0; i < count; ++i) t += std::to_string(10 + i) + " 0 R ";
  // The text is still an open template here: the caller appends the annotation objects, then the
  // cross-reference table and trailer.
  return t + "] >> endobj\n";
}

// Annotations differ only in object number, /Rect and the number in /Contents.
inline std::string page_with_annots(int count) {
  std::string t = page_listing_annots(count);
  for (int i = 0; i < count; ++i) {
    // Squares step one unit right and overlap along a row; rows sit 30 apart, so 20-unit squares
    // never touch the row above. For example, i = 501 gives x = 1, y = 30.
    const int x = i % 500;
    const int y = i / 500 * 30;
    t += "{{object " + std::to_string(10 + i) + " 0}} << /Type /Annot /Subtype /Square /Rect [" + std::to_string(x) +
         " " + std::to_string(y) + " " + std::to_string(x + 20) + " " + std::to_string(y + 20) +
         "] /C [1 0 0] /CA 0.5 /F 4 /BS << /W 2 >> /T (Kim) /Contents (note " + std::to_string(i) +
         ") /M (D:20240101120000Z) /Open false >> endobj\n";
  }
  return kx::testing::PdfFixture::from_template(t + "{{xref}}{{trailer}}{{startxref}}").bytes;
}

// A one-page file of `count` annotations without appearance streams, cycling
// through every kind the engine draws.
inline std::string page_of_every_kind(int count) {
  // X0, Y0, X1 and Y1 mark the corners of the annotation's own /Rect, so the geometry always lies
  // on it.
  static const char* const kinds[] = {
      "/Subtype /Square /C [1 0 0] /BS << /W 2 >>",
      "/Subtype /Circle /C [0 0 1] /IC [1 1 0]",
      "/Subtype /Line /L [X0 Y0 X1 Y1] /LE [/OpenArrow /ClosedArrow] /C [1 0 0]",
      "/Subtype /Polygon /Vertices [X0 Y0 X1 Y0 X1 Y1] /C [0 1 0] /BE << /S /C /I 1 >>",
      "/Subtype /PolyLine /Vertices [X0 Y0 X1 Y1 X1 Y0] /C [0 0 1]",
      "/Subtype /Ink /InkList [[X0 Y0 X1 Y1 X0 Y1]] /C [1 0 0]",
      "/Subtype /Highlight /QuadPoints [X0 Y1 X1 Y1 X0 Y0 X1 Y0] /C [1 1 0]",
      "/Subtype /Underline /QuadPoints [X0 Y1 X1 Y1 X0 Y0 X1 Y0] /C [1 0 0]",
      "/Subtype /StrikeOut /QuadPoints [X0 Y1 X1 Y1 X0 Y0 X1 Y0] /C [1 0 0]",
      "/Subtype /Squiggly /QuadPoints [X0 Y1 X1 Y1 X0 Y0 X1 Y0] /C [1 0 0]",
      "/Subtype /Text /Name /Comment /C [1 1 0]",
      "/Subtype /FreeText /DA (/Helv 0 Tf 0 g) /Contents (A short note)",
      "/Subtype /Stamp /Name /Approved",
      "/Subtype /Caret /C [0 0 1]",
      "/Subtype /FileAttachment /Name /PushPin",
  };
  constexpr int kKinds = sizeof(kinds) / sizeof(kinds[0]);
  std::string t = page_listing_annots(count);
  for (int i = 0; i < count; ++i) {
    // A grid of 25 columns by 30 rows that stays inside the 612 x 792 page; i = 30 gives x0 = 120,
    // y0 = 26. From i = 750 on, cells are used again.
    const int x0 = i % 25 * 24, y0 = i / 25 % 30 * 26, x1 = x0 + 20, y1 = y0 + 20;
    std::string kind = kinds[i % kKinds];
    for (const auto& [key, value] : {std::pair{"X0", x0}, std::pair{"Y0", y0}, std::pair{"X1", x1}, std::pair{"Y1", y1}}) {
      // Searching from the start each time still ends, because the digits put in can't form a key
      // again.
      for (size_t at = kind.find(key); at != std::string::npos; at = kind.find(key)) {
        kind.replace(at, 2, std::to_string(value));
      }
    }
    t += "{{object " + std::to_string(10 + i) + " 0}} << /Type /Annot " + kind + " /Rect [" + std::to_string(x0) +
         " " + std::to_string(y0) + " " + std::to_string(x1) + " " + std::to_string(y1) + "] >> endobj\n";
  }
  return kx::testing::PdfFixture::from_template(t + "{{xref}}{{trailer}}{{startxref}}").bytes;
}

}  // namespace kx::bench
