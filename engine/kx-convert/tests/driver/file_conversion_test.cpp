// The file conversion to PNG pages when a page cannot be made: a page too
// large to draw is skipped into the report while its neighbours are written,
// a page whose content streams are a decompression bomb ends quickly with
// what can be drawn, and a document without pages writes nothing.
#include "kx/convert/conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/writer/image_file_decode.h"

namespace kx::conversion {
namespace {

using kx::testing::TempDir;

// A page per media box, each with a filled square; no boxes gives a page
// tree without kids.
std::string boxes_pdf(const std::vector<std::string>& boxes) {
  std::string kids, objects;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const std::string page = std::to_string(10 + i);
    kids += page + " 0 R ";
    objects += "{{object " + page + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 " + boxes[i] +
               "] /Contents 4 0 R >> endobj\n";
  }
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(boxes.size()) +
             " >> endobj\n{{object 4 0}} << /Length {{streamlen}} >>\nstream\n0 0 1 rg 72 72 100 100 re f\n"
             "endstream\nendobj\n" + objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// True when the file is an image with some pixel that is not white: the
// page was drawn, not only encoded.
bool shows_ink(const std::filesystem::path& path) {
  const std::string bytes = kx::testing::read_file(path);
  const Result<Pixmap> image = decode_image(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!image) return false;
  return std::any_of(image->data.begin(), image->data.end(), [](uint8_t v) { return v != 255; });
}

TEST(FilePngConversion, PagesThatCannotBeMadeLeaveTheRestAndAReport) {
  struct Case {
    const char* name;
    std::string input;  // a corpus file, else the fixture of `boxes` is written
    std::vector<std::string> boxes;
    std::vector<std::string> files;          // the output folder afterwards
    std::vector<uint64_t> skipped;
    std::vector<std::string> line_starts;    // every report line, in order
  };
  const std::vector<Case> cases = {
      // 266667 pixels a side at 96 dpi: no pixmap holds it, while its
      // geometry is sound, so the page gets as far as the renderer.
      {"undrawable middle page", "", {"612 792", "200000 200000", "612 792"}, {"out1.png", "out3.png"}, {2},
       {"page 2 skipped: "}},
      // Three JBIG2-filtered content streams said to hold 100000 x 100000
      // images each: they are not decoded, the plain stream beside them is
      // drawn (other readers run for minutes on this file).
      {"filter bomb in the content", (kx::testing::corpus_dir() / "pdfjs/bomb_giant.pdf").string(), {},
       {"out1.png"}, {}, {"page 1: content stream uses image filter JBIG2Decode"}},
      {"no pages", "", {}, {}, {}, {"document has no pages; no files written"}},
  };
  for (const Case& c : cases) {
    const TempDir in, out;
    std::string input = c.input;
    if (input.empty()) {
      input = in.file("in.pdf").string();
      kx::testing::write_file(input, boxes_pdf(c.boxes));
    }
    Result<FinishedReport> report = convert_file(input, out.file("out.png").string(), OutputFormat::Png, "");
    ASSERT_TRUE(report.ok()) << c.name << ": " << report.error().to_string();
    EXPECT_EQ(names_in(out.path()), c.files) << c.name;
    for (const std::string& file : c.files) EXPECT_TRUE(shows_ink(out.file(file))) << c.name << ": " << file;
    EXPECT_EQ(report->skipped_pages, c.skipped) << c.name;
    ASSERT_EQ(report->lines.size(), c.line_starts.size()) << c.name << ": " << ::testing::PrintToString(report->lines);
    for (size_t i = 0; i < c.line_starts.size(); ++i) {
      EXPECT_EQ(report->lines[i].rfind(c.line_starts[i], 0), 0u) << c.name << ": " << report->lines[i];
    }
  }
}

}  // namespace
}  // namespace kx::conversion
