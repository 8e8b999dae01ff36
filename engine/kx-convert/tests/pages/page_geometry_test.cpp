// Page pixel geometry: sides rounded to whole pixels (at least one), swapped
// by rotation, scaled by the user unit, and a matrix that puts the crop box
// exactly on the pixmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kx/convert/page_geometry.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/source.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::conversion {
namespace {

// One page per entry of `pages`: the extra keys of its page dictionary.
DocPtr document_of(const std::vector<std::string>& pages) {
  std::string kids, objects;
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string num = std::to_string(3 + i);
    kids += num + " 0 R ";
    objects += "{{object " + num + " 0}} << /Type /Page /Parent 2 0 R " + pages[i] + " >> endobj\n";
  }
  const auto fixture = testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >> endobj\n" +
      objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n");
  auto source = Source::open(FileData::from_bytes(as_bytes(fixture.bytes)), "", Limits{}, false);
  EXPECT_TRUE(source.ok()) << source.error().to_string();
  return source.ok() ? Document::from_source(std::move(source).value()) : nullptr;
}

// Where the crop box's corners land under the geometry's matrix.
std::array<double, 4> device_bounds(const Rect& box, const Matrix& m) {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const auto& [x, y] : {std::pair{box.x0, box.y0}, {box.x1, box.y0}, {box.x0, box.y1}, {box.x1, box.y1}}) {
    const double dx = double{m.a} * x + double{m.c} * y + m.e;
    const double dy = double{m.b} * x + double{m.d} * y + m.f;
    x0 = std::min(x0, dx), x1 = std::max(x1, dx), y0 = std::min(y0, dy), y1 = std::max(y1, dy);
  }
  return {x0, y0, x1, y1};
}

TEST(PageRenderGeometry, SidesRotationUserUnitAndCropBox) {
  const DocPtr doc = document_of({
      "/MediaBox [0 0 612 792]",
      "/MediaBox [0 0 200 100] /Rotate 90",
      "/MediaBox [0 0 100 50] /UserUnit 2",
      "/MediaBox [0 0 300 300] /CropBox [10 20 110 70]",
      "/MediaBox [0 0 0.1 0.1]",
      "/MediaBox [0 0 300 300] /CropBox [10 20 110 70] /Rotate 270",
  });
  ASSERT_TRUE(doc);
  const struct {
    uint64_t page;
    float resolution;
    uint32_t width, height;
  } cases[] = {
      {0, 96, 816, 1056},
      {0, 72.5f, 616, 798},  // 616.25 and 797.5: nearest whole pixels
      {1, 72, 100, 200},     // rotated: sides swapped
      {2, 72, 200, 100},     // two units a point
      {3, 150, 208, 104},    // 208.33 x 104.17 of the crop box
      {4, 72, 1, 1},         // never below one pixel
      {5, 150, 104, 208},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + " at " + std::to_string(c.resolution));
    const Result<PageGeometry> geometry = page_render_geometry(*doc, c.page, c.resolution);
    ASSERT_TRUE(geometry.ok()) << geometry.error().to_string();
    EXPECT_EQ(geometry->width, c.width);
    EXPECT_EQ(geometry->height, c.height);
    const Result<Page> page = doc->page(c.page);
    ASSERT_TRUE(page.ok());
    const auto [x0, y0, x1, y1] = device_bounds(page->crop_box, geometry->matrix);
    EXPECT_NEAR(x0, 0, 1e-3);
    EXPECT_NEAR(y0, 0, 1e-3);
    EXPECT_NEAR(x1, c.width, 1e-3) << "the crop box fills the pixmap's width";
    EXPECT_NEAR(y1, c.height, 1e-3);
  }
}

TEST(PageRenderGeometry, PageErrorsComeBackUnchanged) {
  const DocPtr doc = document_of({"/MediaBox [0 0 612 792]"});
  ASSERT_TRUE(doc);
  const Result<PageGeometry> geometry = page_render_geometry(*doc, 3, 96);
  const Result<Page> page = doc->page(3);
  ASSERT_FALSE(geometry.ok());
  ASSERT_FALSE(page.ok());
  EXPECT_EQ(geometry.error(), page.error());
}

}  // namespace
}  // namespace kx::conversion
