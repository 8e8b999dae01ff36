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
#include "kx/testing/object_document.h"
#include "kx/testing/peer_text.h"
#include "kx/testing/tools.h"
#include "kx/text/extraction_context.h"
#include "kx/text/text_unicode.h"

namespace kx::text {
namespace {

// Words as our layout parts them (U+1680 parts words, U+200B does not),
// with the f-ligatures written out.
std::vector<std::u32string> words_of(std::string_view utf8) {
  return kx::testing::words_of(utf8, {[](char32_t c) { return is_layout_space(c); }, false});
}

struct Scores {
  double similarity = 0;
  size_t ours = 0, theirs = 0;
};

std::optional<Scores> compare_page(const std::filesystem::path& path, uint64_t page, bool column_order) {
  DocPtr doc = kx::testing::document_of_file(path);
  if (!doc || doc->needs_password() || page >= doc->page_count()) return std::nullopt;
  TextOptions options;
  options.column_order = column_order;
  options.record_details = 0;
  TextExtractor extractor(doc, options);
  Result<std::string> ours = extractor.page_text(page);
  if (!ours) return std::nullopt;
  const std::optional<std::string> ref = kx::testing::pdftotext_text(path, page);
  if (!ref) return std::nullopt;
  if (std::getenv("KX_TEXT_PAGE_SHOW")) std::printf("ours:\n%s\npdftotext:\n%s\n", ours->c_str(), ref->c_str());
  const auto a = words_of(*ours);
  const auto b = words_of(*ref);
  return Scores{kx::testing::order_similarity(a, b), a.size(), b.size()};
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
