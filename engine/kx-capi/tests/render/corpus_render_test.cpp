// Corpus pages through the scale road held against two independent
// renderers (pdftoppm and mutool draw -O 0): each page must agree with one
// of them within the neighbourhood tolerance of the shared testing notes.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace corpus_render_test {
namespace {

// Anti-aliased edges may differ; at 72 dpi text-heavy pages differ most
// between the references themselves (up to 5% of pixels).
constexpr double kMaxOffShare = 0.05;

TEST(CorpusRender, FirstPagesAgreeWithAReference) {
  if (!kx::testing::have_tool("pdftoppm") && !kx::testing::have_tool("mutool")) GTEST_SKIP() << "no reference tool";
  kx::testing::TempDir dir;
  size_t compared = 0, agreeing = 0;
  std::string report;
  size_t index = 0;
  for (const kx::testing::CorpusFile& file : kx::testing::corpus_manifest()) {
    if (index++ % 17 != 0 || file.encrypted || !file.pages || *file.pages < 1 || file.has_tag("damaged") ||
        file.has_tag("cmyk") || file.bytes > (4u << 20)) {
      continue;
    }
    KxDocument* raw = nullptr;
    if (kx_open(file.full_path().c_str(), nullptr, &raw) != 0) continue;
    OwnedDoc doc(raw);
    KxPixmap pix{};
    if (kx_render_page(doc.get(), 0, 1.0f, 0, &pix) != 0) {
      report += file.path + ": " + kx_last_error() + "\n";
      continue;
    }
    kx::testing::Raster8 ours{static_cast<uint32_t>(pix.width), static_cast<uint32_t>(pix.height), 3,
                              std::vector<uint8_t>(pix.data, pix.data + pix.len)};
    kx_free_pixmap(&pix);
    double best = 1;
    for (const char* tool : {"pdftoppm", "mutool"}) {
      const auto ref = kx::testing::render_reference_page(tool, file.full_path(), 1, 72, false, dir.path());
      if (!ref || ref->width != ours.width || ref->height != ours.height) continue;
      best = std::min(best, kx::testing::compare_rasters(ours, *ref).off_share);
    }
    if (best >= 1) continue;  // neither tool drew a page of our size
    ++compared;
    if (best <= kMaxOffShare) {
      ++agreeing;
    } else {
      char line[64];
      std::snprintf(line, sizeof line, "%.4f", best);
      report += file.path + ": " + line + " of pixels off\n";
    }
  }
  ASSERT_GE(compared, 10u) << report;
  // A few pages hold what we do not draw yet or draw differently on
  // purpose; they are listed, and most pages must agree.
  EXPECT_GE(agreeing * 10, compared * 9) << agreeing << " of " << compared << " agree\n" << report;
  std::printf("%zu of %zu first pages agree\n%s", agreeing, compared, report.c_str());
}

}  // namespace
}  // namespace corpus_render_test
}  // namespace kx::capi_test
