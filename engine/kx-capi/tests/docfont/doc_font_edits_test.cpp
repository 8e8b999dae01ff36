// Document font edits as steps of the history: ToUnicode additions and
// subsetting join an operation the caller opened, a subset that fails takes
// back only its own changes and leaves the caller's operation open, and
// edge cases of the glyph and pair lists.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>
#include <vector>

#include "docfont_support.h"

namespace kx::capi_test {
namespace {

// Page text "Hi" in the standard Helvetica (object 6, no descriptor, so it
// cannot be subset) and, once the test embeds one, glyph codes of a
// composite font /F2.
std::string pdf_with(const std::string& f2_codes) {
  return page_pdf("BT /F1 12 Tf 72 700 Td (Hi) Tj ET\nBT /F2 12 Tf 72 600 Td " + f2_codes + " Tj ET", "/F1 6 0 R",
                  "{{object 6 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n");
}

struct Fixture {
  OwnedFont font;
  OwnedDoc doc;
  OwnedObj embedded;
  OwnedObj helvetica;
};

Fixture fixture(const std::u32string& text) {
  Fixture f;
  f.font.reset(kx_font_load_file(kDejaVuSans.c_str(), 0));
  EXPECT_NE(f.font, nullptr) << kx_last_error();
  f.doc = open_bytes(pdf_with(glyph_hex(f.font.get(), text)));
  f.embedded.reset(kx_doc_embed_font(f.doc.get(), f.font.get(), 0));
  EXPECT_NE(f.embedded, nullptr) << kx_last_error();
  OwnedObj fonts(kx_doc_object(f.doc.get(), 5, 0));
  EXPECT_EQ(kx_dict_put(fonts.get(), "F2", f.embedded.get()), 0) << kx_last_error();
  f.helvetica.reset(kx_doc_object(f.doc.get(), 6, 0));
  EXPECT_EQ(kx_doc_clear_history(f.doc.get()), 0);
  return f;
}

std::string title(KxDocument* doc) { return take_text(kx_doc_metadata(doc, "Title")); }

TEST(DocFontEdits, AFailedSubsetLeavesTheCallersOperationOpenWithItsChanges) {
  KX_REQUIRE_FONT(kDejaVuSans);
  Fixture f = fixture(U"Ok");
  KxDocument* doc = f.doc.get();
  const int glyphs[] = {1, 2};

  ASSERT_EQ(kx_doc_begin_op(doc, "Type text"), 0);
  ASSERT_EQ(kx_doc_set_metadata(doc, "Title", "Before the subset"), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_subset_font(doc, f.helvetica.get(), glyphs, 2, 0), KX_ERR_ARGUMENT);
  EXPECT_EQ(last_error(), "invalid argument: font has no descriptor");
  // The caller's change survived and the operation is still open: ending it
  // commits one step under the caller's label.
  EXPECT_EQ(title(doc), "Before the subset");
  ASSERT_EQ(kx_doc_subset_font(doc, f.embedded.get(), glyphs, 2, 1), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_end_op(doc), 0) << kx_last_error();
  ASSERT_EQ(history_count(doc), 1);
  EXPECT_EQ(history_label(doc, 0), "Type text");

  // One undo takes back the caller's title and the subset together.
  OwnedObj descriptor(kx_dict_getp(f.embedded.get(), "DescendantFonts/0/FontDescriptor"));
  char* subset_name = kx_dict_get_name(descriptor.get(), "FontName");
  ASSERT_NE(subset_name, nullptr);
  EXPECT_EQ(std::string(subset_name).find('+'), 6u) << subset_name;
  kx_free_text(subset_name);
  ASSERT_EQ(kx_doc_undo(doc), 0) << kx_last_error();
  EXPECT_EQ(title(doc), "");
  char* name = kx_dict_get_name(descriptor.get(), "FontName");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name).find('+'), std::string::npos) << name;
  kx_free_text(name);
}

TEST(DocFontEdits, ToUnicodeJoinsTheCallersStepAndStandsAloneOtherwise) {
  KX_REQUIRE_FONT(kDejaVuSans);
  Fixture f = fixture(U"Ok");
  KxDocument* doc = f.doc.get();
  const int o = kx_font_glyph(f.font.get(), 'O');
  const int codes[] = {o};
  const int unicodes[] = {'O'};

  ASSERT_EQ(kx_doc_font_add_tounicode(doc, f.embedded.get(), codes, unicodes, 1), 0) << kx_last_error();
  ASSERT_EQ(history_count(doc), 1);
  EXPECT_EQ(history_label(doc, 0), "Font ToUnicode");

  ASSERT_EQ(kx_doc_begin_op(doc, "Type text"), 0);
  const int k_codes[] = {kx_font_glyph(f.font.get(), 'k')};
  const int k_unicodes[] = {'k'};
  ASSERT_EQ(kx_doc_font_add_tounicode(doc, f.embedded.get(), k_codes, k_unicodes, 1), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_end_op(doc), 0);
  ASSERT_EQ(history_count(doc), 2);
  EXPECT_EQ(history_label(doc, 1), "Type text");
}

TEST(DocFontEdits, EmptyAndNegativeListsChangeNothing) {
  KX_REQUIRE_FONT(kDejaVuSans);
  Fixture f = fixture(U"Ok");
  KxDocument* doc = f.doc.get();
  const int negative[] = {-1, -300};
  const int unicodes[] = {'A', 'B'};

  EXPECT_EQ(kx_doc_font_add_tounicode(doc, f.embedded.get(), nullptr, nullptr, 0), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_font_add_tounicode(doc, f.embedded.get(), negative, unicodes, 2), 0) << kx_last_error();
  OwnedObj to_unicode(kx_dict_get(f.embedded.get(), "ToUnicode"));
  EXPECT_EQ(kx_obj_is_null(to_unicode.get()), 1) << "no ToUnicode written";
  EXPECT_EQ(history_count(doc), 0);

  // Subsetting to no listed glyph (negative ids ignored) keeps what the page shows.
  ASSERT_EQ(kx_doc_subset_font(doc, f.embedded.get(), nullptr, 0, 1), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_subset_font(doc, f.embedded.get(), negative, 2, 1), 0) << kx_last_error();
  OwnedFont subset(kx_doc_load_font(doc, f.embedded.get()));
  ASSERT_NE(subset, nullptr) << kx_last_error();
  for (char32_t c : {U'O', U'k'}) {
    const int g = kx_font_glyph(f.font.get(), int(c));
    KxPath* path = kx_font_glyph_path(subset.get(), g);
    ASSERT_NE(path, nullptr) << kx_last_error();
    EXPECT_GT(kx_path_segment_count(path), 0) << "glyph of a shown character kept";
    kx_path_free(path);
  }
  KxPath* dropped = kx_font_glyph_path(subset.get(), kx_font_glyph(f.font.get(), 'Z'));
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(kx_path_segment_count(dropped), 0) << "glyph of a character not shown dropped";
  kx_path_free(dropped);
}

TEST(DocFontEdits, UsedGlyphsOfFontsShownAndNotShown) {
  KX_REQUIRE_FONT(kDejaVuSans);
  Fixture f = fixture(U"aab");
  KxDocument* doc = f.doc.get();
  int out[4] = {-1, -1, -1, -1};
  EXPECT_EQ(kx_doc_font_used_glyphs(doc, f.embedded.get(), out, 0), 2);
  EXPECT_EQ(out[0], -1) << "cap 0 writes nothing";
  EXPECT_EQ(kx_doc_font_used_glyphs(doc, f.embedded.get(), out, 4), 2);
  EXPECT_EQ(out[0], kx_font_glyph(f.font.get(), 'a'));
  EXPECT_EQ(out[1], kx_font_glyph(f.font.get(), 'b'));
  EXPECT_EQ(out[2], -1);

  // A font the content never shows.
  OwnedFont other(kx_font_load_file(kDejaVuSans.c_str(), 0));
  OwnedObj unused(kx_doc_embed_font(doc, other.get(), 1));
  ASSERT_NE(unused, nullptr) << kx_last_error();
  EXPECT_EQ(kx_doc_font_used_glyphs(doc, unused.get(), out, 4), 0);

  // Subsetting every font of a document that embeds none succeeds.
  OwnedDoc plain = open_bytes(page_pdf("BT /F1 12 Tf (x) Tj ET", "/F1 6 0 R",
                                       "{{object 6 0}} << /Type /Font /Subtype /Type1 /BaseFont /Courier >> endobj\n"));
  EXPECT_EQ(kx_doc_subset_fonts(plain.get()), 0) << kx_last_error();
}

}  // namespace
}  // namespace kx::capi_test
