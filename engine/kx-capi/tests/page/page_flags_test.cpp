// The page flags: pages that show text, and blank pages by their gray
// rendering.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"

namespace kx::capi_test {
namespace {

TEST(PageHasText, GlyphsOtherThanWhiteSpaceCount) {
  struct Case {
    const char* content;
    int has_text;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"BT /F1 12 Tf 20 40 Td (    ) Tj ET", 0},                          // spaces only
      {"BT /F1 12 Tf 20 40 Td [(  ) -200 ( )] TJ ( ) ' ET", 0},           // spaces through TJ and '
      {"BT /F1 24 Tf 1 1 1 rg 20 40 Td (W) Tj ET", 1},                    // white on white
      {"BT /F1 24 Tf 3 Tr 20 40 Td (  x  ) Tj ET", 1},                    // invisible text
      {"BT /F1 24 Tf 20 40 Td (.) Tj ET", 1},                             // punctuation
      {"0 0 1 rg 10 10 50 50 re f", 0},                                   // paint without text
  };
  std::vector<std::string> contents;
  for (const Case& c : cases) contents.push_back(c.content);
  OwnedDoc doc = open_bytes(content_pages_pdf(contents));
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(kx_doc_page_has_text(doc.get(), static_cast<int>(i)), cases[i].has_text) << cases[i].content;
    EXPECT_STREQ(kx_last_error(), "");
  }
  EXPECT_EQ(kx_doc_page_has_text(doc.get(), 7), -10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: page 7 out of range (document has 7 pages)");
  EXPECT_EQ(kx_doc_page_has_text(nullptr, 0), -10);
  // Text in an annotation's appearance is not the page's text.
  const std::string annotated = content_pages_pdf(
      {""}, "0 0 200 100",
      "/Annots [<< /Type /Annot /Subtype /FreeText /Rect [10 10 190 90] /Contents (Note) /DA (/Helv 12 Tf 0 g) >>]");
  OwnedDoc with_note = open_bytes(annotated);
  EXPECT_EQ(kx_doc_page_has_text(with_note.get(), 0), 0);
}

TEST(PageIsBlank, LightPagesAreBlankAndInkIsNot) {
  struct Case {
    const char* content;
    int blank;
  };
  const std::vector<Case> cases = {
      {"", 1},                                              // empty content
      {"0.9843 g 0 0 200 100 re f", 1},                     // gray 251 everywhere
      {"0.9765 g 0 0 200 100 re f", 0},                     // gray 249 everywhere
      {"0 g 100 50 1 1 re f", 0},                           // one dark pixel
      {"BT /F1 24 Tf 1 1 1 rg 20 40 Td (W) Tj ET", 1},     // white text on white
      {"BT /F1 24 Tf 20 40 Td (W) Tj ET", 0},               // a black letter
      {"0 0 1 rg -50 -50 20 20 re f", 1},                   // ink outside the page
  };
  std::vector<std::string> contents;
  for (const Case& c : cases) contents.push_back(c.content);
  OwnedDoc doc = open_bytes(content_pages_pdf(contents));
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(kx_doc_page_is_blank(doc.get(), static_cast<int>(i)), cases[i].blank) << cases[i].content;
    EXPECT_STREQ(kx_last_error(), "");
  }
}

TEST(PageIsBlank, AnnotationsDoNotCountAndChecksReportNegatedCodes) {
  // A page whose only mark is an annotation with a black appearance.
  const std::string annotated = content_pages_pdf(
      {""}, "0 0 200 100",
      "/Annots [<< /Type /Annot /Subtype /Square /Rect [10 10 90 90] /C [0 0 0] /IC [0 0 0] /F 4 >>]");
  OwnedDoc doc = open_bytes(annotated);
  EXPECT_EQ(kx_doc_page_is_blank(doc.get(), 0), 1);
  EXPECT_EQ(kx_doc_page_is_blank(doc.get(), 1), -10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: page 1 out of range (document has 1 pages)");
  EXPECT_EQ(kx_doc_page_is_blank(nullptr, 0), -10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: document handle must not be NULL");
}

}  // namespace
}  // namespace kx::capi_test
