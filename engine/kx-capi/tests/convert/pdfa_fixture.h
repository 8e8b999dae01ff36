// A one-page PDF/A-2b file for the checker's tests, with knobs to break
// each rule: extra catalog, page and Info entries, extra objects, another
// XMP packet or trailer.
#pragma once

#include <string>
#include <string_view>

#include "kx/testing/pdf_fixture.h"

namespace kx::capi_pdfa_test {

// Builds PDF text from defaults that the caller can override one at a time. The XMP pieces are
// joined by xmp_packet, whose result is the default packet in PdfaParts, and pdfa_pdf splices the
// parts into a template that PdfFixture expands. Splicing comes before expansion, so a part may
// itself hold placeholders such as {{object 20 0}}. The head opens x:xmpmeta and rdf:RDF and the
// tail closes them, so the two must change together.
inline constexpr std::string_view kXmpHead =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
inline constexpr std::string_view kXmpTail = "</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
inline constexpr std::string_view kXmpNamespaces =
    " xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"";

// A packet of one description holding `properties` as elements.
inline std::string xmp_packet(std::string_view properties) {
  // The properties go in verbatim, without XML escaping, and may use the four prefixes declared
  // here plus rdf from the head; any other prefix must be declared by the caller's own elements.
  return std::string(kXmpHead) + "<rdf:Description rdf:about=\"\"" + std::string(kXmpNamespaces) + ">\n" +
         std::string(properties) + "\n</rdf:Description>" + std::string(kXmpTail);
}

inline constexpr std::string_view kPdfaProperties =
    "<pdfaid:part>2</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>\n"
    "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Kestrel test</rdf:li></rdf:Alt></dc:title>\n"
    "<pdf:Producer>Kestrel tests</pdf:Producer>\n"
    "<xmp:CreateDate>2024-03-05T14:07:09+09:00</xmp:CreateDate>";

struct PdfaParts {
  std::string metadata_entry = "/Metadata 3 0 R";
  std::string catalog;  // more catalog entries
  std::string page;     // more page entries
  // Title, producer and date agree with kPdfaProperties: D:20240305140709+09'00' is the same
  // instant as 2024-03-05T14:07:09+09:00. Change one side alone to make a mismatch.
  std::string info = "/Title (Kestrel test) /Producer (Kestrel tests) /CreationDate (D:20240305140709+09'00')";
  std::string xmp = xmp_packet(kPdfaProperties);
  std::string metadata_dict;  // more metadata stream entries
  // An ICC profile carries its signature acsp at byte 36, hence the 36 filler bytes before it; the
  // total is 36 + 4 + 160 = 200 bytes.
  std::string profile = std::string(36, 'x') + "acsp" + std::string(160, 'x');
  std::string objects;        // more objects, numbered from 20
  std::string trailer_id = "/ID [<0123456789> <0123456789>]";
  std::string header = "{{header}}";
  // The stroke colour is device RGB, which fits the three-component output intent, and no text
  // means no font to embed.
  std::string content = "0 0 1 RG 10 10 m 190 190 l S";  // the page's content stream
};

inline std::string pdfa_pdf(const PdfaParts& p) {
  // Extra entries are appended to the fixed ones, so repeating a key such as /Resources gives a
  // duplicate, not a replacement. Objects 1 to 6, 10 and 11 are taken.
  const std::string text = p.header +
                           "{{object 1 0}} << /Type /Catalog /Pages 2 0 R /OutputIntents [4 0 R] " +
                           p.metadata_entry + " " + p.catalog +
                           " >>\nendobj\n"
                           "{{object 2 0}} << /Type /Pages /Kids [10 0 R] /Count 1 >>\nendobj\n"
                           "{{object 3 0}} << /Type /Metadata /Subtype /XML " +
                           p.metadata_dict + " /Length {{streamlen}} >>\nstream\n" + p.xmp +
                           "\nendstream\nendobj\n"
                           "{{object 4 0}} << /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB)"
                           " /DestOutputProfile 5 0 R >>\nendobj\n"
                           "{{object 5 0}} << /N 3 /Length {{streamlen}} >>\nstream\n" +
                           p.profile +
                           "\nendstream\nendobj\n"
                           "{{object 6 0}} << " +
                           p.info +
                           " >>\nendobj\n"
                           "{{object 10 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 11 0 R "
                           "/Resources << >> " +
                           p.page +
                           " >>\nendobj\n"
                           "{{object 11 0}} << /Length {{streamlen}} >>\nstream\n" +
                           p.content +
                           "\nendstream\nendobj\n" +
                           p.objects + "{{xref}}\n{{trailer /Root 1 0 R /Info 6 0 R " + p.trailer_id +
                           "}}\n{{startxref}}\n";
  return kx::testing::PdfFixture::from_template(text).bytes;
}

}  // namespace kx::capi_pdfa_test
