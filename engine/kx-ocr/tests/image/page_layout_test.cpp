// Pages whose layout is more than one column of lines, through the single
// pass and through line groups: two-column pages, once read as lines
// running across both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kx/ocr/recognize.h"
#include "ocr_scan.h"

namespace kx::ocr {
namespace {

// The roads recognition takes: one pass on one thread, line groups on four.
struct Road {
  const char* name;
  uint32_t threads;
  bool grouped;
};
constexpr Road kRoads[] = {{"one pass", 1, false}, {"line groups", 4, true}};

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
