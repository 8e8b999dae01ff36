// Forms, images, ExtGState fonts and marked content.
#include <gtest/gtest.h>

#include <chrono>

#include "interp_fixture.h"
#include "kx/testing/deflate_zeros.h"
#include "kx/testing/hex.h"
#include "kx/testing/object_document.h"
#include "kx/testing/time_scale.h"

namespace kx::text {
namespace {

using kx::testing::hex_stream_object;
using testing::kHelvetica;
using testing::run_text;

// Extra takes further dictionary entries, such as /Resources, /Matrix or /OC. A form is clipped to
// its /BBox, so text drawn in it has to touch the 10 by 10 square; a glyph of size 10 at the
// origin does.
std::string form(uint32_t num, std::string_view content, std::string_view extra = "") {
  return hex_stream_object(num, content, std::string("/Type /XObject /Subtype /Form /BBox [0 0 10 10] ") + std::string(extra));
}

// Group 5 is off and group 6 stays on, as groups are by default. The group dictionaries are not
// included here, so a test using this string adds objects 5 and 6 itself.
const std::string kOcProperties =
    "{{object 1 0}} << /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] /D << /OFF [5 0 R] >> >> >> endobj\n";

TEST(Forms, RunOnceDecodedAndEveryTimeRecorded) {
  std::string content;
  for (int i = 0; i < 1000; ++i) content += "/Fm Do ";
  auto run = run_text("{{object 3 0}} << /Font << /F1 10 0 R >> /XObject << /Fm 4 0 R >> >> endobj\n" +
                          std::string(kHelvetica) + form(4, "BT /F1 10 Tf (x) Tj ET"),
                      content);
  // The form shows one glyph and has no /Resources, so /F1 comes from the page and the count
  // equals the number of draws. Reusing a form must still record its glyphs each time.
  EXPECT_EQ(run.interp->glyphs().size(), 1000u);
}

TEST(Forms, RecursionNestingAndLeaks) {
  const std::string objects =
      kOcProperties +
      "{{object 3 0}} << /Font << /F1 10 0 R >> /XObject << /A 4 0 R /B 8 0 R /Hidden 9 0 R >> >> endobj\n" +
      std::string(kHelvetica) +
      "{{object 5 0}} << /Type /OCG /Name (five) >> endobj\n{{object 6 0}} << /Type /OCG /Name (six) >> endobj\n" +
      form(4, "BT /F1 10 Tf (a) Tj ET /B Do", "/Resources << /Font << /F1 10 0 R >> /XObject << /B 8 0 R >> >>") +
      form(8, "BT /F1 10 Tf (b) Tj ET /A Do", "/Resources << /Font << /F1 10 0 R >> /XObject << /A 4 0 R >> >>") +
      form(9, "BT /F1 10 Tf 1 0 0 1 9 9 Tm (h) Tj ET", "/OC 5 0 R");
  // A draws a, then B draws b and its call back to A is skipped: "ab". Starting from B gives "ba"
  // in the same way. The hidden form's h lies inside its /BBox, so it is the switched-off group 5
  // that keeps it out.
  auto run = run_text(objects, "/A Do /B Do /Hidden Do");
  EXPECT_EQ(run.text(), "ab" "ba") << "a form never runs inside itself";

  // The text matrix set inside a form stays there.
  auto leak = run_text(objects, "BT 1 0 0 1 5 5 Tm /A Do ET");
  // The BT inside the form resets the matrix to identity, so without a restore after Do the page
  // would lose its translation of (5, 5).
  EXPECT_EQ(leak.interp->text_matrix(), (Matrix{1, 0, 0, 1, 5, 5}));
}

TEST(Forms, FormWithoutResourcesUsesTheCallers) {
  auto run = run_text("{{object 3 0}} << /Font << /F1 10 0 R >> /XObject << /Fm 4 0 R >> >> endobj\n" +
                          std::string(kHelvetica) + form(4, "BT /F1 10 Tf (x) Tj ET", "/Matrix [2 0 0 2 0 0]"),
                      "/Fm Do");
  // The size in the content is 10, and the form matrix scales it by 2.
  ASSERT_EQ(run.interp->glyphs().size(), 1u);
  EXPECT_FLOAT_EQ(run.interp->glyphs()[0].size, 20) << "the form matrix applies";
}

// A name means the font of the resources it is read under, however often
// the page and its forms switch between them.
TEST(Forms, FontNamesResolveInTheirOwnResources) {
  // Both fonts are Helvetica, but object 11 maps code 120, the letter x, to the glyph A, so the
  // text shows which font was used. Form 4 swaps the two names, while form 5 has no resources and
  // reads them as the page does.
  const std::string objects =
      "{{object 3 0}} << /Font << /F1 10 0 R /F2 11 0 R >> /XObject << /Fm 4 0 R /Same 5 0 R >> >> endobj\n" +
      std::string(kHelvetica) +
      "{{object 11 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
      "/Encoding << /Differences [120 /A] >> >> endobj\n" +
      form(4, "BT /F1 10 Tf (x) Tj /F2 10 Tf (x) Tj /F1 10 Tf (x) Tj ET",
           "/Resources << /Font << /F1 11 0 R /F2 10 0 R >> >>") +
      form(5, "BT /F1 10 Tf (x) Tj /F2 10 Tf (x) Tj ET");
  auto run = run_text(objects, "BT /F1 10 Tf (x) Tj /F2 10 Tf (x) Tj ET /Fm Do BT /F1 10 Tf (x) Tj ET /Same Do "
                               "/Fm Do BT /F2 10 Tf (x) Tj /F1 10 Tf (x) Tj ET");
  // One piece for each stretch: the page gives xA, the swapped form AxA, the page x, the form
  // without resources xA, the swapped form AxA again, and the page Ax. A font cached by name alone
  // would go wrong at the first switch.
  EXPECT_EQ(run.text(), "xA" "AxA" "x" "xA" "AxA" "Ax");
}

TEST(Forms, LargeFormDrawnManyTimesIsBoundedByItsBytes) {
  // A 1 MB form of comment bytes drawn a million times: each Do costs the
  // lexed bytes, so the budget ends the page after a few hundred draws.
  const std::string big = "BT /F1 10 Tf (x) Tj ET %" + std::string(1 << 20, 'z') + "\n";
  std::string content;
  for (int i = 0; i < 100000; ++i) content += "/Fm Do ";
  auto run = run_text("{{object 3 0}} << /Font << /F1 10 0 R >> /XObject << /Fm 4 0 R >> >> endobj\n" +
                          std::string(kHelvetica) + form(4, big),
                      content);
  EXPECT_TRUE(run.interp->aborted());
  EXPECT_LT(run.interp->glyphs().size(), 1000u);
  // One glyph is recorded per draw, so the glyph count is the number of draws. The lower bound
  // makes sure that the budget still leaves room for a fair number of them.
  EXPECT_GT(run.interp->glyphs().size(), 100u);
}

TEST(Forms, CacheHoldsBoundedDecodedBytes) {
  // Forty forms of 4 MiB each once decoded (small flate streams), drawn
  // twice in turn: the cache must not keep all 160 MiB.
  const uint64_t zeros = uint64_t{4} << 20;
  // The leading text ends in a percent sign, so the zeros that follow are one long comment: the
  // form costs 4 MiB decoded but shows a single x.
  const std::string packed = kx::testing::deflate_then_zeros("BT /F1 10 Tf (x) Tj ET %", zeros);
  std::string objects = "{{object 3 0}} << /Font << /F1 10 0 R >> /XObject <<";
  // Form names run from /F0 to /F39, so /F1 is both a form and the font. They don't clash, because
  // Do looks in /XObject and Tf in /Font.
  for (int i = 0; i < 40; ++i) objects += " /F" + std::to_string(i) + " " + std::to_string(100 + i) + " 0 R";
  objects += " >> >> endobj\n" + std::string(kHelvetica);
  std::string content;
  // All forms are drawn once before any is drawn again. Forms dropped from the cache in the first
  // round must therefore be decoded anew in the second and still give their glyph.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 40; ++i) content += "/F" + std::to_string(i) + " Do ";
  }
  for (int i = 0; i < 40; ++i) {
    objects += "{{object " + std::to_string(100 + i) +
               " 0}} << /Length {{streamlen}} /Filter [/ASCIIHexDecode /FlateDecode] /Type /XObject /Subtype /Form"
               " /BBox [0 0 10 10] >>\nstream\n" +
               kx::testing::hex(packed) + ">\nendstream\nendobj\n";
  }
  auto run = run_text(objects, content);
  EXPECT_FALSE(run.interp->aborted());
  EXPECT_EQ(run.interp->glyphs().size(), 80u) << "every draw recorded";
  EXPECT_LE(run.interp->form_cache_bytes(), TextInterpreter::kMaxFormCacheBytes);
  // A cache that kept nothing would also meet the upper bound, so this shows that it is in use.
  EXPECT_GT(run.interp->form_cache_bytes(), 0u);
}

TEST(Images, PlacementsAndOptionalContent) {
  const std::string objects = kOcProperties +
                              "{{object 3 0}} << /XObject << /Im1 4 0 R /Off 8 0 R >> >> endobj\n" +
                              hex_stream_object(4, "xyz", "/Type /XObject /Subtype /Image /Width 1 /Height 1") +
                              "{{object 5 0}} << /Type /OCG /Name (five) >> endobj\n"
                              "{{object 6 0}} << /Type /OCG /Name (six) >> endobj\n" +
                              hex_stream_object(8, "xyz", "/Type /XObject /Subtype /Image /Width 1 /Height 1 /OC 5 0 R");
  auto run = run_text(objects, "100 0 0 50 10 20 cm /Im1 Do /Off Do /Im1 Do BI /W 1 /H 1 /BPC 8 /CS /G ID x EI");
  const auto& images = run.interp->images();
  ASSERT_EQ(images.size(), 3u);
  // An image fills the unit square, so the matrix places it from (10, 20) to (10 + 100, 20 + 50),
  // which is the box below.
  EXPECT_EQ(images[0].placement, (Matrix{100, 0, 0, 50, 10, 20}));
  EXPECT_EQ(images[0].bbox, (Rect{10, 20, 110, 70}));
  EXPECT_EQ(images[0].source, (ObjRef{4, 0}));
  // The hidden image between the two draws of /Im1 takes no sequence number, so the second draw
  // follows directly on 0.
  EXPECT_EQ(images[1].sequence, 1u);
  EXPECT_FALSE(images[2].source) << "an inline image has no source";
}

TEST(ExtGState, FontArraySetsFontAndSize) {
  // The /Font entry needs both a font and a size. The array of /One lacks the size and is ignored
  // as a whole, so not even its font is set.
  const std::string objects = "{{object 3 0}} << /ExtGState << /Two << /Font [10 0 R 14] >> /One << /Font [10 0 R] >> >> >> endobj\n" +
                              std::string(kHelvetica);
  auto two = run_text(objects, "/Two gs");
  ASSERT_TRUE(two.interp->gstate().font);
  EXPECT_FLOAT_EQ(two.interp->gstate().font_size, 14);
  auto one = run_text(objects, "/One gs");
  EXPECT_FALSE(one.interp->gstate().font);
}

// The property list named /Span carries its own /ActualText, so BDC can refer to it by name. The
// names oc1 and oc2 stand for the hidden group 5 and the visible group 6.
const std::string kMarkedRes =
    kOcProperties +
    "{{object 3 0}} << /Font << /F1 10 0 R >> /Properties << /oc1 5 0 R /oc2 6 0 R /Span << /ActualText (fi) >> >> >> endobj\n" +
    std::string(kHelvetica) +
    "{{object 5 0}} << /Type /OCG /Name (five) >> endobj\n{{object 6 0}} << /Type /OCG /Name (six) >> endobj\n";

TEST(MarkedContent, ActualTextReplacesTheGlyphs) {
  auto fi = run_text(kMarkedRes, "BT /F1 10 Tf /Span << /ActualText (fi) >> BDC (X) Tj EMC ET");
  ASSERT_EQ(fi.interp->glyphs().size(), 2u);
  EXPECT_EQ(fi.text(), "fi");
  const GlyphRecord& f = fi.interp->glyphs()[0];
  const GlyphRecord& i = fi.interp->glyphs()[1];
  EXPECT_NEAR(f.box.x1, i.box.x0, 1e-4);
  // The two replacement characters share the width of the X they replace, 3.335 each, and meet
  // without a gap, so the text after them stays in place.
  EXPECT_NEAR(i.box.x1 - f.box.x0, 6.67f, 1e-3) << "X is 667 units wide";

  // An empty replacement is still a replacement and removes the three glyphs. In the next case the
  // sequence encloses no glyphs, so its text has no place to go and is left out.
  EXPECT_EQ(run_text(kMarkedRes, "BT /F1 10 Tf /Span << /ActualText () >> BDC (abc) Tj EMC ET").text(), "");
  EXPECT_EQ(run_text(kMarkedRes, "BT /F1 10 Tf (a) Tj /Span << /ActualText (x) >> BDC EMC ET").text(), "a");
  EXPECT_EQ(run_text(kMarkedRes, "BT /F1 10 Tf /Span /Span BDC (X) Tj EMC ET").text(), "fi") << "by name";
  // The string starts with the byte order mark FEFF and is read as UTF-16: 00E9 is é, two bytes in
  // UTF-8.
  EXPECT_EQ(run_text(kMarkedRes, "BT /F1 10 Tf /Span << /ActualText <FEFF00E9> >> BDC (e) Tj ET").text(), "\xC3\xA9")
      << "an unclosed sequence ends with the content";
}

TEST(MarkedContent, OptionalContentHidesText) {
  auto run = run_text(kMarkedRes, "BT /F1 10 Tf /OC /oc1 BDC (hidden) Tj EMC /OC /oc2 BDC (B) Tj EMC ET");
  EXPECT_EQ(run.text(), "B");
  // The widths of the hidden word add up to 3002 units, about 30 at size 10, so B starts well
  // beyond 20. Had the word been skipped altogether, B would start at 0.
  EXPECT_GT(run.interp->glyphs()[0].origin.x, 20) << "hidden text still advances";
}

TEST(MarkedContent, HostileNestingAndRepeatedActualText) {
  // 10,000 nested BDC, each with a 60,000-character /ActualText of one
  // shared dictionary: the depth is capped, the text decoded once, and the
  // replacements stay within the page's replacement budget.
  std::string actual = "{{object 4 0}} << /ActualText (" + std::string(60000, 'q') + ") >> endobj\n";
  std::string content = "BT /F1 10 Tf ";
  // Replacing at every level in full would produce 10,000 × 60,000 = 600 million characters for
  // the single x inside.
  for (int i = 0; i < 10000; ++i) content += "/Span /P BDC ";
  content += "(x) Tj";
  for (int i = 0; i < 10000; ++i) content += " EMC";
  content += " ET";
  const auto start = std::chrono::steady_clock::now();
  auto run = run_text("{{object 3 0}} << /Font << /F1 10 0 R >> /Properties << /P 4 0 R >> >> endobj\n" +
                          std::string(kHelvetica) + actual,
                      content);
  EXPECT_LE(run.interp->glyphs().size(), TextInterpreter::kMaxGlyphs);
  EXPECT_LE(run.interp->text().size(), TextInterpreter::kMaxCodePoints);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kx::testing::scaled(std::chrono::seconds(60)));
  // Text left out because of a limit has to be reported, so that a caller can tell that the page
  // is incomplete.
  EXPECT_FALSE(run.interp->warnings().empty());
}

TEST(MarkedContent, CodePointsOfOnePageAreCapped) {
  // Each code maps to 250 characters: 100,000 glyphs would hold 25 million.
  std::string map = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <00> <FF> "
                    "endcodespacerange 1 beginbfchar <41> <";
  // Each 0061 is one UTF-16 unit, the letter a, so a single one-byte code expands to 250 code
  // points.
  for (int i = 0; i < 250; ++i) map += "0061";
  map += "> endbfchar endcmap end end";
  std::string content = "BT /F1 10 Tf ";
  for (int i = 0; i < 1000; ++i) content += "(" + std::string(100, 'A') + ") Tj ";
  content += "ET";
  auto run = run_text("{{object 3 0}} << /Font << /F1 11 0 R >> >> endobj\n"
                      "{{object 11 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 12 0 R >> endobj\n" +
                          hex_stream_object(12, map),
                      content);
  EXPECT_LE(run.interp->text().size(), TextInterpreter::kMaxCodePoints);
  // Staying below 100,000 shows that the cap on text also stops the glyph records; they don't go
  // on piling up without text.
  EXPECT_LT(run.interp->glyphs().size(), 100000u);
  ASSERT_FALSE(run.interp->warnings().empty());
}

}  // namespace
}  // namespace kx::text
