// A kept display list drawn as tiles of several shapes must give the pixels
// of the same list drawn as one page: what a viewer shows while scrolling
// may not change when the view settles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/display_list.h"
#include "kx/render/display_list_render.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "list_fixture.h"

namespace kx {
namespace {

struct TileShape {
  int32_t width;
  int32_t height;
  int32_t x0;  // where the grid starts, left of and above the page's corner
  int32_t y0;
};

struct Comparison {
  int tiles = 0;
  uint64_t samples = 0;
  uint64_t differing = 0;
  int worst = 0;
};

// Draws the list as tiles of `shape` and compares every sample with the
// whole page.
Comparison compare_tiles(const DisplayListPtr& list, const Matrix& m, const RenderFlags& flags, const TileShape& s,
                         const std::string& what) {
  Comparison out;
  Result<Pixmap> whole = render_display_list(list, m, std::nullopt, flags);
  if (!whole.ok()) {
    ADD_FAILURE() << what << ": " << whole.error().to_string();
    return out;
  }
  const int32_t right = whole->x + static_cast<int32_t>(whole->width);
  const int32_t bottom = whole->y + static_cast<int32_t>(whole->height);
  for (int32_t ty = whole->y - s.y0; ty < bottom; ty += s.height) {
    for (int32_t tx = whole->x - s.x0; tx < right; tx += s.width) {
      Result<Pixmap> tile = render_display_list(list, m, IRect{tx, ty, tx + s.width, ty + s.height}, flags);
      if (!tile.ok() || tile->channels != whole->channels) {
        ADD_FAILURE() << what << ": tile at (" << tx << ", " << ty << ") did not draw";
        return out;
      }
      const int32_t x0 = std::max(tx, whole->x), x1 = std::min(tx + s.width, right);
      const int32_t y0 = std::max(ty, whole->y), y1 = std::min(ty + s.height, bottom);
      const size_t ch = whole->channels;
      for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* a = whole->row(static_cast<uint32_t>(y - whole->y)).data() + size_t(x0 - whole->x) * ch;
        const uint8_t* b = tile->row(static_cast<uint32_t>(y - ty)).data() + size_t(x0 - tx) * ch;
        for (size_t i = 0; i < size_t(x1 - x0) * ch; ++i) {
          const int d = std::abs(int{a[i]} - int{b[i]});
          out.differing += d != 0;
          out.worst = std::max(out.worst, d);
        }
        out.samples += size_t(x1 - x0) * ch;
      }
      ++out.tiles;
    }
  }
  return out;
}

// Tiles as wide as the page must be exact; other tiles may differ by one
// level at a few anti-aliased path edges crossing their left side.
void expect_tiles_match(const DisplayListPtr& list, const Matrix& m, const RenderFlags& flags,
                        const std::vector<TileShape>& shapes, const std::string& what) {
  for (const TileShape& s : shapes) {
    const std::string label = what + ", tiles " + std::to_string(s.width) + "x" + std::to_string(s.height);
    const Comparison c = compare_tiles(list, m, flags, s, label);
    EXPECT_GT(c.tiles, 3) << label;
    if (s.width >= 4000) {
      EXPECT_EQ(c.differing, 0u) << label;
    } else {
      EXPECT_LE(c.worst, 1) << label;
      EXPECT_LE(c.differing * 10000, c.samples) << label << ": " << c.differing << " of " << c.samples;
    }
  }
}

// Tiles of a viewer, odd tiles not aligned with the bands, thin strips that
// cut every band, and rows of the page's width in bands of their own.
const std::vector<TileShape> kShapes = {{256, 256, 0, 0}, {97, 61, 13, 5}, {1500, 7, 3, 2}, {4000, 37, 0, 11}};

TEST(DisplayListTiles, CorpusPagesDrawnAsTilesEqualTheWholePage) {
  if (!std::filesystem::exists(testing::corpus_dir())) GTEST_SKIP() << "no corpus";
  struct Case {
    const char* file;
    float scale;
  };
  // Text, a filled form with its annotations, a cover of images, and a
  // drawing of paths, meshes and soft masks.
  const Case cases[] = {
      {"py-pdf-samples/026-latex-multicolumn/multicolumn.pdf", 1.0f},
      {"pdf-lib/examples/fill_form.pdf", 1.0f},
      {"pdfjs/freeculture.pdf", 1.3f},
      {"pdfcpu/testdata/VectorApple.pdf", 1.7f},
  };
  for (const Case& c : cases) {
    const DocPtr doc = testing::document_of_file(testing::corpus_dir() / c.file);
    ASSERT_TRUE(doc) << c.file;
    Result<DisplayListPtr> list = DisplayList::build(doc, 0, false, false);
    ASSERT_TRUE(list.ok()) << c.file << ": " << list.error().to_string();
    expect_tiles_match(*list, Matrix{c.scale, 0, 0, c.scale, 0, 0}, RenderFlags{}, kShapes, c.file);
    EXPECT_EQ((*list)->recordings_made(), 1u) << c.file;
  }
}

// Clips around nothing that meets a tile, nested clips, groups with and
// without content in the tile, and a rotated, mirrored matrix; with and
// without anti-aliasing and an alpha channel.
TEST(DisplayListTiles, ClipsAndGroupsDrawnAsTilesEqualTheWholePage) {
  std::string content;
  for (int i = 0; i < 40; ++i) {
    const int x = 7 + (i * 37) % 180, y = 5 + (i * 23) % 85;
    content += "q " + std::to_string(x) + " " + std::to_string(y) + " 13.3 9.7 re W n ";
    content += "q " + std::to_string(x + 2) + " " + std::to_string(y - 3) + " m " + std::to_string(x + 15) + " " +
               std::to_string(y + 11) + " l " + std::to_string(x - 4) + " " + std::to_string(y + 8) + " l h W n ";
    if (i % 3 == 0) content += "/Half gs ";
    if (i % 4 != 1) content += "0." + std::to_string(i % 10) + " 0.2 0.7 rg " + std::to_string(x - 2) + " " +
                               std::to_string(y - 2) + " 20 16 re f ";
    content += "Q Q ";
    if (i % 5 == 0) content += "q /G Do Q ";
  }
  const std::string form =
      "<< /Type /XObject /Subtype /Form /BBox [0 0 200 100] /Group << /S /Transparency /K true >> "
      "/Resources << /ExtGState << /Half << /ca 0.5 /BM /Multiply >> >> >> >> stream\n"
      "/Half gs 1 0 0 rg 60 30 40 20 re f 0 0 1 rg 80 40 m 140 70 l 70 90 l f\nendstream";
  const DocPtr doc = list_test::one_page(
      content, "<< /ExtGState << /Half << /ca 0.5 >> >> /XObject << /G 5 0 R >> >>", "", "0 0 200 100",
      {{5, form}});
  Result<DisplayListPtr> list = DisplayList::build(doc, 0, false, false);
  ASSERT_TRUE(list.ok()) << list.error().to_string();
  struct Case {
    Matrix m;
    bool antialias;
    bool alpha;
    const char* what;
  };
  const Case cases[] = {
      {{3.1f, 0, 0, 3.1f, 0, 0}, true, false, "scaled"},
      {{0, 2.7f, 2.7f, 0, 0.4f, 0.3f}, true, true, "rotated and mirrored, with alpha"},
      {{2.2f, 0, 0, 2.2f, 0, 0}, false, false, "without anti-aliasing"},
  };
  const std::vector<TileShape> shapes = {{64, 64, 0, 0}, {41, 29, 11, 3}, {700, 5, 1, 1}, {4000, 13, 0, 4}};
  for (const Case& c : cases) {
    RenderFlags flags;
    flags.no_antialias = !c.antialias;
    flags.alpha = c.alpha;
    expect_tiles_match(*list, c.m, flags, shapes, c.what);
  }
}

}  // namespace
}  // namespace kx
