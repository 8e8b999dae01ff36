// Vector-only corpus pages (paths, strokes and clips; no text, images,
// shadings or groups, found with mutool trace) rendered by us and by
// mutool and pdftoppm, compared with the neighbourhood-tolerant metric of
// the testing library.
#include <gtest/gtest.h>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/renderer.h"
#include "kx/testing/corpus.h"
#include "kx/testing/reference_render.h"
#include "render_raster.h"

namespace kx {
namespace {
namespace render_vs_reference_test {

struct VectorPage {
  const char* file;
  uint32_t page;
  uint32_t dpi;
  // mutool draws annotations (we do not yet, pdftoppm is told not to):
  // pages with annotations are compared with pdftoppm alone.
  bool annotations;
  const char* what;
};

const VectorPage kPages[] = {
    {"pdfcpu/testdata/pdf20/i277.pdf", 1, 72, false, "filled polygons"},
    {"bfo-pdfa/pdfa2-6-1-13-bfo-t08-pass.pdf", 1, 72, false, "filled shapes"},
    {"qpdf/fax-decode-parms.pdf", 2, 100, false, "strokes"},
    {"pdfjs/vertical.pdf", 2, 100, false, "strokes"},
    {"verapdf/PDF_A-2b/veraPDF_test_suite_6-6-2-3-1-t01-pass-a.pdf", 1, 72, false, "fills, strokes and clips"},
    {"verapdf/ISO_32000-1/veraPDF_test_suite_6-2-3-2-t01-fail-b.pdf", 1, 72, false, "fills and strokes"},
    {"verapdf/PDF_A-2b/veraPDF_test_suite_6-4-1-t02-pass-a.pdf", 1, 72, true, "fills and clips"},
    {"pdf20examples/PDF_2.0_UTF-8_string_and_annotation.pdf", 1, 72, true, "fills and clips"},
};

std::optional<testing::Raster8> render_ours(const std::filesystem::path& path, uint32_t page, uint32_t dpi) {
  return render_raster(testing::read_file(path), page - 1, static_cast<float>(dpi) / 72.0f);
}

TEST(RenderAgainstReferences, VectorCorpusPages) {
  if (!std::filesystem::exists(testing::corpus_dir())) GTEST_SKIP() << "no corpus";
  testing::TempDir dir;
  for (const VectorPage& c : kPages) {
    const auto path = testing::corpus_dir() / c.file;
    if (!std::filesystem::exists(path)) continue;
    const auto ours = render_ours(path, c.page, c.dpi);
    ASSERT_TRUE(ours) << c.file;
    for (const char* tool : {"mutool", "pdftoppm"}) {
      if (c.annotations && std::string_view(tool) == "mutool") continue;
      const auto ref = testing::render_reference_page(tool, path, c.page, c.dpi, false, dir.path());
      if (!ref) continue;
      const testing::PixelDiff d = testing::compare_rasters(*ours, *ref);
      EXPECT_LE(d.max_flat, 2) << c.file << " " << tool << ": flat areas (" << c.what << ")";
      EXPECT_LE(d.off_share, 0.01) << c.file << " " << tool << ": pixels off by more than 16";
    }
  }
}

}  // namespace render_vs_reference_test
}  // namespace
}  // namespace kx
