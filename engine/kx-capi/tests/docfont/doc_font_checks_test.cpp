// The argument checks of the document font functions, each with its exact
// code and message, in the order the functions apply them, and that a
// refused call leaves the document as it was.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/refusals.h"
#include "docfont_support.h"

namespace kx::capi_test {
namespace {

// A document with one simple font (object 6, standard Helvetica, used by
// the page) and a number where a font could be (object 7).
std::string fonts_pdf() {
  // Object 6 has no /FontDescriptor, which the last subset case relies on. Object 7 is a valid
  // indirect object of the wrong type, so it gets past the reference check and fails only as a
  // font.
  return page_pdf("BT /F1 12 Tf 72 700 Td (Hi) Tj ET", "/F1 6 0 R",
                  "{{object 6 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
                  "{{object 7 0}} 42 endobj\n");
}

// Each early case is wrong in its later arguments too, so the expected message also proves which
// check runs first. For example, the direct dictionary goes to subset with a null array and count
// -1, yet the indirect-object message must win.
TEST(DocFontChecks, EachCheckInItsOrderWithItsMessage) {
  KX_REQUIRE_FONT(kDejaVuSans);
  // Declared before the object handles, so that it is destroyed after them.
  OwnedDoc owned = open_bytes(fonts_pdf());
  KxDocument* doc = owned.get();
  OwnedFont font(kx_font_load_file(kDejaVuSans.c_str(), 0));
  OwnedObj helvetica(kx_doc_object(doc, 6, 0));
  OwnedObj not_font(kx_doc_object(doc, 7, 0));
  OwnedObj name(kx_obj_new_name("F1"));
  OwnedObj direct(kx_obj_new_dict());
  // A handle that failed to load would be null and turn later cases into null-handle refusals,
  // hiding the check they are meant to reach.
  ASSERT_TRUE(font && helvetica && not_font && name && direct) << kx_last_error();
  // With /Type /Font set, being direct is what is wrong with this dictionary when a font reference
  // is wanted.
  ASSERT_EQ(kx_dict_put_name(direct.get(), "Type", "Font"), 0);
  // One valid pair, code 65 for 'A', so that cases about something else have nothing wrong in
  // their arrays. The subset cases pass the same array as glyph numbers.
  const int codes[] = {65};
  const int unicodes[] = {'A'};
  // Read after the setup and before any refused call, so the comparison at the end covers just the
  // calls in the table.
  const int revision = kx_doc_revision(doc);
  // The table compares int results, so pointers and advances are reduced to 0 for the refusal
  // value and 1 for anything else. The pointer is tested but not released, which suits calls
  // expected to return null.
  auto pointer = [](const void* p) { return p == nullptr ? 0 : 1; };
  auto number = [](float v) { return v == 0.0f ? 0 : 1; };

  const char* const kNoDoc = "invalid argument: document handle must not be NULL";
  const char* const kNoObj = "invalid argument: object handle must not be NULL";
  const char* const kIndirect = "invalid argument: the font dictionary must be an indirect object";
  const char* const kNotFont = "invalid argument: not a font dictionary";
  // The refusal value depends on the kind of function: 0 for those returning a handle or an
  // advance, 10 for those returning a status, and -10 for encode and used glyphs. The lambdas
  // capture the locals above by reference, so the table must be run within this test.
  const std::vector<Refusal> cases = {
      // The document comes first, whatever else is wrong.
      {"embed, no doc", [&] { return pointer(kx_doc_embed_font(nullptr, nullptr, 0)); }, 0, kNoDoc},
      {"load, no doc", [&] { return pointer(kx_doc_load_font(nullptr, nullptr)); }, 0, kNoDoc},
      {"advance, no doc", [&] { return number(kx_doc_font_code_advance(nullptr, nullptr, 65)); }, 0, kNoDoc},
      {"encode, no doc", [&] { return kx_doc_font_encode(nullptr, nullptr, 'A', nullptr, nullptr); }, -10, kNoDoc},
      {"tounicode, no doc", [&] { return kx_doc_font_add_tounicode(nullptr, nullptr, nullptr, nullptr, -1); }, 10,
       kNoDoc},
      {"used, no doc", [&] { return kx_doc_font_used_glyphs(nullptr, nullptr, nullptr, 0); }, -10, kNoDoc},
      {"subset, no doc", [&] { return kx_doc_subset_font(nullptr, nullptr, nullptr, -1, 0); }, 10, kNoDoc},
      {"subset all, no doc", [&] { return kx_doc_subset_fonts(nullptr); }, 10, kNoDoc},
      // Then the font.
      {"embed, no font", [&] { return pointer(kx_doc_embed_font(doc, nullptr, 0)); }, 0,
       "invalid argument: font handle must not be NULL"},
      {"load, no object", [&] { return pointer(kx_doc_load_font(doc, nullptr)); }, 0, kNoObj},
      {"advance, no object", [&] { return number(kx_doc_font_code_advance(doc, nullptr, 65)); }, 0, kNoObj},
      {"encode, no object", [&] { return kx_doc_font_encode(doc, nullptr, 'A', nullptr, nullptr); }, -10, kNoObj},
      {"tounicode, no object", [&] { return kx_doc_font_add_tounicode(doc, nullptr, nullptr, nullptr, -1); }, 10,
       kNoObj},
      {"used, no object", [&] { return kx_doc_font_used_glyphs(doc, nullptr, nullptr, 0); }, -10, kNoObj},
      {"subset, no object", [&] { return kx_doc_subset_font(doc, nullptr, nullptr, -1, 0); }, 10, kNoObj},
      // Font values: anything but a dictionary or stream is refused by the
      // font operation.
      {"load, a name", [&] { return pointer(kx_doc_load_font(doc, name.get())); }, 0, kNotFont},
      {"advance, a name", [&] { return number(kx_doc_font_code_advance(doc, name.get(), 65)); }, 0, kNotFont},
      {"encode, a name", [&] { return kx_doc_font_encode(doc, name.get(), 'A', nullptr, nullptr); }, -10, kNotFont},
      // Font references: a direct dictionary is refused before the counts.
      {"tounicode, direct", [&] { return kx_doc_font_add_tounicode(doc, direct.get(), nullptr, nullptr, -1); }, 10,
       kIndirect},
      {"used, direct", [&] { return kx_doc_font_used_glyphs(doc, direct.get(), nullptr, 0); }, -10, kIndirect},
      {"subset, direct", [&] { return kx_doc_subset_font(doc, direct.get(), nullptr, -1, 0); }, 10, kIndirect},
      {"tounicode, a name", [&] { return kx_doc_font_add_tounicode(doc, name.get(), codes, unicodes, 1); }, 10,
       kIndirect},
      // Counts and arrays.
      {"tounicode, count -1", [&] { return kx_doc_font_add_tounicode(doc, helvetica.get(), codes, unicodes, -1); },
       10, "invalid argument: count must not be negative"},
      {"tounicode, codes NULL", [&] { return kx_doc_font_add_tounicode(doc, helvetica.get(), nullptr, nullptr, 1); },
       10, "invalid argument: array must not be NULL"},
      {"tounicode, unicodes NULL", [&] { return kx_doc_font_add_tounicode(doc, helvetica.get(), codes, nullptr, 1); },
       10, "invalid argument: unicodes must not be NULL"},
      {"subset, count -1", [&] { return kx_doc_subset_font(doc, helvetica.get(), codes, -1, 0); }, 10,
       "invalid argument: count must not be negative"},
      {"subset, glyphs NULL", [&] { return kx_doc_subset_font(doc, helvetica.get(), nullptr, 2, 0); }, 10,
       "invalid argument: array must not be NULL"},
      // The font operations' own refusals pass through.
      {"tounicode, not a font", [&] { return kx_doc_font_add_tounicode(doc, not_font.get(), codes, unicodes, 1); },
       10, kNotFont},
      {"subset, no descriptor", [&] { return kx_doc_subset_font(doc, helvetica.get(), codes, 1, 0); }, 10,
       "invalid argument: font has no descriptor"},
  };
  // The calls run here; building the table made none of them.
  expect_refusals(cases);
  EXPECT_EQ(kx_doc_revision(doc), revision) << "a refused call changes nothing";
  EXPECT_EQ(history_count(doc), 0);
}

// Both fonts are well formed enough to get past the argument checks, so the refusals come from the
// font work itself: one has no font program, the other has a kind that embedding does not take.
TEST(DocFontChecks, FontsThatCannotServeNewText) {
  // A Type 3 font draws its glyphs with content streams instead of a font file. The dictionary is
  // consistent: codes 65 to 65 need 65 - 65 + 1 = 1 width, and one is given.
  const std::string type3 =
      "{{object 8 0}} << /Type /Font /Subtype /Type3 /Name /T3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0]"
      " /CharProcs << >> /Encoding << /Differences [65 /a] >> /FirstChar 65 /LastChar 65 /Widths [1] >> endobj\n";
  // The page does not use the font; the test reaches it by object number.
  OwnedDoc owned = open_bytes(page_pdf("", "", type3));
  OwnedObj t3(kx_doc_object(owned.get(), 8, 0));
  EXPECT_EQ(kx_doc_load_font(owned.get(), t3.get()), nullptr);
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // rest of the message open.
  EXPECT_EQ(last_error().rfind("font error: no font program for ", 0), 0u) << last_error();

  // Placed after the Type 3 part, which needs no font file.
  KX_REQUIRE_FONT(kNimbusSansType1);
  OwnedFont type1(kx_font_load_file(kNimbusSansType1.c_str(), 0));
  // Loading must succeed, so that the null below can come only from embedding.
  ASSERT_NE(type1, nullptr) << kx_last_error();
  EXPECT_EQ(kx_doc_embed_font(owned.get(), type1.get(), 0), nullptr);
  EXPECT_EQ(last_error(), "unsupported: embedding Type 1 fonts for new text is not supported");
  // Checked once at the end, so it covers both the failed load and the refused embedding.
  EXPECT_EQ(history_count(owned.get()), 0);
}

TEST(DocFontChecks, KoreanFallbackIsInstalled) {
  KX_REQUIRE_FONT(kNanumGothic);
  EXPECT_EQ(kx_check_korean_font(), 0) << kx_last_error();
  // A successful check must also leave the error text empty, not just return 0.
  EXPECT_STREQ(kx_last_error(), "");
}

}  // namespace
}  // namespace kx::capi_test
