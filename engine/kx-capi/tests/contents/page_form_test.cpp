// Pages made into form XObjects: the /BBox and /Matrix written for crop
// boxes and rotations, one copy of shared resources through a map, the
// checks, and a page drawing the form showing what the source page shows.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "../support/render_fixtures.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::capi_test {
namespace {

// Letter pages sharing a font: plain, turned by 90, and with a crop box.
std::string source_file() {
  // The loop numbers the pages 4, 5 and 6, which has to match /Kids in the page tree below.
  std::string pages;
  const char* extras[] = {"", "/Rotate 90", "/CropBox [10.5 0 300 400]"};
  for (int i = 0; i < 3; ++i) {
    pages += "{{object " + std::to_string(4 + i) + " 0}} << /Type /Page /Parent 2 0 R " + extras[i] +
             " /Contents 7 0 R >> endobj\n";
  }
  // /MediaBox and /Resources stand only on the /Pages node, so a form gets its box and font right
  // only if inherited values are looked up. The three pages also share content stream 7, so they
  // differ in nothing but the extras.
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3 /MediaBox [0 0 612 792] "
             "/Resources << /Font << /F1 3 0 R >> >> >> endobj\n"
             "{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n" +
             pages +
             "{{object 7 0}} << /Length {{streamlen}} >>\nstream\n0 0 1 rg 20 20 200 100 re f "
             "BT /F1 36 Tf 30 300 Td (Form) Tj ET\nendstream\nendobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// Drawn at half a pixel per point. The bytes are copied out before the pixmap is freed, so the
// result outlives it.
std::vector<uint8_t> pixels(KxDocument* doc, int page) {
  KxPixmap pix{};
  EXPECT_EQ(kx_render_page(doc, page, 0.5f, 0, &pix), 0) << kx_last_error();
  std::vector<uint8_t> out(pix.data, pix.data + pix.len);
  kx_free_pixmap(&pix);
  return out;
}

TEST(PageForm, BoxAndMatrixFollowTheShownPage) {
  OwnedDoc src = open_bytes(source_file());
  OwnedDoc dst = new_doc();
  // The map is tied to this pair in this order, destination first; the swapped one made further
  // down is refused.
  OwnedMap map(kx_graft_map_new(dst.get(), src.get()));
  struct Case {
    int page;
    std::string bbox, matrix;
  };
  // The matrix brings the shown page's lower left corner to the origin. For page 1, x' = y and y'
  // = 612 - x, so (0, 0) goes to (0, 612) and (612, 792) to (792, 0), a box 792 wide and 612 high.
  // For page 2, x' = x - 10.5 puts the crop box's left edge at 0.
  const Case cases[] = {
      {0, "[0 0 612 792]", "null"},
      {1, "[0 0 612 792]", "[0 -1 1 0 0 612]"},
      {2, "[10.5 0 300 400]", "[1 0 0 1 -10.5 0]"},
  };
  // 0 stands for no font seen yet, which works because a copied number of 0 is itself a failure
  // below.
  int font = 0;
  for (const Case& c : cases) {
    OwnedObj form(kx_doc_page_as_xobject(dst.get(), src.get(), c.page, map.get()));
    ASSERT_TRUE(form) << kx_last_error();
    EXPECT_TRUE(kx_obj_name_eq(at(form.get(), "Subtype").get(), "Form"));
    EXPECT_EQ(text_of(at(form.get(), "BBox").get()), c.bbox) << c.page;
    EXPECT_EQ(text_of(at(form.get(), "Matrix").get()), c.matrix) << c.page;
    // One copy of the shared font for every form made through the map.
    const int copied = kx_obj_num(at(form.get(), "Resources/Font/F1").get());
    EXPECT_NE(copied, 0);
    if (font == 0) font = copied;
    EXPECT_EQ(copied, font);
    EXPECT_EQ(take_text(kx_doc_history_label(dst.get(), -1)), "page as form");
  }

  // Same two documents with the roles swapped, so the map does not fit the call.
  OwnedMap other(kx_graft_map_new(src.get(), dst.get()));
  EXPECT_EQ(kx_doc_page_as_xobject(dst.get(), src.get(), 0, other.get()), nullptr);
  EXPECT_STREQ(kx_last_error(), "invalid argument: the graft map was made for other documents");
  // A null map is allowed, as the next test shows, so the page number is what fails here.
  EXPECT_EQ(kx_doc_page_as_xobject(dst.get(), src.get(), 3, nullptr), nullptr);
  EXPECT_STREQ(kx_last_error(), "invalid argument: page 3 out of range (document has 3 pages)");
  EXPECT_EQ(kx_doc_page_as_xobject(nullptr, src.get(), 0, nullptr), nullptr);
  EXPECT_STREQ(kx_last_error(), "invalid argument: document handle must not be NULL");
}

TEST(PageForm, APageDrawingTheFormShowsTheSourcePage) {
  OwnedDoc src = open_bytes(source_file());
  OwnedDoc dst = new_doc();
  for (int page = 0; page < 3; ++page) {
    float w = 0, h = 0;
    // The new page takes the source page's size, which has to be the size as shown: the form of
    // page 1 covers 792 by 612 once its matrix is applied.
    ASSERT_EQ(kx_doc_page_size(src.get(), page, &w, &h), 0);
    OwnedObj form(kx_doc_page_as_xobject(dst.get(), src.get(), page, nullptr));
    ASSERT_TRUE(form) << kx_last_error();
    OwnedObj blank(kx_doc_new_page(dst.get(), w, h, nullptr, nullptr, 0));
    // Index -1 appends, so the new page's index in dst equals the loop's page, which the calls
    // below rely on.
    ASSERT_EQ(kx_doc_insert_page(dst.get(), -1, blank.get()), 0) << kx_last_error();
    // With no name given the engine picks one. Names belong to a page's own resources, so each new
    // page starts again at X1.
    const std::string name = take_text(kx_doc_page_add_resource(dst.get(), page, "XObject", nullptr, form.get()));
    EXPECT_EQ(name, "X1");
    // No cm comes before Do, so the form's own /Matrix has to do all the placing.
    const std::string draw = "/" + name + " Do";
    ASSERT_EQ(kx_doc_page_set_contents(dst.get(), page, reinterpret_cast<const uint8_t*>(draw.data()), draw.size()),
              0);
    EXPECT_EQ(pixels(dst.get(), page), pixels(src.get(), page)) << "page " << page;
  }
}

}  // namespace
}  // namespace kx::capi_test
