// Annotations without an appearance stream, drawn through the C interface:
// its first render installs the annotation component's appearances, and the
// scale road and the display-list road draw them alike.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"

namespace kx::capi_test {
namespace {

// Pixels of the rectangle (top-left origin) where two renders of one size differ.
size_t changed(const KxPixmap& a, const KxPixmap& b, int x0, int y0, int x1, int y1) {
  size_t count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const size_t at = static_cast<size_t>(y) * a.stride + static_cast<size_t>(x) * a.channels;
      count += a.data[at] != b.data[at] || a.data[at + 1] != b.data[at + 1] || a.data[at + 2] != b.data[at + 2];
    }
  }
  return count;
}

TEST(AnnotationAppearances, BothRoadsDrawTheGeneratedAppearances) {
  // A line ending in a closed arrow filled yellow: the renderer's own
  // synthesis draws no endings, the generated appearance does.
  const std::string file = kx::testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [4 0 R 5 0 R] >> endobj\n"
      "{{object 4 0}} << /Type /Annot /Subtype /Line /Rect [10 20 190 80] /L [20 50 170 50] /C [0 0 1] "
      "/IC [1 1 0] /LE [/None /ClosedArrow] /BS << /W 2 >> >> endobj\n"
      "{{object 5 0}} << /Type /Annot /Subtype /Square /Rect [20 60 60 90] /C [1 0 0] /CA 0.5 >> endobj\n"
      "{{xref}}\n{{trailer}}\n{{startxref}}\n").bytes;
  OwnedDoc doc = open_bytes(file);
  ASSERT_TRUE(doc);
  PixmapGuard scaled, listed;
  ASSERT_EQ(kx_render_page(doc.get(), 0, 1.0f, 0, &scaled.pix), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_render(doc.get(), 0, nullptr, nullptr, 0, nullptr, &listed.pix), 0) << kx_last_error();
  EXPECT_TRUE(scaled.bytes() == listed.bytes());
  // Inside the arrow head (base at x 161, tip at the line's end (170, 50),
  // device row 49 holding y 50 to 51), past where the line stops: yellow.
  const uint8_t* head = scaled.pix.data + 49 * scaled.pix.stride + 164 * scaled.pix.channels;
  EXPECT_GT(head[0], 200);
  EXPECT_GT(head[1], 200);
  EXPECT_LT(head[2], 80);
}

// The FreeText annotation of this file has no appearance stream; MuPDF and
// pdftoppm draw its box and text inside /Rect [200 300 400 500] of a
// 595 x 842 page, and so must the engine.
TEST(AnnotationAppearances, FreeTextWithoutAppearanceDrawsInsideItsRect) {
  const std::string name = "pdfcpu/samples/annotations/FreeTextAnnotation.pdf";
  if (!std::filesystem::exists(kx::testing::corpus_dir() / name)) GTEST_SKIP() << name << " missing";
  OwnedDoc doc = open_corpus(name);
  ASSERT_TRUE(doc);
  PixmapGuard with, without;
  ASSERT_EQ(kx_doc_render(doc.get(), 0, nullptr, nullptr, 0, nullptr, &with.pix), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_render(doc.get(), 0, nullptr, nullptr, 0x02, nullptr, &without.pix), 0) << kx_last_error();
  ASSERT_EQ(with.pix.width, 595);
  ASSERT_EQ(with.pix.height, 842);
  // Device rows 342..542 hold the rectangle: its border and text change
  // the page there (a 1-point border alone some 800 pixels).
  EXPECT_GT(changed(with.pix, without.pix, 200, 342, 400, 542), 400u);
}

}  // namespace
}  // namespace kx::capi_test
