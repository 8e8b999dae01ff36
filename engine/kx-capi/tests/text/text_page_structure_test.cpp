// Text pages through the C interface: blocks in reading order, lines,
// characters and fonts of small pages, the whole text and the text in a
// rectangle, the line under a point, and every argument check with its
// code and message.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../support/owned_font.h"
#include "kx/testing/corpus.h"
#include "text_fixtures.h"

namespace {

using namespace kx::capi_text_test;
using kx::capi_test::OwnedFont;

// The calls below put this in front of the detail when they refuse an argument, so the expected
// messages are built as prefix plus detail.
const std::string kInvalid = "invalid argument: ";

// Two paragraphs far apart, an image drawn first, a word gap left by a TJ
// offset (no space character), a Type 3 glyph and a Courier line.
const char* const kMixedPage =
    "q 40 0 0 40 140 140 cm /Im1 Do Q\n"
    "BT /F1 20 Tf 20 150 Td [(Hello) -600 (world)] TJ ET\n"
    "BT /F3 20 Tf 20 60 Td (a) Tj ET\n"
    "BT /F2 10 Tf 100 20 Td 1 0 0 rg (mono) Tj ET";

// Block 0 is the image and block 1 the "Hello world" line; the Courier block is found by its text,
// so its index stays open. The argument checks further down rely on the same two indexes, so a
// change to kMixedPage has to keep them.
TEST(TextPageStructure, BlocksInReadingOrderWithImagesLinesAndCharacters) {
  OwnedDoc doc = open_bytes(text_pdf({kMixedPage}));
  OwnedTextPage tp = text_page(doc.get(), 0);
  ASSERT_TRUE(tp);
  const int blocks = kx_textpage_block_count(tp.get());
  // Image, two-word line, Type 3 glyph and Courier line make at least four. The test stops here on
  // fewer, since the rest indexes into them; a negative return is an error, whose message is
  // printed.
  ASSERT_GE(blocks, 4) << kx_last_error();
  // The image was drawn before any text, so it is read first.
  EXPECT_EQ(kx_textpage_block_type(tp.get(), 0), 1);
  // An image block answers with 0 lines and no error, so loops over lines simply pass it by.
  // Asking it for a line's box or characters is refused instead.
  EXPECT_EQ(kx_textpage_line_count(tp.get(), 0), 0);
  int object = -1;
  KxMatrix m{};
  ASSERT_EQ(kx_textpage_block_image(tp.get(), 0, &object, &m), 0) << kx_last_error();
  EXPECT_EQ(object, 7);
  // The placement in display space, where y runs down: flipped.
  EXPECT_FLOAT_EQ(m.a, 40);
  EXPECT_FLOAT_EQ(m.d, -40);
  EXPECT_FLOAT_EQ(m.e, 140);
  // f is 200 - 140 = 60, the image's lower edge on the page. Adding d = -40 gives 20, the upper
  // edge, so the matrix and the box checked below describe the same place.
  EXPECT_FLOAT_EQ(m.f, 60);
  KxRect box{};
  ASSERT_EQ(kx_textpage_block_bbox(tp.get(), 0, &box), 0);
  // Display space: y runs down from the top of the 200-point page.
  EXPECT_NEAR(box.x0, 140, 0.01);
  EXPECT_NEAR(box.y0, 20, 0.01);
  EXPECT_NEAR(box.x1, 180, 0.01);
  EXPECT_NEAR(box.y1, 60, 0.01);

  ASSERT_EQ(kx_textpage_block_type(tp.get(), 1), 0);
  ASSERT_EQ(kx_textpage_line_count(tp.get(), 1), 1);
  // The TJ number moves the pen 600 / 1000 * 20 = 12 points to the right, enough for the layout to
  // put a space between the words.
  EXPECT_EQ(take_text(kx_textpage_line_text(tp.get(), 1, 0)), "Hello world");
  EXPECT_EQ(kx_textpage_line_wmode(tp.get(), 1, 0), 0);
  KxPoint dir{};
  ASSERT_EQ(kx_textpage_line_dir(tp.get(), 1, 0, &dir), 0);
  EXPECT_FLOAT_EQ(dir.x, 1);
  EXPECT_FLOAT_EQ(dir.y, 0);
  // 5 letters, 1 inserted space, 5 letters: the space counts as a character, so it takes index 5
  // and "w" follows at 6.
  ASSERT_EQ(kx_textpage_char_count(tp.get(), 1, 0), 11);

  KxChar h{}, gap{};
  ASSERT_EQ(kx_textpage_char(tp.get(), 1, 0, 0, &h), 0);
  EXPECT_EQ(h.codepoint, uint32_t{'H'});
  EXPECT_EQ(h.code, uint32_t{'H'});
  EXPECT_FLOAT_EQ(h.size, 20);
  EXPECT_NEAR(h.origin.x, 20, 0.01);
  // The origin lies on the baseline, 200 - 150 = 50 points from the top.
  EXPECT_NEAR(h.origin.y, 50, 0.01);
  EXPECT_EQ(h.synthetic, 0);
  EXPECT_EQ(h.wmode, 0);
  EXPECT_EQ(h.render_mode, 0);
  // The corners run upper left, upper right, lower left, lower right, not round the box: p1 and p2
  // share the upper edge, p1 and p3 the left one.
  EXPECT_LT(h.quad.p1.x, h.quad.p2.x);
  EXPECT_LT(h.quad.p1.y, h.quad.p3.y);  // upper edge above the lower one
  // The gap of the TJ offset became a space of the layout's own.
  ASSERT_EQ(kx_textpage_char(tp.get(), 1, 0, 5, &gap), 0);
  EXPECT_EQ(gap.codepoint, 32u);
  EXPECT_EQ(gap.code, 32u);
  EXPECT_EQ(gap.glyph, 0u);
  EXPECT_EQ(gap.synthetic, 1);

  // The Courier line: its colour and its font's style.
  bool found_mono = false;
  for (int b = 0; b < blocks; ++b) {
    if (kx_textpage_block_type(tp.get(), b) != 0) continue;
    if (take_text(kx_textpage_line_text(tp.get(), b, 0)) != "mono") continue;
    found_mono = true;
    KxChar c{};
    ASSERT_EQ(kx_textpage_char(tp.get(), b, 0, 0, &c), 0);
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 0);
    EXPECT_FLOAT_EQ(c.b, 0);
    // The mask demands bits 1 and 8 together and leaves the others open, so a further style bit
    // would not fail this check.
    EXPECT_EQ(c.font_flags & 9, 9) << "bold and monospace";
    // c.font indexes the page's font list, so it has to be a real index before the font calls use
    // it.
    ASSERT_GE(c.font, 0);
    EXPECT_EQ(take_text(kx_textpage_font_name(tp.get(), c.font)), "Courier-Bold");
    EXPECT_EQ(kx_textpage_font_flags(tp.get(), c.font), c.font_flags);
    EXPECT_EQ(kx_textpage_font_obj(tp.get(), c.font), 8);
  }
  // Without this the loop could find no such line, skip the checks inside it and still pass.
  EXPECT_TRUE(found_mono);
}

TEST(TextPageStructure, WholeTextJoinsBlocksByABlankLineAndImagesAddNothing) {
  OwnedDoc doc = open_bytes(text_pdf({"BT /F1 20 Tf 20 150 Td (A) Tj ET BT /F1 20 Tf 20 40 Td (B) Tj ET",
                                      "q 40 0 0 40 10 10 cm /Im1 Do Q", ""}));
  EXPECT_EQ(page_text(doc.get(), 0), "A\n\nB");
  OwnedTextPage images = text_page(doc.get(), 1);
  EXPECT_EQ(kx_textpage_block_count(images.get()), 1);
  // Called directly to tell an empty string from NULL: a page without text succeeds with "", while
  // NULL means failure. The string is the caller's to release even when it is empty.
  char* text = kx_textpage_text(images.get());
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
  kx_free_text(text);
  EXPECT_STREQ(kx_last_error(), "");
  // Flag 16 leaves the image out.
  OwnedTextPage no_images = text_page(doc.get(), 1, 16);
  EXPECT_EQ(kx_textpage_block_count(no_images.get()), 0);
  OwnedTextPage empty = text_page(doc.get(), 2);
  EXPECT_EQ(kx_textpage_block_count(empty.get()), 0);
  EXPECT_EQ(page_text(empty.get()), "");
}

TEST(TextPageStructure, TextInRectTakesCentresOnTheLowEdgesAndNotOnTheHighOnes) {
  OwnedDoc doc = open_bytes(text_pdf({"BT /F1 20 Tf 20 150 Td (ABC) Tj ET"}));
  OwnedTextPage tp = text_page(doc.get(), 0);
  ASSERT_EQ(kx_textpage_char_count(tp.get(), 0, 0), 3);
  KxChar b{};
  ASSERT_EQ(kx_textpage_char(tp.get(), 0, 0, 1, &b), 0);
  // Measured from B itself, so the edges fall on its centre whatever the font's widths are. A and
  // C lie to either side of cx, while all three letters share the line, so an edge at cy takes all
  // of them or none.
  const float cx = (b.quad.p1.x + b.quad.p2.x + b.quad.p3.x + b.quad.p4.x) / 4;
  const float cy = (b.quad.p1.y + b.quad.p2.y + b.quad.p3.y + b.quad.p4.y) / 4;
  struct Case {
    KxRect rect;
    const char* text;
  };
  // The rectangle is half-open, x0 <= x < x1 and y0 <= y < y1, so two rectangles that share an
  // edge do not both take the same character.
  const Case cases[] = {
      {{0, 0, 200, 200}, "ABC"},
      {{cx, 0, 200, 200}, "BC"},   // B's centre on x0: taken
      {{0, 0, cx, 200}, "A"},      // on x1: left out
      {{0, cy, 200, 200}, "ABC"},  // on y0: taken
      {{0, 0, 200, cy}, ""},       // on y1: left out
      {{150, 150, 160, 160}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(take_text(kx_textpage_text_in_rect(tp.get(), &c.rect)), c.text)
        << c.rect.x0 << " " << c.rect.y0 << " " << c.rect.x1 << " " << c.rect.y1;
  }
}

TEST(TextPageStructure, LineAtFindsTheNearestLineWithinTheDistanceGiven) {
  OwnedDoc doc = open_bytes(text_pdf({"BT /F1 20 Tf 20 150 Td (Top) Tj ET BT /F1 20 Tf 20 40 Td (Bottom) Tj ET"}));
  OwnedTextPage tp = text_page(doc.get(), 0);
  KxRect top{};
  ASSERT_EQ(kx_textpage_line_bbox(tp.get(), 0, 0, &top), 0);
  const KxPoint inside{(top.x0 + top.x1) / 2, (top.y0 + top.y1) / 2};
  // y runs down, so subtracting puts the point 5 points over the line's upper edge. The distances
  // in the loop do not reach the line from there; the 6 tried afterwards does.
  const KxPoint above{inside.x, top.y0 - 5};
  int block = -1, line = -1;
  EXPECT_EQ(kx_textpage_line_at(tp.get(), inside, 0, &block, &line), 1);
  EXPECT_EQ(block, 0);
  EXPECT_EQ(line, 0);
  // Zero, negative and non-finite distances find nothing here, so infinity is no way to ask for an
  // unlimited search. The answer is 0, a miss, and not a negative error code.
  for (float d : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    // The hit above left 0 in both. Without the reset, a miss that wrote nothing could not be told
    // from one that wrote 0.
    block = line = -1;
    EXPECT_EQ(kx_textpage_line_at(tp.get(), above, d, &block, &line), 0) << d;
    EXPECT_EQ(block, -1) << "nothing written";
  }
  EXPECT_EQ(kx_textpage_line_at(tp.get(), above, 6, &block, &line), 1);
  EXPECT_EQ(block, 0);
  // The baselines lie at 50 and 160, so y = 170 is nearer to "Bottom" although 200 points reach
  // both lines. The block output is optional, and the line number counts within its block, hence
  // the fixed 1 in the next call.
  EXPECT_EQ(kx_textpage_line_at(tp.get(), KxPoint{30, 170}, 200, nullptr, &line), 1);
  EXPECT_EQ(take_text(kx_textpage_line_text(tp.get(), 1, line)), "Bottom");
}

TEST(TextPageStructure, FontsOfThePage) {
  OwnedDoc doc = open_bytes(text_pdf({kMixedPage}));
  OwnedTextPage tp = text_page(doc.get(), 0);
  const int fonts = kx_textpage_font_count(tp.get());
  ASSERT_EQ(fonts, 3) << kx_last_error();
  std::vector<std::string> names;
  for (int i = 0; i < fonts; ++i) names.push_back(take_text(kx_textpage_font_name(tp.get(), i)));
  int type3 = -1;
  // The order of the font list is not fixed here, so the Type 3 font is picked by its object
  // number.
  for (int i = 0; i < fonts; ++i) {
    if (kx_textpage_font_obj(tp.get(), i) == 5) type3 = i;
  }
  ASSERT_GE(type3, 0);
  // The font is listed and has a name, yet its handle is NULL. The message starts with
  // "unsupported" and not "invalid argument", because the index itself was valid.
  EXPECT_EQ(kx_textpage_font(tp.get(), type3), nullptr);
  EXPECT_EQ(std::string(kx_last_error()), "unsupported: " + names[static_cast<size_t>(type3)] +
                                              " is a Type 3 font (no font program)");
}

TEST(TextPageStructure, ArgumentChecksInOrderWithTheirMessages) {
  // Three pages make 3 the first index past the end; only page 0 is extracted.
  OwnedDoc doc = open_bytes(text_pdf({kMixedPage, "", ""}));
  OwnedTextPage tp = text_page(doc.get(), 0);
  KxTextPage* t = tp.get();
  KxRect r{};
  KxChar c{};
  struct Case {
    const char* what;
    std::function<int()> call;  // the code the call reports
    std::string message;
  };
  const std::string null_page = kInvalid + "text page handle must not be NULL";
  // The calls report failure in three ways: a status is the code itself, a count is the negated
  // code, a pointer is NULL. These helpers turn them into one number, so the loop can expect the
  // same value for every case.
  const auto status = [](int s) { return s; };
  // -KX_ERR_ARGUMENT becomes KX_ERR_ARGUMENT, and a valid count such as 11 becomes 0, so it cannot
  // be taken for a code.
  const auto count = [](int n) { return n < 0 ? -n : 0; };
  // NULL does not say which error it was, so any NULL yields KX_ERR_ARGUMENT here. The comparison
  // of messages in the loop tells the causes apart.
  const auto pointer = [](void* p) {
    const bool failed = p == nullptr;
    // On failure this releases NULL, which must leave the last error in place, because the loop
    // reads the message after the helper has returned.
    kx_free_text(static_cast<char*>(p));
    return failed ? KX_ERR_ARGUMENT : 0;
  };
  const int blocks = kx_textpage_block_count(t);
  // The upper bound in the messages is the count and is itself out of range: with 4 blocks the
  // text says (0..4), while 3 is the last valid index.
  const std::string block_range = " out of range (0.." + std::to_string(blocks) + ")";
  // The ranges come from kMixedPage: block 1 has one line of 11 characters, and the page has 3
  // fonts. "text in rect" passes NULL twice and reports the page handle, so that is checked first.
  // The lambdas capture by reference, so t, r, c and doc must outlive the loop.
  const std::vector<Case> cases = {
      {"doc NULL", [&] { return pointer(kx_doc_text_page(nullptr, 0, 0)); },
       kInvalid + "document handle must not be NULL"},
      {"page -1", [&] { return pointer(kx_doc_text_page(doc.get(), -1, 0)); },
       kInvalid + "page -1 out of range (document has 3 pages)"},
      {"page 3", [&] { return pointer(kx_doc_text_page(doc.get(), 3, 0)); },
       kInvalid + "page 3 out of range (document has 3 pages)"},
      {"list NULL", [&] { return pointer(kx_display_list_text_page(nullptr, 0)); },
       kInvalid + "display list must not be NULL"},
      {"block count", [&] { return count(kx_textpage_block_count(nullptr)); }, null_page},
      {"block type", [&] { return count(kx_textpage_block_type(nullptr, 0)); }, null_page},
      {"block bbox", [&] { return status(kx_textpage_block_bbox(nullptr, 0, &r)); }, null_page},
      {"line text", [&] { return pointer(kx_textpage_line_text(nullptr, 0, 0)); }, null_page},
      {"line at", [&] { return count(kx_textpage_line_at(nullptr, KxPoint{0, 0}, 1, nullptr, nullptr)); },
       null_page},
      {"text", [&] { return pointer(kx_textpage_text(nullptr)); }, null_page},
      {"text in rect", [&] { return pointer(kx_textpage_text_in_rect(nullptr, nullptr)); }, null_page},
      {"font count", [&] { return count(kx_textpage_font_count(nullptr)); }, null_page},
      {"block -1", [&] { return count(kx_textpage_block_type(t, -1)); }, kInvalid + "block -1" + block_range},
      {"block past end", [&] { return status(kx_textpage_block_bbox(t, blocks, &r)); },
       kInvalid + "block " + std::to_string(blocks) + block_range},
      {"line of image", [&] { return status(kx_textpage_line_bbox(t, 0, 0, &r)); },
       kInvalid + "block 0 is an image block"},
      {"chars of image", [&] { return count(kx_textpage_char_count(t, 0, 0)); },
       kInvalid + "block 0 is an image block"},
      {"image of text", [&] { return status(kx_textpage_block_image(t, 1, nullptr, nullptr)); },
       kInvalid + "block 1 is a text block"},
      {"line 1", [&] { return count(kx_textpage_line_wmode(t, 1, 1)); }, kInvalid + "line 1 out of range (0..1)"},
      {"line -1", [&] { return pointer(kx_textpage_line_text(t, 1, -1)); }, kInvalid + "line -1 out of range (0..1)"},
      {"char 11", [&] { return status(kx_textpage_char(t, 1, 0, 11, &c)); },
       kInvalid + "char 11 out of range (0..11)"},
      {"char -1", [&] { return status(kx_textpage_char(t, 1, 0, -1, nullptr)); },
       kInvalid + "char -1 out of range (0..11)"},
      {"font 3", [&] { return count(kx_textpage_font_flags(t, 3)); }, kInvalid + "font 3 out of range (0..3)"},
      {"font -1", [&] { return pointer(kx_textpage_font_name(t, -1)); }, kInvalid + "font -1 out of range (0..3)"},
      {"font handle 9", [&] { return pointer(kx_textpage_font(t, 9)); }, kInvalid + "font 9 out of range (0..3)"},
      {"rect NULL", [&] { return pointer(kx_textpage_text_in_rect(t, nullptr)); }, kInvalid + "rect must not be NULL"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.call(), KX_ERR_ARGUMENT) << k.what;
    // Read straight after the call, since the next one replaces or clears the message.
    EXPECT_EQ(std::string(kx_last_error()), k.message) << k.what;
  }
  // Optional outputs may be NULL; a success clears the last error.
  EXPECT_EQ(kx_textpage_block_bbox(t, 1, nullptr), 0);
  EXPECT_EQ(kx_textpage_char(t, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(kx_textpage_block_image(t, 0, nullptr, nullptr), 0);
  EXPECT_STREQ(kx_last_error(), "");
  kx_textpage_free(nullptr);
}

}  // namespace

namespace {

// Every character's glyph id lies inside its font's program, whether the
// page came from the document (programs parsed at extraction) or from a
// display list (parsed through the list's recording when asked).
void expect_glyphs_inside_programs(KxTextPage* tp, const char* what) {
  const int fonts = kx_textpage_font_count(tp);
  // -1 marks a font without a program; it stays for Type 3 fonts, and their characters are left
  // out of the comparison below.
  std::vector<int> glyph_counts(static_cast<size_t>(fonts), -1);
  for (int f = 0; f < fonts; ++f) {
    OwnedFont font(kx_textpage_font(tp, f));
    // Copied before the next call: a success clears the last error, so asking for the name would
    // wipe the reason the font failed.
    const std::string error = kx_last_error();
    const std::string name = take_text(kx_textpage_font_name(tp, f));
    // The whole message has to match, name included, so a font that fails for another reason
    // reaches the assertion below and is not skipped.
    if (!font && error == "unsupported: " + name + " is a Type 3 font (no font program)") {
      continue;  // glyphs drawn by procedures: no program to hold them
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_TRUE(font) << what << ": " << error;
    glyph_counts[static_cast<size_t>(f)] = kx_font_glyph_count(font.get());
    KxBuffer data{};
    ASSERT_EQ(kx_font_data(font.get(), &data), 0) << kx_last_error();
    EXPECT_GT(data.len, 0u);
    kx_free_buffer(&data);
  }
  size_t checked = 0;
  const int blocks = kx_textpage_block_count(tp);
  for (int b = 0; b < blocks; ++b) {
    for (int l = 0; l < kx_textpage_line_count(tp, b); ++l) {
      for (int i = 0; i < kx_textpage_char_count(tp, b, l); ++i) {
        KxChar c{};
        ASSERT_EQ(kx_textpage_char(tp, b, l, i, &c), 0);
        // A space added by the layout was not drawn from the font, so its glyph id says nothing
        // about the program.
        if (c.synthetic) continue;
        ASSERT_LT(c.font, fonts);
        if (glyph_counts[static_cast<size_t>(c.font)] < 0) continue;
        // Ids run from 0 to count - 1: with 300 glyphs, 299 passes and 300 fails.
        EXPECT_LT(c.glyph, static_cast<uint32_t>(glyph_counts[static_cast<size_t>(c.font)])) << what;
        ++checked;
      }
    }
  }
  // Guards against a pass with next to nothing compared, as when the page yields no text or its
  // fonts were skipped.
  EXPECT_GT(checked, 100u) << what;
}

TEST(TextPageFonts, HandlesOfEmbeddedProgramsHoldTheGlyphsOfThePage) {
  const char* file = "py-pdf-samples/011-google-doc-document/google-doc-document.pdf";
  if (!std::filesystem::exists(kx::testing::corpus_dir() / file)) GTEST_SKIP() << file << " missing";
  OwnedDoc doc = kx::capi_test::open_corpus(file);
  OwnedTextPage tp = text_page(doc.get(), 0);
  ASSERT_TRUE(tp);
  expect_glyphs_inside_programs(tp.get(), "document");
  KxDisplayList* dl = kx_doc_display_list(doc.get(), 0, 0);
  ASSERT_NE(dl, nullptr);
  OwnedTextPage from_list(kx_display_list_text_page(dl, 0));
  // The handles to the list and the document are both given up before any font of from_list is
  // asked for, so that page must itself keep alive what its programs are loaded from.
  kx_display_list_drop(dl);
  doc.reset();  // the list's page loads its programs through the recording
  ASSERT_TRUE(from_list);
  expect_glyphs_inside_programs(from_list.get(), "display list");
}

// F1 has no embedded program. Unlike a Type 3 font, which is refused, it gets a substitute; the
// test does not pin which one, only that it has a name and a glyph for "H".
TEST(TextPageFonts, AFontWithoutAProgramGetsAStandIn) {
  OwnedDoc doc = open_bytes(text_pdf({"BT /F1 20 Tf 20 150 Td (Hi) Tj ET"}));
  OwnedTextPage tp = text_page(doc.get(), 0);
  ASSERT_EQ(kx_textpage_font_count(tp.get()), 1);
  OwnedFont font(kx_textpage_font(tp.get(), 0));
  ASSERT_TRUE(font) << kx_last_error();
  EXPECT_NE(take_text(kx_font_name(font.get())), "");
  // Glyph 0 is by convention the missing glyph, so a positive id shows that the substitute has the
  // letter.
  EXPECT_GT(kx_font_glyph(font.get(), 'H'), 0);
}

}  // namespace

namespace {

TEST(TextPageFlags, EachBitChangesItsOwnPartOfTheExtraction) {
  // A note annotation whose appearance writes "Note", a line in a
  // ligature, and an image.
  const std::string extra =
      "{{object 60 0}} << /Type /Annot /Subtype /FreeText /Rect [20 20 180 60] /AP << /N 61 0 R >> >>\nendobj\n"
      "{{object 61 0}} << /Type /XObject /Subtype /Form /BBox [0 0 160 40] /Resources << /Font << /F1 4 0 R >> >> "
      "/Length {{streamlen}} >>\nstream\nBT /F1 12 Tf 5 10 Td (Note) Tj ET\nendstream\nendobj\n";
  // /Annots ties object 60 to the page, and its appearance is the form in object 61. The Rect is
  // 160 x 40 like the form's BBox, so the note is placed without scaling.
  OwnedDoc doc = open_bytes(text_pdf({"BT /F4 20 Tf 20 150 Td (A) Tj ET q 20 0 0 20 150 100 cm /Im1 Do Q"}, "",
                                     extra, "/Annots [60 0 R]"));
  struct Case {
    unsigned flags;
    const char* text;
    int blocks;
  };
  // Without flags the blocks are the text line, the image and the note. Bits 1 and 16 take one
  // away each, so the last case leaves 3 - 1 - 1 = 1. Bit 4 changes only the text and 16 only the
  // count, as images add no text.
  const Case cases[] = {
      {0, "fi\n\nNote", 3},
      {1, "fi", 2},             // no annotation appearances
      {4, "\xEF\xAC\x81\n\nNote", 3},  // the ligature kept
      {16, "fi\n\nNote", 2},    // no image blocks
      {8, "fi\n\nNote", 3},     // no effect
      {1 | 4 | 16, "\xEF\xAC\x81", 1},
  };
  // The flags act when the page is extracted, so each case makes its own text page from the one
  // document.
  for (const Case& c : cases) {
    OwnedTextPage tp = text_page(doc.get(), 0, c.flags);
    ASSERT_TRUE(tp);
    EXPECT_EQ(page_text(tp.get()), c.text) << "flags " << c.flags;
    EXPECT_EQ(kx_textpage_block_count(tp.get()), c.blocks) << "flags " << c.flags;
  }
}

}  // namespace
