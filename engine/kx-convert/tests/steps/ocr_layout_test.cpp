// The OCR conversion on pages laid out in more than one column, on one
// recognition thread and on four: a ruled table of numbers gives every
// number and no "|", and a two-column page's text layer reads column by
// column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "kx/convert/ocr_steps.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/ruled_table.h"
#include "kx/testing/text_accuracy.h"
#include "kx/testing/tools.h"

namespace kx::conversion {
namespace {

using kx::testing::TempDir;

constexpr uint32_t kThreads[] = {1, 4};

// The text layer of page `page` of the conversion's output, in the order
// it was written.
std::string converted_text(const std::shared_ptr<const Document>& doc, uint64_t page, uint32_t threads,
                           const TempDir& dir) {
  const std::string output = dir.file("out" + std::to_string(threads) + ".pdf").string();
  ConversionReport report;
  const std::vector<uint64_t> pages{page};
  const Status done = ocr_convert(doc, output, SaveOptions{}, report, pages, threads);
  EXPECT_TRUE(done.ok()) << done.error().to_string();
  const auto text = kx::testing::run_tool({"pdftotext", "-raw", output, "-"});
  EXPECT_TRUE(text && text->exit_code == 0);
  return text ? text->out : std::string();
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST(OcrConvertLayout, RuledTableGivesEveryNumberAndNoBar) {
  const TempDir dir;
  kx::testing::RuledTablePage table = kx::testing::ruled_table_page();
  const auto doc = kx::testing::document_of_bytes(table.pdf);
  std::sort(table.numbers.begin(), table.numbers.end());
  for (const uint32_t threads : kThreads) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::vector<std::string> words = words_of(converted_text(doc, 0, threads, dir));
    for (const std::string& word : words) EXPECT_EQ(word.find('|'), std::string::npos) << word;
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, table.numbers);
  }
}

TEST(OcrConvertLayout, TwoColumnPageReadsColumnByColumn) {
  const TempDir dir;
  std::filesystem::path tracemonkey;
  for (const kx::testing::CorpusFile& file : kx::testing::corpus_manifest()) {
    if (file.path.ends_with("/tracemonkey.pdf")) tracemonkey = file.full_path();
  }
  ASSERT_FALSE(tracemonkey.empty()) << "tracemonkey.pdf is not in the corpus";
  // Page 4's own text, the left column and then the right, as pdftotext
  // reads it.
  const auto source = kx::testing::run_tool({"pdftotext", "-f", "4", "-l", "4", tracemonkey.string(), "-"});
  ASSERT_TRUE(source && source->exit_code == 0);
  const std::string reference = kx::testing::squeezed(source->out);
  ASSERT_GT(reference.size(), 6000u);
  const auto doc = kx::testing::document_of_file(tracemonkey);
  for (const uint32_t threads : kThreads) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    // Lines across both columns read 0.25 of it.
    const double accuracy = kx::testing::character_accuracy(reference, kx::testing::squeezed(converted_text(doc, 3, threads, dir)));
    std::printf("%u threads: character accuracy %.4f\n", threads, accuracy);
    EXPECT_GE(accuracy, 0.95);
  }
}

}  // namespace
}  // namespace kx::conversion
