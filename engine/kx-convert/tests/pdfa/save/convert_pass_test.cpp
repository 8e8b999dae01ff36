// The PDF/A conversion pass on small documents: what it removes from the
// catalog, how it fixes configurations and streams, and what it adds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "kx/convert/pdfa/pdfa_check.h"
#include "kx/convert/pdfa/pdfa_save.h"
#include "kx/core/file_data.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "save_test_support.h"

namespace kx::conversion {
namespace {

using test::open_pdf;

// One page, the catalog entries given, more objects from 20 on.
std::string one_page(const std::string& catalog, const std::string& objects = "",
                     const std::string& trailer = "/Root 1 0 R") {
  // Objects 1 to 3 are fixed, and the trailer argument replaces the default entries rather than
  // adding to them, so a caller that passes its own must repeat /Root 1 0 R.
  return "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R " + catalog +
         " >>\nendobj\n{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
         "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>\nendobj\n" +
         objects + "{{xref}}\n{{trailer " + trailer + "}}\n{{startxref}}\n";
}

// Reads the catalog through the document after the pass, so it works whether the pass edited the
// old object or moved the catalog to another number. On failure the test is marked failed and an
// empty dictionary lets the remaining checks run.
Dict catalog_after(const Document& doc) {
  Result<Dict> catalog = doc.catalog();
  EXPECT_TRUE(catalog.ok());
  return catalog.ok() ? catalog.value() : Dict();
}

// Compares whole lines, so a change in the wording of a report line breaks the positive checks and
// would let the negative ones pass unnoticed.
bool has_line(const PdfaReport& report, std::string_view line) {
  return std::find(report.changes.begin(), report.changes.end(), line) != report.changes.end();
}

TEST(ConvertPass, CatalogEntries) {
  struct Case {
    const char* what;
    std::string pdf;
    // Gets the converted document and its report, so a case can check both what changed and
    // whether the change was reported.
    std::function<void(const Document&, const PdfaReport&)> check;
  };
  // Each case is a complete small file converted on its own. Cases that remove something stand
  // beside ones where a similar entry must stay, so a pass that drops whole entries fails too.
  const std::vector<Case> cases = {
      {"version 2.0 removed",
       one_page("/Version /2.0"),
       [](const Document& doc, const PdfaReport&) { EXPECT_FALSE(catalog_after(doc).get("Version")); }},
      {"version 1.4 kept",
       one_page("/Version /1.4"),
       [](const Document& doc, const PdfaReport&) { EXPECT_TRUE(catalog_after(doc).get("Version")); }},
      {"a destination opening stays",
       one_page("/OpenAction [3 0 R /Fit]"),
       [](const Document& doc, const PdfaReport& r) {
         EXPECT_TRUE(catalog_after(doc).get("OpenAction"));
         EXPECT_FALSE(has_line(r, "removed the open action (script or forbidden action)"));
       }},
      {"an opening whose chain holds a script goes",
       one_page("/OpenAction << /S /GoTo /D [3 0 R /Fit] /Next << /S /JavaScript /JS (1) >> >>"),
       [](const Document& doc, const PdfaReport& r) {
         // The first action is an allowed GoTo and only its /Next is a script, so the pass must
         // judge the whole chain; the opening is then removed as a whole, not shortened.
         EXPECT_FALSE(catalog_after(doc).get("OpenAction"));
         EXPECT_TRUE(has_line(r, "removed the open action (script or forbidden action)"));
       }},
      {"names with only destinations untouched",
       one_page("/Names 20 0 R", "{{object 20 0}} << /Dests << /Names [] >> >>\nendobj\n"),
       [](const Document& doc, const PdfaReport& r) {
         // Object 20 holds nothing to remove, so it must not even be written back as an edit.
         EXPECT_FALSE(doc.edited_object(20));
         EXPECT_FALSE(has_line(r, "removed document scripts"));
       }},
      {"scripts and files named",
       one_page("/Names << /JavaScript << >> /EmbeddedFiles << >> >>"),
       [](const Document& doc, const PdfaReport& r) {
         const std::optional<Dict> names = doc.get_dict(catalog_after(doc), "Names");
         ASSERT_TRUE(names);
         // Only the two forbidden keys are taken out; the /Names dictionary itself stays in the
         // catalog, here with nothing left in it.
         EXPECT_TRUE(names->empty());
         EXPECT_TRUE(has_line(r, "removed document scripts"));
         EXPECT_TRUE(has_line(r, "removed attached files (PDF/A-2b allows only PDF/A attachments)"));
       }},
      {"permissions keep DocMDP, directly",
       one_page("/Perms 20 0 R", "{{object 20 0}} << /DocMDP 21 0 R /Other 1 >>\nendobj\n"),
       [](const Document& doc, const PdfaReport&) {
         const Dict catalog = catalog_after(doc);
         const Object* perms = catalog.get("Perms");
         // The source had /Perms as a reference to object 20. Reading a dictionary straight from
         // the entry, without resolving, shows that the filtered copy now stands in the catalog
         // itself.
         ASSERT_TRUE(perms && perms->as_dict());
         EXPECT_EQ(perms->as_dict()->size(), 1u);
         // The value is carried over as the reference it was, not replaced by what it points to.
         EXPECT_TRUE(perms->as_dict()->get("DocMDP")->is_ref());
       }},
      {"permissions without DocMDP or UR3 go",
       one_page("/Perms << /Other 1 >>"),
       [](const Document& doc, const PdfaReport&) { EXPECT_FALSE(catalog_after(doc).get("Perms")); }},
      {"NeedAppearances alone goes without a line",
       one_page("/AcroForm << /Fields [] /NeedAppearances true >>"),
       [](const Document& doc, const PdfaReport& r) {
         const std::optional<Dict> form = doc.get_dict(catalog_after(doc), "AcroForm");
         ASSERT_TRUE(form);
         EXPECT_FALSE(form->get("NeedAppearances"));
         // Dropping /NeedAppearances must not be reported as XFA removal, since this form had no
         // XFA entry.
         EXPECT_FALSE(has_line(r, "removed the XFA form data"));
       }},
      {"configurations named by position",
       one_page("/OCProperties << /OCGs [] /D << /AS [] >> /Configs [<< /AS [] >> 5 << /Name (Own) /AS [] >> 20 0 R] >>",
                "{{object 20 0}} << >>\nendobj\n"),
       [](const Document& doc, const PdfaReport&) {
         const std::optional<Dict> oc = doc.get_dict(catalog_after(doc), "OCProperties");
         ASSERT_TRUE(oc);
         // The default configuration is named "Default", while those in /Configs get their place
         // in the array, counted from 1.
         const Dict* d = oc->get_dict("D");
         ASSERT_TRUE(d);
         EXPECT_FALSE(d->get("AS"));
         EXPECT_EQ(d->get("Name")->as_string(), "Default");
         const Array* configs = oc->get_array("Configs");
         ASSERT_TRUE(configs && configs->size() == 4);
         EXPECT_EQ((*configs)[0].as_dict()->get("Name")->as_string(), "Config 1");
         // An entry that is no dictionary is left alone but still takes up a position: the array
         // is [unnamed, 5, Own, 20 0 R], so the first becomes "Config 1" and the last "Config 4",
         // not "Config 2" or "Config 3".
         EXPECT_EQ((*configs)[1].as_int(), 5);
         EXPECT_EQ((*configs)[2].as_dict()->get("Name")->as_string(), "Own");
         EXPECT_FALSE((*configs)[2].as_dict()->get("AS"));
         // A referenced configuration stays a reference, and the name is added to the object
         // behind it.
         ASSERT_TRUE((*configs)[3].is_ref());
         const Result<Object> fourth = doc.resolve((*configs)[3]);
         EXPECT_EQ(fourth.value().as_dict()->get("Name")->as_string(), "Config 4");
       }},
      {"configurations not in an array become an empty one",
       one_page("/OCProperties << /OCGs [] /Configs << >> >>"),
       [](const Document& doc, const PdfaReport&) {
         const std::optional<Dict> oc = doc.get_dict(catalog_after(doc), "OCProperties");
         // The input was a dictionary, which cannot be read as a list of configurations, so the
         // key is kept with an empty array as its value.
         ASSERT_TRUE(oc && oc->get_array("Configs"));
         EXPECT_TRUE(oc->get_array("Configs")->empty());
       }},
  };
  for (const Case& c : cases) {
    // The checks are lambdas, so a failed ASSERT inside one leaves only that lambda and the loop
    // goes on; the trace then tells which case a failure belongs to.
    SCOPED_TRACE(c.what);
    const DocPtr doc = open_pdf(c.pdf);
    const Result<PdfaReport> report = convert_to_pdfa(*doc);
    ASSERT_TRUE(report.ok()) << report.error().to_string();
    c.check(*doc, report.value());
  }
}

// The trailer holds the catalog as a direct dictionary, there is no object 1, and /Encrypt names
// an object that is not defined. One run must cope with all of that and still add the output
// intent, the metadata and the identifiers.
TEST(ConvertPass, DirectRootBecomesAnObjectAndWhatIsAdded) {
  const DocPtr doc = open_pdf(
      "{{header}}{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>\nendobj\n"
      "{{object 4 0}} << /S /GTS_PDFX >>\nendobj\n{{xref}}\n"
      "{{trailer /Root << /Type /Catalog /Pages 2 0 R /OutputIntents [4 0 R] >> /ID [() <01>] /Encrypt 9 0 R}}\n"
      "{{startxref}}\n");
  const Result<PdfaReport> report = convert_to_pdfa(*doc);
  ASSERT_TRUE(report.ok()) << report.error().to_string();
  const Dict trailer = doc->trailer();
  // The catalog has to become an object of its own, so the trailer must now refer to it.
  ASSERT_TRUE(trailer.get("Root")->is_ref());
  EXPECT_FALSE(trailer.get("Encrypt"));
  const Dict catalog = catalog_after(*doc);
  const Array* intents = catalog.get_array("OutputIntents");
  ASSERT_TRUE(intents && intents->size() == 1);  // the earlier one replaced
  const Dict& intent = *(*intents)[0].as_dict();
  // The file came with a single intent of another kind, so this also shows that the pass wrote its
  // own and did not just keep what it found.
  EXPECT_EQ(intent.get_name("S"), "GTS_PDFA1");
  const Result<Object> profile = doc->resolve(*intent.get("DestOutputProfile"));
  // The size is that of the decoded profile, so it holds however the stream is compressed. A
  // different built-in profile would need a new number here.
  EXPECT_EQ(doc->stream_data(*profile.value().as_stream()).value().size(), 2524u);
  const Result<Object> packet = doc->resolve(*catalog.get("Metadata"));
  ASSERT_TRUE(packet.ok() && packet.value().is_stream());
  // The metadata packet is stored unfiltered, so a program that knows nothing of PDF filters can
  // still find it in the file.
  EXPECT_FALSE(packet.value().as_stream()->dict.get("Filter"));
  // An empty first identifier is replaced by the new one, twice.
  const Array* id = trailer.get_array("ID");
  ASSERT_TRUE(id && id->size() == 2);
  EXPECT_EQ((*id)[0].as_string()->size(), 16u);
  EXPECT_EQ((*id)[0].as_string(), (*id)[1].as_string());
  // Nothing in this document paints in DeviceCMYK, so the pass must not claim to have added a
  // colour space for it.
  EXPECT_FALSE(std::find(report.value().changes.begin(), report.value().changes.end(),
                         "added an ICC colour space for DeviceCMYK") != report.value().changes.end());
}

TEST(ConvertPass, AddedObjectsPassOverNumbersNoObjectHolds) {
  // Numbers 4 to 6 are named but hold nothing (a damaged file's page tree
  // root may be one): the profile, metadata and information the pass adds
  // must come after them, or those references would lead to them.
  const DocPtr doc = open_pdf(one_page("/Outlines 4 0 R /Threads [5 0 R] /Dests 6 0 R"));
  ASSERT_TRUE(convert_to_pdfa(*doc).ok());
  // The three numbers must still resolve to null. If the pass had used 4 for the profile, say, the
  // catalog's /Outlines would suddenly lead to a colour profile.
  for (uint32_t num : {4u, 5u, 6u}) {
    SCOPED_TRACE(num);
    EXPECT_TRUE(doc->resolve(Object::from_ref(num, 0)).value().is_null());
  }
  const Dict catalog = catalog_after(*doc);
  // The highest number mentioned anywhere is 6, although the highest object present is 3, so new
  // numbers have to start at 7 or later.
  EXPECT_GT(doc->trailer().get("Info")->as_ref()->num, 6u);
  EXPECT_GT(catalog.get("Metadata")->as_ref()->num, 6u);
}

TEST(ConvertPass, CatalogOfObjectZeroMovesToANewNumber) {
  // No cross-reference table: the scan that repairs the file takes object
  // 0 for the catalog.
  const DocPtr doc = open_pdf(
      "%PDF-1.7\n0 0 obj\n<< /Type /Catalog /Pages 2 0 R /OpenAction << /S /JavaScript /JS (1) >> >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>\nendobj\n"
      "trailer\n<< /Root 0 0 R >>\n%%EOF\n");
  // Checks the starting point: if the repair scan chose another root, the rest of the test would
  // no longer cover the move away from number 0.
  ASSERT_EQ(doc->trailer().get("Root")->as_ref()->num, 0u);
  const Result<PdfaReport> report = convert_to_pdfa(*doc);
  ASSERT_TRUE(report.ok()) << report.error().to_string();
  const std::optional<ObjRef> root = doc->trailer().get("Root")->as_ref();
  ASSERT_TRUE(root);
  // Number 0 is reserved for the head of the free list in a cross-reference table, so a catalog
  // left there could not be written as an object in use.
  EXPECT_NE(root->num, 0u);
  const Dict catalog = catalog_after(*doc);
  // The moved catalog is also the converted one: the script is gone and the metadata is there, so
  // the edits were not made to a copy left behind at 0.
  EXPECT_FALSE(catalog.get("OpenAction"));
  EXPECT_TRUE(catalog.get("Metadata"));
  EXPECT_EQ(doc->page_count(), 1u);
}

TEST(ConvertPass, IdentifiersKeepTheFirstAndDifferEachRun) {
  const std::string pdf = one_page("", "", "/Root 1 0 R /ID [<0011223344> <0011223344>]");
  // Two separate documents from the same bytes, so a difference between the results can come only
  // from the runs themselves.
  const DocPtr a = open_pdf(pdf), b = open_pdf(pdf);
  ASSERT_TRUE(convert_to_pdfa(*a).ok());
  ASSERT_TRUE(convert_to_pdfa(*b).ok());
  // Named copies keep the dictionaries alive, because the array references below point into them.
  const Dict trailer_a = a->trailer(), trailer_b = b->trailer();
  const Array& ida = *trailer_a.get_array("ID");
  const Array& idb = *trailer_b.get_array("ID");
  // The length is given because the identifier begins with a zero byte, which would otherwise end
  // the string at once.
  EXPECT_EQ(ida[0].as_string(), std::string("\x00\x11\x22\x33\x44", 5));
  // The second identifier marks this version of the file, so it must differ even when the input is
  // the same.
  EXPECT_NE(ida[1].as_string(), idb[1].as_string());
}

TEST(ConvertPass, LzwStreamsAreDeflatedBeforeAnImageCodec) {
  // "-----A---B" in LZW (early change): the bytes of a classic example.
  const std::string lzw("\x80\x0b\x60\x50\x22\x0c\x0c\x85\x01", 9);
  // Object 20 has LZW alone and object 21 has LZW around a DCT image. For 21 only the outer layer
  // may be undone, because decoding the image as well would lose the original JPEG data; its bytes
  // need not be a real JPEG as the pass does not have to read them.
  const DocPtr doc = open_pdf(one_page(
      "", "{{object 20 0}} << /Length {{streamlen}} /Filter /LZWDecode >>\nstream\n" + lzw +
              "\nendstream\nendobj\n{{object 21 0}} << /Length {{streamlen}} /Filter [/LZWDecode /DCTDecode] "
              "/DecodeParms [null << /ColorTransform 0 >>] >>\nstream\n" + lzw + "\nendstream\nendobj\n"));
  const Result<PdfaReport> report = convert_to_pdfa(*doc);
  ASSERT_TRUE(report.ok()) << report.error().to_string();
  const Stream* plain = doc->object(20).value().as_stream();
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->dict.get("Filter")->is_name("FlateDecode"));
  const Result<std::vector<uint8_t>> data = doc->stream_data(*plain);
  // Reading back through the new filter shows that the data was really compressed again and not
  // just relabelled.
  EXPECT_EQ(std::string(data.value().begin(), data.value().end()), "-----A---B");
  const Stream* jpeg = doc->object(21).value().as_stream();
  const Array* filters = jpeg->dict.get_array("Filter");
  ASSERT_TRUE(filters && filters->size() == 2);
  // Flate takes the place LZW had, first in the list, since filters are applied in array order
  // when decoding.
  EXPECT_TRUE((*filters)[0].is_name("FlateDecode"));
  EXPECT_TRUE((*filters)[1].is_name("DCTDecode"));
  const Array* parms = jpeg->dict.get_array("DecodeParms");
  // Parameters are matched to filters by position, so the null for Flate must stay for
  // /ColorTransform to remain with the DCT filter.
  ASSERT_TRUE(parms && parms->size() == 2);
  EXPECT_TRUE((*parms)[0].is_null());
  EXPECT_EQ((*parms)[1].as_dict()->get_int("ColorTransform"), 0);
  // Two streams were changed, but the report carries the line once.
  EXPECT_EQ(std::count(report.value().changes.begin(), report.value().changes.end(),
                       "re-compressed LZW streams with Flate"),
            1);

  // LZW data reads as far as it goes; a chain that cannot be decoded at all
  // ends the pass.
  const DocPtr damaged = open_pdf(one_page(
      "", "{{object 20 0}} << /Length 3 /Filter [/LZWDecode /KxUnknown] >>\nstream\n\xff\xff\xff\nendstream\nendobj\n"));
  const Result<PdfaReport> failed = convert_to_pdfa(*damaged);
  ASSERT_FALSE(failed.ok());
  // rfind with position 0 can match only at the start, so this is a prefix test; what follows the
  // colon is the decoder's own reason and is left open.
  EXPECT_EQ(failed.error().to_string().rfind("unsupported: an LZW stream (object 20) cannot be decoded: ", 0), 0u)
      << failed.error().to_string();
}

TEST(ConvertPass, HeaderVersion) {
  testing::TempDir dir;
  // The replaced version has the same length as the old one, so byte offsets later in the file
  // stay valid. A file without the PDF marker is left as it is and still counts as success, while
  // one that ends right after "%PDF-" is an error.
  const struct {
    std::string bytes, after;
    bool ok;
  } cases[] = {
      {"%PDF-2.0\nrest", "%PDF-1.7\nrest", true},
      {"%PDF-1.7\nrest", "%PDF-1.7\nrest", true},
      {"plain text file", "plain text file", true},
      {"%PDF-", "%PDF-", false},
  };
  for (const auto& c : cases) {
    const std::string path = (dir.path() / "h.pdf").string();
    testing::write_file(path, c.bytes);
    const Status status = set_header_version(path);
    EXPECT_EQ(status.ok(), c.ok) << c.bytes;
    if (!c.ok) {
      EXPECT_EQ(status.error().to_string(), "I/O error: failed to fill whole buffer");
    }
    // Checked after failures too: a header that is too short must leave the file exactly as it
    // was.
    EXPECT_EQ(testing::read_file(path), c.after);
  }
}

}  // namespace
}  // namespace kx::conversion
