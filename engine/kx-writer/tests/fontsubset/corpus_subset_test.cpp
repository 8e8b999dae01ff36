// Corpus documents with embedded TrueType, CFF and OpenType fonts saved
// whole and with font subsetting: qpdf accepts the subset file, pdftotext
// extracts the same text, pdffonts lists subset names, and the first page
// draws the same pixels in our renderer and in pdftoppm. Subsetting the live
// document and undoing it leaves no edit behind.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kx/core/document.h"
#include "kx/font/document_subset.h"
#include "subset_evidence.h"

namespace kx {
namespace {

bool has_font_kind(const testing::CorpusFile& f) {
  return f.has_tag("truetype") || f.has_tag("opentype") || f.has_tag("cidfont");
}

size_t subset_names(const std::vector<testing::ListedFont>& fonts) {
  size_t n = 0;
  for (const auto& f : fonts) n += f.subset;
  return n;
}

std::vector<std::string> names(const std::vector<testing::ListedFont>& fonts) {
  std::vector<std::string> out;
  for (const auto& f : fonts) out.push_back(f.name);
  return out;
}

TEST(CorpusSubset, SubsetFilesCheckExtractAndDrawAlike) {
  // A dozen files by default; KX_FONTSUB_CORPUS_FILES=n takes more.
  const char* more = std::getenv("KX_FONTSUB_CORPUS_FILES");
  const size_t limit = more ? std::strtoul(more, nullptr, 10) : 12;
  size_t files = 0, subset_files = 0, fonts_subset = 0;
  for (const testing::CorpusFile& f : testing::corpus_manifest()) {
    if (files >= limit) break;
    if (f.encrypted || !f.pages || *f.pages == 0 || *f.pages > 40 || f.bytes > (3u << 20) || f.has_tag("damaged") ||
        f.has_tag("repaired") || !has_font_kind(f))
      continue;
    DocPtr doc = testing::open_doc(testing::read_file(f.full_path()));
    if (!doc) continue;
    ++files;

    // The live document: subset, then undo, leaves it as it was.
    const SubsetFontsReport report = subset_document_fonts(*doc);
    EXPECT_TRUE(report.failures.empty()) << f.path << ": " << report.failures.front().second.to_string();
    fonts_subset += report.subset;
    if (report.subset == 0) continue;
    ASSERT_TRUE(doc->undo()) << f.path;
    EXPECT_TRUE(doc->edited_objects().empty()) << f.path;
    ++subset_files;

    const std::string whole = testing::save_with(*doc, "");
    const std::string subset = testing::save_with(*doc, "subset-fonts=yes");
    ASSERT_FALSE(whole.empty() || subset.empty()) << f.path;
    EXPECT_TRUE(testing::qpdf_check(subset)) << f.path;
    EXPECT_EQ(testing::pdftotext(whole), testing::pdftotext(subset)) << f.path;
    if (testing::have_tool("pdffonts")) {
      // Fonts that were subset before carry a new tag now.
      const auto listed = testing::pdffonts(subset);
      EXPECT_GE(subset_names(listed), report.subset) << f.path;
      EXPECT_NE(names(listed), names(testing::pdffonts(whole))) << f.path;
    }
    auto ours_whole = testing::render_ours(whole, 0, 0.75f);
    auto ours_subset = testing::render_ours(subset, 0, 0.75f);
    ASSERT_TRUE(ours_whole && ours_subset) << f.path;
    EXPECT_TRUE(testing::same_pixels(*ours_whole, *ours_subset)) << f.path;
    auto ref_whole = testing::pdftoppm(whole, 1, 54);
    auto ref_subset = testing::pdftoppm(subset, 1, 54);
    if (ref_whole && ref_subset) {
      EXPECT_TRUE(*ref_whole == *ref_subset) << f.path << ": pdftoppm draws the subset differently";
    }
  }
  EXPECT_GE(subset_files, 3u) << "of " << files << " files with embedded fonts";
  std::printf("corpus: %zu files with font programs, %zu subset (%zu fonts)\n", files, subset_files, fonts_subset);
}

}  // namespace
}  // namespace kx
