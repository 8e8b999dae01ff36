// The OCR conversion's own behaviour on pages that need no text
// recognition: a page too large for recognition at the asked resolution is
// rendered lower (the report says so, the output page keeps its size), and
// a write that fails leaves no temporary file and the old output as it was;
// and a stop from the progress gives up the page under recognition.
#include "kx/convert/ocr_steps.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kx/ocr/ocr_config.h"
#include "kx/ocr/recognize.h"
#include "kx/writer/output_sink.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"
#include "kx/testing/pdfimages.h"

namespace kx::conversion {
namespace {

using kx::testing::TempDir;

// Blank pages of the given media boxes.
std::shared_ptr<const Document> blank_pages(const std::vector<std::string>& boxes) {
  std::string kids, objects;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const std::string page = std::to_string(10 + i);
    kids += page + " 0 R ";
    objects += "{{object " + page + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 " + boxes[i] + "] >> endobj\n";
  }
  return kx::testing::document_of_bytes(
      kx::testing::PdfFixture::from_template(
          "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
          "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(boxes.size()) +
          " >> endobj\n" + objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
          .bytes);
}

bool fits(double width, double height, double dpi) {
  const double w = std::floor(width * dpi / 72 + 0.5), h = std::floor(height * dpi / 72 + 0.5);
  return w <= ocr::kMaxOcrSide && h <= ocr::kMaxOcrSide && w * h <= static_cast<double>(ocr::kMaxOcrPixels);
}

std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}


TEST(OcrPageDpi, LoweredToTheLargestWholeDpiThatFits) {
  struct Case {
    const char* name;
    const char* box;
    double width, height;
    uint32_t asked;
    double expected;  // 0: lowered, checked by fitting
  };
  const std::vector<Case> cases = {
      {"Letter at 300", "612 792", 612, 792, 300, 300},
      {"Letter at 2400: too many pixels", "612 792", 612, 792, 2400, 0},
      {"a strip too long a side", "45000 10", 45000, 10, 72, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<double> dpi = ocr_page_dpi(*blank_pages({c.box}), 0, c.asked);
    ASSERT_TRUE(dpi.ok()) << dpi.error().to_string();
    if (c.expected > 0) {
      EXPECT_EQ(*dpi, c.expected);
      continue;
    }
    EXPECT_LT(*dpi, c.asked);
    EXPECT_EQ(*dpi, std::floor(*dpi));
    EXPECT_TRUE(fits(c.width, c.height, *dpi));
    EXPECT_FALSE(fits(c.width, c.height, *dpi + 1));
  }
}

TEST(OcrConvert, PageRenderedLowerKeepsItsSizeAndIsReported) {
  const TempDir dir;
  const std::string output = dir.file("out.pdf").string();
  SaveOptions save;
  save.resolution = 72;
  ConversionReport report;
  const std::vector<uint64_t> pages{0, 1};
  const Status done = ocr_convert(blank_pages({"45000 10", "612 792"}), output, save, report, pages, 1);
  ASSERT_TRUE(done.ok()) << done.error().to_string();
  EXPECT_EQ(report.finish().lines,
            std::vector<std::string>{"page 1 rendered at 51 dpi, not 72, to fit the recognition's limits"});

  const auto info = kx::testing::run_tool({"pdfinfo", "-f", "1", "-l", "2", output});
  ASSERT_TRUE(info && info->exit_code == 0);
  // Whole pixels at 51 dpi: 45000 points exactly, 10 within half a pixel.
  double width = 0, height = 0;
  const size_t first = info->out.find("Page    1 size:");
  ASSERT_NE(first, std::string::npos) << info->out;
  ASSERT_EQ(std::sscanf(info->out.c_str() + first, "Page    1 size: %lf x %lf", &width, &height), 2);
  EXPECT_EQ(width, 45000);
  EXPECT_NEAR(height, 10, 72.0 / 51 / 2);
  EXPECT_NE(info->out.find("Page    2 size:  612 x 792 pts"), std::string::npos) << info->out;
  const auto images = kx::testing::run_tool({"pdfimages", "-list", output});
  ASSERT_TRUE(images && images->exit_code == 0);
  EXPECT_EQ(kx::testing::pdfimages_sizes(images->out),
            (std::vector<std::string>{"31875x7 gray 51x51", "612x792 gray 72x72"}))
      << images->out;
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.pdf"});
}

// A full page of text under recognition while the progress, told the pages
// before it are done, says stop: the engine is cancelled, the page's
// recognition gives up, and the next page is not prepared.
TEST(OcrPipelineStep, StopGivesUpThePageUnderRecognition) {
  std::shared_ptr<const Document> doc;
  for (const kx::testing::CorpusFile& file : kx::testing::corpus_manifest()) {
    if (file.path.ends_with("/tracemonkey.pdf")) doc = kx::testing::document_of_file(file.full_path());
  }
  ASSERT_TRUE(doc);
  const Renderer renderer(doc);
  ConversionReport report;
  const std::vector<uint64_t> pages{0, 1, 2};
  std::vector<std::pair<uint64_t, uint64_t>> told;
  const ConversionProgress stop = [&](uint64_t done, uint64_t listed) {
    told.emplace_back(done, listed);
    return false;
  };
  const OcrConversion conversion{doc.get(), &renderer, pages, 300, &report, &stop};
  Result<PreparedOcrPage> current = prepare_ocr_page(conversion, 0);
  ASSERT_TRUE(current.ok() && current->image) << "page 1 renders";
  Result<ocr::OcrEngine> engine =
      ocr::OcrEngine::create(ocr::OcrConfig{"eng", "/usr/share/tesseract-ocr/5/tessdata", 0});
  ASSERT_TRUE(engine.ok()) << engine.error().to_string();
  MemorySink sink;
  Result<std::unique_ptr<OcrPdfWriter>> writer = OcrPdfWriter::create(sink, false, true);
  ASSERT_TRUE(writer.ok());
  std::optional<OcrPage> pending;

  const OcrStepResults step = ocr_pipeline_step(conversion, *engine, **writer, pending, *current, 1, 2);
  EXPECT_TRUE(step.stopped);
  EXPECT_EQ(told, (std::vector<std::pair<uint64_t, uint64_t>>{{1, 3}}));
  EXPECT_TRUE(engine->cancelled());
  ASSERT_FALSE(step.words.ok());
  EXPECT_TRUE(step.words.error().message().starts_with("OCR cancelled")) << step.words.error().to_string();
  EXPECT_TRUE(step.next.ok() && !step.next->image) << "the next page is not rendered";
}

// The file size limit makes the final write fail after the temporary file
// was made.
TEST(OcrConvert, FailedWriteLeavesTheOldOutputAndNoTemporaryFile) {
  const TempDir dir;
  const std::string output = dir.file("out.pdf").string();
  kx::testing::write_file(output, "the old output");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 200;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ConversionReport report;
  const std::vector<uint64_t> pages{0};
  SaveOptions save;
  save.resolution = 72;
  const Status done = ocr_convert(blank_pages({"612 792"}), output, save, report, pages, 1);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().kind(), ErrorKind::Io);
  EXPECT_TRUE(done.error().message().starts_with("cannot write '" + output + "': ")) << done.error().message();
  EXPECT_EQ(kx::testing::read_file(output), "the old output");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.pdf"});
}

}  // namespace
}  // namespace kx::conversion
