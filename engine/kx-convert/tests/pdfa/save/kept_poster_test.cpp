// A video's poster survives the copy: the Screen annotation goes, and the
// page still draws what it showed, pixel for pixel, in independent renderers.
#include <gtest/gtest.h>

#include <string>

#include "kx/convert/pdfa/pdfa_save.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx::conversion {
namespace {

// One renderer against itself (as for every copy the corpus test makes).
constexpr double kOffShare = 0.002;
constexpr int kFlat = 16;

TEST(KeptPoster, TheScreenAnnotationsPageDrawsAsBefore) {
  const std::filesystem::path source =
      testing::corpus_dir() / "openpreserve" / "pdfCabinetOfHorrors" / "embedded_video_quicktime.pdf";
  ASSERT_TRUE(std::filesystem::exists(source));
  const DocPtr doc = testing::document_of_bytes(testing::read_file(source));
  ASSERT_TRUE(doc);
  testing::TempDir dir;
  const std::filesystem::path copy = dir.file("copy.pdf");
  const Result<PdfaReport> saved = save_pdfa(*doc, copy.string(), "");
  ASSERT_TRUE(saved.ok()) << saved.error().to_string();
  bool compared = false;
  for (const std::string tool : {"pdftoppm", "mutool"}) {
    if (!testing::have_tool(tool)) continue;
    for (const char* side : {"-source", "-copy"}) std::filesystem::create_directories(dir.path() / (tool + side));
    const std::optional<testing::Raster8> before =
        testing::render_reference_page(tool, source, 1, 72, false, dir.path() / (tool + "-source"), true);
    const std::optional<testing::Raster8> after =
        testing::render_reference_page(tool, copy, 1, 72, false, dir.path() / (tool + "-copy"), true);
    ASSERT_TRUE(before && after) << tool;
    const testing::PixelDiff diff = testing::compare_rasters(*after, *before);
    EXPECT_LE(diff.off_share, kOffShare) << tool;
    EXPECT_LE(diff.max_flat, kFlat) << tool;
    compared = true;
  }
  if (!compared) GTEST_SKIP() << "neither pdftoppm nor mutool is installed";
}

}  // namespace
}  // namespace kx::conversion
