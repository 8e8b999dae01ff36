// Appearances the engine writes, drawn by independent renderers: a page of
// every kind the engine draws, made through the C interface, saved, and
// rendered by pdftoppm and by MuPDF the way the engine renders it.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/rasters.h"
#include "annot_doc.h"
#include "kx/testing/reference_render.h"

namespace kx::capi_test {
namespace {

using kx::testing::Raster8;

// Builds one page holding the annotation kinds listed in kinds(), has the engine write their
// appearances, and compares its own render of the saved file with those of two other renderers.
// Each case carries a type, an optional rectangle and a function that sets whatever else the kind
// needs; the test creates, shapes and updates them in that order, because an update draws from the
// properties set so far. The saved file, not the live document, is what gets rendered, so all
// renderers read the same bytes. A second test does the reverse check on a corpus form field that
// has no appearance, counting red pixels in both renders.
struct KindCase {
  int type;
  KxRect rect;  // display space
  std::function<void(KxDocument*, int)> shape;
};

// Kinds defined by points, such as lines, polygons, ink and text markup, have an all-zero
// rectangle here and get their geometry from the shape function alone.
std::vector<KindCase> kinds() {
  // The point arrays and the quad are static so that the lambdas can use them without a capture
  // and still refer to live data after this function has returned.
  static const KxPoint triangle[3] = {{60, 420}, {160, 420}, {110, 340}};
  static const KxPoint zigzag[4] = {{200, 340}, {240, 420}, {280, 340}, {320, 420}};
  static const KxQuad words{{350, 350}, {500, 350}, {350, 370}, {500, 370}};
  // Builds a shape function for one text line shifted down by dy: 40 gives a quad from y 390 to
  // 410, 80 one from 430 to 450. The shift is captured by value because the inner lambda outlives
  // this call.
  const auto quads = [](float dy) {
    return [dy](KxDocument* d, int id) {
      const KxQuad q{{350, 350 + dy}, {500, 350 + dy}, {350, 370 + dy}, {500, 370 + dy}};
      kx_annot_set_quads(d, 0, id, &q, 1);
    };
  };
  return {
      {KX_ANNOT_SQUARE, {50, 50, 150, 120}, [](KxDocument* d, int id) { kx_annot_set_border_width(d, 0, id, 3); }},
      {KX_ANNOT_CIRCLE, {200, 50, 300, 120}, [](KxDocument* d, int id) {
         const float blue[3] = {0, 0, 1};
         kx_annot_set_interior_color(d, 0, id, 3, blue);
       }},
      {KX_ANNOT_LINE, {0, 0, 0, 0}, [](KxDocument* d, int id) {
         kx_annot_set_line(d, 0, id, KxPoint{350, 80}, KxPoint{550, 140});
         kx_annot_set_line_endings(d, 0, id, 5, 4);
       }},
      {KX_ANNOT_POLYGON, {0, 0, 0, 0}, [](KxDocument* d, int id) { kx_annot_set_vertices(d, 0, id, triangle, 3); }},
      {KX_ANNOT_POLY_LINE, {0, 0, 0, 0}, [](KxDocument* d, int id) { kx_annot_set_vertices(d, 0, id, zigzag, 4); }},
      {KX_ANNOT_INK, {0, 0, 0, 0}, [](KxDocument* d, int id) { kx_annot_ink_add_stroke(d, 0, id, zigzag, 4); }},
      {KX_ANNOT_HIGHLIGHT, {0, 0, 0, 0}, [](KxDocument* d, int id) { kx_annot_set_quads(d, 0, id, &words, 1); }},
      {KX_ANNOT_UNDERLINE, {0, 0, 0, 0}, quads(40)},
      {KX_ANNOT_STRIKE_OUT, {0, 0, 0, 0}, quads(80)},
      {KX_ANNOT_SQUIGGLY, {0, 0, 0, 0}, quads(120)},
      {KX_ANNOT_SQUARE, {50, 500, 200, 600}, [](KxDocument* d, int id) {
         kx_annot_set_border_effect(d, 0, id, 1);
         kx_annot_set_opacity(d, 0, id, 0.5f);
       }},
      {KX_ANNOT_TEXT, {250, 500, 270, 520}, [](KxDocument* d, int id) { kx_annot_set_icon_name(d, 0, id, "Comment"); }},
      {KX_ANNOT_FREE_TEXT, {300, 500, 500, 560}, [](KxDocument* d, int id) {
         kx_annot_set_contents(d, 0, id, "A text box with a few words in it");
       }},
      {KX_ANNOT_STAMP, {50, 650, 250, 710}, [](KxDocument* d, int id) { kx_annot_set_icon_name(d, 0, id, "Approved"); }},
      {KX_ANNOT_CARET, {300, 650, 320, 670}, [](KxDocument*, int) {}},
      {KX_ANNOT_FILE_ATTACHMENT, {350, 650, 370, 680}, [](KxDocument*, int) {}},
  };
}

TEST(AnnotPeerRender, WrittenAppearancesDrawAlikeInOtherRenderers) {
  if (!kx::testing::have_tool("pdftoppm") || !kx::testing::have_tool("mutool")) GTEST_SKIP() << "no peers";
  OwnedDoc doc = open_annot_pages({});
  for (const KindCase& k : kinds()) {
    const int id = kx_annot_create(doc.get(), 0, k.type);
    ASSERT_GT(id, 0) << last_error();
    // An all-zero rectangle fails this test (0 > 0), so the setter is skipped and the extent is
    // left to the points that shape() sets.
    if (k.rect.x1 > k.rect.x0) {
      ASSERT_EQ(kx_annot_set_rect(doc.get(), 0, id, &k.rect), 0);
    }
    k.shape(doc.get(), id);
    ASSERT_EQ(kx_annot_update(doc.get(), 0, id, 0), 0) << kx_annot_type_string(k.type) << ": " << last_error();
    KxObj* ap = kx_annot_appearance(doc.get(), 0, id);
    EXPECT_NE(ap, nullptr) << kx_annot_type_string(k.type) << " has an appearance";
    // The caller owns the object that kx_annot_appearance returns and has to release it.
    kx_obj_free(ap);
  }
  TempPdf file("every-kind");
  ASSERT_EQ(kx_doc_save(doc.get(), file.str().c_str(), "incremental=no"), 0) << last_error();
  // This is an EXPECT, so the comparison with the renderers still runs and reports when the syntax
  // check fails.
  const auto check = kx::testing::run_tool({"qpdf", "--check", file.str()});
  EXPECT_TRUE(check && check->exit_code == 0);

  OwnedDoc saved = reopen_file(file.str());
  KxPixmap ours{};
  // Page 0 at scale 1 is the same picture as page 1 at 72 dpi in the reference call below: the
  // engine counts pages from zero, the reference helper from one.
  ASSERT_EQ(kx_render_page(saved.get(), 0, 1, 0, &ours), 0) << last_error();
  // The raster has to be taken before the pixmap is freed; the loop below works from the raster
  // alone.
  const Raster8 mine = raster_of(ours);
  kx_free_pixmap(&ours);
  const kx::testing::TempDir dir;
  for (const char* tool : {"pdftoppm", "mutool"}) {
    const auto ref = kx::testing::render_reference_page(tool, file.path(), 1, 72, false, dir.path(), true);
    ASSERT_TRUE(ref) << tool;
    const kx::testing::PixelDiff diff = kx::testing::compare_rasters(mine, *ref);
    // Renderers smooth edges differently, so an exact match is not asked for: the share of pixels
    // that are off may reach one in a hundred.
    EXPECT_LE(diff.off_share, 0.01) << tool;
    EXPECT_LE(diff.max_flat, 2) << tool;
  }
}

// A widget without an appearance of its own is drawn from its field, as
// pdftoppm draws it: the Name field's red frame.
TEST(AnnotPeerRender, AWidgetWithoutAppearanceIsDrawnFromItsField) {
  if (!kx::testing::have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm not installed";
  // The same corpus file is named twice: as a full path for pdftoppm, and by its path inside the
  // corpus for the engine.
  const std::filesystem::path path = kx::testing::corpus_dir() / "py-pdf-samples/010-pdflatex-forms/pdflatex-forms.pdf";
  OwnedDoc doc = open_corpus("py-pdf-samples/010-pdflatex-forms/pdflatex-forms.pdf");
  ASSERT_TRUE(doc);
  KxPixmap pix{};
  ASSERT_EQ(kx_render_page(doc.get(), 0, 1.0f, 0, &pix), 0) << last_error();
  const Raster8 ours = raster_of(pix);
  kx_free_pixmap(&pix);
  // A folder of its own: the reference's file name is fixed, and tests run side by side.
  const kx::testing::TempDir dir;
  const auto ref = kx::testing::render_reference_page("pdftoppm", path, 1, 72, false, dir.path(), true);
  ASSERT_TRUE(ref);
  // The counting below uses the same pixel coordinates in both rasters, which means something only
  // if they have the same size.
  ASSERT_EQ(ref->px.size(), ours.px.size());
  // Around /Rect [182.198 650.66 269.23 668.194] on a 792 high page: the
  // red of the frame, as much in ours as in pdftoppm's.
  const auto red_pixels = [](const Raster8& r) {
    size_t n = 0;
    // PDF y runs up from the bottom and raster rows run down from the top, so a row is 792 - y.
    // The field's top 668.194 lands near row 124 and its bottom 650.66 near row 141; rows 120 to
    // 144 and columns 178 to 273 leave a margin of a few pixels on every side.
    for (uint32_t y = 792 - 672; y < 792 - 647; ++y) {
      for (uint32_t x = 178; x < 274; ++x) {
        const uint8_t* p = r.at(x, y);
        // Adds 1 for a pixel with strong red and weak green and blue. White fails on its green and
        // blue of 255, black on its red of 0.
        n += p[0] > 150 && p[1] < 120 && p[2] < 120;
      }
    }
    return n;
  };
  const size_t theirs = red_pixels(*ref);
  // Without this floor, two renders with no frame at all would pass, since 0 lies within the
  // bounds computed from 0.
  ASSERT_GT(theirs, 100u);
  // Integer arithmetic for a fifth either way: if pdftoppm shows 201 red pixels, ours must show
  // between 160 and 241.
  EXPECT_GE(red_pixels(ours), theirs * 8 / 10);
  EXPECT_LE(red_pixels(ours), theirs * 12 / 10);
}

}  // namespace
}  // namespace kx::capi_test
