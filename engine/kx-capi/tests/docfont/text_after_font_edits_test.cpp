// Text pages follow edits of their fonts: after a ToUnicode addition (a new
// map, then the same map rewritten in place) and after its undo, the page's
// text is extracted afresh instead of served from the cache.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>

#include "docfont_support.h"

namespace kx::capi_test {
namespace {

std::string page_text(KxDocument* doc) {
  KxTextPage* tp = kx_doc_text_page(doc, 0, 0);
  EXPECT_NE(tp, nullptr) << kx_last_error();
  if (!tp) return "<NULL>";
  char* text = kx_textpage_text(tp);
  std::string out = text ? text : "<NULL>";
  kx_free_text(text);
  kx_textpage_free(tp);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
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

}  // namespace
}  // namespace kx::capi_test
