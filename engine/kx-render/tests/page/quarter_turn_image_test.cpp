// Images drawn turned a quarter (90 and 270 degrees, and both mirrored
// forms), smaller than their pixel size, against mutool and pdftoppm: the
// resampling to device pixels must put every image pixel where the
// references do, in each orientation, on an upright page and on one turned
// by /Rotate.
#include <gtest/gtest.h>

#include <string>

#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"
#include "render_raster.h"

namespace kx {
namespace {

// 401 x 263 RGB: gradients running a different way in each channel, so that
// a mirrored or misplaced image cannot pass as the same, under a faint
// checker of 16-pixel squares (renderers blend the squares' edges each their
// own way: the step stays below the metric's 16 levels).
// As hexadecimal text (the fixture's template must not meet binary data).
std::string image_samples() {
  static const char* const kHex = "0123456789ABCDEF";
  std::string px;
  const auto put = [&](int v) {
    px += kHex[(v >> 4) & 15];
    px += kHex[v & 15];
  };
  for (uint32_t y = 0; y < 263; ++y) {
    for (uint32_t x = 0; x < 401; ++x) {
      const int check = ((x / 16) + (y / 16)) % 2 == 0 ? 12 : 0;
      put(static_cast<int>(x * 200 / 401) + check);
      put(static_cast<int>(y * 200 / 263) + 30 + check);
      put(static_cast<int>((400 - x + y) * 200 / 663) + 20);
    }
  }
  return px + ">";
}

// Four copies of the image, each 120 x 180 points on the page, in the four
// quarter-turned orientations.
std::string quarter_turns_pdf(int rotate) {
  const std::string content =
      "q 0 180 -120 0 140 10 cm /Im Do Q\n"        // turned 90
      "q 0 -180 120 0 210 190 cm /Im Do Q\n"       // turned 270
      "q 0 180 120 0 20 210 cm /Im Do Q\n"         // mirrored across the diagonal
      "q 0 -180 -120 0 330 390 cm /Im Do Q\n";     // and across the other one
  return testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Count 1 /Kids [3 0 R] >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Rotate " +
             std::to_string(rotate) +
             " /Resources << /XObject << /Im 5 0 R >> >> /Contents 4 0 R >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "endstream\nendobj\n"
             "{{object 5 0}} << /Subtype /Image /Width 401 /Height 263 /ColorSpace /DeviceRGB "
             "/BitsPerComponent 8 /Filter /ASCIIHexDecode /Length {{streamlen}} >>\nstream\n" + image_samples() +
             "\nendstream\nendobj\n{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

TEST(QuarterTurnedImages, AgreeWithTheReferences) {
  if (!testing::have_tool("mutool") || !testing::have_tool("pdftoppm")) GTEST_SKIP() << "mutool or pdftoppm missing";
  testing::TempDir dir;
  for (int rotate : {0, 90}) {
    const std::string pdf = quarter_turns_pdf(rotate);
    const auto ours = render_raster(pdf, 0, 1.0f);
    ASSERT_TRUE(ours) << rotate;
    for (const char* tool : {"mutool", "pdftoppm"}) {
      const auto ref = testing::render_reference(tool, pdf, false, dir.path());
      ASSERT_TRUE(ref) << tool;
      const testing::PixelDiff d = testing::compare_rasters(*ours, *ref);
      dump_renderings("KX_IMAGE_DUMP", std::string("quarter-turns-") + std::to_string(rotate) + "-" + tool, *ours,
                      *ref);
      // A few pixels off at the image edges, none in flat areas.
      EXPECT_LE(d.max_flat, 5) << tool << " /Rotate " << rotate;
      EXPECT_LE(d.off_share, 0.02) << tool << " /Rotate " << rotate;
    }
  }
}

}  // namespace
}  // namespace kx
