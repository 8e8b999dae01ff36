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
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx::conversion {
namespace {

using kx::testing::TempDir;

constexpr uint32_t kThreads[] = {1, 4};

// A Letter page of 30 rows of four numbers, each set right 4 points from
// the rule of its cell; every cell ruled. The numbers in page order.
struct RuledTable {
  std::string pdf;
  std::vector<std::string> numbers;
};
RuledTable ruled_table() {
  RuledTable table;
  std::string content = "0 g 0.8 w\n";
  for (int r = 0; r <= 30; ++r) {
    const std::string y = std::to_string(740 - 20 * r);
    content += "60 " + y + " m 500 " + y + " l S\n";
  }
  for (int c = 0; c <= 4; ++c) {
    const std::string x = std::to_string(60 + 110 * c);
    content += x + " 740 m " + x + " 140 l S\n";
  }
  content += "BT /F1 11 Tf\n";
  for (int r = 0; r < 30; ++r) {
    for (int c = 0; c < 4; ++c) {
      const int value = (r * 53 + c * 17 + 3) * 6151 % 98000 + 1000;
      char number[16];
      std::snprintf(number, sizeof number, "%d,%03d", value / 1000, value % 1000);
      table.numbers.emplace_back(number);
      // Helvetica's digits are 6.116 points wide at 11, its comma 3.058.
      const double width = 6.116 * static_cast<double>(table.numbers.back().size() - 1) + 3.058;
      content += "1 0 0 1 " + std::to_string(56 + 110 * (c + 1) - width) + " " + std::to_string(726 - 20 * r) +
                 " Tm (" + number + ") Tj\n";
    }
  }
  content += "ET";
  table.pdf = kx::testing::PdfFixture::from_template(R"({{header}}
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
  return table;
}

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

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

// 1 - (characters inserted, deleted or replaced to turn `reference` into
// `read`) / the reference's length.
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

TEST(OcrConvertLayout, RuledTableGivesEveryNumberAndNoBar) {
  const TempDir dir;
  RuledTable table = ruled_table();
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
  const std::string reference = joined(words_of(source->out));
  ASSERT_GT(reference.size(), 6000u);
  const auto doc = kx::testing::document_of_file(tracemonkey);
  for (const uint32_t threads : kThreads) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    // Lines across both columns read 0.25 of it.
    const double accuracy = character_accuracy(reference, joined(words_of(converted_text(doc, 3, threads, dir))));
    std::printf("%u threads: character accuracy %.4f\n", threads, accuracy);
    EXPECT_GE(accuracy, 0.95);
  }
}

}  // namespace
}  // namespace kx::conversion
