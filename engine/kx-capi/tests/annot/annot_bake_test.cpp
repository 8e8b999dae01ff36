// Flattening annotations into their pages' content.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "annot_doc.h"
#include "kx/testing/reference_render.h"

namespace kx::capi_test {
namespace {

// Bakes small hand-written documents and one corpus form through kx_doc_bake, whose last two
// arguments select the plain annotations and the widgets. The first test judges the result by
// annotation ids, the page's content text and the undo history. The other two write the document
// to disk before and after the bake, let an outside renderer draw both files and compare the
// samples. The box below is the shared appearance: its 100 by 50 /BBox has the size of the /Rect
// of annotation 10, so it is moved and not scaled.
const std::string kRedBox =
    "{{object 20 0}} << /Type /XObject /Subtype /Form /BBox [0 0 100 50] /Length {{streamlen}} >> stream\n"
    "1 0 0 rg 0 0 100 50 re f\nendstream endobj\n";

// The first page of a saved file as pdftoppm draws it, in gray, through a
// folder of its own: the reference's file name is fixed, and tests run side
// by side.
std::optional<kx::testing::Raster8> page_in_gray(const TempPdf& file) {
  const kx::testing::TempDir dir;
  return kx::testing::render_reference_page("pdftoppm", file.path(), 1, 72, true, dir.path(), true);
}

// The largest difference of two pages' samples; 255 when one is missing or
// the sizes differ.
int worst_difference(const kx::testing::Raster8& a, const std::optional<kx::testing::Raster8>& b) {
  // 255 is far over the limit of 1 that the tests allow, so a render that failed or came out in
  // another size fails the comparison and is not skipped.
  if (!b || a.px.size() != b->px.size()) return 255;
  int worst = 0;
  for (size_t i = 0; i < a.px.size(); ++i) worst = std::max(worst, std::abs(int(a.px[i]) - int(b->px[i])));
  return worst;
}

// Annotations 10, 11 and 12 must go and 13 to 16 must stay. /F 2 is the hidden flag and /F 32 the
// no-view flag: the first is removed without being drawn, the second is kept.
TEST(AnnotBake, DrawnKeptAndRemoved) {
  OwnedDoc doc = open_annot_pages(
      {"[10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R]",
       "{{object 10 0}} << /Type /Annot /Subtype /Square /Rect [100 100 200 150] /AP << /N 20 0 R >> >> endobj\n"
       "{{object 11 0}} << /Type /Annot /Subtype /Square /Rect [300 300 400 400] /C [0 0 1] >> endobj\n"
       "{{object 12 0}} << /Type /Annot /Subtype /Square /Rect [0 0 50 50] /F 2 /AP << /N 20 0 R >> >> endobj\n"
       "{{object 13 0}} << /Type /Annot /Subtype /Link /Rect [0 700 50 750] >> endobj\n"
       "{{object 14 0}} << /Type /Annot /Subtype /Redact /Rect [0 600 50 650] >> endobj\n"
       "{{object 15 0}} << /Type /Annot /Subtype /Widget /Rect [0 500 50 550] /FT /Tx /T (f) >> endobj\n"
       "{{object 16 0}} << /Type /Annot /Subtype /Square /Rect [0 400 50 450] /F 32 /AP << /N 20 0 R >> >> endobj\n" +
           kRedBox});
  ASSERT_EQ(kx_doc_bake(doc.get(), 1, 0), 0) << last_error();
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  std::vector<unsigned> ids(8);
  // The eight slots are one more than the seven annotations, so the returned count cuts the vector
  // down to the ids that were written.
  ids.resize(static_cast<size_t>(kx_page_annots(doc.get(), 0, ids.data(), 8)));
  EXPECT_EQ(ids, (std::vector<unsigned>{13, 14, 15, 16})) << "links, marks, widgets and unshown ones stay";
  KxBuffer content{};
  ASSERT_EQ(kx_doc_page_contents(doc.get(), 0, &content), 0) << last_error();
  // The text is copied out with its length before the buffer is freed; the later checks read only
  // the copy.
  const std::string text(reinterpret_cast<const char*>(content.data), content.len);
  kx_free_buffer(&content);
  EXPECT_TRUE(has(text, "/KxAnnot10 Do")) << text;
  EXPECT_TRUE(has(text, "/KxAnnot11 Do")) << "an annotation without an appearance is drawn: " << text;
  EXPECT_FALSE(has(text, "/KxAnnot12 Do")) << "a hidden one is removed undrawn";

  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  EXPECT_EQ(kx_page_annot_count(doc.get(), 0), 7) << "one undo restores all";
  // With neither kind selected the call still succeeds, and the position must stay at the 0 that
  // the undo left.
  EXPECT_EQ(kx_doc_bake(doc.get(), 0, 0), 0);
  EXPECT_EQ(kx_doc_history_position(doc.get()), 0) << "nothing selected opens no step";
}

TEST(AnnotBake, PixelsStayWhereTheAppearanceWas) {
  if (!kx::testing::have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm not installed";
  const std::string original = annot_pages_pdf(
      {"[10 0 R]",
       "{{object 10 0}} << /Type /Annot /Subtype /Square /Rect [100 100 200 150] /AP << /N 20 0 R >> >> endobj\n" +
           kRedBox});
  OwnedDoc doc = open_bytes(original);
  ASSERT_EQ(kx_doc_bake(doc.get(), 1, 0), 0) << last_error();
  // A TempPdf path is made of the name and the process id alone, so files that exist together need
  // different names.
  TempPdf before("bake-before"), after("bake-after");
  write_file(before.path(), original);
  write_file(after.path(), saved_bytes(doc.get()));
  const auto a = page_in_gray(before);
  ASSERT_TRUE(a);
  EXPECT_LE(worst_difference(*a, page_in_gray(after)), 1);
  // At 72 dots per inch a pixel is a point, and rows count from the top: PDF (150, 125), the
  // middle of the box, is row 792 - 125 = 667. Without this check two blank pages would pass the
  // comparison above.
  EXPECT_LT(*a->at(150, 792 - 125), 200) << "the box is drawn";
}

// Every widget of the form drawn into its page: the fields leave the form,
// the page looks as before, and one undo brings them back.
TEST(AnnotBake, WidgetsLeaveTheFormAndKeepTheirLook) {
  if (!kx::testing::have_tool("pdftoppm") || !kx::testing::have_tool("qpdf")) GTEST_SKIP() << "poppler or qpdf missing";
  OwnedDoc doc = open_corpus("pdf-lib/fancy_fields.pdf");
  ASSERT_TRUE(doc);
  TempPdf before("bake-widgets-before"), after("bake-widgets-after"), undone("bake-widgets-undone");
  // The picture to compare with comes from a save of the untouched document, so both files have
  // gone through the same writer.
  write_file(before.path(), saved_bytes(doc.get()));
  const std::multiset<std::string> names = qpdf_field_names(before.str());
  // The count makes sure there were fields to lose; otherwise the empty list after the bake would
  // prove nothing.
  ASSERT_EQ(names.size(), 24u);
  ASSERT_EQ(kx_doc_bake(doc.get(), 0, 1), 0) << last_error();
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  write_file(after.path(), saved_bytes(doc.get()));
  EXPECT_TRUE(qpdf_field_names(after.str()).empty());
  EXPECT_TRUE(qpdf_check_clean(after.str()));
  const auto a = page_in_gray(before);
  ASSERT_TRUE(a);
  EXPECT_LE(worst_difference(*a, page_in_gray(after)), 1);
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  write_file(undone.path(), saved_bytes(doc.get()));
  EXPECT_EQ(qpdf_field_names(undone.str()), names);
}

}  // namespace
}  // namespace kx::capi_test
