// Installed fonts embedded into a new document (Latin and Korean), text
// written in them with its ToUnicode map, then saved whole and subset: the
// independent tools extract the text and list the fonts as embedded (and
// subset), and both files draw the same pixels.
#include <gtest/gtest.h>

#include <filesystem>

#include "kx/core/document.h"
#include "kx/font/document_subset.h"
#include "kx/font/font_embedding.h"
#include "kx/font/tounicode_edit.h"
#include "subset_evidence.h"

namespace kx {
namespace {

// Builds a one-page document from two installed fonts, writes a line of text in each, and compares
// two saves of it, one with full font programs and one subset. The text goes into the content
// stream as glyph ids, and the glyph-character pairs gathered on the way feed the ToUnicode maps,
// so the maps must be added after the content is built and before the saves. The saved bytes then
// pass to helpers that extract text, list fonts and render pages. Checks that lean on an external
// tool drop out when it yields nothing.
const char* kLatin = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
const char* kKorean = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// Hex of the 2-byte glyph ids of the text, and the (glyph, character) pairs.
std::string glyph_hex(const Font& font, std::u32string_view text, std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  // Four hex digits per character, so U+0041 mapped to glyph 36 adds "0024". The pairs are
  // appended, not replaced, and a character that occurs twice in the text is listed twice.
  std::string hex;
  for (char32_t c : text) {
    const uint16_t g = font.glyph_for_char(c);
    // A 16-bit id prints as exactly four digits, so with the terminator five of the eight bytes
    // are used.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X", g);
    hex += buffer;
    pairs.emplace_back(g, uint32_t(c));
  }
  return hex;
}

TEST(NewDocumentFonts, LatinAndKoreanEmbedExtractAndSubset) {
  if (!std::filesystem::exists(kLatin) || !std::filesystem::exists(kKorean)) GTEST_SKIP() << "fonts not installed";
  auto latin = Font::load_file(kLatin, 0);
  auto korean = Font::load_file(kKorean, 0);
  ASSERT_TRUE(latin.ok() && korean.ok());
  DocPtr doc = *Document::new_empty();
  auto f1 = embed_font(*doc, **latin, false);
  auto f2 = embed_font(*doc, **korean, false);
  ASSERT_TRUE(f1.ok() && f2.ok());

  std::vector<std::pair<uint32_t, uint32_t>> latin_pairs, korean_pairs;
  // The calls to glyph_hex also fill the pair lists as a side effect; both lists are still empty
  // before this statement.
  const std::string content = "BT /F1 20 Tf 20 100 Td <" + glyph_hex(**latin, U"Kestrel subsets fonts", latin_pairs) +
                              "> Tj ET BT /F2 20 Tf 20 60 Td <" + glyph_hex(**korean, U"안녕하세요 세계", korean_pairs) +
                              "> Tj ET";
  auto contents = doc->add_stream(Dict(), as_bytes(content), true);
  ASSERT_TRUE(contents.ok());
  Dict fonts;
  fonts.set("F1", Object::from_ref(*f1));
  fonts.set("F2", Object::from_ref(*f2));
  Dict resources;
  resources.set("Font", Object::from_dict(fonts));
  Dict page;
  page.set("Type", Object::new_name("Page"));
  page.set("MediaBox", Object::from_rect({0, 0, 300, 150}));
  page.set("Resources", Object::from_dict(resources));
  page.set("Contents", Object::from_ref(*contents));
  ASSERT_TRUE(doc->insert_page(std::nullopt, Object::from_dict(page)).ok());
  // The content holds glyph ids rather than characters, so the text searches below depend on these
  // maps.
  ASSERT_TRUE(doc_font_add_tounicode(*doc, f1->num, f1->gen, latin_pairs).ok());
  ASSERT_TRUE(doc_font_add_tounicode(*doc, f2->num, f2->gen, korean_pairs).ok());

  // Both saves start from the same document, which save_with takes by const reference, so
  // differences between the files come from the option.
  const std::string whole = testing::save_with(*doc, "");
  const std::string subset = testing::save_with(*doc, "subset-fonts=yes");
  ASSERT_FALSE(whole.empty());
  ASSERT_FALSE(subset.empty());
  EXPECT_LT(subset.size() * 10, whole.size()) << "the Korean program alone is megabytes";
  EXPECT_TRUE(testing::qpdf_check(subset));

  // Iterating over pointers lets the loop tell the files apart by address, which the subset check
  // uses.
  for (const std::string* file : {&whole, &subset}) {
    if (auto text = testing::pdftotext(*file)) {
      EXPECT_NE(text->find("Kestrel subsets fonts"), std::string::npos) << *text;
      EXPECT_NE(text->find("안녕하세요 세계"), std::string::npos) << *text;
    }
    const auto listed = testing::pdffonts(*file);
    // An empty list can also mean that the tool did not run, so the count is demanded only when it
    // is installed.
    if (testing::have_tool("pdffonts")) {
      ASSERT_EQ(listed.size(), 2u);
      for (const auto& f : listed) {
        EXPECT_TRUE(f.embedded) << f.name;
        EXPECT_EQ(f.subset, file == &subset) << f.name;
      }
    }
  }

  auto ours_before = testing::render_ours(whole, 0, 2);
  auto ours_after = testing::render_ours(subset, 0, 2);
  ASSERT_TRUE(ours_before && ours_after);
  EXPECT_TRUE(testing::same_pixels(*ours_before, *ours_after));
  // This tool counts pages from 1 where render_ours is given 0, and 144 dpi is two pixels per
  // point, matching the scale of 2 above.
  auto ref_before = testing::pdftoppm(whole, 1, 144);
  auto ref_after = testing::pdftoppm(subset, 1, 144);
  if (ref_before && ref_after) {
    EXPECT_TRUE(*ref_before == *ref_after) << "pdftoppm draws the subset alike";
  }
}

}  // namespace
}  // namespace kx
