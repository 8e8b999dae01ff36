// Korean TeX-like documents (many small subset fonts with ToUnicode maps,
// one Tf per syllable, jamo-built syllables): every page's words come out
// as drawn, through one extractor whose font cache serves all pages.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kx/testing/korean_tex_pdf.h"
#include "kx/testing/object_document.h"
#include "kx/text/extraction_context.h"

namespace kx::text {
namespace {

using kx::testing::KoreanTexOptions;

std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

struct KoreanCase {
  const char* name;
  KoreanTexOptions::Fonts fonts;
  bool bold_shares_names;
  bool face_subsets = false;
  bool to_unicode = true;
};

class KoreanTexText : public ::testing::TestWithParam<KoreanCase> {};

TEST_P(KoreanTexText, EveryPageGivesItsWords) {
  KoreanTexOptions options;
  options.pages = 3;
  options.syllables_per_page = 2000;
  options.fonts = GetParam().fonts;
  options.bold_shares_names = GetParam().bold_shares_names;
  options.face_subsets = GetParam().face_subsets;
  options.to_unicode = GetParam().to_unicode;
  const kx::testing::KoreanTexPdf pdf = kx::testing::korean_tex_pdf(options);
  TextExtractor extractor(kx::testing::document_of_bytes(pdf.bytes), TextOptions{});
  for (int page = 0; page < options.pages; ++page) {
    Result<std::string> text = extractor.page_text(static_cast<uint64_t>(page));
    ASSERT_TRUE(text.ok()) << page;
    const std::vector<std::string> got = words_of(*text);
    const std::vector<std::string> want = words_of(pdf.page_text[static_cast<size_t>(page)]);
    size_t same = 0;
    while (same < got.size() && same < want.size() && got[same] == want[same]) ++same;
    EXPECT_EQ(same, want.size()) << "page " << page << ": word " << same << " of " << want.size() << " is \""
                                 << (same < got.size() ? got[same] : "") << "\", drawn \""
                                 << (same < want.size() ? want[same] : "") << "\"";
    EXPECT_EQ(got.size(), want.size()) << "page " << page;
  }
  // Fonts shared by the pages load once for the extractor, whatever the
  // pages share of them.
  EXPECT_EQ(extractor.fonts()->load_count(), static_cast<uint64_t>(pdf.font_count));
}

// The bold subfonts' codes are moved against the regular ones, so a font
// taken by its name (tag and BaseFont alike) in place of its object shows
// the wrong syllables. Subsets that keep a whole face of 17,000 glyphs
// without glyph names and without ToUnicode maps give the bold family's
// text only through their cmap, from glyph numbers.
INSTANTIATE_TEST_SUITE_P(
    Fonts, KoreanTexText,
    ::testing::Values(KoreanCase{"Type1", KoreanTexOptions::Fonts::Type1, false},
                      KoreanCase{"TrueType", KoreanTexOptions::Fonts::TrueType, false},
                      KoreanCase{"Type1SameNames", KoreanTexOptions::Fonts::Type1, true},
                      KoreanCase{"TrueTypeSameNames", KoreanTexOptions::Fonts::TrueType, true},
                      KoreanCase{"FaceSubsets", KoreanTexOptions::Fonts::TrueType, false, true},
                      KoreanCase{"FaceSubsetsWithoutToUnicode", KoreanTexOptions::Fonts::TrueType, false, true, false},
                      KoreanCase{"FaceSubsetsSameNamesWithoutToUnicode", KoreanTexOptions::Fonts::TrueType, true, true,
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kx::text
