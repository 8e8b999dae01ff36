// Corpus pages whose drawing is mostly shadings and patterns (found with
// mutool trace), rendered by us and by mutool (draw -O 0) or pdftoppm
// where mutool differs for reasons of its own, and compared
// with the neighbourhood-tolerant metric of the testing library.
// KX_SHADING_CORPUS_REPORT=1 prints the figures instead of checking them.
#include <gtest/gtest.h>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/renderer.h"
#include "kx/testing/corpus.h"
#include "kx/testing/reference_render.h"
#include "render_raster.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {
namespace shading_corpus_test {

const CorpusPage kAgreeing[] = {
#include "shading_corpus_pages.inc"
};

std::optional<testing::Raster8> render_ours(const std::filesystem::path& path, uint32_t page, uint32_t dpi) {
  return render_raster(testing::read_file(path), page - 1, static_cast<float>(dpi) / 72.0f);
}

TEST(ShadingCorpus, PagesAgreeWithMutool) {
  if (!std::filesystem::exists(testing::corpus_dir())) GTEST_SKIP() << "no corpus";
  if (!testing::have_tool("mutool") || !testing::have_tool("pdftoppm")) GTEST_SKIP() << "mutool or pdftoppm missing";
  testing::TempDir dir;
  for (const CorpusPage& c : kAgreeing) {
    const auto path = testing::corpus_dir() / c.file;
    if (!std::filesystem::exists(path)) continue;
    const auto ours = render_ours(path, c.page, 72);
    ASSERT_TRUE(ours) << c.file;
    const auto ref = testing::render_reference_page(c.tool, path, c.page, 72, false, dir.path());
    if (!ref) continue;
    const testing::PixelDiff d = testing::compare_rasters(*ours, *ref);
    dump_renderings("KX_SHADING_DUMP", c.file, *ours, *ref);
    if (std::getenv("KX_SHADING_CORPUS_REPORT")) {
      std::printf("%s p%u: off %.4f flat %d near %d\n", c.file, c.page, d.off_share, d.max_flat, d.max_near);
      continue;
    }
    EXPECT_LE(d.max_flat, 5) << c.file << ": flat areas (" << c.what << ")";
    EXPECT_LE(d.off_share, 0.01) << c.file << ": pixels off by more than 16 (" << c.what << ")";
  }
}

}  // namespace shading_corpus_test
}  // namespace
}  // namespace kx
