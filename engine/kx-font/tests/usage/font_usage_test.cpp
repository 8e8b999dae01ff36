/*
 * Checks which glyphs of which fonts FontUsageWalker records, by walking small generated PDFs and
 * comparing the whole usage map, so that a surplus entry fails as much as a missing one. The
 * tables and documents build page content and objects as text, and walk() runs one walker over the
 * result. The fixture's two fonts take two-byte codes as glyph ids, so a hex string in the content
 * can be read directly against the expected set: <000A> is glyph 10. Collecting codes and asking
 * for a page out of range need the walker itself, and the last test drives it directly for these.
 */
#include "kx/font/font_usage.h"

#include <gtest/gtest.h>

#include "kx/core/document.h"
#include "usage_fixture.h"

namespace kx {
namespace {

using test::content_object;
using test::FixturePage;

// Object number and generation. Usage is keyed by these and not by resource names, which differ
// between the documents below.
const FontRef kF1{10, 0}, kF2{11, 0};

// One walker serves all pages, so glyphs shown on different pages merge under their font. Without
// a filter every font is recorded.
GlyphUsage walk(const std::string& pdf, std::optional<std::set<FontRef>> filter = std::nullopt) {
  DocPtr doc = test::open_pdf(pdf);
  // When the source does not open, open_pdf has already recorded a test failure, so an empty usage
  // returned here cannot pass for a case that expects none.
  if (!doc) return {};
  FontUsageWalker walker(*doc, std::move(filter), false);
  for (uint64_t i = 0; i < doc->page_count(); ++i) walker.walk_page(i);
  return walker.take_glyph_usage();
}

TEST(FontUsage, PageContentFollowsTfAndTheStateStack) {
  struct Case {
    std::string content;
    GlyphUsage expected;
    const char* why;
  } cases[] = {
      {"BT /F1 12 Tf <0001 0002> Tj ET", {{kF1, {1, 2}}}, "two-byte codes are glyph ids"},
      {"BT /F1 12 Tf [<0003> -200 <0004>] TJ ET", {{kF1, {3, 4}}}, "TJ strings, numbers skipped"},
      {"BT /F1 12 Tf <0005> ' 1 2 <0006> \" ET", {{kF1, {5, 6}}}, "quote operators"},
      {"q BT /F1 12 Tf ET Q BT <0001> Tj ET", {}, "Q restores no font"},
      {"BT /F1 12 Tf q /F2 10 Tf Q <0007> Tj ET", {{kF1, {7}}}, "Q restores F1"},
      {"BT /F1 12 Tf /F9 12 Tf <0001> Tj ET", {}, "a font missing from /Font selects none"},
      {"BT /F2 12 Tf <> Tj ET", {{kF2, {}}}, "a font shown in gets an entry even without glyphs"},
      {"BT /F1 12 Tf <0000 000B 00FF> Tj ET", {{kF1, {11}}}, "glyph 0 and glyphs the program lacks are not recorded"},
  };
  // Pages get the fixture's default resources, which name only /F1 and /F2; /F9 thus resolves to
  // nothing. In the last case 000B is glyph 11, the highest of the 12-glyph program, and 00FF
  // (255) lies past it.
  for (const auto& c : cases) EXPECT_EQ(walk(test::usage_pdf({{c.content}}, "")), c.expected) << c.why;
}

TEST(FontUsage, FormsPatternsAndAppearances) {
  // Form 30 has no resources: it shows /F1 of whoever draws it.
  const std::string objects =
      content_object(30, "/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "BT /F1 1 Tf <0001> Tj ET") +
      content_object(31, "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /X 30 0 R >> >>",
                     "/X Do") +
      content_object(32, "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1"
                         " /Resources << /Font << /P 11 0 R >> >>",
                     "BT /P 1 Tf <0009> Tj ET") +
      content_object(33, "/Subtype /Form /BBox [0 0 1 1] /Resources << /Font << /A 11 0 R >> >>",
                     "BT /A 1 Tf <000A> Tj ET") +
      "{{object 34 0}} << /Type /Annot /Subtype /Stamp /Rect [0 0 1 1] /AP << /N << /On 33 0 R /Off 33 0 R >> >> >> endobj\n" +
      content_object(35, "/Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "x");
  // The same name /F1 now means object 11, so form 30 yields glyph 1 for a different font on the
  // second page.
  const std::string f1_as_f2 = "<< /Font << /F1 11 0 R >> /XObject << /X 30 0 R /I 35 0 R >> >>";
  const std::string pdf = test::usage_pdf(
      {{"/X Do /X Do /I Do", "<< /Font << /F1 10 0 R >> /XObject << /X 30 0 R /I 35 0 R >> >>"},
       {"/X Do", f1_as_f2},
       {"", "<< /Pattern << /Pat 32 0 R >> >>", "/Annots [34 0 R]"}},
      objects);
  // F2 gets 1 from form 30 on the second page, 9 from the pattern and 10 from the annotation's
  // appearance. The third page has empty content, so the pattern is reached through its resources
  // alone.
  EXPECT_EQ(walk(pdf), (GlyphUsage{{kF1, {1}}, {kF2, {1, 9, 10}}}))
      << "a form without resources is scanned with each page's own /F1; patterns and appearances are walked";

  // A form without resources reached from an appearance first (no resources) is still scanned
  // again from a page that draws it with fonts.
  const std::string first_from_annot = test::usage_pdf(
      {{"", "<< >>", "/Annots [36 0 R]"}, {"/X Do", "<< /Font << /F1 10 0 R >> /XObject << /X 30 0 R >> >>"}},
      objects + "{{object 36 0}} << /Type /Annot /Subtype /Stamp /Rect [0 0 1 1] /AP << /N 30 0 R >> >> endobj\n");
  // The page order matters: the annotation reaches form 30 while /F1 resolves to nothing. If that
  // visit marked the form as done for good, the second page would add no glyph and the usage would
  // be empty.
  EXPECT_EQ(walk(first_from_annot), (GlyphUsage{{kF1, {1}}}));
}

TEST(FontUsage, Type3ProceduresSoftMasksAndGraphicsStateFonts) {
  const std::string objects =
      // A Type 3 font whose procedure shows text in /G, which its own resources name F2.
      "{{object 40 0}} << /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0]"
      " /CharProcs << /a 41 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1]"
      " /Resources << /Font << /G 11 0 R >> >> >> endobj\n" +
      content_object(41, "", "1 0 d0 BT /G 1 Tf <0002> Tj ET") +
      // A Type 3 font without resources: its procedure draws with the page's.
      "{{object 42 0}} << /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0]"
      " /CharProcs << /a 43 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1] >> endobj\n" +
      content_object(43, "", "1 0 d0 BT /F1 1 Tf <0003> Tj ET") +
      // A soft mask whose group shows text in the page's F1.
      content_object(44, "/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Group << /S /Transparency >>",
                     "BT /F1 1 Tf <0004> Tj ET") +
      "{{object 45 0}} << /Type /ExtGState /SMask << /S /Luminosity /G 44 0 R >> >> endobj\n" +
      "{{object 46 0}} << /Type /ExtGState /Font [11 0 R 12] >> endobj\n";
  // Shared by every case: /T and /U are the Type 3 fonts with and without resources of their own,
  // /M sets the soft mask and /S selects object 11 as the font.
  const std::string resources =
      "<< /Font << /F1 10 0 R /T 40 0 R /U 42 0 R >> /ExtGState << /M 45 0 R /S 46 0 R >> >>";
  struct Case {
    std::string content;
    GlyphUsage expected;
    const char* why;
  } cases[] = {
      {"BT /T 1 Tf (a) Tj ET", {{kF2, {2}}}, "a Type 3 procedure's own resources"},
      {"BT /U 1 Tf (a) Tj ET", {{kF1, {3}}}, "a Type 3 procedure without resources draws with the page's"},
      {"BT /U 1 Tf ET", {}, "a Type 3 font never shown runs no procedure"},
      {"/M gs", {{kF1, {4}}}, "a soft mask's group"},
      {"BT /S gs <0005> Tj ET", {{kF2, {5}}}, "a font set by a graphics state"},
      {"BT /F1 1 Tf q /S gs Q <0006> Tj ET", {{kF1, {6}}}, "gs fonts are restored by Q"},
  };
  for (const auto& c : cases) {
    GlyphUsage usage = walk(test::usage_pdf({{c.content, resources}}, objects));
    // Erasing a key that is absent does nothing, so the same two calls suit the cases that show no
    // Type 3 font.
    usage.erase(FontRef{40, 0});  // Type 3 fonts get an entry without glyphs
    usage.erase(FontRef{42, 0});
    EXPECT_EQ(usage, c.expected) << c.why;
  }
  // Procedures show their text even when the filter leaves out the Type 3 font itself.
  EXPECT_EQ(walk(test::usage_pdf({{"BT /T 1 Tf (a) Tj ET", resources}}, objects), std::set<FontRef>{kF2}),
            (GlyphUsage{{kF2, {2}}}));
}

TEST(FontUsage, FiltersCodesAndBounds) {
  const std::string pdf = test::usage_pdf({{"BT /F1 1 Tf <0001> Tj /F2 1 Tf <0002 0003> Tj ET"}}, "");
  EXPECT_EQ(walk(pdf, std::set<FontRef>{kF2}), (GlyphUsage{{kF2, {2, 3}}}));
  // An empty set selects no font at all, unlike an absent filter, which selects all of them.
  EXPECT_EQ(walk(pdf, std::set<FontRef>{}), GlyphUsage{});

  DocPtr doc = test::open_pdf(pdf);
  // The last argument switches the walker to collecting codes, read back with take_code_usage().
  FontUsageWalker codes(*doc, std::nullopt, true);
  codes.walk_page(0);
  codes.walk_page(7);  // no such page: skipped
  EXPECT_EQ(codes.take_code_usage(), (CodeUsage{{kF1, {{1, 1}}}, {kF2, {{2, 2}, {3, 3}}}}));

  // Forms nested 30 deep: form 200 + i is scanned at depth 1 + i, and only depths up to 24 are.
  std::string objects;
  // Each form draws the next before showing its own text, so the chain is followed to its limit
  // first. Numbers from 200 keep clear of the fixture's fonts and the page content at 100.
  for (int i = 0; i < 30; ++i) {
    const std::string next = i + 1 < 30 ? "/N Do " : "";
    // Three forms carry a marker glyph and the others show an empty string, which adds none. Form
    // 223 (i = 23) is at depth 24, the last one scanned, and shows glyph 2; form 224 is at depth
    // 25 and shows glyph 3.
    const std::string shows = i == 0 ? "<0001>" : i == 23 ? "<0002>" : i == 24 ? "<0003>" : "<>";
    objects += content_object(200 + i,
                              "/Subtype /Form /BBox [0 0 1 1] /Resources << /Font << /F1 10 0 R >> /XObject << /N " +
                                  std::to_string(201 + i) + " 0 R >> >>",
                              next + "BT /F1 1 Tf " + shows + " Tj ET");
  }
  // Glyph 2 present and glyph 3 absent pin the limit from both sides; moving it by one in either
  // direction changes the set.
  EXPECT_EQ(walk(test::usage_pdf({{"/N Do", "<< /XObject << /N 200 0 R >> >>"}}, objects)),
            (GlyphUsage{{kF1, {1, 2}}}));
}

}  // namespace
}  // namespace kx
