// Small documents for the text-page tests: pages of 200 x 200 points whose
// content streams the test writes, with a Helvetica font /F1, a Type 3 font
// /F3 (one glyph, "a"), a Courier font /F2, a Helvetica /F4 whose "A" reads
// as the ligature U+FB01 and a one-pixel image /Im1.
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::capi_text_test {

using capi_test::open_bytes;
using capi_test::OwnedDoc;
using capi_test::take_text;

struct TextPageCloser {
  void operator()(KxTextPage* tp) const { kx_textpage_free(tp); }
};
using OwnedTextPage = std::unique_ptr<KxTextPage, TextPageCloser>;

// Object numbers: 1 catalog, 2 page node, 4 Helvetica, 5 Type 3 font, 6 its
// glyph, 7 the image, 8 Courier, 9 the ligature font and 3 its ToUnicode
// map, pages from 10 (each with `page_entries`), their contents from 40,
// `extra` objects under their own numbers (from 60).
inline std::string text_pdf(const std::vector<std::string>& contents, const std::string& catalog_entries = "",
                            const std::string& extra = "", const std::string& page_entries = "") {
  std::string kids, pages;
  for (size_t i = 0; i < contents.size(); ++i) {
    const std::string page = std::to_string(10 + i), content = std::to_string(40 + i);
    kids += page + " 0 R ";
    pages += "{{object " + page + " 0}} << /Type /Page /Parent 2 0 R " + page_entries + " /Contents " + content +
             " 0 R >>\nendobj\n{{object " + content + " 0}} << /Length {{streamlen}} >>\nstream\n" + contents[i] +
             "\nendstream\nendobj\n";
  }
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R " + catalog_entries +
             " >>\nendobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) +
             " /MediaBox [0 0 200 200] /Resources << /Font << /F1 4 0 R /F2 8 0 R /F3 5 0 R /F4 9 0 R >> "
             "/XObject << /Im1 7 0 R >> >> >>\nendobj\n"
             "{{object 4 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\n"
             "endobj\n"
             "{{object 5 0}} << /Type /Font /Subtype /Type3 /Name /Boxes /FontBBox [0 0 1000 1000] "
             "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /a 6 0 R >> "
             "/Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1000] >>\n"
             "endobj\n"
             "{{object 6 0}} << /Length {{streamlen}} >>\nstream\n1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f\n"
             "endstream\nendobj\n"
             "{{object 7 0}} << /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
             "/BitsPerComponent 8 /Length {{streamlen}} >>\nstream\nA\nendstream\nendobj\n"
             "{{object 8 0}} << /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold >>\nendobj\n"
             "{{object 9 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 3 0 R >>\nendobj\n"
             "{{object 3 0}} << /Length {{streamlen}} >>\nstream\n"
             "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /L def /CMapType 2 def\n"
             "1 begincodespacerange <00> <FF> endcodespacerange\n1 beginbfchar <41> <FB01> endbfchar\n"
             "endcmap CMapName currentdict /CMap defineresource pop end end\nendstream\nendobj\n" +
             pages + extra + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// The text page of a page, failing the test when there is none.
inline OwnedTextPage text_page(KxDocument* doc, int page, unsigned flags = 0) {
  KxTextPage* tp = kx_doc_text_page(doc, page, flags);
  EXPECT_NE(tp, nullptr) << kx_last_error();
  return OwnedTextPage(tp);
}

inline std::string page_text(KxTextPage* tp) { return take_text(kx_textpage_text(tp)); }

// The whole text of a page of a document, through a new text page.
inline std::string page_text(KxDocument* doc, int page, unsigned flags = 0) {
  OwnedTextPage tp = text_page(doc, page, flags);
  return tp ? page_text(tp.get()) : std::string("(no text page)");
}

}  // namespace kx::capi_text_test
