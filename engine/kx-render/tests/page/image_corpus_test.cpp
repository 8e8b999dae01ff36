// Corpus pages whose drawing is mostly images (scans, photographs, masks,
// every image filter), rendered by us and by mutool (draw -O 0), or by
// pdftoppm where mutool differs for reasons of its own, and compared with
// the neighbourhood-tolerant metric of the testing library.
// KX_IMAGE_CORPUS_REPORT=1 prints the figures instead of checking them;
// KX_IMAGE_DUMP=dir writes both renderings there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "kx/testing/corpus.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"
#include "render_raster.h"

namespace kx {
namespace {
namespace image_corpus_test {

const CorpusPage kAgreeing[] = {
#include "image_corpus_pages.inc"
};

TEST(ImageCorpus, PagesAgreeWithTheReferences) {
  if (!std::filesystem::exists(testing::corpus_dir())) GTEST_SKIP() << "no corpus";
  if (!testing::have_tool("mutool") || !testing::have_tool("pdftoppm")) GTEST_SKIP() << "mutool or pdftoppm missing";
  const bool report = std::getenv("KX_IMAGE_CORPUS_REPORT") != nullptr;
  testing::TempDir dir;
  for (const CorpusPage& c : kAgreeing) {
    const auto path = testing::corpus_dir() / c.file;
    if (!std::filesystem::exists(path)) continue;
    const auto ours = render_raster(testing::read_file(path), c.page - 1, 1.0f);
    if (report && !ours) {
      std::printf("%s p%u: not rendered\n", c.file, c.page);
      continue;
    }
    ASSERT_TRUE(ours) << c.file;
    const auto ref = testing::render_reference_page(c.tool, path, c.page, 72, false, dir.path());
    if (!ref) continue;
    const testing::PixelDiff d = testing::compare_rasters(*ours, *ref);
    dump_renderings("KX_IMAGE_DUMP", c.file, *ours, *ref);
    if (report) {
      std::printf("%s p%u %s: off %.4f flat %d near %d\n", c.file, c.page, c.tool, d.off_share, d.max_flat, d.max_near);
      continue;
    }
    // Resampling differs between renderers at image edges and in fine
    // detail: a few pixels off by more than 16 levels, none in flat areas.
    EXPECT_LE(d.max_flat, 5) << c.file << ": flat areas (" << c.what << ")";
    EXPECT_LE(d.off_share, 0.02) << c.file << ": pixels off by more than 16 (" << c.what << ")";
  }
}

}  // namespace image_corpus_test
}  // namespace
}  // namespace kx
