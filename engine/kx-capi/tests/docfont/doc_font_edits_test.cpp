// Document font edits as steps of the history: ToUnicode additions and
// subsetting join an operation the caller opened, a subset or ToUnicode
// addition that fails (before its first store or after it, the object
// numbers running out) takes back only its own changes and leaves the
// caller's operation open, and edge cases of the glyph and pair lists.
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

// The highest object number a document accepts: once it is taken, a new
// object has no number left and its store is refused with 5.
constexpr int kLastNumber = 8388607;
const std::string kNoNumberLeft = "limit exceeded: object number beyond the document limit";

// The file with an update appended that adds an empty dictionary as object
// `num`: new objects get the numbers after it.
std::string with_object_numbered(std::string pdf, int num) {
  const size_t at = pdf.rfind("startxref\n") + 10;
  const std::string prev = pdf.substr(at, pdf.find('\n', at) - at);
  const std::string offset = std::to_string(pdf.size());
  pdf += std::to_string(num) + " 0 obj\n<< >>\nendobj\n";
  const size_t xref = pdf.size();
  pdf += "xref\n" + std::to_string(num) + " 1\n" + std::string(10 - offset.size(), '0') + offset + " 00000 n \n";
  pdf += "trailer\n<< /Size " + std::to_string(num + 1) + " /Root 1 0 R /Prev " + prev + " >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// A page showing "Ok" in DejaVu Sans, embedded as the composite /F2 of the
// page's fonts (object 5), in a file whose numbers already run to 200 below
// the last, so that a test can use up the rest.
struct NearLimit {
  OwnedFont font;
  OwnedDoc doc;
  OwnedObj embedded;
};

void open_near_limit(NearLimit& f) {
  f.font.reset(kx_font_load_file(kDejaVuSans.c_str(), 0));
  ASSERT_NE(f.font, nullptr) << kx_last_error();
  f.doc = open_bytes(with_object_numbered(
      page_pdf("BT /F2 12 Tf 72 700 Td " + glyph_hex(f.font.get(), U"Ok") + " Tj ET"), kLastNumber - 200));
  f.embedded.reset(kx_doc_embed_font(f.doc.get(), f.font.get(), 0));
  ASSERT_NE(f.embedded, nullptr) << kx_last_error();
  OwnedObj fonts(kx_doc_object(f.doc.get(), 5, 0));
  ASSERT_EQ(kx_dict_put(fonts.get(), "F2", f.embedded.get()), 0) << kx_last_error();
}

// Adds empty dictionaries (changes of the caller's operation) until only
// `left` new objects fit.
void leave_numbers(KxDocument* doc, int left) {
  OwnedObj empty(kx_obj_new_dict());
  while (kx_doc_object_count(doc) > 0 && kx_doc_object_count(doc) < kLastNumber + 1 - left) {
    OwnedObj made(kx_doc_add_object(doc, empty.get()));
    ASSERT_NE(made, nullptr) << kx_last_error();
  }
  ASSERT_EQ(kx_doc_object_count(doc), kLastNumber + 1 - left);
}

// The caller's own changes: entries of the catalog.
void mark(KxDocument* doc, const char* key) {
  OwnedObj catalog(kx_doc_object(doc, 1, 0));
  ASSERT_EQ(kx_dict_put_bool(catalog.get(), key, 1), 0) << kx_last_error();
}

bool marked(KxDocument* doc, const char* key) {
  OwnedObj catalog(kx_doc_object(doc, 1, 0));
  OwnedObj value(kx_dict_get(catalog.get(), key));
  return value && kx_obj_is_null(value.get()) == 0;
}

std::string descriptor_name(KxObj* font) {
  OwnedObj descriptor(kx_dict_getp(font, "DescendantFonts/0/FontDescriptor"));
  return take_text(kx_dict_get_name(descriptor.get(), "FontName"));
}

// The composite font as embedded: no subset tag, no ToUnicode map, and a
// program that still draws the glyph of 'Z'.
void expect_whole(KxDocument* doc, KxObj* font, KxFont* original) {
  EXPECT_EQ(descriptor_name(font).find('+'), std::string::npos) << descriptor_name(font);
  EXPECT_EQ(take_text(kx_dict_get_name(font, "BaseFont")).find('+'), std::string::npos);
  OwnedObj to_unicode(kx_dict_get(font, "ToUnicode"));
  EXPECT_EQ(kx_obj_is_null(to_unicode.get()), 1) << "no ToUnicode map written";
  OwnedFont program(kx_doc_load_font(doc, font));
  ASSERT_NE(program, nullptr) << kx_last_error();
  KxPath* z = kx_font_glyph_path(program.get(), kx_font_glyph(original, 'Z'));
  ASSERT_NE(z, nullptr) << kx_last_error();
  EXPECT_GT(kx_path_segment_count(z), 0) << "the whole program is back";
  kx_path_free(z);
}

// A subset stores the reduced program under a new number that it moves to
// the program's own (one number), then completes the font's ToUnicode map
// from the program as a new stream (a second number). With no number left
// it fails at its first store; with one, after the program and the names
// were stored. Either way it takes back just its own stores: the caller's
// operation stays open with the caller's changes, and one undo of that
// operation later takes back everything.
TEST(DocFontEdits, ASubsetFailingAfterItsFirstStoreTakesBackOnlyItsOwnChanges) {
  KX_REQUIRE_FONT(kDejaVuSans);
  struct Case {
    int left;
    int status;
  };
  for (const Case c : {Case{0, KX_ERR_LIMIT}, Case{1, KX_ERR_LIMIT}, Case{2, 0}}) {
    SCOPED_TRACE("numbers left: " + std::to_string(c.left));
    NearLimit f;
    ASSERT_NO_FATAL_FAILURE(open_near_limit(f));
    KxDocument* doc = f.doc.get();
    KxFont* font = f.font.get();
    KxObj* embedded = f.embedded.get();
    ASSERT_EQ(kx_doc_clear_history(doc), 0);

    ASSERT_EQ(kx_doc_begin_op(doc, "Type text"), 0);
    mark(doc, "Before");
    leave_numbers(doc, c.left);
    ASSERT_EQ(kx_doc_subset_font(doc, embedded, nullptr, 0, 1), c.status) << kx_last_error();
    if (c.status != 0) {
      EXPECT_EQ(last_error(), kNoNumberLeft);
      expect_whole(doc, embedded, font);
      if (c.left == 1) {
        OwnedObj passed(kx_doc_object(doc, kLastNumber, 0));
        EXPECT_EQ(kx_obj_is_null(passed.get()), 1) << "the number the program passed through holds nothing";
      }
    } else {
      EXPECT_EQ(descriptor_name(embedded).find('+'), 6u) << descriptor_name(embedded);
    }
    EXPECT_EQ(page_text(doc), "Ok");
    EXPECT_TRUE(marked(doc, "Before"));
    mark(doc, "After");
    ASSERT_EQ(kx_doc_end_op(doc), 0) << kx_last_error();
    ASSERT_EQ(history_count(doc), 1) << "the caller's operation was still open";
    EXPECT_EQ(history_label(doc, 0), "Type text");

    ASSERT_EQ(kx_doc_undo(doc), 0) << kx_last_error();
    EXPECT_FALSE(marked(doc, "Before"));
    EXPECT_FALSE(marked(doc, "After"));
    expect_whole(doc, embedded, font);
  }
}

// Subsetting every font: the first font (two numbers) is subset, the
// second fails once its program is stored; it alone is put back and named
// in a warning, and the call joins the caller's operation, which stays open.
TEST(DocFontEdits, SubsettingEveryFontPutsBackTheFontThatFailsMidwayAndKeepsTheRest) {
  KX_REQUIRE_FONT(kDejaVuSans);
  KX_REQUIRE_FONT(kLiberationSerif);
  OwnedFont sans(kx_font_load_file(kDejaVuSans.c_str(), 0));
  OwnedFont serif(kx_font_load_file(kLiberationSerif.c_str(), 0));
  ASSERT_NE(sans, nullptr) << kx_last_error();
  ASSERT_NE(serif, nullptr) << kx_last_error();
  OwnedDoc owned = open_bytes(with_object_numbered(
      page_pdf("BT /F2 12 Tf 72 700 Td " + glyph_hex(sans.get(), U"Ok") + " Tj /F3 12 Tf " +
               glyph_hex(serif.get(), U"No") + " Tj ET"),
      kLastNumber - 200));
  KxDocument* doc = owned.get();
  OwnedObj first(kx_doc_embed_font(doc, sans.get(), 0));
  OwnedObj second(kx_doc_embed_font(doc, serif.get(), 0));
  ASSERT_NE(first, nullptr) << kx_last_error();
  ASSERT_NE(second, nullptr) << kx_last_error();
  ASSERT_LT(kx_obj_num(first.get()), kx_obj_num(second.get())) << "fonts are subset in the order of their numbers";
  OwnedObj fonts(kx_doc_object(doc, 5, 0));
  ASSERT_EQ(kx_dict_put(fonts.get(), "F2", first.get()), 0) << kx_last_error();
  ASSERT_EQ(kx_dict_put(fonts.get(), "F3", second.get()), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_clear_history(doc), 0);
  const int warnings = kx_doc_warning_count(doc);

  ASSERT_EQ(kx_doc_begin_op(doc, "Type text"), 0);
  mark(doc, "Before");
  leave_numbers(doc, 3);
  ASSERT_EQ(kx_doc_subset_fonts(doc), 0) << kx_last_error();
  EXPECT_EQ(descriptor_name(first.get()).find('+'), 6u) << descriptor_name(first.get());
  expect_whole(doc, second.get(), serif.get());
  ASSERT_EQ(kx_doc_warning_count(doc), warnings + 1);
  const std::string warning = take_text(kx_doc_warning(doc, warnings));
  EXPECT_NE(warning.find("font " + std::to_string(kx_obj_num(second.get())) + " 0 was not subset: " + kNoNumberLeft),
            std::string::npos)
      << warning;
  EXPECT_EQ(page_text(doc), "OkNo");
  EXPECT_TRUE(marked(doc, "Before"));
  ASSERT_EQ(kx_doc_end_op(doc), 0) << kx_last_error();
  ASSERT_EQ(history_count(doc), 1);
  EXPECT_EQ(history_label(doc, 0), "Type text");

  ASSERT_EQ(kx_doc_undo(doc), 0) << kx_last_error();
  EXPECT_FALSE(marked(doc, "Before"));
  expect_whole(doc, first.get(), sans.get());
  expect_whole(doc, second.get(), serif.get());
}

// A ToUnicode addition writes the map as a new stream, or a new stream it
// moves under the map's own number: with no number left it fails at that
// first store (its only store that can fail), and the caller's operation
// stays open with the caller's changes.
TEST(DocFontEdits, AFailedToUnicodeAdditionLeavesTheCallersOperationOpenWithItsChanges) {
  KX_REQUIRE_FONT(kDejaVuSans);
  for (const bool has_map : {false, true}) {
    SCOPED_TRACE(has_map ? "a map rewritten in place" : "a new map");
    NearLimit f;
    ASSERT_NO_FATAL_FAILURE(open_near_limit(f));
    KxDocument* doc = f.doc.get();
    KxFont* font = f.font.get();
    KxObj* embedded = f.embedded.get();
    const int o[] = {kx_font_glyph(font, 'O')}, k[] = {kx_font_glyph(font, 'k')};
    const int q[] = {'Q'}, x[] = {'X'};
    if (has_map) {
      ASSERT_EQ(kx_doc_font_add_tounicode(doc, embedded, o, q, 1), 0) << kx_last_error();
    }
    ASSERT_EQ(kx_doc_clear_history(doc), 0);
    const std::string text = page_text(doc);
    EXPECT_EQ(text, has_map ? "Qk" : "Ok");

    ASSERT_EQ(kx_doc_begin_op(doc, "Type text"), 0);
    mark(doc, "Before");
    leave_numbers(doc, 0);
    EXPECT_EQ(kx_doc_font_add_tounicode(doc, embedded, k, x, 1), KX_ERR_LIMIT);
    EXPECT_EQ(last_error(), kNoNumberLeft);
    EXPECT_EQ(page_text(doc), text) << "no map changed";
    OwnedObj to_unicode(kx_dict_get(embedded, "ToUnicode"));
    EXPECT_EQ(kx_obj_is_null(to_unicode.get()), has_map ? 0 : 1);
    EXPECT_TRUE(marked(doc, "Before"));
    mark(doc, "After");
    ASSERT_EQ(kx_doc_end_op(doc), 0) << kx_last_error();
    ASSERT_EQ(history_count(doc), 1) << "the caller's operation was still open";
    EXPECT_EQ(history_label(doc, 0), "Type text");
    ASSERT_EQ(kx_doc_undo(doc), 0) << kx_last_error();
    EXPECT_FALSE(marked(doc, "Before"));
    EXPECT_FALSE(marked(doc, "After"));
    EXPECT_EQ(page_text(doc), text);
  }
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
