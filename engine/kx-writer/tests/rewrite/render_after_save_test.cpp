// Pages of rewritten corpus files render to the same pixels as the source's
// with our renderer: the rewrite keeps what a page draws. Every sixteenth
// file, one option set each, by default; KX_WRITER_FULL_CORPUS=1 takes every
// file with every option set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kx/render/renderer.h"
#include "kx/writer/full_rewrite.h"
#include "save_test_util.h"

namespace kx {
namespace render_after_save_test {
namespace {

// By default the compared files take these sets in turn.
constexpr const char* kOptionRotation[] = {"", "object-streams=yes,compression=flate", "compression=none",
                                           "dedup=no,garbage=no"};

std::optional<Pixmap> render_first_page(const DocPtr& doc) {
  RenderOptions options;
  options.scale = 0.5f;
  // A page that fails to render gives nullopt: a source file is then passed over, but a rewritten
  // one fails the test.
  Result<Pixmap> pm = render_page_once(doc, 0, options);
  if (!pm.ok()) return std::nullopt;
  return std::move(*pm);
}

bool same_pixels(const Pixmap& a, const Pixmap& b) {
  // Equal sizes must be settled first, since std::equal below takes the length from `a` alone.
  if (a.width != b.width || a.height != b.height) return false;
  for (uint32_t y = 0; y < a.height; ++y) {
    // Only the first width * 3 bytes of a row are compared, so bytes a row may hold beyond its
    // pixels do not matter.
    const auto ra = a.row(y).first(size_t{a.width} * 3);
    const auto rb = b.row(y).first(size_t{b.width} * 3);
    if (!std::equal(ra.begin(), ra.end(), rb.begin())) return false;
  }
  return true;
}

TEST(RenderAfterSave, FirstPagesRenderIdentically) {
  const bool full = std::getenv("KX_WRITER_FULL_CORPUS") != nullptr;
  size_t index = 0;
  size_t compared = 0;
  for (const testing::CorpusFile& f : testing::corpus_manifest()) {
    if (f.encrypted || !f.pages || *f.pages == 0) continue;
    // Counted after the filter above, so encrypted and empty files use up no place among the
    // sixteen.
    if (!full && index++ % 16 != 0) continue;
    DocPtr doc = testing::open_doc(testing::read_file(f.full_path()));
    if (!doc) continue;
    const std::optional<Pixmap> before = render_first_page(doc);
    if (!before) continue;
    // Taken before the inner loop, which raises `compared`. Counting compared files, not visited
    // ones, keeps the turn even: the first takes set 0, the fifth set 0 again.
    const size_t rotation = compared;
    for (size_t set = 0; set < std::size(kOptionRotation); ++set) {
      if (!full && set != rotation % std::size(kOptionRotation)) continue;
      const char* options = kOptionRotation[set];
      Result<std::vector<uint8_t>> bytes = rewrite_to_memory(*doc, testing::options_of(options));
      ASSERT_TRUE(bytes.ok()) << f.path << ": " << bytes.error().to_string();
      DocPtr again = testing::open_doc(testing::as_text(*bytes));
      ASSERT_TRUE(again) << f.path;
      const std::optional<Pixmap> after = render_first_page(again);
      ASSERT_TRUE(after) << f.path << " [" << options << "]";
      EXPECT_TRUE(same_pixels(*before, *after)) << f.path << " [" << options << "]";
      ++compared;
    }
  }
  // Without this the test would pass with an empty corpus or with every file passed over.
  EXPECT_GT(compared, 10u);
}

}  // namespace
}  // namespace render_after_save_test
}  // namespace kx
