// Pages turned gray through the public header: pdftoppm finds no colour in
// the saved page, the engine draws it as its colour page seen in gray, the
// values of small fixtures, what other pages share stays in colour, and one
// undo step takes it all back.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "../support/page_edits.h"
#include "../support/rasters.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace page_recolor_test {
namespace {

using kx::testing::Raster8;
using kx::testing::TempDir;

// The page drawn in RGB, or each pixel's luma by 0.299, 0.587 and 0.114 as
// one gray channel.
Raster8 render(KxDocument* doc, int page, float scale, bool luma) {
  Raster8 rgb = rendered(doc, page, scale);
  if (!luma) return rgb;
  Raster8 out{rgb.width, rgb.height, 1, {}};
  for (size_t i = 0; i + 2 < rgb.px.size(); i += 3)
    out.px.push_back(static_cast<uint8_t>(std::lround(0.299 * rgb.px[i] + 0.587 * rgb.px[i + 1] + 0.114 * rgb.px[i + 2])));
  return out;
}

struct CorpusPage {
  const char* file;
  int page;  // from 0
  int flat;  // largest difference allowed where both images are flat
};

class RecolorCorpus : public ::testing::TestWithParam<CorpusPage> {};

TEST_P(RecolorCorpus, NoColourLeftAndThePageIsItsColourSeenInGray) {
  if (!kx::testing::have_tool("pdftoppm") || !kx::testing::have_tool("qpdf")) GTEST_SKIP() << "poppler or qpdf missing";
  const CorpusPage c = GetParam();
  OwnedDoc doc = open_corpus(c.file);
  ASSERT_TRUE(doc);
  const Raster8 before = render(doc.get(), c.page, 1.0f, true);
  ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), c.page), 0) << kx_last_error();
  char* label = kx_doc_history_label(doc.get(), -1);
  EXPECT_STREQ(label, "Convert page to gray");
  kx_free_text(label);
  const Raster8 after = render(doc.get(), c.page, 1.0f, false);
  EXPECT_EQ(coloured_pixels(after), 0u) << c.file;
  const kx::testing::PixelDiff diff = kx::testing::compare_rasters(first_channel(after), before);
  EXPECT_LE(diff.off_share, 0.01) << c.file;
  EXPECT_LE(diff.max_flat, c.flat) << c.file;

  TempDir dir;
  const std::string out = saved_checked(doc.get(), dir, "gray.pdf");
  const auto poppler = kx::testing::render_reference_page("pdftoppm", out, c.page + 1, 50, false, dir.path());
  ASSERT_TRUE(poppler);
  EXPECT_EQ(coloured_pixels(*poppler), 0u) << c.file;

  // Gray already: a second conversion writes the same content.
  const std::string content = page_contents(doc.get(), c.page);
  ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), c.page), 0) << kx_last_error();
  EXPECT_EQ(page_contents(doc.get(), c.page), content);
}

INSTANTIATE_TEST_SUITE_P(Pages, RecolorCorpus,
                         ::testing::Values(CorpusPage{"pdfjs/tracemonkey.pdf", 0, 1},
                                           CorpusPage{"pdfjs/tracemonkey.pdf", 5, 1},
                                           // Coons and tensor meshes in CMYK, colours in their vertices.
                                           CorpusPage{"pdfcpu/testdata/VectorApple.pdf", 0, 1}));

// Page 1 paints red text and a red box, draws an RGB image page 2 shares,
// and has an annotation in red and blue under an RGB transparency group.
std::string coloured_pages_pdf() {
  const std::string content = "q 1 0 0 rg 10 10 50 50 re f Q q 40 0 0 40 100 100 cm /Im1 Do Q";
  const std::string pixels("\xff\x00\x00\x00\x00\xff", 6);
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 "
             "/Resources << /XObject << /Im1 7 0 R >> >> >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R "
             "/Annots [6 0 R] /Group << /S /Transparency /CS /DeviceRGB >> >> endobj\n"
             "{{object 4 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R >> endobj\n"
             "{{object 5 0}} << /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
             "\nendstream\nendobj\n"
             "{{object 6 0}} << /Type /Annot /Subtype /Square /Rect [10 10 60 60] /C [1 0 0] /IC [0 0 1] >> endobj\n"
             "{{object 7 0}} << /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
             "/BitsPerComponent 8 /Length 6 >>\nstream\n" + pixels + "\nendstream\nendobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// An entry of an object: a number array as its numbers, a name as its text.
std::string object_text(KxDocument* doc, int num, const char* key) {
  const OwnedObj object(kx_obj_new_ref(doc, num, 0));
  const OwnedObj value = at(object.get(), key);
  if (value && kx_obj_is_array(value.get())) {
    std::string out;
    for (int i = 0; i < kx_array_len(value.get()); ++i) {
      const OwnedObj item(kx_array_get(value.get(), i));
      char text[32];
      std::snprintf(text, sizeof text, "%s%g", i ? " " : "", kx_obj_to_real(item.get()));
      out += text;
    }
    return out;
  }
  if (value && kx_obj_is_name(value.get())) {
    char* name = kx_obj_to_name(value.get());
    const std::string out = name ? name : "";
    kx_free_text(name);
    return out;
  }
  return "(none)";
}

TEST(RecolorGray, ValuesAnnotationsSharedObjectsAndUndo) {
  OwnedDoc doc = open_bytes(coloured_pages_pdf());
  ASSERT_TRUE(doc);
  const std::string content = page_contents(doc.get(), 0);
  ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), 0), 0) << kx_last_error();
  EXPECT_NE(page_contents(doc.get(), 0).find("0.299 g"), std::string::npos) << page_contents(doc.get(), 0);
  EXPECT_EQ(object_text(doc.get(), 6, "C"), "0.299");
  EXPECT_EQ(object_text(doc.get(), 6, "IC"), "0.114");
  const OwnedObj page(kx_doc_page_obj(doc.get(), 0));
  EXPECT_EQ(text_of(at(page.get(), "Group/CS").get()), "/DeviceGray");
  // Page 2 still draws the colour image, page 1 a gray copy.
  EXPECT_EQ(object_text(doc.get(), 7, "ColorSpace"), "DeviceRGB");
  const Raster8 page2 = render(doc.get(), 1, 1.0f, false);
  EXPECT_GT(coloured_pixels(page2), 0u);
  EXPECT_EQ(coloured_pixels(render(doc.get(), 0, 1.0f, false)), 0u);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);

  ASSERT_EQ(kx_doc_undo(doc.get()), 0) << kx_last_error();
  EXPECT_EQ(page_contents(doc.get(), 0), content);
  EXPECT_EQ(object_text(doc.get(), 6, "C"), "1 0 0");
  EXPECT_GT(coloured_pixels(render(doc.get(), 0, 1.0f, false)), 0u);
}

// An annotation written inside /Annots, not as an object of its own, turns
// gray with the page.
TEST(RecolorGray, AnnotationsWrittenInsideAnnotsTurnGrayToo) {
  const std::string content = "0 0 1 rg 120 120 40 40 re f";
  OwnedDoc doc = open_bytes(kx::testing::PdfFixture::from_template(
                                "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                                "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                                "/Annots [<< /Type /Annot /Subtype /Square /Rect [10 10 60 60] /C [1 0 0] >>] >> endobj\n"
                                "{{object 4 0}} << /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                                content + "\nendstream\nendobj\n{{xref}}\n{{trailer}}\n{{startxref}}\n")
                                .bytes);
  ASSERT_TRUE(doc);
  EXPECT_GT(coloured_pixels(render(doc.get(), 0, 1.0f, false)), 0u);
  ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), 0), 0) << kx_last_error();
  const OwnedObj page(kx_doc_page_obj(doc.get(), 0));
  EXPECT_EQ(text_of(at(page.get(), "Annots/0/C").get()), "[0.299]");
  EXPECT_EQ(coloured_pixels(render(doc.get(), 0, 1.0f, false)), 0u);
  ASSERT_EQ(kx_doc_undo(doc.get()), 0) << kx_last_error();
  const OwnedObj before(kx_doc_page_obj(doc.get(), 0));
  EXPECT_EQ(text_of(at(before.get(), "Annots/0/C").get()), "[1 0 0]");
}

// Annotations drawn in their kind's default colour (no /C, no appearance
// of their own) are given that colour in gray.
TEST(RecolorGray, AnnotationsInTheirDefaultColourTurnGray) {
  const struct {
    const char* subtype;
    const char* gray;
  } cases[] = {{"Caret", "0.114"}, {"Text", "0.886"}, {"Highlight", "0.886"}};
  for (const auto& c : cases) {
    OwnedDoc doc = open_bytes(kx::testing::PdfFixture::from_template(
                                  std::string("{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                              "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                                              "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
                                              "/Annots [4 0 R] >> endobj\n"
                                              "{{object 4 0}} << /Type /Annot /Subtype /") +
                                  c.subtype +
                                  " /Rect [20 20 120 120] /QuadPoints [20 120 120 120 20 20 120 20] >> endobj\n"
                                  "{{xref}}\n{{trailer}}\n{{startxref}}\n")
                                  .bytes);
    ASSERT_TRUE(doc);
    EXPECT_GT(coloured_pixels(render(doc.get(), 0, 1.0f, false)), 0u) << c.subtype;
    ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), 0), 0) << kx_last_error();
    EXPECT_EQ(object_text(doc.get(), 4, "C"), c.gray) << c.subtype;
    EXPECT_EQ(coloured_pixels(render(doc.get(), 0, 1.0f, false)), 0u) << c.subtype;
  }
}

TEST(RecolorGray, APageOutOfRangeChangesNothing) {
  OwnedDoc doc = open_bytes(coloured_pages_pdf());
  ASSERT_TRUE(doc);
  EXPECT_EQ(kx_doc_page_recolor_gray(doc.get(), 5), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: page 5 out of range (document has 2 pages)");
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
}

// Three pages: the first two share an image, a form that takes the
// resources it is drawn under, and an annotation appearance; the third
// draws the same form over another image.
std::string shared_resources_pdf() {
  const std::string content = "q 1 0 0 rg 0 0 10 10 re f Q /Fm1 Do";
  const std::string form = "q 40 0 0 40 0 0 cm /Im1 Do Q";
  const std::string red_blue("\xff\x00\x00\x00\x00\xff", 6);
  const std::string green("\x00\xff\x00\x00\xff\x00", 6);
  const auto page = [](int num, const char* image, const char* annots) {
    return "{{object " + std::to_string(num) + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] " +
           "/Contents 6 0 R /Resources << /XObject << /Im1 " + image + " /Fm1 7 0 R >> >>" + annots +
           " >> endobj\n";
  };
  const auto stream = [](int num, const std::string& dict, const std::string& data) {
    return "{{object " + std::to_string(num) + " 0}} << " + dict + " /Length " + std::to_string(data.size()) +
           " >>\nstream\n" + data + "\nendstream\nendobj\n";
  };
  const std::string image = "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8";
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >> endobj\n" +
             page(3, "8 0 R", " /Annots [10 0 R]") + page(4, "8 0 R", " /Annots [11 0 R]") + page(5, "9 0 R", "") +
             stream(6, "", content) + stream(7, "/Type /XObject /Subtype /Form /BBox [0 0 100 100]", form) +
             stream(8, image, red_blue) + stream(9, image, green) +
             "{{object 10 0}} << /Type /Annot /Subtype /Square /Rect [50 50 90 90] /AP << /N 12 0 R >> >> endobj\n"
             "{{object 11 0}} << /Type /Annot /Subtype /Square /Rect [50 50 90 90] /AP << /N 12 0 R >> >> endobj\n" +
             stream(12, "/Type /XObject /Subtype /Form /BBox [0 0 40 40] /Resources << >>", "0 0 1 rg 0 0 40 40 re f") +
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// The object number a key path of page `page` (from 0) leads to.
int page_entry(KxDocument* doc, int page, const char* path) {
  const OwnedObj object(kx_doc_page_obj(doc, page));
  const OwnedObj value = at(object.get(), path);
  return value ? kx_obj_num(value.get()) : -1;
}

// Converted inside one caller operation, pages share the gray copies of
// what they share: one copy of the image, the form and the appearance; the
// form drawn over another image gets its own; a caller's edit of an
// original between pages asks for a new copy; it is all one undo step.
TEST(RecolorGray, PagesOfOneOperationShareTheCopiesOfWhatTheyShare) {
  OwnedDoc doc = open_bytes(shared_resources_pdf());
  ASSERT_TRUE(doc);
  const std::string content = page_contents(doc.get(), 0);
  ASSERT_EQ(kx_doc_begin_op(doc.get(), "Convert document to gray"), 0) << kx_last_error();
  for (int page = 0; page < 3; ++page) ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), page), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_end_op(doc.get()), 0) << kx_last_error();

  const int image = page_entry(doc.get(), 0, "Resources/XObject/Im1");
  const int form = page_entry(doc.get(), 0, "Resources/XObject/Fm1");
  const int appearance = page_entry(doc.get(), 0, "Annots/0/AP/N");
  EXPECT_GT(image, 12);
  EXPECT_GT(form, 12);
  EXPECT_GT(appearance, 12);
  EXPECT_EQ(page_entry(doc.get(), 1, "Resources/XObject/Im1"), image);
  EXPECT_EQ(page_entry(doc.get(), 1, "Resources/XObject/Fm1"), form);
  EXPECT_EQ(page_entry(doc.get(), 1, "Annots/0/AP/N"), appearance);
  EXPECT_NE(page_entry(doc.get(), 2, "Resources/XObject/Fm1"), form);
  for (int page = 0; page < 3; ++page) EXPECT_EQ(coloured_pixels(render(doc.get(), page, 1.0f, false)), 0u) << page;
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  char* label = kx_doc_history_label(doc.get(), -1);
  EXPECT_STREQ(label, "Convert document to gray");
  kx_free_text(label);
  ASSERT_EQ(kx_doc_undo(doc.get()), 0) << kx_last_error();
  EXPECT_EQ(page_contents(doc.get(), 0), content);
  EXPECT_EQ(page_entry(doc.get(), 1, "Resources/XObject/Im1"), 8);

  // The caller changes the shared image between the pages.
  ASSERT_EQ(kx_doc_begin_op(doc.get(), "Convert document to gray"), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), 0), 0) << kx_last_error();
  const OwnedObj original(kx_doc_object(doc.get(), 8, 0));
  const std::string white("\xff\xff\xff\xff\xff\xff", 6);
  ASSERT_EQ(kx_stream_set_data(original.get(), white.data(), white.size(), 0), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), 1), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_end_op(doc.get()), 0) << kx_last_error();
  EXPECT_NE(page_entry(doc.get(), 1, "Resources/XObject/Im1"), page_entry(doc.get(), 0, "Resources/XObject/Im1"));
  const Raster8 second = render(doc.get(), 1, 1.0f, false);
  EXPECT_EQ(second.px[(70 * second.width + 30) * 3], 255) << "page 2 draws the edited image, white";
}

}  // namespace
}  // namespace page_recolor_test
}  // namespace kx::capi_test
