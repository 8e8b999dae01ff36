// Text pages follow edits of their fonts: after a ToUnicode addition (a new
// map, then the same map rewritten in place), after subsetting and after
// their undo, the page's text is extracted afresh instead of served from the
// cache, and subsetting keeps the text the page had.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>

#include "docfont_support.h"

namespace kx::capi_test {
namespace {

// What a text page shows of the page: its text, and whether the program it
// hands out for the page's font still draws the glyph of 'Z' (a subset
// drops it, the whole program has it).
struct Extracted {
  std::string text;
  bool draws_z = false;
};

Extracted extracted(KxDocument* doc, int z_glyph) {
  Extracted out;
  out.text = page_text(doc);
  KxTextPage* tp = kx_doc_text_page(doc, 0, 0);
  EXPECT_NE(tp, nullptr) << kx_last_error();
  if (!tp) return out;
  EXPECT_EQ(kx_textpage_font_count(tp), 1);
  OwnedFont program(kx_textpage_font(tp, 0));
  EXPECT_NE(program, nullptr) << kx_last_error();
  if (program) {
    KxPath* path = kx_font_glyph_path(program.get(), z_glyph);
    EXPECT_NE(path, nullptr) << kx_last_error();
    out.draws_z = path && kx_path_segment_count(path) > 0;
    kx_path_free(path);
  }
  kx_textpage_free(tp);
  return out;
}

TEST(TextAfterFontEdits, ToUnicodeAdditionsAndTheirUndoReachTheTextPage) {
  KX_REQUIRE_FONT(kDejaVuSans);
  OwnedFont font(kx_font_load_file(kDejaVuSans.c_str(), 0));
  ASSERT_NE(font, nullptr) << kx_last_error();
  OwnedDoc owned = open_bytes(page_pdf("BT /F1 24 Tf 72 700 Td " + glyph_hex(font.get(), U"Ok") + " Tj ET"));
  KxDocument* doc = owned.get();
  OwnedObj embedded(kx_doc_embed_font(doc, font.get(), 0));
  ASSERT_NE(embedded, nullptr) << kx_last_error();
  OwnedObj fonts(kx_doc_object(doc, 5, 0));
  ASSERT_EQ(kx_dict_put(fonts.get(), "F1", embedded.get()), 0) << kx_last_error();
  const std::string original = page_text(doc);

  const int codes[] = {kx_font_glyph(font.get(), 'O')};
  const int q[] = {'Q'}, x[] = {'X'};
  // The font gains a ToUnicode map.
  ASSERT_EQ(kx_doc_font_add_tounicode(doc, embedded.get(), codes, q, 1), 0) << kx_last_error();
  EXPECT_EQ(page_text(doc), "Qk");
  // The map's stream is rewritten under its own number; the font dictionary
  // the page lists does not change.
  ASSERT_EQ(kx_doc_font_add_tounicode(doc, embedded.get(), codes, x, 1), 0) << kx_last_error();
  EXPECT_EQ(page_text(doc), "Xk");
  ASSERT_EQ(kx_doc_undo(doc), 0) << kx_last_error();
  EXPECT_EQ(page_text(doc), "Qk");
  ASSERT_EQ(kx_doc_undo(doc), 0) << kx_last_error();
  EXPECT_EQ(page_text(doc), original);
}

TEST(TextAfterFontEdits, SubsettingKeepsThePageTextAndTheTextPageFollowsTheProgram) {
  KX_REQUIRE_FONT(kDejaVuSans);
  struct Case {
    const char* what;
    int embed_flags;       // 0: composite (glyph-id codes), 1: simple WinAnsi
    bool tounicode_first;  // the font maps 'O' to "Q" before the subset
    bool every_font;       // kx_doc_subset_fonts instead of kx_doc_subset_font
  };
  const Case cases[] = {
      {"composite, one font", 0, false, false},
      {"composite, every font", 0, false, true},
      {"composite with a ToUnicode map, one font", 0, true, false},
      {"simple, one font", 1, false, false},
      {"simple with a ToUnicode map, every font", 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OwnedFont font(kx_font_load_file(kDejaVuSans.c_str(), 0));
    ASSERT_NE(font, nullptr) << kx_last_error();
    const std::string shown = c.embed_flags == 0 ? glyph_hex(font.get(), U"Ok") : "(Ok)";
    OwnedDoc owned = open_bytes(page_pdf("BT /F1 24 Tf 72 700 Td " + shown + " Tj ET"));
    KxDocument* doc = owned.get();
    OwnedObj embedded(kx_doc_embed_font(doc, font.get(), c.embed_flags));
    ASSERT_NE(embedded, nullptr) << kx_last_error();
    OwnedObj fonts(kx_doc_object(doc, 5, 0));
    ASSERT_EQ(kx_dict_put(fonts.get(), "F1", embedded.get()), 0) << kx_last_error();
    const int z = kx_font_glyph(font.get(), 'Z');
    ASSERT_NE(z, 0);
    if (c.tounicode_first) {
      const int codes[] = {c.embed_flags == 0 ? kx_font_glyph(font.get(), 'O') : 'O'};
      const int q[] = {'Q'};
      ASSERT_EQ(kx_doc_font_add_tounicode(doc, embedded.get(), codes, q, 1), 0) << kx_last_error();
    }
    const std::string expected = c.tounicode_first ? "Qk" : "Ok";

    // The kept text page is made before the subset.
    const Extracted before = extracted(doc, z);
    EXPECT_EQ(before.text, expected);
    EXPECT_TRUE(before.draws_z);
    const int steps = history_count(doc);
    if (c.every_font) {
      ASSERT_EQ(kx_doc_subset_fonts(doc), 0) << kx_last_error();
    } else {
      ASSERT_EQ(kx_doc_subset_font(doc, embedded.get(), nullptr, 0, 1), 0) << kx_last_error();
    }
    ASSERT_EQ(history_count(doc), steps + 1) << "the subset is one step";
    const Extracted subset = extracted(doc, z);
    EXPECT_EQ(subset.text, expected);
    EXPECT_FALSE(subset.draws_z) << "the text page reads the subset program";

    ASSERT_EQ(kx_doc_undo(doc), 0) << kx_last_error();
    const Extracted undone = extracted(doc, z);
    EXPECT_EQ(undone.text, expected);
    EXPECT_TRUE(undone.draws_z) << "the text page reads the whole program again";
  }
}

}  // namespace
}  // namespace kx::capi_test
