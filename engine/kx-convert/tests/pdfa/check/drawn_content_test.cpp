// What a page draws, and the values and objects it draws with: each case a
// one-page file that breaks one rule (or sits just inside it), checked for
// the finding that names the rule. The first rows are what converted files
// must never keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kx/convert/pdfa/pdfa_check.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::conversion {
namespace {

// One row of the table. `found` false demands that no finding contains the fragment, while
// findings about other rules may still turn up. `objects` starts at 10 because one_page() takes
// numbers 1 to 4 for itself, and `page` goes inside the page dictionary, so it must be written as
// key and value pairs.
struct DrawnCase {
  const char* what;
  std::string resources;  // the page's /Resources dictionary
  std::string content;    // the page's content stream
  std::string objects;    // more objects, numbered from 10
  std::string fragment;   // of the finding looked for
  bool found;             // whether a finding holds the fragment
  std::string page = "";  // more page entries
};

// Joins the text `times` times with nothing between, so operators need their own trailing space:
// "q " twice gives "q q ". Zero times gives an empty string.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Object 10, a four-component ICC stream. Its body is no real profile: the RGB row uses the same
// bytes with /N 3 and expects the opposite result, so /N is what sets the two apart.
const std::string kIccCmyk =
    "{{object 10 0}} << /N 4 /Length {{streamlen}} >>\nstream\nprofile bytes\nendstream\nendobj\n";
// Object 11, a font without a /FontDescriptor and so without an embedded font program. Rows that
// share it differ in whether and how text is shown with it.
const std::string kCourier = "{{object 11 0}} << /Type /Font /Subtype /Type1 /BaseFont /Courier >>\nendobj\n";
// Passed to overprint_state(), which still writes /OPM 1. Without an /op entry, /OP sets
// overprinting for fills as well as strokes, so this one entry turns off both.
const std::string kNoOverprint = " /OP false";

// Builds a Type0 font as objects 11 to 14. The encoding is pasted in as it stands, so it can be a
// name or a reference; the embedded CMap row passes "15 0 R" and adds object 15, the first number
// left free. The descendant font has a /FontFile3, which leaves the encoding as the only thing
// that varies between these rows.
std::string type0(const std::string& encoding) {
  return "{{object 11 0}} << /Type /Font /Subtype /Type0 /BaseFont /Batang /Encoding " + encoding +
         " /DescendantFonts [12 0 R] >>\nendobj\n{{object 12 0}} << /Type /Font /Subtype /CIDFontType0 "
         "/BaseFont /Batang /CIDSystemInfo << /Registry (Adobe) /Ordering (Korea1) /Supplement 2 >> "
         "/FontDescriptor 13 0 R >>\nendobj\n{{object 13 0}} << /Type /FontDescriptor /FontName /Batang "
         "/FontFile3 14 0 R >>\nendobj\n{{object 14 0}} << /Subtype /CIDFontType0C /Length {{streamlen}} >>\n"
         "stream\nprogram\nendstream\nendobj\n";
}

// Object 11 again, the number that kCourier and type0() use too, so a row can take just one of the
// three. /OPM 1 is fixed, and the caller's entries decide whether overprinting is on for strokes
// (/OP) or fills (/op).
std::string overprint_state(const std::string& entries) {
  return "{{object 11 0}} << /Type /ExtGState /OPM 1 " + entries + " >>\nendobj\n";
}

// Builds the table on the first call and hands out a reference to it, which stays valid because
// the table is a function static. Rows that break a rule mostly sit next to rows that just keep
// it, so a check that is too strict fails as surely as one that is too lax.
const std::vector<DrawnCase>& drawn_cases() {
  // Some values are chosen for their edges. Both LZW rows hold the same five bytes, once raw and
  // once as hex behind /AHx, so a filter array has to be read past its first entry. "3 Tr" makes
  // text invisible, which is why the Courier drawn after it needs no embedding. The last q row
  // opens 56 states in total but never more than 28 at a time, so it passes only if Q lowers the
  // depth again.
  static const std::vector<DrawnCase> cases = {
      {"an inline image filtered /LZW", "<< >>", "q BI /W 1 /H 1 /CS /G /BPC 8 /F /LZW ID \x80\x0b\x60\x50\x10 EI Q",
       "", "LZW-compressed inline image", true},
      {"an inline image filtered [/AHx /LZWDecode]", "<< >>",
       "BI /W 1 /H 1 /CS /G /BPC 8 /Filter [/AHx /LZWDecode] ID 800B605010> EI", "", "LZW-compressed inline image",
       true},
      {"an inline image filtered /AHx", "<< >>", "BI /W 1 /H 1 /CS /G /BPC 8 /F /AHx ID 80> EI", "",
       "LZW-compressed", false},
      {"/Widths holding -2157483648", "<< /Font << /F1 11 0 R >> >>", "BT /F1 9 Tf (a) Tj ET",
       "{{object 11 0}} << /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] /CharProcs << >> "
       "/Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [-2157483648] >>\nendobj\n",
       "integer outside the 32-bit range", true},
      {"/Widths holding -2147483648, the last integer in range", "<< >>", "",
       "{{object 11 0}} [-2147483648 2147483647]\nendobj\n", "integer outside", false},
      {"an integer out of range in content", "<< >>", "2147483648 0 0 1 0 0 cm", "",
       "integer outside the 32-bit range", true},
      {"a Type0 font naming the CMap /Adobe-Korea1-2", "<< /Font << /F1 11 0 R >> >>", "BT /F1 9 Tf <0001> Tj ET",
       type0("/Adobe-Korea1-2"), "CMaps neither embedded nor predefined: Adobe-Korea1-2", true},
      {"a Type0 font naming the predefined CMap /KSCms-UHC-H", "<< /Font << /F1 11 0 R >> >>",
       "BT /F1 9 Tf <0001> Tj ET", type0("/KSCms-UHC-H"), "CMaps", false},
      {"a Type0 font with an embedded CMap", "<< /Font << /F1 11 0 R >> >>", "BT /F1 9 Tf <0001> Tj ET",
       type0("15 0 R") + "{{object 15 0}} << /Type /CMap /CMapName /Custom /Length {{streamlen}} >>\nstream\n"
                         "begincmap endcmap\nendstream\nendobj\n",
       "CMaps", false},
      {"/OPM 1 and /OP true, strokes in ICC-based CMYK",
       "<< /ColorSpace << /CS0 [/ICCBased 10 0 R] >> /ExtGState << /G0 11 0 R >> >>",
       "/G0 gs /CS0 CS 0 0 0 1 SC 0 0 m 9 9 l S", kIccCmyk + overprint_state("/OP true"),
       "overprint mode 1 with ICC-based CMYK", true},
      {"/OPM 1 and /op true, an image in ICC-based CMYK", "<< /ExtGState << /G0 11 0 R >> /XObject << /I0 12 0 R >> >>",
       "/G0 gs /I0 Do", kIccCmyk + overprint_state("/op true") +
                            "{{object 12 0}} << /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace "
                            "[/ICCBased 10 0 R] /BitsPerComponent 8 /Length 4 >>\nstream\nABCD\nendstream\nendobj\n",
       "overprint mode 1 with ICC-based CMYK", true},
      {"/OPM 1 and /OP true, strokes in ICC-based RGB",
       "<< /ColorSpace << /CS0 [/ICCBased 10 0 R] >> /ExtGState << /G0 11 0 R >> >>",
       "/G0 gs /CS0 CS 0 0 1 SC 0 0 m 9 9 l S",
       "{{object 10 0}} << /N 3 /Length {{streamlen}} >>\nstream\nprofile bytes\nendstream\nendobj\n" +
           overprint_state("/OP true"),
       "overprint mode 1", false},
      {"/OPM 1 with overprinting off", "<< /ColorSpace << /CS0 [/ICCBased 10 0 R] >> /ExtGState << /G0 11 0 R >> >>",
       "/G0 gs /CS0 CS 0 0 0 1 SC 0 0 m 9 9 l S", kIccCmyk + overprint_state(kNoOverprint), "overprint mode 1",
       false},
      {"a font not embedded, drawn", "<< /Font << /F1 11 0 R >> >>", "BT /F1 9 Tf (a) Tj ET", kCourier,
       "fonts not embedded: Courier", true},
      {"a font not embedded, drawn as invisible text only", "<< /Font << /F1 11 0 R >> >>",
       "BT 3 Tr /F1 9 Tf (a) Tj ET", kCourier, "fonts not embedded", false},
      {"a font not embedded, selected but never drawn", "<< /Font << /F1 11 0 R >> >>", "BT /F1 9 Tf ET", kCourier,
       "fonts not embedded", false},
      {"a font not embedded, drawn by a form", "<< /XObject << /X0 12 0 R >> >>", "/X0 Do",
       kCourier + "{{object 12 0}} << /Type /XObject /Subtype /Form /BBox [0 0 9 9] /Resources << /Font << /F1 11 0 R "
                  ">> >> /Length {{streamlen}} >>\nstream\nBT /F1 9 Tf (a) Tj ET\nendstream\nendobj\n",
       "fonts not embedded: Courier", true},
      {"a Type 3 glyph using the page's colour space",
       "<< /ColorSpace << /CS0 /DeviceGray >> /Font << /F1 11 0 R >> >>", "BT /F1 9 Tf (a) Tj ET",
       "{{object 11 0}} << /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] /CharProcs "
       "<< /a 12 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1] >>\nendobj\n"
       "{{object 12 0}} << /Length {{streamlen}} >>\nstream\n1 0 d0 /CS0 cs 0 sc 0 0 1 1 re f\nendstream\nendobj\n",
       "Type 3 glyphs use resources their font does not hold", true},
      {"a name of bytes that are not UTF-8", "<< /ExtGState << /G#C3#28 << /Type /ExtGState >> >> >>", "", "",
       "name is not valid UTF-8", true},
      {"a real beyond 3.403e38", "<< >>", "1 0 0 1 340400000000000000000000000000000000000 0 cm", "",
       "real number beyond the implementation limits", true},
      {"q nested 29 deep", "<< >>", repeated("q ", 29) + repeated("Q ", 29), "", "nested deeper than 28", true},
      {"q nested 28 deep, twice", "<< >>", repeated(repeated("q ", 28) + repeated("Q ", 28), 2), "",
       "nested deeper", false},
      {"a widget with an action of its own", "<< >>", "", "", "page 1: widget annotation with an action", true,
       "/Annots [<< /Type /Annot /Subtype /Widget /FT /Btn /Rect [0 0 9 9] /F 4 /AP << /N 10 0 R >> "
       "/A << /S /GoTo /D [3 0 R /Fit] >> >>]"},
      {"an attachment annotation", "<< >>", "", "", "forbidden annotation", false,
       "/Annots [<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 9 9] /F 4 /AP << /N 10 0 R >> >>]"},
  };
  return cases;
}

// Wraps a row in a complete file: catalog 1, page tree 2, page 3 and content stream 4, then the
// row's own objects. The widget row's destination [3 0 R /Fit] relies on the page being object 3.
// `objects` must end with a newline, since the {{xref}} mark follows it directly and would
// otherwise share its last line.
std::string one_page(const DrawnCase& c) {
  return "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>\nendobj\n"
         "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
         "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 99 99] /Resources " +
         c.resources + " /Contents 4 0 R " + c.page +
         " >>\nendobj\n{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + c.content + "\nendstream\nendobj\n" +
         c.objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n";
}

// Gives every row a document of its own, so object numbers can repeat between rows and a finding
// can't come from a neighbour.
TEST(PdfaCheckDrawn, EachRuleOnItsOwnPage) {
  for (const DrawnCase& c : drawn_cases()) {
    // Names the row in each failure below, including the fatal one, which carries no message of
    // its own.
    SCOPED_TRACE(c.what);
    DocPtr doc = testing::document_of_bytes(testing::PdfFixture::from_template(one_page(c)).bytes);
    // A row whose file can't be opened ends the whole test, so the rows after it don't run.
    ASSERT_TRUE(doc);
    const std::vector<std::string> findings = check_pdfa(*doc);
    // Looks for the fragment anywhere inside a finding, so a row can leave out a page prefix or
    // the rest of a list. The bare catalog may earn findings of its own, and those don't affect
    // the result.
    const bool found = std::any_of(findings.begin(), findings.end(),
                                   [&](const std::string& f) { return f.find(c.fragment) != std::string::npos; });
    // Joins all findings for the failure message: with a missing finding it shows what came
    // instead, with an unwanted one its full text.
    std::string report;
    for (const std::string& f : findings) report += f + "; ";
    // Compares the two flags instead of expecting true, so the same line serves rows that want the
    // finding and rows that forbid it.
    EXPECT_EQ(found, c.found) << report;
  }
}

}  // namespace
}  // namespace kx::conversion
