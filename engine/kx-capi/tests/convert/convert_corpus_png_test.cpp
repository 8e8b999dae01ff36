// kx_convert's PNG pages of corpus files from different producers held
// against pdftoppm at the same resolution (crop box, annotations drawn),
// within the neighbourhood tolerance of the corpus render test: the page
// files are the pages as drawn, at the references' size.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "../support/rasters.h"
#include "convert_fixtures.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx::capi_convert_test {
namespace {

using kx::testing::Raster8;

// As in the corpus render test: anti-aliased edges may differ, text-heavy
// pages the most.
constexpr double kMaxOffShare = 0.05;

// The page file as the engine decodes it: RGB, rows packed.
std::optional<Raster8> decoded_png(const std::filesystem::path& path) {
  const std::string bytes = read_file(path);
  KxPixmap pix{};
  if (kx_pixmap_decode(bytes.data(), bytes.size(), &pix) != 0) {
    ADD_FAILURE() << path << ": " << kx_last_error();
    return std::nullopt;
  }
  Raster8 raster = capi_test::raster_of(pix);
  kx_free_pixmap(&pix);
  return raster;
}

TEST(ConvertCorpusPng, FirstPagesAgreeWithPdftoppm) {
  if (!kx::testing::have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  // Unencrypted, without DeviceCMYK (whose conversions differ between
  // renderers), their pages' sides whole or rounding up at 96 dpi.
  const std::vector<std::string> files = {
      "py-pdf-samples/011-google-doc-document/google-doc-document.pdf",  // Skia: Type 3 glyphs, soft masks
      "py-pdf-samples/013-reportlab-overlay/reportlab-overlay.pdf",      // form XObject over a page, TrueType
      "pdfjs/bug1627427_reduced.pdf",                                    // Korean in a CID TrueType font
      "pdfjs/tracemonkey.pdf",                                           // pdfTeX: Type 1 fonts
      "pdf20examples/PDF_2.0_image_with_BPC.pdf",                        // JPEG image
      "pdf-lib/fancy_fields.pdf",                                        // Acrobat form: widgets are drawn
      "pdfminer/contrib/pdf-with-jbig2.pdf",                             // a scanner's JBIG2 page
      "qpdf/inline-images.pdf",                                          // old Ghostscript: inline images
  };
  std::string summary;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const TempDir dir;
    const std::string in = (kx::testing::corpus_dir() / file).string();
    ASSERT_EQ(kx_convert(in.c_str(), dir.file("p.png").c_str(), "png", "pages=1,resolution=96"), 0) << last_error();
    const std::optional<Raster8> ours = decoded_png(dir.file("p1.png"));
    const std::optional<Raster8> ref =
        kx::testing::render_reference_page("pdftoppm", in, 1, 96, false, dir.path(), /*annotations=*/true);
    ASSERT_TRUE(ours);
    ASSERT_TRUE(ref) << "pdftoppm failed";
    ASSERT_EQ(ours->width, ref->width);
    ASSERT_EQ(ours->height, ref->height);
    const kx::testing::PixelDiff diff = kx::testing::compare_rasters(*ours, *ref);
    EXPECT_LE(diff.off_share, kMaxOffShare) << "largest flat difference " << diff.max_flat;
    char line[160];
    std::snprintf(line, sizeof line, "%-66s %.4f off, flat within %d\n", file.c_str(), diff.off_share, diff.max_flat);
    summary += line;
  }
  std::printf("%s", summary.c_str());
}

}  // namespace
}  // namespace kx::capi_convert_test
