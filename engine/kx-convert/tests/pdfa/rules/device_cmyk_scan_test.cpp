/*
 * Checks that DeviceCMYK is found in the places a PDF can use it: stored objects, content streams,
 * resources, annotations and inline images. The first test builds a whole document for each row
 * and asks uses_device_cmyk about it; the other two hand bare content to content_uses_device_cmyk,
 * first alone and then with a document and a resource dictionary to look names up in. The tables
 * pair CMYK inputs with near misses, so a scan that answers yes too readily fails as well as one
 * that overlooks a place.
 */
#include "kx/convert/pdfa/device_cmyk_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"
#include "rules_test_support.h"

namespace kx::conversion {
namespace {

using test::object_text;
using test::pdf_dict;
using test::stream_text;

// A one-page document: the page (3) carries `page_entries` and draws the
// content stream 4; `objects` follow from number 5 on.
DocPtr page_document(const std::string& page_entries, const std::string& content, const std::string& objects = "") {
  // Numbers 1 to 4 are fixed here, so extra objects numbered from 5 on cannot clash with them. The
  // page entries land inside the page dictionary and may refer to those objects, as /Annots [5 0
  // R] does.
  const std::string text = "{{header}}\n" + object_text(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                           object_text(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
                           object_text(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 4 0 R " +
                                              page_entries + " >>") +
                           stream_text(4, "", content) + objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return testing::document_of_bytes(testing::PdfFixture::from_template(text).bytes);
}

// The highest index is 1, so the table holds two colours of four bytes each, eight bytes in all.
// An index is a single number, so the CMYK shows only in the base space.
constexpr const char* kCmykIndexed = "[/Indexed /DeviceCMYK 1 <00000000FFFFFFFF>]";

TEST(DeviceCmykScan, FindsCmykWhereverTheDocumentPaintsIt) {
  struct Case {
    std::string page_entries;  // empty page entries and content: a document without pages
    std::string content;
    std::string objects;
    // Picks the builder: true wraps the row in page_document, false passes on only the objects,
    // and page_entries and content are then not used.
    bool pages;
    bool cmyk;
    const char* why;
  };
  // Rows without pages show that stored objects are examined even when no page reaches them. The
  // last row is the broad negative: its ICCBased space has four components and a DeviceCMYK
  // alternate, yet must not count, because there the profile defines the colour and the alternate
  // is a fallback. A Separation differs: its alternate is what gets painted when the ink is not
  // available, so that row does count.
  const Case cases[] = {
      {"", "", stream_text(5, "/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace "
                              "/DeviceCMYK",
                           "abcd"),
       false, true, "an image no page draws"},
      {"", "", stream_text(5, "/Subtype /Image /ColorSpace 6 0 R", "a") + object_text(6, kCmykIndexed), false, true,
       "an image in an Indexed space over CMYK, by reference"},
      {"", "", object_text(5, "<< /ColorSpace << /CS0 /DeviceCMYK >> >>"), false, true,
       "a resource dictionary stored as an object"},
      {"", "0 0 0 1 k 0 0 5 5 re f", "", true, true, "k in the page content"},
      {"", "", stream_text(5, "/Type /XObject /Subtype /Form /BBox [0 0 1 1]", "0 0 0 1 K"), false, true,
       "K in a form, no pages"},
      {"", "", stream_text(5, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1",
                           "/DeviceCMYK CS"),
       false, true, "CS in a tiling pattern"},
      {"", "", stream_text(5, "/PatternType 1.5 /BBox [0 0 1 1]", "0 0 0 1 k"), false, true,
       "a real pattern type that truncates to 1"},
      {"", "", stream_text(5, "/PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB >>", "0 0 0 1 k"),
       false, false, "a shading pattern has no content"},
      {"/Annots [5 0 R]", "", object_text(5, "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] /C [0 0 0 1] >>"),
       true, true, "an annotation colour of four numbers"},
      {"/Annots [<< /Subtype /Square /C [1 0 0] /IC 5 0 R >>]", "", object_text(5, "[0 0 0 1]"), true, true,
       "an interior colour by reference"},
      {"/Annots [5 0 R]", "", object_text(5, "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] /C [1 0 0] >>"),
       true, false, "an annotation colour of three numbers"},
      {"/Resources << /ColorSpace << /CS0 /DeviceCMYK >> >>", "/CS0 cs 1 0 0 0 sc", "", true, true,
       "a direct page resource naming DeviceCMYK"},
      {"/Resources << /ColorSpace << /CS0 " + std::string(kCmykIndexed) + " >> >>", "", "", true, true,
       "a direct page resource: Indexed over CMYK"},
      {"/Resources 5 0 R", "", object_text(5, "<< /ColorSpace << /Ink [/Separation /Ink /DeviceCMYK 6 0 R] >> >>"),
       true, true, "a Separation with a CMYK alternate"},
      {"", "", stream_text(5, "/Subtype /Form /Resources << /ColorSpace 6 0 R >>", "/A cs") +
                   object_text(6, "<< /A /DeviceCMYK >>"),
       false, true, "a form's direct resources, the map by reference"},
      {"", "q BI /W 1 /H 1 /CS /CMYK /BPC 8 ID abcd EI Q", "", true, true, "an inline image in CMYK"},
      {"/Resources << /ColorSpace << /CS0 /DeviceRGB /Ix [/Indexed /DeviceRGB 1 <000000FFFFFF>] >> >> "
       "/Annots [8 0 R]",
       "1 0 0 rg /CS0 cs 1 0 0 sc q BI /W 1 /H 1 /CS /RGB /BPC 8 ID abc EI Q",
       stream_text(5, "/Subtype /Image /ColorSpace [/ICCBased 6 0 R]", "abc") +
           stream_text(6, "/N 4 /Alternate /DeviceCMYK", "icc") +
           stream_text(7, "/Subtype /Form /BBox [0 0 1 1]", "0 g 1 0 0 RG") +
           object_text(8, "<< /Type /Annot /Subtype /Square /C [1 0 0] /IC [] >>"),
       true, false, "a document in RGB and ICC colour only"},
  };
  for (const Case& c : cases) {
    DocPtr doc = c.pages ? page_document(c.page_entries, c.content, c.objects) : testing::object_document(c.objects);
    ASSERT_TRUE(doc) << c.why;
    // Guards the fixture: if the page tree did not read as intended, a negative row could pass
    // merely because its page was not seen.
    EXPECT_EQ(doc->page_count(), c.pages ? 1u : 0u) << c.why;
    EXPECT_EQ(uses_device_cmyk(*doc), c.cmyk) << c.why;
  }
}

// This overload gets neither a document nor resources, so only operators, device space names and
// inline image dictionaries can decide.
TEST(DeviceCmykScan, ContentSetsCmykByOperatorOrInlineImage) {
  struct Case {
    const char* content;
    bool cmyk;
    const char* why;
  };
  // The bare k row shows that the operator counts whatever its operands are. The Tj and Do row
  // needs real tokens: the same letter inside a string or a name is no operator, so a plain text
  // search would fail it.
  const Case cases[] = {
      {"k", true, "k without operands"},
      {"0 0 0 1 K", true, "stroking CMYK"},
      {"/DeviceCMYK cs", true, "cs selects DeviceCMYK"},
      {"/DeviceCMYK CS", true, "CS selects DeviceCMYK"},
      {"/DeviceRGB cs 0 0 0 rg 0 G", false, "other colours"},
      {"/CS0 cs", false, "a resource name, no resources to look in"},
      {"(k) Tj /k Do", false, "k as a string or name operand"},
      {"BI /W 1 /H 1 /CS /CMYK /BPC 8 ID abcd EI", true, "inline image, abbreviated"},
      {"BI /Width 1 /Height 1 /ColorSpace /DeviceCMYK /BitsPerComponent 8 ID abcd EI", true, "inline image, in full"},
      {"BI /W 1 /H 1 /CS [/I /CMYK 1 <00000000FFFFFFFF>] /BPC 8 ID a EI", true, "inline image, Indexed over CMYK"},
      {"BI /W 1 /H 1 /CS /RGB /BPC 8 ID abc EI", false, "inline image in RGB"},
      {"", false, "empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(content_uses_device_cmyk(as_bytes(c.content)), c.cmyk) << c.why;
}

TEST(DeviceCmykScan, ContentNamesAreLookedUpInTheResources) {
  // /C1 reaches this array by reference, so its row passes only when the lookup resolves through
  // the document and then judges the alternate space of the DeviceN array.
  DocPtr doc = testing::object_document(object_text(3, "[/DeviceN [/A /B] /DeviceCMYK 4 0 R]"));
  ASSERT_TRUE(doc);
  // Parsed apart from the document, but its references are resolved against it: 3 0 R leads to the
  // DeviceN array and 9 0 R to nothing, which must mean no CMYK and not a failure.
  const Dict resources = pdf_dict("<< /ColorSpace << /C0 /DeviceCMYK /C1 3 0 R /C2 /DeviceRGB /C3 9 0 R >> >>");
  struct Case {
    const char* content;
    bool cmyk;
  };
  // The inline image rows go through the same lookup: /C0 after /CS is no device space or
  // abbreviation, so it has to be found in /ColorSpace just like the operand of cs.
  const Case cases[] = {
      {"/C0 cs", true},
      {"/C1 CS", true},
      {"/C2 cs", false},
      {"/C3 cs", false},  // dangling
      {"/Missing cs", false},
      {"BI /W 1 /H 1 /CS /C0 /BPC 8 ID abcd EI", true},
      {"BI /W 1 /H 1 /CS /C2 /BPC 8 ID abc EI", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(content_uses_device_cmyk(*doc, as_bytes(c.content), resources), c.cmyk) << c.content;
  }
}

}  // namespace
}  // namespace kx::conversion
