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
#include "kx/testing/reference_render.h"
#include "kx/testing/ruled_table.h"
#include "kx/testing/text_accuracy.h"
#include "ocr_scan.h"

namespace kx::ocr {
namespace {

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
  testing::RuledTablePage table = testing::ruled_table_page();
  testing::write_file(pdf, table.pdf);
  const Pixmap page = rendered_gray(pdf, 300, dir.path());
  std::vector<std::string> numbers = std::move(table.numbers);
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
TEST(PageLayout, TwoColumnPageReadsColumnByColumnOnEveryRoad) {
  testing::TempDir dir;
  // The page's own text, in the order pdftotext reads it: the title and
  // authors across the page, then the left column, then the right.
  const auto text = testing::run_tool({"pdftotext", "-f", "1", "-l", "1", test::tracemonkey().string(), "-"});
  ASSERT_TRUE(text && text->exit_code == 0);
  const std::string reference = testing::squeezed(text->out);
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
    const double accuracy = testing::character_accuracy(reference, testing::squeezed(read));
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
  std::string reference = testing::squeezed(text->out);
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
  EXPECT_GE(testing::character_accuracy(reference, read), 0.95) << read;
  EXPECT_EQ(engine->page_seg_mode(), PageSegMode::Auto);
}

}  // namespace
}  // namespace kx::ocr
