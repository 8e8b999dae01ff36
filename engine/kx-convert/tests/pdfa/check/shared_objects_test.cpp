// Objects that many others name (one /Next array, one /Annots array, one
// annotation, a page listed again) cost the checker once, not once per
// naming object: a small file must not make a huge amount of work or of
// findings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kx/convert/pdfa/pdfa_check.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::conversion {
namespace {

bool has(const std::vector<std::string>& findings, const std::string& finding) {
  return std::find(findings.begin(), findings.end(), finding) != findings.end();
}

// Each of 20 actions starts a walk that spreads the same array of numbers
// again: the elements count against the check's budget for chain walks,
// which a long array exhausts.
TEST(PdfaCheckShared, WalksOverOneLongNextArrayShareTheBudget) {
  const struct {
    size_t elements;
    bool forbidden;
  } cases[] = {{3, false}, {200000, true}};
  for (const auto& c : cases) {
    std::string array = "{{object 3 0}} [";
    for (size_t i = 0; i < c.elements; ++i) array += "0 ";
    std::string objects = array + "] endobj\n";
    for (int i = 0; i < 20; ++i)
      objects += "{{object " + std::to_string(4 + i) + " 0}} << /S /GoTo /D [0 /Fit] /Next 3 0 R >> endobj\n";
    DocPtr doc = testing::object_document(objects);
    ASSERT_TRUE(doc);
    EXPECT_EQ(has(check_pdfa(*doc), "forbidden action present"), c.forbidden) << c.elements << " elements";
  }
}

// Page 2 shares page 1's /Annots array, page 3 lists annotation 21 again
// and page 4 is page 1 listed again: each annotation is judged once, on
// the first page that lists it.
TEST(PdfaCheckShared, AnAnnotationIsJudgedOnceOnItsFirstPage) {
  const std::string text =
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [10 0 R 11 0 R 12 0 R 10 0 R] /Count 4 >> endobj\n"
      "{{object 10 0}} << /Type /Page /Parent 2 0 R /Annots 20 0 R >> endobj\n"
      "{{object 11 0}} << /Type /Page /Parent 2 0 R /Annots 20 0 R >> endobj\n"
      "{{object 12 0}} << /Type /Page /Parent 2 0 R /Annots [21 0 R 22 0 R] >> endobj\n"
      "{{object 20 0}} [21 0 R << /Subtype /Screen /Rect [0 0 5 5] /F 4 >>] endobj\n"
      "{{object 21 0}} << /Subtype /Square /Rect [0 0 5 5] >> endobj\n"
      "{{object 22 0}} << /Subtype /Link /Rect [0 0 5 5] >> endobj\n"
      "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  DocPtr doc = testing::document_of_bytes(testing::PdfFixture::from_template(text).bytes);
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->page_count(), 4u);
  std::vector<std::string> on_pages;
  for (const std::string& finding : check_pdfa(*doc))
    if (finding.starts_with("page ")) on_pages.push_back(finding);
  EXPECT_EQ(on_pages, (std::vector<std::string>{"page 1: annotation flags (print must be on, hidden off)",
                                                "page 1: annotation without appearance",
                                                "page 1: forbidden annotation Screen",
                                                "page 3: annotation flags (print must be on, hidden off)"}));
}

}  // namespace
}  // namespace kx::conversion
