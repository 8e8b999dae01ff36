/*
 * Checks the three questions the PDF/A rules ask about fonts: whether a font dictionary must carry
 * its program, whether it does, and whether a CMap name may be used without embedding. Only the
 * second needs a document, because descriptors, descendants and font files may all be references.
 * Each test is a table of inputs with the expected answer, and many of the rows differ from an
 * accepted one in a single entry.
 */
#include "kx/convert/pdfa/pdfa_fonts.h"

#include <gtest/gtest.h>

#include "kx/testing/object_document.h"
#include "rules_test_support.h"

namespace kx::conversion {
namespace {

using test::object_text;
using test::pdf_dict;
using test::stream_text;

TEST(PdfaFonts, FontsThatMustCarryTheirProgram) {
  struct Case {
    const char* font;
    bool needs;
  };
  // A CIDFont answers no because the Type0 font that names it is the one judged, and a Type3 font
  // draws its glyphs with content streams, so it has no program to embed. /Type must be /Font and
  // /Subtype must be a name; without either the dictionary is not taken for a font that needs a
  // program.
  const Case cases[] = {
      {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", true},
      {"<< /Type /Font /Subtype /MMType1 >>", true},
      {"<< /Type /Font /Subtype /TrueType >>", true},
      {"<< /Type /Font /Subtype /Type0 >>", true},
      {"<< /Type /Font /Subtype /Type3 >>", false},
      {"<< /Type /Font /Subtype /CIDFontType0 >>", false},
      {"<< /Type /Font /Subtype /CIDFontType2 >>", false},
      {"<< /Subtype /TrueType >>", false},
      {"<< /Type /FontDescriptor /Subtype /Type1 >>", false},
      {"<< /Type /Font /Subtype (Type1) >>", false},
      {"<< /Type /Font >>", false},
  };
  for (const Case& c : cases) EXPECT_EQ(font_needs_embedding(pdf_dict(c.font)), c.needs) << c.font;
}

TEST(PdfaFonts, EmbeddedMeansAFontFileStreamInTheRightDescriptor) {
  // 3: a program; 4: a descriptor holding it; 5: a dictionary posing as a
  // program; 6: a CIDFont using 4; 7: descendants array; 8: a CIDFont
  // without a descriptor.
  DocPtr doc = testing::object_document(
      stream_text(3, "/Length1 4", "true") + object_text(4, "<< /Type /FontDescriptor /FontFile2 3 0 R >>") +
      object_text(5, "<< /Length 0 >>") +
      object_text(6, "<< /Type /Font /Subtype /CIDFontType2 /FontDescriptor 4 0 R >>") + object_text(7, "[6 0 R]") +
      object_text(8, "<< /Type /Font /Subtype /CIDFontType2 >>"));
  ASSERT_TRUE(doc);
  struct Case {
    const char* font;
    bool embedded;
    const char* why;
  };
  // The key need not match the subtype: a Type1 font with /FontFile2 passes. What counts is that
  // some font file entry resolves to a stream, so the search must go on past /FontFile 5 0 R, a
  // plain dictionary, to the stream in /FontFile2. For Type0 the descriptor is taken from the
  // first descendant alone: [8 0 R 6 0 R] fails although 6 has a program.
  const Case cases[] = {
      {"<< /Type /Font /Subtype /TrueType /FontDescriptor 4 0 R >>", true, "FontFile2 through a referenced descriptor"},
      {"<< /Type /Font /Subtype /Type1 /FontDescriptor << /FontFile 3 0 R >> >>", true, "FontFile"},
      {"<< /Type /Font /Subtype /Type1 /FontDescriptor << /FontFile3 3 0 R >> >>", true, "FontFile3"},
      {"<< /Type /Font /Subtype /Type1 /FontDescriptor << /FontFile 5 0 R /FontFile2 3 0 R >> >>", true,
       "a later entry that is a stream"},
      {"<< /Type /Font /Subtype /Type1 /FontDescriptor << /FontFile 5 0 R >> >>", false, "FontFile not a stream"},
      {"<< /Type /Font /Subtype /Type1 /FontDescriptor << /FontFile 99 0 R >> >>", false, "FontFile dangling"},
      {"<< /Type /Font /Subtype /Type1 /FontDescriptor << /FontName /X >> >>", false, "no font file"},
      {"<< /Type /Font /Subtype /Type1 >>", false, "no descriptor"},
      {"<< /Type /Font /Subtype /Type1 /FontDescriptor 99 0 R >>", false, "descriptor dangling"},
      {"<< /Type /Font /Subtype /Type1 /FontDescriptor 3 0 R >>", false, "descriptor is a stream"},
      {"<< /Type /Font /Subtype /Type0 /DescendantFonts [6 0 R] >>", true, "Type0 through its descendant"},
      {"<< /Type /Font /Subtype /Type0 /DescendantFonts 7 0 R >>", true, "descendants by reference"},
      {"<< /Type /Font /Subtype /Type0 /DescendantFonts [8 0 R 6 0 R] >>", false, "only the first descendant counts"},
      {"<< /Type /Font /Subtype /Type0 /DescendantFonts [8 0 R] /FontDescriptor 4 0 R >>", false,
       "a Type0 font's own descriptor does not count"},
      {"<< /Type /Font /Subtype /Type0 /DescendantFonts [] >>", false, "no descendant"},
      {"<< /Type /Font /Subtype /Type0 /DescendantFonts [99 0 R] >>", false, "descendant dangling"},
      {"<< /Type /Font /Subtype /Type0 /DescendantFonts 6 0 R >>", false, "descendants not an array"},
  };
  for (const Case& c : cases) EXPECT_EQ(font_is_embedded(*doc, pdf_dict(c.font)), c.embedded) << c.why;
}

// The CMaps of PDF 1.7 a composite font may name without embedding; the
// later sets a reader may also know are not among them.
TEST(PdfaFonts, PredefinedCMapNames) {
  // Names must match whole and in case: identity-h fails beside Identity-H. Near relatives are no
  // guide either, since 83pv-RKSJ-H is listed while 90pv-RKSJ-V is not, so the set cannot be
  // replaced by a rule on prefixes or on the -H and -V endings.
  const struct {
    const char* name;
    bool predefined;
  } cases[] = {
      {"Identity-H", true},        {"Identity-V", true},          {"83pv-RKSJ-H", true},  {"H", true},
      {"V", true},                 {"KSCms-UHC-HW-V", true},      {"UniKS-UTF16-V", true}, {"identity-h", false},
      {"Adobe-Korea1-2", false},   {"UniJIS2004-UTF16-H", false}, {"90pv-RKSJ-V", false}, {"KSC-Johab-H", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(cmap_name_is_predefined(c.name), c.predefined) << c.name;
}

}  // namespace
}  // namespace kx::conversion
