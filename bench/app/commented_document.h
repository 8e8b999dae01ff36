/*
 * Builds a PDF in memory, as a string, from nothing but its arguments, so equal arguments describe
 * equal comments. Object numbers are fixed first: 1 the catalog, 2 the page tree, then the pages,
 * then the annotations. Each page is written after its annotations, since its /Annots array
 * gathers their numbers on the way. The caller must pass at least one page, as the count divides.
 */
#pragma once
// A document of many comment threads for the harnesses of the comment list.

#include <string>
#include <utility>

#include "../pdf_writer.h"

// Comments cycling through five kinds and five authors, laid out in a grid
// on each page, each followed by its replies (Text annotations whose /IRT
// names it) in the page's /Annots.
inline std::string commentedDocument(int threads, int replies, int pages) {
  static const char* const kinds[] = {
      "/Subtype /Square /C [1 0 0]",
      "/Subtype /Highlight /QuadPoints [X0 Y1 X1 Y1 X0 Y0 X1 Y0] /C [1 1 0]",
      "/Subtype /Text /Name /Comment /C [1 1 0]",
      "/Subtype /Circle /C [0 0 1]",
      "/Subtype /StrikeOut /QuadPoints [X0 Y1 X1 Y1 X0 Y0 X1 Y0] /C [1 0 0]",
  };
  static const char* const authors[] = {"Kim", "Lee", "Park", "Choi", "Jung"};
  kx::bench::PdfWriter writer;
  // Rounded up so that no thread is lost: 5 threads on 4 pages give 2 a page, so the pages hold 2,
  // 2, 1 and 0.
  const int perPage = (threads + pages - 1) / pages;
  const uint32_t firstPage = 3;
  uint32_t next = firstPage + uint32_t(pages);
  std::string kids;
  for (int p = 0; p < pages; ++p) {
    kids += std::to_string(firstPage + p) + " 0 R ";
    std::string annots;
    for (int i = 0; i < perPage && p * perPage + i < threads; ++i) {
      const int n = p * perPage + i;
      // 25 columns by 30 rows fit the 612 x 792 page; from the 751st comment of a page on, places
      // repeat. Comment 30 lands at x 120, y 26.
      const int x0 = i % 25 * 24, y0 = i / 25 % 30 * 26, x1 = x0 + 20, y1 = y0 + 20;
      std::string kind = kinds[n % 5];
      // The loop ends because the digits put in never contain a key.
      for (const auto& [key, value] : {std::pair{"X0", x0}, std::pair{"Y0", y0}, std::pair{"X1", x1}, std::pair{"Y1", y1}})
        for (size_t at = kind.find(key); at != std::string::npos; at = kind.find(key))
          kind.replace(at, 2, std::to_string(value));
      const uint32_t parent = next++;
      annots += std::to_string(parent) + " 0 R ";
      writer.object(parent, "<< /Type /Annot " + kind + " /Rect [" + std::to_string(x0) + " " + std::to_string(y0) +
                                " " + std::to_string(x1) + " " + std::to_string(y1) + "] /T (" + authors[n % 5] +
                                ") /Contents (comment " + std::to_string(n) + ") /M (D:20240101120000Z) >>");
      for (int r = 0; r < replies; ++r) {
        const uint32_t reply = next++;
        annots += std::to_string(reply) + " 0 R ";
        // The minutes run from 10 to 59, which keeps them two digits wide for any reply count.
        writer.object(reply, "<< /Type /Annot /Subtype /Text /Rect [" + std::to_string(x0) + " " +
                                 std::to_string(y0) + " " + std::to_string(x0 + 20) + " " + std::to_string(y0 + 20) +
                                 "] /F 30 /IRT " + std::to_string(parent) + " 0 R /T (" + authors[(n + r + 1) % 5] +
                                 ") /Contents (reply " + std::to_string(r) + ") /CreationDate (D:2024010212" +
                                 std::to_string(10 + r % 50) + "00Z) >>");
      }
    }
    writer.object(firstPage + p,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>");
  }
  writer.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  writer.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  return writer.finish();
}
