// Page text of corpus pages against pdftotext's, word by word: the reading
// order of columns and blocks, line ends and right-to-left runs. Words are
// compared in order (longest common subsequence), after bidirectional
// controls are removed and ligatures written out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "kx/text/extraction_context.h"
#include "kx/text/font_descriptor.h"
#include "kx/text/text_unicode.h"

namespace kx::text {
namespace {

std::vector<std::u32string> words_of(const std::string& utf8) {
  std::vector<std::u32string> words;
  std::u32string word;
  for (char32_t c : utf8_to_scalars(utf8)) {
    if (c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || c == 0x0C) continue;
    if (is_layout_space(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
      continue;
    }
    switch (c) {
      case 0xFB00: word += U"ff"; break;
      case 0xFB01: word += U"fi"; break;
      case 0xFB02: word += U"fl"; break;
      case 0xFB03: word += U"ffi"; break;
      case 0xFB04: word += U"ffl"; break;
      default: word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  // pdftotext joins words hyphenated across lines; we keep the hyphen.
  std::vector<std::u32string> joined;
  for (auto& w : words) {
    if (!joined.empty() && joined.back().size() > 1 && joined.back().back() == U'-') {
      joined.back().pop_back();
      joined.back() += w;
    } else {
      joined.push_back(std::move(w));
    }
  }
  return joined;
}

// 2·LCS / (|a| + |b|) over words.
double order_similarity(const std::vector<std::u32string>& a, const std::vector<std::u32string>& b) {
  if (a.empty() && b.empty()) return 1;
  std::vector<uint32_t> prev(b.size() + 1, 0), cur(b.size() + 1, 0);
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      cur[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
    }
    std::swap(prev, cur);
  }
  return 2.0 * prev[b.size()] / double(a.size() + b.size());
}

struct Scores {
  double similarity = 0;
  size_t ours = 0, theirs = 0;
};

std::optional<Scores> compare_page(const std::filesystem::path& path, uint64_t page, bool column_order) {
  Result<FileData> file = FileData::open(path.string());
  if (!file) return std::nullopt;
  auto source = Source::open(std::move(*file), "", Limits{}, false);
  if (!source) return std::nullopt;
  DocPtr doc = Document::from_source(std::move(source).value());
  if (doc->needs_password() || page >= doc->page_count()) return std::nullopt;
  TextOptions options;
  options.column_order = column_order;
  options.record_details = 0;
  TextExtractor extractor(doc, options);
  Result<std::string> ours = extractor.page_text(page);
  if (!ours) return std::nullopt;
  const std::string p = std::to_string(page + 1);
  const auto ref = kx::testing::run_tool({"timeout", "60", "pdftotext", "-q", "-f", p, "-l", p, path.string(), "-"});
  if (!ref || ref->exit_code != 0) return std::nullopt;
  if (std::getenv("KX_TEXT_PAGE_SHOW")) std::printf("ours:\n%s\npdftotext:\n%s\n", ours->c_str(), ref->out.c_str());
  const auto a = words_of(*ours);
  const auto b = words_of(ref->out);
  return Scores{order_similarity(a, b), a.size(), b.size()};
}

struct PageCase {
  const char* file;
  double min_similarity;
  const char* what;
};

// Known differences (not asserted): Simple_PDF_2.0_file.pdf, where
// pdftotext writes "HelloWorld" for two words drawn apart; habibi.pdf
// (Arabic with marks), whose lines we split differently.
const PageCase kCases[] = {
    // pdftotext reads the top of the right column before the left column.
    {"py-pdf-samples/026-latex-multicolumn/multicolumn.pdf", 0.8, "two columns"},
    {"pdfjs/tracemonkey.pdf", 0.9, "a two-column paper with a spanning title block"},
};

TEST(CorpusPageText, WordOrderMatchesPdftotext) {
  if (!kx::testing::have_tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  for (const PageCase& c : kCases) {
    const auto path = kx::testing::corpus_dir() / c.file;
    if (!std::filesystem::exists(path)) continue;
    const std::optional<Scores> s = compare_page(path, 0, true);
    ASSERT_TRUE(s) << c.file;
    EXPECT_GE(s->similarity, c.min_similarity) << c.file << " (" << c.what << "): " << s->ours << " words against "
                                               << s->theirs;
  }
}

// Set KX_TEXT_PAGE_SURVEY to compare the first page of every corpus file.
TEST(CorpusPageText, Survey) {
  if (!std::getenv("KX_TEXT_PAGE_SURVEY")) GTEST_SKIP() << "set KX_TEXT_PAGE_SURVEY to run";
  for (const auto& file : kx::testing::corpus_manifest()) {
    if (file.encrypted) continue;
    const std::optional<Scores> s = compare_page(file.full_path(), 0, true);
    if (!s) continue;
    std::printf("%.3f\t%zu\t%zu\t%s\n", s->similarity, s->ours, s->theirs, file.path.c_str());
    std::fflush(stdout);
  }
}

}  // namespace
}  // namespace kx::text
