// Copying pages between documents: the copy holds its inherited attributes,
// shares what its source pages share through one map, leaves the source's
// page tree and catalog behind, passes qpdf's check and draws the same
// pixels; a failed copy is taken back and forgotten by the map.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "page_tool_checks.h"

namespace kx::capi_test {
namespace {

using Strings = std::vector<std::string>;

// Two pages inheriting their media box and font resources from the tree.
// The font refers back to the catalog (damaged files do), page 1 has a
// square and a link annotation, page 2 a crop box and a rotation.
std::string source_file() {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [4 0 R 8 0 R] /Count 2 /MediaBox [0 0 200 100] "
             "/Resources << /Font << /F1 3 0 R >> >> >> endobj\n"
             "{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Back 1 0 R >> endobj\n"
             "{{object 4 0}} << /Type /Page /Parent 2 0 R /Contents 5 0 R /Annots [6 0 R 7 0 R] >> endobj\n"
             "{{object 5 0}} << /Length {{streamlen}} >>\nstream\nBT /F1 12 Tf 10 50 Td (Alpha) Tj ET\n"
             "endstream\nendobj\n"
             "{{object 6 0}} << /Type /Annot /Subtype /Square /Rect [120 20 180 80] /C [1 0 0] /P 4 0 R >> endobj\n"
             "{{object 7 0}} << /Type /Annot /Subtype /Link /Rect [0 0 10 10] /P 4 0 R >> endobj\n"
             "{{object 8 0}} << /Type /Page /Parent 2 0 R /Contents 9 0 R /CropBox [5 5 150 95] /Rotate 90 >> "
             "endobj\n"
             "{{object 9 0}} << /Length {{streamlen}} >>\nstream\nBT /F1 12 Tf 10 50 Td (Bravo) Tj ET\n"
             "endstream\nendobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

TEST(GraftPageChecks, EachCheckReportsItsCodeAndText) {
  OwnedDoc a = open_bytes(source_file());
  OwnedDoc b = new_doc();
  OwnedMap ab(kx_graft_map_new(a.get(), b.get()));
  ASSERT_TRUE(ab) << kx_last_error();
  struct Case {
    const char* what;
    std::function<int()> call;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"NULL dst", [&] { return kx_doc_graft_page(nullptr, -1, a.get(), 0, 0, nullptr); },
       "invalid argument: document handle must not be NULL"},
      {"NULL src", [&] { return kx_doc_graft_page(b.get(), -1, nullptr, 0, 0, nullptr); },
       "invalid argument: document handle must not be NULL"},
      {"map of the other direction", [&] { return kx_doc_graft_page(b.get(), -1, a.get(), 0, 0, ab.get()); },
       "invalid argument: the graft map was made for other documents"},
      {"page of the source", [&] { return kx_doc_graft_page(b.get(), -1, a.get(), 2, 0, nullptr); },
       "invalid argument: page 2 out of range (document has 2 pages)"},
      {"position", [&] { return kx_doc_graft_page(b.get(), -2, a.get(), 0, 0, nullptr); },
       "invalid argument: insert position -2 is invalid"},
      {"map NULL dst", [&] { return kx_graft_map_new(nullptr, a.get()) ? 0 : 10; },
       "invalid argument: document handle must not be NULL"},
      {"map NULL src", [&] { return kx_graft_map_new(a.get(), nullptr) ? 0 : 10; },
       "invalid argument: document handle must not be NULL"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), 10) << c.what;
    EXPECT_EQ(kx_last_error(), c.text) << c.what;
  }
  EXPECT_EQ(kx_doc_history_count(b.get()), 0);
  kx_graft_map_free(nullptr);
}

TEST(GraftPage, PagesCopiedThroughOneMapShareTheirFontAndLeaveTheTreeBehind) {
  kx::testing::TempDir dir;
  OwnedDoc src = open_bytes(source_file());
  OwnedDoc dst = new_doc();
  OwnedMap map(kx_graft_map_new(dst.get(), src.get()));
  ASSERT_TRUE(map);
  ASSERT_EQ(kx_doc_graft_page(dst.get(), -1, src.get(), 0, 1, map.get()), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_graft_page(dst.get(), -1, src.get(), 1, 0, map.get()), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_graft_page(dst.get(), 0, src.get(), 1, 0, map.get()), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_history_count(dst.get()), 3);
  EXPECT_EQ(take_text(kx_doc_history_label(dst.get(), -1)), "copy page");

  const auto path = dir.file("copied.pdf");
  save_full(dst.get(), path);
  EXPECT_TRUE(qpdf_check(path));
  EXPECT_EQ(qpdf_npages(path), 3);
  EXPECT_EQ(all_page_texts(path), (Strings{"Bravo", "Alpha", "Bravo"}));
  // One font for all three pages; the link stayed behind; the only catalog
  // is the destination's own, and the font's link to the source's is cut.
  EXPECT_EQ(count_in_qpdf_json(path, "\"/Helvetica\""), 1);
  EXPECT_EQ(count_in_qpdf_json(path, "\"/Square\""), 1);
  EXPECT_EQ(count_in_qpdf_json(path, "\"/Link\""), 0);
  EXPECT_EQ(count_in_qpdf_json(path, "\"/Catalog\""), 1);
  EXPECT_EQ(count_in_qpdf_json(path, "\"/Back\""), 0);
  const std::string info = tool_out({"pdfinfo", "-box", "-f", "1", "-l", "3", path.string()});
  EXPECT_NE(info.find("Page    1 rot:   90"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 rot:   0"), std::string::npos) << info;

  // The copies draw what their sources draw, the square annotation included.
  EXPECT_EQ(page_pixels(dst.get(), 1), page_pixels(src.get(), 0));
  EXPECT_EQ(page_pixels(dst.get(), 0), page_pixels(src.get(), 1));
  EXPECT_EQ(page_pixels(dst.get(), 2), page_pixels(src.get(), 1));

  for (int i = 0; i < 3; ++i) ASSERT_EQ(kx_doc_undo(dst.get()), 0);
  EXPECT_EQ(kx_doc_page_count(dst.get()), 0);
  EXPECT_EQ(kx_doc_is_modified(dst.get()), 0);
}

TEST(GraftPage, AFailedCopyIsTakenBackAndForgottenByTheMap) {
  kx::testing::TempDir dir;
  OwnedDoc src = open_bytes(source_file());
  OwnedDoc dst = new_doc();
  OwnedMap map(kx_graft_map_new(dst.get(), src.get()));
  // The insertion fails after the page's objects were copied.
  EXPECT_EQ(kx_doc_graft_page(dst.get(), 5, src.get(), 0, 1, map.get()), 10);
  EXPECT_EQ(std::string(kx_last_error()), "invalid argument: insert position 5 beyond the last page (0 pages)");
  EXPECT_EQ(kx_doc_is_modified(dst.get()), 0);
  EXPECT_EQ(kx_doc_history_count(dst.get()), 0);

  // A later copy through the same map copies the font again instead of
  // referring to the object the failure took back.
  ASSERT_EQ(kx_doc_graft_page(dst.get(), -1, src.get(), 0, 1, map.get()), 0) << kx_last_error();
  const auto path = dir.file("after_failure.pdf");
  save_full(dst.get(), path);
  EXPECT_TRUE(qpdf_check(path));
  EXPECT_EQ(count_in_qpdf_json(path, "\"/Helvetica\""), 1);
  EXPECT_EQ(page_text(path, 1), "Alpha");
  EXPECT_EQ(page_pixels(dst.get(), 0), page_pixels(src.get(), 0));
}

TEST(GraftPage, AFailureInsideTheCallersOperationKeepsItsEarlierCopies) {
  OwnedDoc src = open_bytes(source_file());
  OwnedDoc dst = new_doc();
  ASSERT_EQ(kx_doc_begin_op(dst.get(), "import"), 0);
  ASSERT_EQ(kx_doc_graft_page(dst.get(), -1, src.get(), 0, 1, nullptr), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_graft_page(dst.get(), 3, src.get(), 1, 0, nullptr), 10);
  EXPECT_EQ(kx_doc_page_count(dst.get()), 1);
  ASSERT_EQ(kx_doc_end_op(dst.get()), 0);
  EXPECT_EQ(kx_doc_history_count(dst.get()), 1);
  EXPECT_EQ(take_text(kx_doc_history_label(dst.get(), -1)), "import");
  EXPECT_EQ(page_pixels(dst.get(), 0), page_pixels(src.get(), 0));
}

TEST(GraftPage, WithinOneDocumentTheCopySharesContentsAndResources) {
  OwnedDoc doc = open_bytes(source_file());
  const int before = kx_doc_object_count(doc.get());
  ASSERT_EQ(kx_doc_graft_page(doc.get(), -1, doc.get(), 0, 1, nullptr), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_page_count(doc.get()), 3);
  // Only the new page dictionary and its annotation's copy are new objects.
  EXPECT_EQ(kx_doc_object_count(doc.get()), before + 2);
  EXPECT_EQ(page_pixels(doc.get(), 2), page_pixels(doc.get(), 0));
}

}  // namespace
}  // namespace kx::capi_test
