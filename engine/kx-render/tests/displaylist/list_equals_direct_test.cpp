// Corpus pages of different kinds (forms and XObjects, soft masks, blend
// groups, shadings, Type 3 text, rotated pages with annotations): the kept
// recording drawn as the whole page must give the very bytes of the direct
// render. Registered twice, with a pool of one thread and with the
// machine's pool, so the bands fall differently on each road.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/shared_bytes.h"
#include "kx/core/source.h"
#include "kx/render/display_list.h"
#include "kx/render/display_list_render.h"
#include "kx/render/renderer.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace {

// Where two pixmaps of one size first differ, and how many samples do.
std::string difference(const Pixmap& a, const Pixmap& b) {
  if (a.width != b.width || a.height != b.height || a.channels != b.channels) {
    return "sizes differ: " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
           std::to_string(b.width) + "x" + std::to_string(b.height);
  }
  uint64_t count = 0;
  std::string first;
  for (size_t i = 0; i < a.data.size(); ++i) {
    if (a.data[i] == b.data[i]) continue;
    if (count++ == 0) {
      const size_t pixel = i / a.channels;
      first = " first at (" + std::to_string(pixel % a.width) + ", " + std::to_string(pixel / a.width) + "): " +
              std::to_string(a.data[i]) + " vs " + std::to_string(b.data[i]);
    }
  }
  return count == 0 ? "" : std::to_string(count) + " samples differ," + first;
}

TEST(ListEqualsDirect, CorpusPagesDrawnWholeGiveTheDirectRendersBytes) {
  if (!std::filesystem::exists(testing::corpus_dir())) GTEST_SKIP() << "no corpus";
  const char* const files[] = {
      "pdf-lib/examples/fill_form.pdf",   // forms, soft masks, ICC colours
      "pdfcpu/testdata/VectorApple.pdf",  // shadings, blend modes, separations
      "qpdf/appearances-1-rotated.pdf",   // a rotated page, widget appearances
      "py-pdf-samples/011-google-doc-document/google-doc-document.pdf",  // Type 3 text, soft masks
      "pdfjs/issue18032.pdf",             // DeviceN, blend groups, shadings
      "pdfjs/stamps.pdf",                 // annotations, images, soft masks
  };
  // A plain scale, and an odd one with a sub-pixel offset.
  const Matrix matrices[] = {{1.5f, 0, 0, 1.5f, 0, 0}, {1.3f, 0, 0, 1.3f, 0.37f, 0.61f}};
  int checked = 0;
  for (const char* file : files) {
    const auto path = testing::corpus_dir() / file;
    if (!std::filesystem::exists(path)) continue;
    const DocPtr doc = testing::document_of_file(path);
    ASSERT_TRUE(doc) << file;
    Result<DisplayListPtr> list = DisplayList::build(doc, 0, false, false);
    ASSERT_TRUE(list.ok()) << file << ": " << list.error().to_string();
    for (const Matrix& m : matrices) {
      RenderOptions options;
      options.matrix = Matrix::concat(doc->page(0)->device_matrix(1), m);
      Result<Pixmap> direct = render_page_once(doc, 0, options);
      ASSERT_TRUE(direct.ok()) << file << ": " << direct.error().to_string();
      // Twice: the first draw makes the recording, the second finds it kept.
      for (int pass = 0; pass < 2; ++pass) {
        Result<Pixmap> drawn = render_display_list(*list, m, std::nullopt, RenderFlags{});
        ASSERT_TRUE(drawn.ok()) << file << ": " << drawn.error().to_string();
        EXPECT_EQ(difference(*direct, *drawn), "") << file << " at scale " << m.a << ", pass " << pass;
      }
      ++checked;
    }
  }
  if (checked == 0) GTEST_SKIP() << "none of the pages is in the corpus";
}

}  // namespace
}  // namespace kx
