// Annotations in page renders: drawn after the content when the options
// ask for them, and corpus pages with annotations against pdftoppm (told
// to draw them) or mutool. KX_ANNOT_CORPUS_REPORT=1 prints the figures of every
// annotated corpus file instead of checking the table.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "kx/render/renderer.h"
#include "kx/testing/corpus.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"
#include "page_fixture.h"
#include "render_raster.h"

namespace kx {
namespace {
namespace annotation_render_test {

using page_test::page_document;
using page_test::PageText;

std::array<uint8_t, 3> pixel(const Pixmap& pm, uint32_t x, uint32_t y) {
  const auto row = pm.row(y);
  return {row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
}

constexpr std::array<uint8_t, 3> kRed{255, 0, 0};
constexpr std::array<uint8_t, 3> kWhite{255, 255, 255};
constexpr std::array<uint8_t, 3> kBlue{0, 0, 255};

TEST(AnnotationRender, DrawnOverTheContentWhenAsked) {
  // Blue content under a red square annotation; a hidden one beside it.
  const DocPtr doc = page_document({PageText(
      "0 0 1 rg 0 0 200 100 re f", "0 0 200 100", "<< >>",
      "/Annots [<< /Subtype /Square /Rect [20 20 80 80] /C [1 0 0] /IC [1 0 0] >> "
      "<< /Subtype /Square /F 2 /Rect [120 20 180 80] /C [1 0 0] /IC [1 0 0] >>]")});
  ASSERT_TRUE(doc);
  RenderOptions options;
  Result<Pixmap> with = Renderer(doc).render_page(0, options);
  ASSERT_TRUE(with) << with.error().to_string();
  EXPECT_EQ(pixel(*with, 50, 50), kRed);
  EXPECT_EQ(pixel(*with, 150, 50), kBlue);
  EXPECT_EQ(pixel(*with, 10, 10), kBlue);
  options.annotations = false;
  Result<Pixmap> without = Renderer(doc).render_page(0, options);
  ASSERT_TRUE(without);
  EXPECT_EQ(pixel(*without, 50, 50), kBlue);
}

TEST(AnnotationRender, NoRotateAnnotationsStayUprightOnATurnedPage) {
  // Turned a quarter clockwise, page point (x, y) lands on device (y, x):
  // the square [20 20 40 40] covers device x 20..40 unless NoRotate keeps
  // its upper-left corner (20, 40), now at device (40, 20), upright.
  for (const bool no_rotate : {false, true}) {
    const std::string flags = no_rotate ? "/F 16" : "";
    const DocPtr doc = page_document({PageText(
        "", "0 0 200 100", "<< >>",
        "/Rotate 90 /Annots [<< /Subtype /Square " + flags + " /Rect [20 20 40 40] /Border [0 0 0] /IC [1 0 0] >>]")});
    ASSERT_TRUE(doc);
    Result<Pixmap> pm = Renderer(doc).render_page(0, RenderOptions{});
    ASSERT_TRUE(pm) << pm.error().to_string();
    ASSERT_EQ(pm->width, 100u);
    EXPECT_EQ(pixel(*pm, 30, 30), no_rotate ? kWhite : kRed) << flags;
    EXPECT_EQ(pixel(*pm, 50, 30), no_rotate ? kRed : kWhite) << flags;
  }
}

struct AnnotatedPage {
  const char* file;
  uint32_t page;
  const char* tool;  // "pdftoppm" (told to draw annotations) or "mutool"
  double max_off;  // share of pixels off by more than 16 levels
  int max_flat;
  const char* what;
};

const AnnotatedPage kAnnotatedPages[] = {
#include "annotation_corpus_pages.inc"
};

std::optional<testing::Raster8> render_ours(const std::filesystem::path& path, uint32_t page) {
  return render_raster(testing::read_file(path), page - 1, 1.0f, true);
}

TEST(AnnotationRender, CorpusPagesAgreeWithReferences) {
  if (!std::filesystem::exists(testing::corpus_dir())) GTEST_SKIP() << "no corpus";
  if (!testing::have_tool("pdftoppm") || !testing::have_tool("mutool")) GTEST_SKIP() << "pdftoppm or mutool missing";
  testing::TempDir dir;
  if (std::getenv("KX_ANNOT_CORPUS_REPORT")) {
    for (const testing::CorpusFile& f : testing::corpus_manifest()) {
      if (!f.has_tag("annot") || f.encrypted) continue;
      const auto ours = render_ours(f.full_path(), 1);
      const auto ref = testing::render_reference_page("pdftoppm", f.full_path(), 1, 72, false, dir.path(), true);
      if (!ours || !ref) {
        std::printf("%s: not rendered (ours %d, pdftoppm %d)\n", f.path.c_str(), bool(ours), bool(ref));
        continue;
      }
      const testing::PixelDiff d = testing::compare_rasters(*ours, *ref);
      // The same page with annotations left out on both sides tells what
      // the annotations add to the difference.
      const auto bare = render_raster(testing::read_file(f.full_path()), 0, 1.0f, false);
      const auto bare_ref = testing::render_reference_page("pdftoppm", f.full_path(), 1, 72, false, dir.path());
      const testing::PixelDiff b =
          bare && bare_ref ? testing::compare_rasters(*bare, *bare_ref) : testing::PixelDiff{};
      const auto mutool = testing::render_reference_page("mutool", f.full_path(), 1, 72, false, dir.path());
      const testing::PixelDiff m = mutool ? testing::compare_rasters(*ours, *mutool) : testing::PixelDiff{};
      std::printf("%s: off %.4f flat %d near %d; without annotations off %.4f flat %d; mutool off %.4f flat %d\n",
                  f.path.c_str(), d.off_share, d.max_flat, d.max_near, b.off_share, b.max_flat, m.off_share,
                  m.max_flat);
      dump_renderings("KX_ANNOT_DUMP", f.path, *ours, *ref);
    }
    return;
  }
  for (const AnnotatedPage& c : kAnnotatedPages) {
    const auto path = testing::corpus_dir() / c.file;
    if (!std::filesystem::exists(path)) continue;
    const auto ours = render_ours(path, c.page);
    ASSERT_TRUE(ours) << c.file;
    const auto ref = testing::render_reference_page(c.tool, path, c.page, 72, false, dir.path(), true);
    if (!ref) continue;
    const testing::PixelDiff d = testing::compare_rasters(*ours, *ref);
    EXPECT_LE(d.max_flat, c.max_flat) << c.file << " " << c.tool << ": flat areas (" << c.what << ")";
    EXPECT_LE(d.off_share, c.max_off) << c.file << " " << c.tool << ": pixels off by more than 16 (" << c.what << ")";
  }
}

}  // namespace annotation_render_test
}  // namespace
}  // namespace kx
