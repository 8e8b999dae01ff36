// kx_pdfa_check_file over small files that each break one rule (or sit on
// a rule's edge), every one also read by qpdf --check.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/time_scale.h"
#include "kx/testing/tools.h"
#include "kx/testing/zlib_deflate.h"
#include "pdfa_fixture.h"

namespace kx::capi_pdfa_test {
namespace {

using capi_test::last_error;
using kx::testing::TempDir;
using kx::testing::write_file;

// The report split at line feeds; "(null)" when the call failed.
std::vector<std::string> findings_of(const std::string& path) {
  // The text belongs to the caller, so each call that gives one is paired with kx_free_text; the
  // findings are cut from a std::string copy taken before that.
  char* text = kx_pdfa_check_file(path.c_str());
  // A failed call becomes a single made-up finding that carries the message. No case expects it,
  // so the comparison fails and shows why the call gave nothing, while an empty vector keeps
  // meaning a report without findings.
  if (!text) return {"(null): " + last_error()};
  std::vector<std::string> lines;
  std::string report = text;
  kx_free_text(text);
  // The empty test keeps a conforming report at no lines: without it, at = 0 <= size 0 would push
  // one empty string. For "a\nb" the loop takes "a" (at 0, end 1), then "b" (at 2, end 3), and
  // stops at 4 > 3. A report ending in a line feed would give an extra empty finding, so a
  // comparison also pins that there is none.
  for (size_t at = 0; !report.empty() && at <= report.size();) {
    // find gives npos on the last line; the minimum turns that into the end of the report, so that
    // end + 1 cannot wrap round to 0.
    const size_t end = std::min(report.find('\n', at), report.size());
    lines.push_back(report.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Tells whether the fixture is a readable PDF apart from the rule it breaks. qpdf exits with 0
// when it finds nothing and with 3 when it has warnings only, which a deliberately odd file may
// cause; errors, or no result from the tool, count as a refusal.
bool qpdf_accepts(const std::string& path) {
  const auto out = kx::testing::run_tool({"qpdf", "--check", path});
  return out && (out->exit_code == 0 || out->exit_code == 3);
}

// One row of the table: a change made to otherwise conforming parts, and the whole report the
// changed file must give.
struct RuleCase {
  const char* what;
  // Gets freshly made parts, so it sets only what the case is about and may rely on the defaults
  // for the rest.
  std::function<void(PdfaParts&)> change;
  // Compared as a whole and in order; empty means that the file must pass.
  std::vector<std::string> findings;
};

// Wraps the body in an /Annots array of one annotation, ready to be used as the page's extra
// entries.
std::string annot(const std::string& body) { return "/Annots [<< /Type /Annot " + body + " >>]"; }
// Entries of an annotation that breaks no rule: /F 4 sets the print bit alone, the Rect has an
// area, and the appearance has /N only. A case using it must also add kAppearance, which defines
// object 30. The text has to end in the ">>" of the /AP dictionary, because one case cuts those
// two characters off to add a /D entry.
const std::string kPrinted = "/F 4 /Rect [10 10 50 50] /AP << /N 30 0 R >>";
// An empty form as object 30: the appearance only has to exist, so it draws nothing.
const std::string kAppearance = "{{object 30 0}} << /Type /XObject /Subtype /Form /BBox [0 0 40 40] /Length 0 >>\n"
                                "stream\n\nendstream\nendobj\n";
// A TrueType font object that has no font program unless `extra` brings a descriptor. `extra`
// follows the base name directly, so it has to begin with a space.
std::string font(int num, const std::string& base, const std::string& extra = "") {
  return "{{object " + std::to_string(num) + " 0}} << /Type /Font /Subtype /TrueType /BaseFont /" + base + extra +
         " >>\nendobj\n";
}

// Built once, on the first call. The rows start from a file that passes, so a finding beyond the
// expected ones points to the checker or to the shared fixture rather than to the row.
const std::vector<RuleCase>& rule_cases() {
  static const std::vector<RuleCase> cases = {
      {"conforming", [](PdfaParts&) {}, {}},
      {"header 1.8", [](PdfaParts& p) { p.header = "{{header 1.8}}"; }, {"header is not %PDF-1.0 .. %PDF-1.7"}},
      {"header 2.0", [](PdfaParts& p) { p.header = "{{header 2.0}}"; }, {"header is not %PDF-1.0 .. %PDF-1.7"}},
      {"header lines ended by CR alone",
       [](PdfaParts& p) { p.header = "%PDF-1.7\r%\xE2\xE3\xCF\xD3\r"; },
       {}},
      {"header lines ended by CR LF",
       [](PdfaParts& p) { p.header = "%PDF-1.7\r\n%\xE2\xE3\xCF\xD3\r\n"; },
       {}},
      {"comment of plain bytes",
       [](PdfaParts& p) { p.header = "%PDF-1.7\n%abcd\n"; },
       {"missing binary comment after the header"}},
      {"no comment line",
       [](PdfaParts& p) { p.header = "%PDF-1.7\n"; },
       {"missing binary comment after the header"}},
      {"ID of one string", [](PdfaParts& p) { p.trailer_id = "/ID [<01>]"; }, {"trailer has no document ID"}},
      {"ID of three strings",
       [](PdfaParts& p) { p.trailer_id = "/ID [<01> <02> <03>]"; },
       {"trailer has no document ID"}},
      {"ID of two names", [](PdfaParts& p) { p.trailer_id = "/ID [/a /b]"; }, {"trailer has no document ID"}},
      {"ID by reference",
       [](PdfaParts& p) {
         // The referenced array holds two strings, as a good ID does, so the indirection alone has
         // to bring the finding.
         p.trailer_id = "/ID 20 0 R";
         p.objects = "{{object 20 0}} [<01> <02>]\nendobj\n";
       },
       {"trailer has no document ID"}},
      {"no ID", [](PdfaParts& p) { p.trailer_id = ""; }, {"trailer has no document ID"}},
      {"no metadata",
       [](PdfaParts& p) { p.metadata_entry = ""; },
       {"catalog has no XMP metadata stream"}},
      {"metadata filtered, its packet still read",
       [](PdfaParts& p) {
         // The packet holds the producer and nothing else. Once inflated, it lacks part,
         // conformance, title and date, while the producer agrees. The missing Producer finding is
         // what shows that the filtered packet was decoded and read.
         p.xmp = kx::testing::zlib_deflate(xmp_packet("<pdf:Producer>Kestrel tests</pdf:Producer>"));
         p.metadata_dict = "/Filter /FlateDecode";
       },
       {"the metadata stream is filtered", "XMP has no pdfaid:part 2", "XMP has no pdfaid:conformance B",
        "Info /Title does not match XMP dc:title", "Info /CreationDate does not match XMP xmp:CreateDate"}},
      {"properties as attributes in single quotes",
       [](PdfaParts& p) {
         // The same properties as attributes of rdf:Description instead of child elements. The
         // title stays an element, since its language alternatives need a list. 05:07:09Z is the
         // instant the Info gives as 14:07:09+09'00' (14 - 9 = 5), so the dates agree too.
         p.xmp = std::string(kXmpHead) + "<rdf:Description rdf:about=''" + std::string(kXmpNamespaces) +
                 " pdfaid:part='2' pdfaid:conformance='B' pdf:Producer='Kestrel tests'"
                 " xmp:CreateDate='2024-03-05T05:07:09Z'><dc:title><rdf:Alt><rdf:li xml:lang='x-default'>"
                 "Kestrel test</rdf:li></rdf:Alt></dc:title></rdf:Description>" +
                 std::string(kXmpTail);
       },
       {}},
      {"the XMP basic schema under an older prefix",
       [](PdfaParts& p) {
         // xap is bound here to the namespace URI of the XMP basic schema. The creation date is
         // found only when properties are matched by namespace and not by the letters "xmp:".
         p.xmp = std::string(kXmpHead) + "<rdf:Description rdf:about=''" + std::string(kXmpNamespaces) +
                 " xmlns:xap='http://ns.adobe.com/xap/1.0/'><pdfaid:part>2</pdfaid:part>"
                 "<pdfaid:conformance>B</pdfaid:conformance><dc:title><rdf:Alt><rdf:li xml:lang='x-default'>"
                 "Kestrel test</rdf:li></rdf:Alt></dc:title><pdf:Producer>Kestrel tests</pdf:Producer>"
                 "<xap:CreateDate>2024-03-05T14:07:09+09:00</xap:CreateDate></rdf:Description>" +
                 std::string(kXmpTail);
       },
       {}},
      {"part 1",
       [](PdfaParts& p) { p.xmp = xmp_packet("<pdfaid:part>1</pdfaid:part>" + std::string(kPdfaProperties).substr(28)); },
       {"XMP has no pdfaid:part 2"}},
      {"title escaped",
       [](PdfaParts& p) {
         // The Info string has a bare ampersand and the packet has &amp;, so the two agree only
         // after the XML entity is resolved.
         p.info = "/Title (A & B) /Producer (Kestrel tests) /CreationDate (D:20240305140709+09'00')";
         p.xmp = xmp_packet(
             "<pdfaid:part>2</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance><dc:title><rdf:Alt>"
             "<rdf:li xml:lang=\"x-default\">A &amp; B</rdf:li></rdf:Alt></dc:title><pdf:Producer>Kestrel tests"
             "</pdf:Producer><xmp:CreateDate>2024-03-05T14:07:09+09:00</xmp:CreateDate>");
       },
       {}},
      {"title differs",
       [](PdfaParts& p) {
         // Producer and date keep their matching values, so the title is the only difference to
         // report.
         p.info = "/Title (Another) /Producer (Kestrel tests) /CreationDate (D:20240305140709+09'00')";
       },
       {"Info /Title does not match XMP dc:title"}},
      {"empty title skipped, empty date a mismatch",
       [](PdfaParts& p) { p.info = "/Title () /Producer (Kestrel tests) /CreationDate ()"; },
       {"Info /CreationDate does not match XMP xmp:CreateDate"}},
      {"the same instant in Z",
       [](PdfaParts& p) {
         // Replaces the 14 characters "14:07:09+09:00" by the same moment in UTC. Position and
         // text come from two temporary strings of equal content, so the offset found in one holds
         // in the other.
         p.xmp = xmp_packet(std::string(kPdfaProperties).replace(std::string(kPdfaProperties).find("14:07:09+09:00"),
                                                                 14, "05:07:09Z"));
       },
       {}},
      {"another instant",
       [](PdfaParts& p) {
         // The clock digits stay as in the Info, but the zone changes: 14:07:09Z is nine hours
         // after 14:07:09+09:00. A comparison that ignored the zone would let this pass.
         p.xmp = xmp_packet(std::string(kPdfaProperties).replace(std::string(kPdfaProperties).find("14:07:09+09:00"),
                                                                 14, "14:07:09Z"));
       },
       {"Info /CreationDate does not match XMP xmp:CreateDate"}},
      {"31 February",
       [](PdfaParts& p) {
         // Day 31 does not exist in month 02. The case wants the ordinary date finding, not a
         // failed call or another message.
         p.info = "/Title (Kestrel test) /Producer (Kestrel tests) /CreationDate (D:20240231140709+09'00')";
       },
       {"Info /CreationDate does not match XMP xmp:CreateDate"}},
      {"profile of 128 bytes",
       [](PdfaParts& p) { p.profile = std::string(36, 'x') + "acsp" + std::string(88, 'x'); },
       {"no PDF/A output intent with an ICC profile"}},
      {"catalog /AA",
       [](PdfaParts& p) { p.catalog = "/AA << >>"; },
       {"catalog has /AA", "/AA additional actions present"}},
      {"scripts, XFA, NeedAppearances; an empty attachment tree allowed",
       [](PdfaParts& p) {
         // Empty values are enough to trigger two of the rules: an empty /JavaScript dictionary
         // and an empty /XFA array are both reported. An empty /EmbeddedFiles is not, as there is
         // no attachment in it to judge.
         p.catalog = "/Names << /JavaScript << >> /EmbeddedFiles << >> >> /AcroForm << /Fields [] /XFA [] "
                     "/NeedAppearances true >>";
       },
       {"document scripts present", "XFA forms present", "NeedAppearances is true"}},
      {"an attachment of plain text, its dictionary without /UF",
       [](PdfaParts& p) {
         // The name tree leads to the file specification in object 20, and its /EF entry leads to
         // the embedded bytes in object 21.
         p.catalog = "/Names << /EmbeddedFiles << /Names [(notes.txt) 20 0 R] >> >>";
         // Two rules are broken at once: the specification has /F without /UF, and the five bytes
         // "notes" are no PDF at all.
         p.objects = "{{object 20 0}} << /Type /Filespec /F (notes.txt) /EF << /F 21 0 R >> >>\nendobj\n"
                     "{{object 21 0}} << /Type /EmbeddedFile /Length 5 >>\nstream\nnotes\nendstream\nendobj\n";
       },
       {"attachment dictionary without /F and /UF", "embedded file that is not PDF/A-1 or PDF/A-2"}},
      {"permissions beyond UR3 and DocMDP",
       [](PdfaParts& p) { p.catalog = "/Perms << /UR3 << >> /Other << >> >>"; },
       {"/Perms holds keys other than UR3 and DocMDP"}},
      {"object rules in byte order",
       [](PdfaParts& p) {
         // The page reaches the graphics state and the image. Nothing set here refers to object
         // 20, yet its two stream findings are expected, so streams are judged whether or not a
         // page uses them.
         p.page = "/Resources << /ExtGState << /G 21 0 R >> /XObject << /I 22 0 R >> >>";
         // Object 20 hides /LZW behind another filter, so the whole filter array has to be looked
         // at. The expected texts follow byte order, not object order: "LZW" comes first because
         // capitals sort before small letters, then "external", "image" and "transfer".
         p.objects = "{{object 20 0}} << /Length 0 /Filter [/FlateDecode /LZW] /F (data.bin) >>\nstream\n\n"
                     "endstream\nendobj\n{{object 21 0}} << /Type /ExtGState /TR /Identity >>\nendobj\n"
                     "{{object 22 0}} << /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                     "/BitsPerComponent 8 /Interpolate true /OPI << >> /Length 1 >>\nstream\nA\nendstream\nendobj\n";
       },
       {"LZW-compressed stream present", "external stream data present", "image with Alternates/OPI",
        "image with Interpolate true", "transfer function in a graphics state"}},
      {"TR2 Default allowed",
       [](PdfaParts& p) {
         // The counterpart of /TR /Identity in the case above: /TR2 with the value /Default must
         // bring no finding.
         p.page = "/Resources << /ExtGState << /G 21 0 R >> >>";
         p.objects = "{{object 21 0}} << /Type /ExtGState /TR2 /Default >>\nendobj\n";
       },
       {}},
      {"fonts drawn and not embedded, each name once, Type 3 never",
       [](PdfaParts& p) {
         // F1 and F2 are two font objects with one name, F4 is a Type 3 font and F5 has an
         // embedded program. Together with F6 and F7 they cover the reasons for a font to be left
         // out of the list.
         p.page = "/Resources << /Font << /F1 20 0 R /F2 21 0 R /F3 22 0 R /F4 23 0 R /F5 24 0 R /F6 27 0 R "
                  "/F7 28 0 R >> >>";
         // F6 is only selected, F7 only drawn invisibly: neither needs its program.
         p.content = "BT /F1 9 Tf (a) Tj /F2 9 Tf (a) Tj /F3 9 Tf [(a)] TJ /F4 9 Tf (a) Tj /F5 9 Tf (a) ' "
                     "/F6 9 Tf 3 Tr /F7 9 Tf (a) Tj ET";
         // Of the fonts drawn visibly, 20 and 21 give "Arial" once and 22 gives "Courier". Font 24
         // reaches a /FontFile2 through descriptor 25; its program is the single byte "A", so for
         // this finding it is the presence of a program that counts.
         p.objects = font(20, "Arial") + font(21, "Arial") + font(22, "Courier") +
                     "{{object 23 0}} << /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] "
                     "/CharProcs << >> /Encoding << /Differences [] >> /FirstChar 0 /LastChar 0 /Widths [0] >>\n"
                     "endobj\n" +
                     font(24, "Embedded", " /FontDescriptor 25 0 R") +
                     "{{object 25 0}} << /Type /FontDescriptor /FontName /Embedded /FontFile2 26 0 R >>\nendobj\n"
                     "{{object 26 0}} << /Length 1 >>\nstream\nA\nendstream\nendobj\n" +
                     font(27, "Georgia") + font(28, "Verdana");
       },
       {"fonts not embedded: Arial, Courier"}},
      {"a font written in the resources, one without a name",
       [](PdfaParts& p) {
         // F1 is a dictionary written straight into the resources, with no object number of its
         // own, so a walk over numbered fonts alone would miss it.
         p.page = "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Arial >> /F2 20 0 R >> >>";
         p.content = "BT /F1 9 Tf (a) Tj /F2 9 Tf (a) Tj ET";
         // Without /BaseFont the name is empty. It sorts before "Arial", which is why the expected
         // text has nothing between the colon and the comma.
         p.objects = "{{object 20 0}} << /Type /Font /Subtype /TrueType >>\nendobj\n";
       },
       {"fonts not embedded: , Arial"}},
      {"a script in a link's own action",
       [](PdfaParts& p) {
         // The link has the print flag set, and links are not asked for an appearance, so the
         // script in /A is the only thing to report.
         p.page = annot("/Subtype /Link /F 4 /Rect [0 0 10 10] /A << /S /JavaScript /JS (app.alert(1)) >>");
       },
       {"forbidden action present"}},
      {"Named Print opening, NextPage allowed",
       [](PdfaParts& p) {
         // The opening action is harmless by itself. The forbidden Print is reached only by
         // following /Next from object 20 to object 21.
         p.catalog = "/OpenAction 20 0 R";
         p.objects = "{{object 20 0}} << /S /Named /N /NextPage /Next 21 0 R >>\nendobj\n"
                     "{{object 21 0}} << /Type /Action /S /Named /N /Print >>\nendobj\n";
       },
       {"forbidden action present"}},
      {"annotation kinds, flags and appearances",
       [](PdfaParts& p) {
         // Traced in order: the Popup without /F passes; the Link lacks /F; the FileAttachment
         // lacks /F and an appearance; the Widget has /D beside /N; the first Square passes
         // without an appearance because its Rect has no width; the second has /F 6, print plus
         // hidden, and no appearance; the Popup with /F 0 does not print; the last Square passes.
         // That makes the seven findings below, in annotation order.
         p.page = "/Annots [<< /Type /Annot /Subtype /Popup /Rect [0 0 10 10] >> "
                  "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >> "
                  "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 10 10] >> "
                  "<< /Type /Annot /Subtype /Widget " + kPrinted.substr(0, kPrinted.size() - 2) + " /D 30 0 R >> >> "
                  "<< /Type /Annot /Subtype /Square /F 4 /Rect [0 0 0 10] >> "
                  "<< /Type /Annot /Subtype /Square /F 6 /Rect [10 10 50 50] >> "
                  "<< /Type /Annot /Subtype /Popup /F 0 /Rect [0 0 10 10] >> "
                  "<< /Type /Annot /Subtype /Square " + kPrinted + " >>]";
         // Defines object 30, which the Widget and the last Square refer to.
         p.objects = kAppearance;
       },
       {"page 1: annotation flags (print must be on, hidden off)",
        "page 1: annotation flags (print must be on, hidden off)", "page 1: annotation without appearance",
        "page 1: appearance has more than /N", "page 1: annotation flags (print must be on, hidden off)",
        "page 1: annotation without appearance", "page 1: annotation flags (print must be on, hidden off)"}},
  };
  return cases;
}

TEST(PdfaCheck, EachRuleOnItsOwnFixture) {
  TempDir dir;
  // Every row runs even when an earlier one fails, as the checks below are EXPECTs; the trace
  // names the row.
  for (const RuleCase& c : rule_cases()) {
    SCOPED_TRACE(c.what);
    // Made anew for each row, so that no change leaks into the next case.
    PdfaParts parts;
    c.change(parts);
    const std::string path = (dir.path() / "case.pdf").string();
    write_file(path, pdfa_pdf(parts));
    // Asked first, so that a report can be put down to the broken rule and not to a damaged file.
    EXPECT_TRUE(qpdf_accepts(path));
    // Equality of the whole vector also catches extra findings, repeats and a changed order.
    EXPECT_EQ(findings_of(path), c.findings);
  }
}

TEST(PdfaCheck, EncryptedAndCatalogLessFiles) {
  TempDir dir;
  const std::string plain = (dir.path() / "plain.pdf").string(), locked = (dir.path() / "locked.pdf").string();
  write_file(plain, pdfa_pdf(PdfaParts{}));
  ASSERT_TRUE(kx::testing::run_tool({"qpdf", "--encrypt", "", "owner", "256", "--", plain, locked}));
  const std::vector<std::string> encrypted = findings_of(locked);
  // Looks for this one finding only; whatever else the encrypted copy brings up is left open.
  EXPECT_NE(std::find(encrypted.begin(), encrypted.end(), "the file is encrypted"), encrypted.end());

  // No /Root and no catalog object for a repair to find: rules 1 to 4, then
  // "no catalog" and nothing after it.
  const std::string rootless = (dir.path() / "rootless.pdf").string();
  // The 1.7 header is in range and nothing is encrypted, so two of the first four rules stay
  // silent. The plain bytes in "%abcd" and a trailer that holds only /Info break the other two.
  write_file(rootless, kx::testing::PdfFixture::from_template(
                           "%PDF-1.7\n%abcd\n{{object 1 0}} << /Kind /Nothing >>\nendobj\n{{xref}}\n"
                           "{{trailer /Info 1 0 R}}\n{{startxref}}\n")
                           .bytes);
  EXPECT_EQ(findings_of(rootless), (std::vector<std::string>{"missing binary comment after the header",
                                                             "trailer has no document ID", "no catalog"}));
}

TEST(PdfaCheck, OpenFailuresAndArguments) {
  TempDir dir;
  // Each failure is checked in two steps, a null result and then the message. last_error has to be
  // read before the next call that may set it.
  EXPECT_EQ(kx_pdfa_check_file(nullptr), nullptr);
  EXPECT_EQ(last_error(), "invalid argument: path must not be NULL");
  // The byte FF occurs in no valid UTF-8 text. The hex escape ends at the dot, which is no hex
  // digit.
  EXPECT_EQ(kx_pdfa_check_file("\xff.pdf"), nullptr);
  EXPECT_EQ(last_error(), "invalid argument: path is not valid UTF-8");
  const std::string missing = (dir.path() / "missing.pdf").string();
  EXPECT_EQ(kx_pdfa_check_file(missing.c_str()), nullptr);
  // rfind from position 0 is a test for the prefix. The rest of the message is not pinned, but it
  // is printed on failure.
  EXPECT_EQ(last_error().rfind("I/O error: ", 0), 0u) << last_error();

  const std::string plain = (dir.path() / "plain.pdf").string(), locked = (dir.path() / "locked.pdf").string();
  write_file(plain, pdfa_pdf(PdfaParts{}));
  // The call under test takes no password, so a file that needs one cannot be opened. This differs
  // from the encrypted copy in the test above, which opens and gets a report.
  ASSERT_TRUE(kx::testing::run_tool({"qpdf", "--encrypt", "user", "owner", "256", "--", plain, locked}));
  EXPECT_EQ(kx_pdfa_check_file(locked.c_str()), nullptr);
  EXPECT_EQ(last_error(), "password required or incorrect");

  // A file that passes gives an empty string, not a null pointer, and that string must be freed
  // like any other report. Coming after four failed calls, it also shows that an earlier error
  // does not affect a later call.
  char* passes = kx_pdfa_check_file(plain.c_str());
  ASSERT_NE(passes, nullptr);
  EXPECT_STREQ(passes, "");
  kx_free_text(passes);
}

// Actions whose /Next entries fan out: 33 levels each naming the next
// twice would cost 2^33 visits walked naively; a chain deeper than 32 is
// forbidden however harmless its actions.
TEST(PdfaCheck, ActionChainsAreBounded) {
  TempDir dir;
  // Builds `levels` GoTo actions, numbered from 20, each naming the one after it. With levels = 3
  // that is 20 -> 21 -> 22; fan_out writes each reference twice, so the number of paths doubles at
  // every step while the file stays small.
  const auto chain = [](int levels, bool fan_out) {
    std::string objects;
    for (int i = 0; i < levels; ++i) {
      const std::string next = std::to_string(21 + i) + " 0 R";
      // The last action gets no /Next, so the chain ends there and does not point to an object
      // that is not in the file.
      objects += "{{object " + std::to_string(20 + i) + " 0}} << /S /GoTo /D [10 0 R /Fit]" +
                 (i + 1 < levels ? " /Next [" + next + (fan_out ? " " + next : "") + "]" : "") + " >>\nendobj\n";
    }
    PdfaParts parts;
    parts.catalog = "/OpenAction 20 0 R";
    parts.objects = objects;
    return pdfa_pdf(parts);
  };
  // The first shape stays within the depth limit but has 2^19 paths to its last action. The second
  // fans out and is one step too deep. The third is deep without any fan-out, so depth alone must
  // be enough for the finding.
  for (const auto& [levels, fan_out] : {std::pair{20, true}, std::pair{34, true}, std::pair{40, false}}) {
    SCOPED_TRACE(levels);
    const std::string path = (dir.path() / "chain.pdf").string();
    write_file(path, chain(levels, fan_out));
    EXPECT_TRUE(qpdf_accepts(path));
    // Started after the qpdf run, so the limit measures the checker alone.
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> found = findings_of(path);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kx::testing::scaled(std::chrono::seconds(5)));
    // 33 actions have 32 /Next steps between them, the deepest chain allowed. 20 levels therefore
    // give no finding, while 34 and 40 give one, and only one however many paths lead too deep.
    // GoTo itself is harmless, so the finding can come only from the depth.
    EXPECT_EQ(found, levels > 33 ? std::vector<std::string>{"forbidden action present"} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kx::capi_pdfa_test
