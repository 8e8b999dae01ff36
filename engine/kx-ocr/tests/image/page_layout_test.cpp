// Pages whose layout is more than one column of lines, through the single
// pass and through line groups: a ruled table of numbers, whose rules cut
// into the groups' images were read as "|" and blurred the digits beside
// them, and two-column pages, once read as lines running across both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kx/ocr/recognize.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "ocr_scan.h"

namespace kx::ocr {
namespace {

constexpr int kRows = 30, kColumns = 4;

// The number of a cell, "1,000" to "98,999".
std::string cell_number(int row, int column) {
  const int value = (row * 37 + column * 11 + 5) * 7919 % 98000 + 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%d,%03d", value / 1000, value % 1000);
  return text;
}

// A Letter page with a table of kRows x kColumns numbers in Helvetica, each
// set right in its cell 4 points from the rule, every cell ruled 0.8
// points wide.
std::string ruled_table_pdf() {
  const int left = 60, top = 740, cell_width = 110, row_height = 20;
  std::string content = "0 g 0.8 w\n";
  for (int r = 0; r <= kRows; ++r) {
    const int y = top - r * row_height;
    content += std::to_string(left) + " " + std::to_string(y) + " m " + std::to_string(left + kColumns * cell_width) +
               " " + std::to_string(y) + " l S\n";
  }
  for (int c = 0; c <= kColumns; ++c) {
    const int x = left + c * cell_width;
    content += std::to_string(x) + " " + std::to_string(top) + " m " + std::to_string(x) + " " +
               std::to_string(top - kRows * row_height) + " l S\n";
  }
  content += "BT /F1 11 Tf\n";
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const std::string number = cell_number(r, c);
      // Helvetica's digits and comma are 6.116 and 3.058 points wide at 11.
      const double width = 6.116 * static_cast<double>(number.size() - 1) + 3.058;
      content += "1 0 0 1 " + std::to_string(left + (c + 1) * cell_width - 4 - width) + " " +
                 std::to_string(top - r * row_height - 14) + " Tm (" + number + ") Tj\n";
    }
  }
  content += "ET";
  return testing::PdfFixture::from_template(R"({{header}}
{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj
{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj
{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R
  /Resources << /Font << /F1 5 0 R >> >> >> endobj
{{object 4 0}} << /Length {{streamlen}} >>
stream
)" + content + R"(
endstream
endobj
{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj
{{xref}}
{{trailer}}
{{startxref}}
)")
      .bytes;
}

Pixmap rendered_gray(const std::filesystem::path& pdf, int dpi, const std::filesystem::path& dir) {
  const std::optional<testing::Raster8> raster = testing::render_reference_page("pdftoppm", pdf, 1, dpi, true, dir);
  if (!raster) {
    ADD_FAILURE() << "pdftoppm failed";
    return {};
  }
  Result<Pixmap> pixmap =
      Pixmap::from_data(std::vector<uint8_t>(raster->px), raster->width, raster->height, ColorKind::gray(), false);
  pixmap->xres = pixmap->yres = static_cast<uint32_t>(dpi);
  return std::move(*pixmap);
}

std::vector<std::string> word_texts(const std::vector<OcrWord>& words) {
  std::vector<std::string> out;
  for (const OcrWord& word : words) out.push_back(word.text);
  return out;
}

// The roads recognition takes: one pass on one thread, line groups on four.
struct Road {
  const char* name;
  uint32_t threads;
  bool grouped;
};
constexpr Road kRoads[] = {{"one pass", 1, false}, {"line groups", 4, true}};

TEST(PageLayout, RuledTableGivesEveryNumberAndNoBarOnEveryRoad) {
  testing::TempDir dir;
  const std::filesystem::path pdf = dir.file("table.pdf");
  testing::write_file(pdf, ruled_table_pdf());
  const Pixmap page = rendered_gray(pdf, 300, dir.path());
  std::vector<std::string> numbers;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) numbers.push_back(cell_number(r, c));
  }
  std::sort(numbers.begin(), numbers.end());

  std::vector<OcrWord> one_pass;
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    OcrEngine engine = test::english_engine(dir.path() / road.name, 300, road.threads);
    const Result<std::vector<OcrWord>> words = recognize_pixmap(engine, page);
    ASSERT_TRUE(words.ok()) << words.error().to_string();
    EXPECT_EQ(!engine.pool().empty(), road.grouped);
    std::vector<std::string> read = word_texts(*words);
    for (const std::string& text : read) EXPECT_EQ(text.find('|'), std::string::npos) << text;
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, numbers);
    if (!road.grouped) {
      one_pass = *words;
      continue;
    }
    // The same words in the same order, boxed on the same ink.
    ASSERT_EQ(word_texts(*words), word_texts(one_pass));
    for (size_t i = 0; i < words->size(); ++i) {
      const OcrWord &got = (*words)[i], &want = one_pass[i];
      EXPECT_NEAR(got.x0, want.x0, 2) << got.text;
      EXPECT_NEAR(got.y0, want.y0, 2) << got.text;
      EXPECT_NEAR(got.x1, want.x1, 2) << got.text;
      EXPECT_NEAR(got.y1, want.y1, 2) << got.text;
    }
  }
}

// White space runs made one space, the ends trimmed.
std::string squeezed(const std::string& text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// 1 - (characters inserted, deleted or replaced to turn `reference` into
// `read`) / the reference's length, over bytes.
double character_accuracy(const std::string& reference, const std::string& read) {
  std::vector<size_t> row(read.size() + 1);
  for (size_t j = 0; j <= read.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= reference.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= read.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (reference[i - 1] == read[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return 1.0 - static_cast<double>(row[read.size()]) / static_cast<double>(reference.size());
}

TEST(PageLayout, TwoColumnPageReadsColumnByColumnOnEveryRoad) {
  testing::TempDir dir;
  // The page's own text, in the order pdftotext reads it: the title and
  // authors across the page, then the left column, then the right.
  const auto text = testing::run_tool({"pdftotext", "-f", "1", "-l", "1", test::tracemonkey().string(), "-"});
  ASSERT_TRUE(text && text->exit_code == 0);
  const std::string reference = squeezed(text->out);
  ASSERT_GT(reference.size(), 4000u);
  const Pixmap page = test::gray_scan(test::tracemonkey(), 1, 300, dir.path());
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    OcrEngine engine = test::english_engine(dir.path() / road.name, 300, road.threads);
    const Result<std::vector<OcrWord>> words = recognize_pixmap(engine, page);
    ASSERT_TRUE(words.ok()) << words.error().to_string();
    EXPECT_EQ(!engine.pool().empty(), road.grouped);
    std::string read;
    for (const OcrWord& word : *words) read += (read.empty() ? "" : " ") + word.text;
    // Lines across both columns read 0.35 of it.
    const double accuracy = character_accuracy(reference, squeezed(read));
    std::printf("%s: character accuracy %.4f\n", road.name, accuracy);
    EXPECT_GE(accuracy, 0.95);
  }
}

TEST(PageLayout, LineThatTheLayoutCallsAnEmptyPageIsReadAsOneColumn) {
  testing::TempDir dir;
  std::filesystem::path pdf;
  for (const testing::CorpusFile& file : testing::corpus_manifest()) {
    if (file.path.ends_with("/bug1627427_reduced.pdf")) pdf = file.full_path();
  }
  ASSERT_FALSE(pdf.empty()) << "bug1627427_reduced.pdf is not in the corpus";
  // One line of Hangul on a strip of a page.
  const auto text = testing::run_tool({"pdftotext", pdf.string(), "-"});
  ASSERT_TRUE(text && text->exit_code == 0);
  std::string reference = squeezed(text->out);
  std::erase(reference, ' ');
  ASSERT_GT(reference.size(), 60u);
  const Pixmap page = test::gray_scan(pdf, 1, 300, dir.path());
  Result<OcrEngine> engine =
      OcrEngine::create({"kor+eng", test::linked_models(dir.path() / "models", {"kor", "eng"}), 300});
  ASSERT_TRUE(engine.ok()) << engine.error().to_string();
  engine->set_threads(1);
  const Result<std::vector<OcrWord>> words = recognize_pixmap(*engine, page);
  ASSERT_TRUE(words.ok()) << words.error().to_string();
  std::string read;
  for (const OcrWord& word : *words) read += word.text;
  EXPECT_GE(character_accuracy(reference, read), 0.95) << read;
  EXPECT_EQ(engine->page_seg_mode(), PageSegMode::Auto);
}

}  // namespace
}  // namespace kx::ocr
