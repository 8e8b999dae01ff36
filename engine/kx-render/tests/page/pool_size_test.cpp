// A page large enough to be drawn in parallel bands gives the pixels of
// one serial band whatever the pool's size. The build also runs this test
// with KXPDF_THREADS set to 1, 2 and 8, so that pools of those sizes are
// each held against the same serial drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kx/core/worker_pool.h"
#include "kx/render/band_raster.h"
#include "kx/render/renderer.h"
#include "kx/render/spare_page_buffer.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/pdf_fixture.h"

namespace kx {
namespace {

// Translucent overlapping strokes, fills and a group over the whole page,
// so that every band has work and seams between bands would show.
std::string crowded_content() {
  std::string s = "q 0.5 0.2 0.1 rg 0 0 612 792 re f /Half gs\n";
  for (int i = 0; i < 400; ++i) {
    const int x = (i * 47) % 560, y = (i * 71) % 740;
    s += std::to_string(i % 5 * 0.2) + " 0.4 " + std::to_string(1 - i % 3 * 0.3) + " rg ";
    s += std::to_string(x) + " " + std::to_string(y) + " m " + std::to_string(x + 51) + " " + std::to_string(y + 13) +
         " " + std::to_string(x + 9) + " " + std::to_string(y + 49) + " " + std::to_string(x + 40) + " " +
         std::to_string(y + 60) + " c h f\n";
    if (i % 7 == 0) s += "0 0 1 RG 2.5 w " + std::to_string(x) + " 0 m " + std::to_string(612 - x) + " 792 l S\n";
  }
  return s + "Q q 1 0 0 1 100 100 cm /G Do Q\n";
}

DocPtr crowded_document(const std::string& content = crowded_content()) {
  const auto fixture = testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources "
      "<< /ExtGState << /Half << /ca 0.5 /CA 0.7 /BM /Multiply >> >> /XObject << /G 5 0 R >> >> >> endobj\n"
      "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "\nendstream\nendobj\n"
      "{{object 5 0}} << /Subtype /Form /BBox [0 0 300 300] /Group << /S /Transparency /I true >> "
      "/Length {{streamlen}} >>\nstream\n0 1 0 rg 0 0 300 300 re f 1 0 0 rg 50 50 200 200 re f\nendstream\nendobj\n"
      "{{xref}}\n{{trailer}}\n{{startxref}}\n");
  auto source = Source::open(FileData::from_bytes(as_bytes(fixture.bytes)), "", Limits{}, false);
  EXPECT_TRUE(source.ok());
  return source.ok() ? Document::from_source(std::move(source).value()) : nullptr;
}

TEST(PoolSizes, ParallelBandsMatchOneSerialBand) {
  if (const char* env = std::getenv("KXPDF_THREADS")) {
    EXPECT_EQ(worker_thread_count(), static_cast<size_t>(std::atoi(env)));
  }
  const DocPtr doc = crowded_document();
  ASSERT_TRUE(doc);
  const Renderer renderer(doc);
  RenderOptions options;
  options.scale = 150.0f / 72;  // 1275 x 1650: past the size drawn in parallel
  const Pixmap automatic = renderer.render_page(0, options).value();
  ASSERT_GT(uint64_t{automatic.width} * automatic.height, 0x1FFFFFu);
  options.band_rows = automatic.height;  // one band, on this thread
  const Pixmap serial = renderer.render_page(0, options).value();
  EXPECT_EQ(automatic.data, serial.data);
  for (uint32_t rows : {1u, 7u, 64u, 1000u}) {
    options.band_rows = rows;
    EXPECT_EQ(renderer.render_page(0, options).value().data, serial.data) << rows << " rows a band";
  }
}

// A page with little on it may be drawn in one lane although it is large
// enough for several: the same pixels as one serial band, alone and with
// a form (busy enough for a cleared buffer made beside the recording).
TEST(PoolSizes, LightPagesMatchOneSerialBand) {
  const char* const contents[] = {
      "0.2 0.4 0.9 rg 100 600 40 30 re f 1 0 0 RG 4 w 20 20 m 590 20 l S",
      "0.2 0.4 0.9 rg 100 600 40 30 re f q 0.5 0 0 0.5 300 300 cm /G Do Q",
  };
  for (const char* content : contents) {
    const DocPtr doc = crowded_document(content);
    ASSERT_TRUE(doc);
    RenderOptions options;
    options.scale = 150.0f / 72;
    const Pixmap automatic = Renderer(doc).render_page(0, options).value();
    options.band_rows = automatic.height;
    const Pixmap serial = Renderer(doc).render_page(0, options).value();
    EXPECT_EQ(automatic.data, serial.data) << content;
    EXPECT_EQ(automatic.xres, 150u) << content;
  }
}

// A spare buffer of the page's size holds another page's bytes: a render
// that takes it writes every row, background included, in every output
// form, so none of the old bytes shows.
TEST(PoolSizes, SpareBufferIsOverwrittenWhole) {
  struct Form {
    const char* what;
    std::string content;
    ColorKind color;
    bool alpha;
  };
  const Form forms[] = {
      {"crowded RGB", crowded_content(), ColorKind::rgb(), false},
      {"light RGB", "0.2 0.4 0.9 rg 100 600 40 30 re f", ColorKind::rgb(), false},
      {"blank RGB", "", ColorKind::rgb(), false},
      {"light RGBA", "0.2 0.4 0.9 rg 100 600 40 30 re f", ColorKind::rgb(), true},
      {"blank RGBA", "", ColorKind::rgb(), true},
      {"crowded gray", crowded_content(), ColorKind::gray(), false},
  };
  for (const Form& form : forms) {
    const DocPtr doc = crowded_document(form.content);
    ASSERT_TRUE(doc);
    const Renderer renderer(doc);
    RenderOptions options;
    options.scale = 150.0f / 72;
    options.color = form.color;
    options.alpha = form.alpha;
    drop_spare_page_buffer();
    const Pixmap fresh = renderer.render_page(0, options).value();
    options.band_rows = fresh.height;
    const Pixmap serial = renderer.render_page(0, options).value();
    ASSERT_EQ(fresh.data, serial.data) << form.what;
    options.band_rows = 0;
    keep_spare_page_buffer(std::vector<uint8_t>(fresh.data.size(), 0x5A), Limits::defaults().spare_page_buffer_bytes);
    const Pixmap reused = renderer.render_page(0, options).value();
    EXPECT_EQ(reused.data, serial.data) << form.what;
    // Taken by the render.
    EXPECT_FALSE(take_spare_page_buffer(fresh.data.size())) << form.what;
  }
  drop_spare_page_buffer();
}

}  // namespace
}  // namespace kx
