// Fonts embedded into a document for new text, held against the font they
// came from and against poppler's tools: Latin and Korean text written in
// glyph codes, given ToUnicode entries, subset and saved is listed by
// pdffonts and extracted by pdftotext.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "docfont_support.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

namespace fs = std::filesystem;

// The tests here share one order: glyph codes are written into the page first, then the font is
// embedded, then it is put into object 5 under the name the content already uses. Only after that
// can advances, used glyphs and extracted text be held against the source font. These two texts
// feed the page content, the expected glyph set and the ToUnicode pairs, and the same words are
// repeated as literals where the pdftotext output is searched, so both places must change
// together.
const std::u32string kLatinText = U"Hello, world";
const std::u32string kKoreanText = U"안녕하세요 세계";

// The content names /F1 and /F2 while object 5 is still empty, so neither name resolves until
// use_font adds it. The codes are glyph ids of the two fonts passed in, which means those same
// fonts must be embedded later or the codes would select other glyphs.
std::string pdf_with_text(KxFont* latin, KxFont* korean) {
  return page_pdf("BT /F1 24 Tf 72 700 Td " + glyph_hex(latin, kLatinText) + " Tj ET\nBT /F2 24 Tf 72 650 Td " +
                  glyph_hex(korean, kKoreanText) + " Tj ET");
}

// Puts the embedded font into the page's font resources under `name`.
void use_font(KxDocument* doc, const char* name, KxObj* font) {
  // A fatal assertion in this helper returns from the helper only; the calling test is marked
  // failed but runs on.
  OwnedObj fonts(kx_doc_object(doc, 5, 0));
  ASSERT_NE(fonts, nullptr) << kx_last_error();
  ASSERT_EQ(kx_dict_put(fonts.get(), name, font), 0) << kx_last_error();
}

// The ToUnicode pairs of a composite font embedded by glyph id.
void add_text_of(KxDocument* doc, KxObj* embedded, KxFont* font, const std::u32string& text) {
  // Repeated characters are passed as repeated pairs: "Hello, world" gives 12 pairs for 9 distinct
  // characters, with 'l' three times. Duplicates always agree, since one character yields one
  // glyph id.
  std::vector<int> codes, unicodes;
  for (char32_t c : text) {
    codes.push_back(kx_font_glyph(font, int(c)));
    unicodes.push_back(int(c));
  }
  ASSERT_EQ(kx_doc_font_add_tounicode(doc, embedded, codes.data(), unicodes.data(), int(codes.size())), 0)
      << kx_last_error();
}

TEST(EmbedFonts, CompositeLatinAndKoreanFontsReadBackThroughPopplerAfterSubsetting) {
  KX_REQUIRE_FONT(kLiberationSerif);
  KX_REQUIRE_FONT(kNanumGothic);
  if (!kx::testing::have_tool("pdftotext") || !kx::testing::have_tool("pdffonts")) GTEST_SKIP() << "no poppler";
  OwnedFont latin(kx_font_load_file(kLiberationSerif.c_str(), 0));
  OwnedFont korean(kx_font_load_file(kNanumGothic.c_str(), 0));
  ASSERT_TRUE(latin && korean) << kx_last_error();
  OwnedDoc doc = open_bytes(pdf_with_text(latin.get(), korean.get()));
  ASSERT_TRUE(doc);

  OwnedObj f1(kx_doc_embed_font(doc.get(), latin.get(), 0));
  ASSERT_NE(f1, nullptr) << kx_last_error();
  OwnedObj f2(kx_doc_embed_font(doc.get(), korean.get(), 0));
  ASSERT_NE(f2, nullptr) << kx_last_error();
  EXPECT_EQ(kx_obj_is_indirect(f1.get()), 1);
  EXPECT_EQ(history_label(doc.get(), history_count(doc.get()) - 1), "Embed font");
  use_font(doc.get(), "F1", f1.get());
  use_font(doc.get(), "F2", f2.get());

  // Codes are glyph ids, two bytes each.
  for (char32_t c : kLatinText + kKoreanText) {
    // The split is by character, not by text: the space inside the Korean text is below 0x80, so
    // it is checked against the Latin font.
    KxObj* embedded = c < 0x80 ? f1.get() : f2.get();
    KxFont* font = c < 0x80 ? latin.get() : korean.get();
    uint8_t code[4] = {};
    int glyph = -1;
    // The result is the number of code bytes written, 2 for a composite font.
    ASSERT_EQ(kx_doc_font_encode(doc.get(), embedded, int(c), code, &glyph), 2) << kx_last_error();
    const int expected = kx_font_glyph(font, int(c));
    EXPECT_EQ(glyph, expected);
    // The high byte comes first: glyph 291 (0x0123) is written as 0x01 0x23, and 1 * 256 + 35
    // gives 291 again. glyph_hex writes its digits in the same order.
    EXPECT_EQ(code[0] * 256 + code[1], expected);
    // Widths are stored in whole thousandths of an em.
    EXPECT_NEAR(kx_doc_font_code_advance(doc.get(), embedded, expected), kx_font_advance(font, expected), 0.0005f);
  }

  // The glyphs the page shows, ascending and distinct.
  std::set<int> expected_glyphs;
  for (char32_t c : kLatinText) expected_glyphs.insert(kx_font_glyph(latin.get(), int(c)));
  // With a null buffer and cap 0 the call only counts, which is how a caller learns the size to
  // allocate.
  ASSERT_EQ(kx_doc_font_used_glyphs(doc.get(), f1.get(), nullptr, 0), int(expected_glyphs.size()));
  // Slots beyond the cap of 3 hold -1, which is no glyph id, so a write past the cap would show in
  // used[3]. The return value is still the full count, not the number written.
  std::vector<int> used(expected_glyphs.size() + 2, -1);
  ASSERT_EQ(kx_doc_font_used_glyphs(doc.get(), f1.get(), used.data(), 3), int(expected_glyphs.size()));
  EXPECT_EQ(std::vector<int>(used.begin(), used.begin() + 3),
            std::vector<int>(expected_glyphs.begin(), std::next(expected_glyphs.begin(), 3)));
  EXPECT_EQ(used[3], -1) << "no more than cap written";

  // Loading the embedded font gives back the very program that was embedded.
  OwnedFont back(kx_doc_load_font(doc.get(), f1.get()));
  ASSERT_NE(back, nullptr) << kx_last_error();
  uint8_t a[16], b[16];
  ASSERT_EQ(kx_font_digest(latin.get(), a), 0);
  ASSERT_EQ(kx_font_digest(back.get(), b), 0);
  // Building the strings from pointer ranges compares all 16 bytes, zero bytes included.
  EXPECT_EQ(std::string(a, a + 16), std::string(b, b + 16));
  EXPECT_EQ(kx_font_is_embedded_substitute(back.get()), 0);

  // The pairs are added outside any open operation, so each addition is a history step of its own,
  // and the last label is the one just made. They go in before subsetting, so the saved file also
  // shows that subsetting keeps the maps.
  add_text_of(doc.get(), f1.get(), latin.get(), kLatinText);
  add_text_of(doc.get(), f2.get(), korean.get(), kKoreanText);
  EXPECT_EQ(history_label(doc.get(), history_count(doc.get()) - 1), "Font ToUnicode");
  ASSERT_EQ(kx_doc_subset_fonts(doc.get()), 0) << kx_last_error();
  EXPECT_EQ(history_label(doc.get(), history_count(doc.get()) - 1), "Subset fonts");

  // The process id in the name keeps test processes running at the same time from writing to one
  // file.
  const fs::path out = fs::temp_directory_path() / ("kx_embed_fonts_" + std::to_string(::getpid()) + ".pdf");
  ASSERT_EQ(kx_doc_save(doc.get(), out.string().c_str(), nullptr), 0) << kx_last_error();
  // The bound of 204,800 bytes is for the whole file, both font programs together.
  EXPECT_LT(fs::file_size(out), 200u * 1024) << "both programs subset";

  auto text = kx::testing::run_tool({"pdftotext", "-q", out.string(), "-"});
  ASSERT_TRUE(text && text->exit_code == 0);
  EXPECT_NE(text->out.find("Hello, world"), std::string::npos) << text->out;
  EXPECT_NE(text->out.find("안녕하세요 세계"), std::string::npos) << text->out;

  auto fonts = kx::testing::run_tool({"pdffonts", out.string()});
  ASSERT_TRUE(fonts && fonts->exit_code == 0);
  // name, type "CID TrueType", encoding, embedded, subset, unicode: yes yes yes.
  int listed = 0;
  for (const char* family : {"LiberationSerif", "NanumGothic"}) {
    // A subset tag ends in '+' directly before the family name, so finding "+LiberationSerif"
    // proves the font was tagged. The line cut out below starts at that '+' and runs to the line
    // end, leaving the columns to check.
    const size_t at = fonts->out.find(std::string("+") + family);
    ASSERT_NE(at, std::string::npos) << family << " not listed with a subset tag:\n" << fonts->out;
    const std::string line = fonts->out.substr(at, fonts->out.find('\n', at) - at);
    EXPECT_NE(line.find("CID TrueType"), std::string::npos) << line;
    EXPECT_NE(line.find("Identity-H"), std::string::npos) << line;
    EXPECT_NE(line.find("yes yes yes"), std::string::npos) << line;
    ++listed;
  }
  EXPECT_EQ(listed, 2);
  fs::remove(out);
}

TEST(EmbedFonts, SimpleFontsUseWinAnsiCodes) {
  KX_REQUIRE_FONT(kLiberationSerif);
  if (!kx::testing::have_tool("pdftotext") || !kx::testing::have_tool("pdffonts")) GTEST_SKIP() << "no poppler";
  OwnedFont font(kx_font_load_file(kLiberationSerif.c_str(), 0));
  ASSERT_NE(font, nullptr) << kx_last_error();
  // The octal escapes reach the PDF as \351 and \357, which are 0xE9 (é) and 0xEF (ï) in
  // WinAnsiEncoding. A simple font takes such one-byte codes, so no glyph ids are needed in the
  // content.
  OwnedDoc doc = open_bytes(page_pdf("BT /F1 24 Tf 72 700 Td (Caf\\351 na\\357ve) Tj ET"));
  OwnedObj f1(kx_doc_embed_font(doc.get(), font.get(), 1));
  ASSERT_NE(f1, nullptr) << kx_last_error();
  use_font(doc.get(), "F1", f1.get());

  // The 0xAA filler makes an extra written byte visible: only code[0] may change for a one-byte
  // code.
  uint8_t code[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  int glyph = 0;
  ASSERT_EQ(kx_doc_font_encode(doc.get(), f1.get(), 0xE9, code, &glyph), 1) << kx_last_error();
  EXPECT_EQ(code[0], 0xE9);
  EXPECT_EQ(code[1], 0xAA) << "one byte written";
  EXPECT_EQ(glyph, kx_font_glyph(font.get(), 0xE9));
  EXPECT_NEAR(kx_doc_font_code_advance(doc.get(), f1.get(), 0xE9), kx_font_advance(font.get(), glyph), 0.0005f);
  EXPECT_EQ(kx_doc_font_code_advance(doc.get(), f1.get(), 0x100), 0.0f) << "codes above 255 have no width";

  // A character WinAnsiEncoding has no code for: 0, outputs untouched.
  code[0] = 0x55;
  // New marker values replace the results of the previous call, so untouched outputs can be told
  // from stale ones. The empty error text separates "no code for this character" from a failed
  // call.
  glyph = 77;
  EXPECT_EQ(kx_doc_font_encode(doc.get(), f1.get(), 0x0416, code, &glyph), 0);
  EXPECT_EQ(code[0], 0x55);
  EXPECT_EQ(glyph, 77);
  EXPECT_STREQ(kx_last_error(), "");

  const fs::path out = fs::temp_directory_path() / ("kx_simple_font_" + std::to_string(::getpid()) + ".pdf");
  ASSERT_EQ(kx_doc_save(doc.get(), out.string().c_str(), nullptr), 0) << kx_last_error();
  auto text = kx::testing::run_tool({"pdftotext", "-q", out.string(), "-"});
  ASSERT_TRUE(text && text->exit_code == 0);
  // This test adds no ToUnicode pairs itself, so the accented letters must be readable from the
  // font as it was embedded.
  EXPECT_NE(text->out.find("Café naïve"), std::string::npos) << text->out;
  auto fonts = kx::testing::run_tool({"pdffonts", out.string()});
  ASSERT_TRUE(fonts && fonts->exit_code == 0);
  const size_t at = fonts->out.find("LiberationSerif");
  ASSERT_NE(at, std::string::npos) << fonts->out;
  const std::string line = fonts->out.substr(at, fonts->out.find('\n', at) - at);
  EXPECT_NE(line.find("TrueType"), std::string::npos) << line;
  EXPECT_EQ(line.find("CID"), std::string::npos) << line;
  EXPECT_NE(line.find("WinAnsi"), std::string::npos) << line;
  // The two words are the embedded and subset columns; the second is "no" because nothing here
  // subsets the font before saving.
  EXPECT_NE(line.find("yes no"), std::string::npos) << "embedded, not subset: " << line;
  fs::remove(out);
}

TEST(EmbedFonts, EmbeddingAgainIsTheSameDictionaryAndNoNewStep) {
  KX_REQUIRE_FONT(kNanumGothic);
  OwnedFont font(kx_font_load_file(kNanumGothic.c_str(), 0));
  OwnedDoc doc = open_bytes(page_pdf(""));
  OwnedObj first(kx_doc_embed_font(doc.get(), font.get(), 0));
  ASSERT_NE(first, nullptr) << kx_last_error();
  // Counted after the first embedding, so an equal count later means that the repeated call
  // recorded nothing.
  const int steps = history_count(doc.get());
  // Another handle of the same font, too.
  OwnedFont again_font(kx_font_keep(font.get()));
  OwnedObj again(kx_doc_embed_font(doc.get(), again_font.get(), 0));
  ASSERT_NE(again, nullptr) << kx_last_error();
  EXPECT_EQ(kx_obj_num(again.get()), kx_obj_num(first.get()));
  EXPECT_EQ(history_count(doc.get()), steps);
  // The simple form is another dictionary.
  OwnedObj simple(kx_doc_embed_font(doc.get(), font.get(), 1));
  ASSERT_NE(simple, nullptr) << kx_last_error();
  // The flag is part of what makes an embedding the same: one font embedded as composite and as
  // simple gives two objects and two steps.
  EXPECT_NE(kx_obj_num(simple.get()), kx_obj_num(first.get()));
  EXPECT_EQ(history_count(doc.get()), steps + 1);
}

}  // namespace
}  // namespace kx::capi_test
