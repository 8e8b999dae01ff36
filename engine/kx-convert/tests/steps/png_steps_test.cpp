// One PNG page step: the file at the page's size with the rounded
// resolution in pHYs, the first page's timings, a page of unknown geometry
// and a page that cannot be drawn leaving no file (the latter reported).
#include "kx/convert/png_steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kx/convert/page_geometry.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx::conversion {
namespace {

// A Letter page, a huge page no pixmap can hold, and another Letter page.
std::shared_ptr<const Document> three_pages() {
  std::string objects;
  const char* boxes[] = {"612 792", "200000 200000", "612 792"};
  for (int i = 0; i < 3; ++i) {
    objects += "{{object " + std::to_string(10 + i) + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
               boxes[i] + "] /Contents 4 0 R >> endobj\n";
  }
  const std::string content = "0 0 1 rg 72 72 100 100 re f";
  return kx::testing::document_of_bytes(
      kx::testing::PdfFixture::from_template(
          "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
          "{{object 2 0}} << /Type /Pages /Kids [10 0 R 11 0 R 12 0 R] /Count 3 >> endobj\n"
          "{{object 4 0}} << /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
          "\nendstream\nendobj\n" + objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
          .bytes);
}

uint32_t be32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

TEST(PngPageStep, WritesThePageSkipsWhatCannotBeDrawn) {
  kx::testing::TempDir dir;
  const std::shared_ptr<const Document> doc = three_pages();
  const Renderer renderer(doc);
  const std::vector<uint64_t> pages{0, 1, 2};
  std::vector<PagePlan> plan;
  std::vector<std::string> paths;
  for (const uint64_t page : pages) {
    Result<PageGeometry> g = page_render_geometry(*doc, page, 72.5f);
    ASSERT_TRUE(g.ok());
    const Matrix& m = g->matrix;
    plan.push_back(PagePlan{1, {m.a, m.b, m.c, m.d, m.e, m.f}, g->width, g->height});
    paths.push_back(dir.file("p" + std::to_string(page + 1) + ".png").string());
  }
  plan[2].known = 0;  // as the driver marks a page whose geometry failed
  FirstPageTimings timings;
  ConversionReport report;
  PngSettings settings;
  settings.resolution = 72.5f;
  const PngConversion conversion{&renderer, plan, pages, paths, settings, &timings, &report};
  for (uint64_t position = 0; position < 3; ++position) {
    ASSERT_TRUE(png_page_step(conversion, position).ok()) << position;
  }
  const std::string png = kx::testing::read_file(paths[0]);
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(be32(png, 16), 616u);  // 612 x 72.5 / 72, rounded
  EXPECT_EQ(be32(png, 20), 798u);
  EXPECT_EQ(png[25], 2) << "RGB without alpha";
  const size_t phys = png.find("pHYs");
  ASSERT_NE(phys, std::string::npos);
  EXPECT_EQ(be32(png, phys + 4), 2874u) << "73 dpi in pixels a metre";
  EXPECT_GT(timings.render_ns, 0u);
  EXPECT_GT(timings.encode_ns, 0u);
  EXPECT_FALSE(std::filesystem::exists(paths[1]));
  EXPECT_FALSE(std::filesystem::exists(paths[2]));
  const FinishedReport done = report.finish();
  EXPECT_EQ(done.skipped_pages, std::vector<uint64_t>{2});
  ASSERT_EQ(done.lines.size(), 1u);
  EXPECT_EQ(done.lines[0].rfind("page 2 skipped: ", 0), 0u) << done.lines[0];
}

}  // namespace
}  // namespace kx::conversion
