// Reading properties back out of XMP packets: our own, the attribute form
// other writers use, containers, entities, CDATA, and damaged input.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "info_documents.h"
#include "kx/convert/pdfa/xmp_reader.h"

namespace kx::conversion {
namespace {

using Values = std::map<std::string, std::vector<std::string>, std::less<>>;

// Declares only the prefixes x and rdf. Cases that test namespaces have to declare their own
// inside `descriptions`; the others use undeclared prefixes, which the reader keeps in the names
// as they stand.
std::string wrap(std::string_view descriptions) {
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">" +
         std::string(descriptions) + "</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

// Returns an empty string when the document cannot be made, so the callers have to check for that
// before reading. The values contain markup, quotes, a tab, a letter beyond ASCII and outer
// spaces, each of which could be lost between writing and reading.
std::string our_packet() {
  DocPtr doc = document_with_info(
      "/Title (Q&A <notes>\\t'x') /Author (Zo\\353 \"Ann\") /Subject ( S ) /Keywords (k1; k2) "
      "/Creator (Writer) /Producer (Maker) /CreationDate (D:20240305140709-05'30')");
  return doc ? packet_text(write_xmp_metadata(*doc, kNow)) : "";
}

// Compares the whole map, so a property that is missing, added or read twice fails as well as a
// wrong value. Escapes must be undone, and the spaces around " S " have to survive.
TEST(XmpReader, OurPacketReadsBackAsWritten) {
  const std::string packet = our_packet();
  ASSERT_FALSE(packet.empty());
  const Values expected = {
      {"pdfaid:part", {"2"}},
      {"pdfaid:conformance", {"B"}},
      {"dc:format", {"application/pdf"}},
      {"dc:title", {"Q&A <notes>\t'x'"}},
      {"dc:creator", {"Zo\xC3\xAB \"Ann\""}},
      {"dc:description", {" S "}},
      {"pdf:Keywords", {"k1; k2"}},
      {"pdf:Producer", {"Maker"}},
      {"xmp:CreatorTool", {"Writer"}},
      {"xmp:CreateDate", {"2024-03-05T14:07:09-05:30"}},
      {"xmp:ModifyDate", {"2026-01-01T12:00:00+00:00"}},
      {"xmp:MetadataDate", {"2026-01-01T12:00:00+00:00"}},
  };
  EXPECT_EQ(read_xmp_properties(packet).values, expected);
}

TEST(XmpReader, PacketForms) {
  // `expected` is the complete result: a property that should be ignored is tested by leaving it
  // out of the map.
  struct Case {
    std::string packet;
    Values expected;
    const char* why;
  };
  // An empty container gives an empty list, while an empty item or element gives one empty string.
  // References that name no valid character, such as &#0; and &#xD800;, stay as written. A
  // structured item is left out of its list without losing the plain items beside it. A name whose
  // prefix is bound to an unfamiliar namespace is stored as {URI}name, so it cannot be taken for
  // the usual property.
  const Case cases[] = {
      {wrap("<rdf:Description rdf:about='' xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/' pdfaid:part='2' "
            "pdfaid:conformance='B'/>\n"
            "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
            "  pdf:Producer='GPL Ghostscript 10.00.0' pdf:Keywords = \"a &amp; 'b'\"/>"),
       {{"pdfaid:part", {"2"}},
        {"pdfaid:conformance", {"B"}},
        {"pdf:Producer", {"GPL Ghostscript 10.00.0"}},
        {"pdf:Keywords", {"a & 'b'"}}},
       "attributes in either quote, two descriptions"},
      // As a pdfwrite run of GPL Ghostscript 10.00 wrote it for a PDF/A-2 file.
      {"<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
       "<?adobe-xap-filters esc=\"CRLF\"?>\n"
       "<x:xmpmeta xmlns:x='adobe:ns:meta/' x:xmptk='XMP toolkit 2.9.1-13, framework 1.6'>\n"
       "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' xmlns:iX='http://ns.adobe.com/iX/1.0/'>\n"
       "<rdf:Description rdf:about=\"\" xmlns:pdf='http://ns.adobe.com/pdf/1.3/' "
       "pdf:Producer='GPL Ghostscript 10.00.0'/>\n"
       "<rdf:Description rdf:about=\"\" xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
       "<xmp:ModifyDate>2026-12-31T00:36:52Z</xmp:ModifyDate>\n"
       "<xmp:CreateDate>2026-12-31T00:36:52Z</xmp:CreateDate>\n"
       "<xmp:CreatorTool>UnknownApplication</xmp:CreatorTool></rdf:Description>\n"
       "<rdf:Description rdf:about=\"\" xmlns:xapMM='http://ns.adobe.com/xap/1.0/mm/' "
       "xapMM:DocumentID='uuid:d27bded6-3cce-11fd-0000-77479f5e5bab'/>\n"
       "<rdf:Description rdf:about=\"\" xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='application/pdf'>"
       "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Hello &amp; &lt;x&gt;</rdf:li></rdf:Alt></dc:title>"
       "<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li></rdf:Seq></dc:creator></rdf:Description>\n"
       "<rdf:Description rdf:about=\"\" xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/' pdfaid:part='2' "
       "pdfaid:conformance='B'/></rdf:RDF>\n"
       "</x:xmpmeta>\n" + std::string(72, ' ') + "\n<?xpacket end='w'?>",
       {{"pdf:Producer", {"GPL Ghostscript 10.00.0"}},
        {"xmp:ModifyDate", {"2026-12-31T00:36:52Z"}},
        {"xmp:CreateDate", {"2026-12-31T00:36:52Z"}},
        {"xmp:CreatorTool", {"UnknownApplication"}},
        {"xapMM:DocumentID", {"uuid:d27bded6-3cce-11fd-0000-77479f5e5bab"}},
        {"dc:format", {"application/pdf"}},
        {"dc:title", {"Hello & <x>"}},
        {"dc:creator", {"Ann"}},
        {"pdfaid:part", {"2"}},
        {"pdfaid:conformance", {"B"}}},
       "a packet written by another program: five descriptions, attributes and elements"},
      {wrap("<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
            " <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">One</rdf:li>\n"
            "  <rdf:li xml:lang=\"de\">Eins</rdf:li></rdf:Alt></dc:title>\n"
            " <dc:creator><rdf:Seq><rdf:li>A</rdf:li><rdf:li/><rdf:li>C</rdf:li></rdf:Seq></dc:creator>\n"
            " <dc:subject>\n  <rdf:Bag>\n   <rdf:li>x</rdf:li>\n  </rdf:Bag>\n </dc:subject>\n"
            " <dc:rights><rdf:Bag/></dc:rights>\n"
            "</rdf:Description>"),
       {{"dc:title", {"One", "Eins"}}, {"dc:creator", {"A", "", "C"}}, {"dc:subject", {"x"}}, {"dc:rights", {}}},
       "Alt, Seq and Bag items in order"},
      {wrap("<rdf:Description rdf:about=\"\">"
            "<pdf:Keywords>&lt;&gt;&amp;&quot;&apos; &#65;&#x42;&#X43;&#x1F600; &bogus; &#0; &#xD800; & ;"
            "</pdf:Keywords>"
            "<pdf:Producer><![CDATA[x <y> &amp;]]><!-- a <comment> -->z<?pi <x>?></pdf:Producer>"
            "<xmp:Empty/><xmp:Link rdf:resource=\"http://e/&amp;\"/>"
            "</rdf:Description>"),
       {{"pdf:Keywords", {"<>&\"' ABC\xF0\x9F\x98\x80 &bogus; &#0; &#xD800; & ;"}},
        {"pdf:Producer", {"x <y> &amp;z"}},
        {"xmp:Empty", {""}},
        {"xmp:Link", {"http://e/&"}}},
       "entities, character references, CDATA, comments, processing instructions"},
      {wrap("<rdf:Description rdf:about=\"\">"
            "<xmpTPg:MaxPageSize rdf:parseType=\"Resource\"><stDim:w>612</stDim:w></xmpTPg:MaxPageSize>"
            "<xmpMM:History><rdf:Seq><rdf:li rdf:parseType=\"Resource\"><stEvt:action>saved</stEvt:action>"
            "</rdf:li><rdf:li>plain</rdf:li></rdf:Seq></xmpMM:History>"
            "<xmp:Thumb><rdf:Description><xmpGImg:w>8</xmpGImg:w></rdf:Description></xmp:Thumb>"
            "<xmp:Odd>text<b>bold</b></xmp:Odd>"
            "<pdf:Producer>after</pdf:Producer><pdf:Producer>second</pdf:Producer>"
            "</rdf:Description>"),
       {{"xmpMM:History", {"plain"}}, {"pdf:Producer", {"after"}}},
       "structures and nested descriptions left out; the first of a repeated name wins"},
      {wrap("<rdf:Description rdf:about='' xmlns:xap='http://ns.adobe.com/xap/1.0/' xap:CreatorTool='T'>"
            "<xap:CreateDate>2024-01-02T03:04:05Z</xap:CreateDate></rdf:Description>"
            "<rdf:Description rdf:about='' xmlns:pdf='http://example.com/other/'><pdf:Producer>P</pdf:Producer>"
            "</rdf:Description>"),
       {{"xmp:CreatorTool", {"T"}},
        {"xmp:CreateDate", {"2024-01-02T03:04:05Z"}},
        {"{http://example.com/other/}Producer", {"P"}}},
       "names under the usual prefix of their namespace; a usual prefix bound elsewhere is not the usual property"},
      {"<rdf:Description pdf:A='1'><pdf:B>2</pdf:C><pdf:D>3</wrong></rdf:Description><pdf:E>4</pdf:E>",
       {{"pdf:A", {"1"}}, {"pdf:B", {"2"}}, {"pdf:D", {"3"}}},
       "end tags match by position, not by name; outside a description nothing counts"},
      {"junk < <<a &&& <rdf:Description x:y=\"1\" z:w=unquoted q:r><x:p>v</x:",
       {{"x:y", {"1"}}},
       "an unquoted or missing attribute value is dropped; a property cut off is left out"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_xmp_properties(c.packet).values, c.expected) << c.why;
}

// Every cut of a packet reads some of its properties, each with its full
// value: nothing half read.
TEST(XmpReader, TruncatedPacketsReadWhatIsComplete) {
  const std::string packet = our_packet();
  ASSERT_FALSE(packet.empty());
  const Values full = read_xmp_properties(packet).values;
  // The number of properties found so far, carried from one cut to the next.
  size_t previous = 0;
  // The bound is inclusive: the last round reads the whole packet, which the check after the loop
  // relies on.
  for (size_t n = 0; n <= packet.size(); ++n) {
    const Values cut = read_xmp_properties(std::string_view(packet).substr(0, n)).values;
    for (const auto& [name, values] : cut) {
      const auto it = full.find(name);
      // Has to stop the test, because `it` is dereferenced next.
      ASSERT_NE(it, full.end()) << "cut at " << n << ": " << name;
      EXPECT_EQ(values, it->second) << "cut at " << n << ": " << name;
    }
    // A longer piece may never give fewer properties, so one that was complete cannot be lost
    // again by an unfinished one after it.
    EXPECT_GE(cut.size(), previous) << "cut at " << n;
    previous = cut.size();
  }
  // Without this, a reader that found nothing in any cut would pass the loop.
  EXPECT_EQ(previous, full.size());
}

// No time limit is asserted; slow handling shows as a test that hangs. Searching for the closing
// semicolon anew from each of the 200000 ampersands would take about 2 * 10^10 steps.
TEST(XmpReader, HostileInputEnds) {
  // In each input the description or property is missing or never finished, so the result has to
  // be empty. The last string is built with an explicit length because it starts with a NUL and
  // would otherwise be empty.
  const std::string cases[] = {
      std::string(200000, '&') + ";",
      std::string(100000, '<'),
      "<rdf:Description " + std::string(100000, 'a'),
      "<rdf:Description a:b=\"" + std::string(100000, 'x'),
      "<rdf:Description>" + std::string(50000, 'z') + std::string(20000, '<') + "<!--",
      [] {
        // Opens 50000 elements inside a property and closes none. A reader that called itself once
        // per level could run out of stack here.
        std::string deep = "<rdf:Description><p:q>";
        for (int i = 0; i < 50000; ++i) deep += "<a>";
        return deep;
      }(),
      std::string("\0<\0>\xFF\xFE<![CDATA[", 16),
  };
  // Only the first 40 bytes go into the failure message, as the inputs run to 200000.
  for (const std::string& c : cases) EXPECT_TRUE(read_xmp_properties(c).values.empty()) << c.substr(0, 40);
}

// `first` gives null both for a property that is missing and for one with an empty list. Code that
// has to tell the two apart needs `find`, which gives null only for the missing one.
TEST(XmpReader, LookupHelpers) {
  const XmpProperties p = read_xmp_properties(
      wrap("<rdf:Description><dc:title><rdf:Alt><rdf:li>T</rdf:li></rdf:Alt></dc:title>"
           "<dc:subject><rdf:Bag/></dc:subject></rdf:Description>"));
  // Stops the test on null, since the next line dereferences the pointer.
  ASSERT_NE(p.first("dc:title"), nullptr);
  EXPECT_EQ(*p.first("dc:title"), "T");
  ASSERT_NE(p.find("dc:subject"), nullptr);
  EXPECT_EQ(p.first("dc:subject"), nullptr);
  EXPECT_EQ(p.find("dc:missing"), nullptr);
}

}  // namespace
}  // namespace kx::conversion
