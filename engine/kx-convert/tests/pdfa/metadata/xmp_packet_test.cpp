// The information dictionary and XMP packet written for PDF/A: the packet's
// exact layout (checked by two XML parsers), which entries survive, and
// how text and dates are carried into both.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "info_documents.h"
#include "kx/testing/tools.h"

namespace kx::conversion {
namespace {

// Returns one piece more than there are line feeds, without the line feeds. The rest after the
// last one is added even when empty, so "a\n" gives "a" and "". The line counts in the tests
// therefore also show that nothing follows the packet's end marker, not even a line feed.
std::vector<std::string> split_lines(const std::string& s) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The condition both finds the next line feed and ends the loop; `start` then moves past it, so
  // two in a row give an empty line.
  for (size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(s.substr(start, nl - start));
  }
  lines.push_back(s.substr(start));
  return lines;
}

// Keeps the order in which the dictionary is walked, so comparing the result with a list checks
// the order of the entries as well as their presence. The names are copied into strings and do not
// depend on `d` afterwards.
std::vector<std::string> keys_of(const Dict& d) {
  std::vector<std::string> keys;
  for (const DictEntry& e : d) keys.emplace_back(e.key.view());
  return keys;
}

// The packet written to a file of its own, for the outside parsers.
class PacketFile {
 public:
  // The process id and the test name keep the directories of tests running at the same time apart.
  // `dir_` has to be set before `path()` is used, and the stream is a temporary, so the file is
  // flushed and closed before a parser opens it. Binary mode keeps the bytes as the packet has
  // them.
  explicit PacketFile(const std::string& packet) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("kx_xmp_" + std::to_string(getpid()) + "_" + info->name());
    std::filesystem::create_directories(dir_);
    std::ofstream(path(), std::ios::binary) << packet;
  }
  // Also runs when an ASSERT leaves the test early, so a failed test leaves no directory behind.
  ~PacketFile() { std::filesystem::remove_all(dir_); }
  std::string path() const { return (dir_ / "packet.xmp").string(); }

 private:
  std::filesystem::path dir_;
};

// The doubled backslash passes \353 on to the PDF parser, where it is byte 0xEB, an e with
// diaeresis. Among the entries are some that must not survive: the 1999 /ModDate, /Trapped and
// /Custom.
constexpr std::string_view kFullInfo =
    "/Title (Q&A <notes>) /Author (Zo\\353 \"Ann\") /Subject (S 'x') /Keywords (k1, k2) "
    "/Creator (Writer 1.0) /Producer (Maker 2) /CreationDate (D:20240305140709+09'00') "
    "/ModDate (D:19990101000000Z) /Trapped /False /Custom (kept out)";

// Passing a fixed `kNow` instead of the clock is what makes an exact comparison of the packet
// possible.
TEST(XmpPacket, LayoutIsExactAndParsesAsXml) {
  DocPtr doc = document_with_info(kFullInfo);
  ASSERT_TRUE(doc);
  const NewMetadata m = write_xmp_metadata(*doc, kNow);
  const std::string packet = packet_text(m);
  const std::vector<std::string> lines = split_lines(packet);
  // 23 lines of XML, 20 of padding and the end marker. It has to stop the test on any other count,
  // because the lines are indexed below.
  ASSERT_EQ(lines.size(), 44u);

  const std::string bom = "\xEF\xBB\xBF";
  const std::vector<std::string> head = {
      "<?xpacket begin=\"" + bom + "\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>",
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">",
      " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">",
      "  <rdf:Description rdf:about=\"\"",
      "    xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"",
      "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"",
      "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"",
      "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">",
      "   <pdfaid:part>2</pdfaid:part>",
      "   <pdfaid:conformance>B</pdfaid:conformance>",
      "   <dc:format>application/pdf</dc:format>",
      "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Q&amp;A &lt;notes&gt;</rdf:li></rdf:Alt></dc:title>",
      "   <dc:creator><rdf:Seq><rdf:li>Zo\xC3\xAB &quot;Ann&quot;</rdf:li></rdf:Seq></dc:creator>",
      "   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">S &apos;x&apos;</rdf:li></rdf:Alt></dc:description>",
      "   <pdf:Keywords>k1, k2</pdf:Keywords>",
      "   <pdf:Producer>Maker 2</pdf:Producer>",
      "   <xmp:CreatorTool>Writer 1.0</xmp:CreatorTool>",
      "   <xmp:CreateDate>2024-03-05T14:07:09+09:00</xmp:CreateDate>",
      "   <xmp:ModifyDate>2026-01-01T12:00:00+00:00</xmp:ModifyDate>",
      "   <xmp:MetadataDate>2026-01-01T12:00:00+00:00</xmp:MetadataDate>",
      "  </rdf:Description>",
      " </rdf:RDF>",
      "</x:xmpmeta>",
  };
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << "line " << i + 1;
  // Counts bytes, with the line feed: the byte order mark takes 3 of the 54.
  EXPECT_EQ(lines[0].size() + 1, 54u);
  // Each padding line is 99 spaces and a line feed, so the 20 lines take 2000 bytes. Padding like
  // this lets a later writer change the metadata in place without moving the rest of the file.
  for (size_t i = 23; i < 43; ++i) EXPECT_EQ(lines[i], std::string(99, ' ')) << "line " << i + 1;
  EXPECT_EQ(lines[43], "<?xpacket end=\"w\"?>");
  // The 2000 bytes of padding and the 19 of the end marker. In a shorter packet the subtraction
  // below would wrap around and `substr` would throw.
  ASSERT_GE(packet.size(), 2019u);
  EXPECT_EQ(packet.substr(packet.size() - 2019, 100), std::string(99, ' ') + "\n");

  // Only the handled entries, in their order; the text as plain as it can be.
  EXPECT_EQ(keys_of(m.info), (std::vector<std::string>{"Title", "Author", "Subject", "Keywords", "Creator",
                                                       "Producer", "CreationDate", "ModDate"}));
  EXPECT_EQ(info_bytes(m.info, "Title"), "Q&A <notes>");
  // Nine characters at two bytes each after the two-byte mark make 20. The length is given because
  // the literal contains NULs, at the first of which the string would otherwise end.
  EXPECT_EQ(info_bytes(m.info, "Author"), std::string("\xFE\xFF\0Z\0o\0\xEB\0 \0\"\0A\0n\0n\0\"", 20));
  EXPECT_EQ(info_bytes(m.info, "Keywords"), "k1, k2");
  EXPECT_EQ(info_bytes(m.info, "CreationDate"), "D:20240305140709+09'00'");
  // The modification date is the time of writing, whatever the old dictionary said.
  EXPECT_EQ(info_bytes(m.info, "ModDate"), "D:20260101120000+00'00'");

  PacketFile file(packet);
  // Missing tools fail the test; it is not skipped.
  ASSERT_TRUE(testing::have_tool("xmllint") && testing::have_tool("python3"));
  // Checks only that the packet is well-formed XML; the exit code carries the answer.
  const auto lint = testing::run_tool({"xmllint", "--noout", file.path()});
  ASSERT_TRUE(lint);
  EXPECT_EQ(lint->exit_code, 0);
  // Looks the title up by namespace URI rather than by prefix, which proves that the declarations
  // in the packet resolve, and prints the text with its escapes undone. The line feed in the
  // expected output comes from `print`.
  const auto etree = testing::run_tool(
      {"python3", "-c",
       "import sys, xml.etree.ElementTree as E\n"
       "r = E.parse(sys.argv[1]).getroot()\n"
       "t = r.find('.//{http://purl.org/dc/elements/1.1/}title//{http://www.w3.org/1999/02/22-rdf-syntax-ns#}li')\n"
       "print(t.text)",
       file.path()});
  ASSERT_TRUE(etree);
  EXPECT_EQ(etree->exit_code, 0);
  EXPECT_EQ(etree->out, "Q&A <notes>\n");
}

// Without old values only the entries that have a fallback are written: a default producer and the
// current time for both dates. No empty entries or elements stand in for the others.
TEST(XmpPacket, DocumentWithoutInfoGetsProducerAndDatesOnly) {
  DocPtr doc = testing::object_document("");
  ASSERT_TRUE(doc);
  const NewMetadata m = write_xmp_metadata(*doc, kNow);
  EXPECT_EQ(keys_of(m.info), (std::vector<std::string>{"Producer", "CreationDate", "ModDate"}));
  EXPECT_EQ(info_bytes(m.info, "Producer"), "KxPDF");
  EXPECT_EQ(info_bytes(m.info, "CreationDate"), "D:20260101120000+00'00'");
  EXPECT_EQ(info_bytes(m.info, "ModDate"), "D:20260101120000+00'00'");

  const std::vector<std::string> lines = split_lines(packet_text(m));
  // Five fewer than in the full packet: title, creator, description, keywords and creator tool
  // each took one line. The padding does not grow to make up for them.
  ASSERT_EQ(lines.size(), 39u);
  const std::vector<std::string> properties(lines.begin() + 11, lines.begin() + 15);
  EXPECT_EQ(properties, (std::vector<std::string>{
                            "   <pdf:Producer>KxPDF</pdf:Producer>",
                            "   <xmp:CreateDate>2026-01-01T12:00:00+00:00</xmp:CreateDate>",
                            "   <xmp:ModifyDate>2026-01-01T12:00:00+00:00</xmp:ModifyDate>",
                            "   <xmp:MetadataDate>2026-01-01T12:00:00+00:00</xmp:MetadataDate>",
                        }));
  EXPECT_EQ(lines[15], "  </rdf:Description>");
  EXPECT_EQ(lines.back(), "<?xpacket end=\"w\"?>");
}

// How a Title reaches the Info and the packet.
TEST(XmpPacket, TitleTextInInfoAndPacket) {
  // `info` is compared as raw bytes and `packet_item` as escaped XML, so the two differ where the
  // title contains markup.
  struct Case {
    std::string_view entry;   // the old dictionary's /Title, PDF syntax
    std::string info;         // the new /Title bytes, or <absent>
    std::string packet_item;  // the dc:title item as written, or empty when absent
    const char* why;
  };
  // The backslashes are doubled so that the PDF parser, not the C++ compiler, resolves the
  // escapes. Control characters become spaces before the test for blank text, which is why a title
  // of only \001 disappears. A NUL at the end is dropped and leaves no space.
  const Case cases[] = {
      {"(   )", "<absent>", "", "only spaces: blank"},
      {"<FEFF00200009>", "<absent>", "", "UTF-16 space and tab: blank"},
      {"( A )", " A ", " A ", "spaces around text are kept"},
      {"<FEFF004100420000>", "AB", "AB", "UTF-16 with a terminating NUL"},
      {"(Q&A <notes>)", "Q&A <notes>", "Q&amp;A &lt;notes&gt;", "markup escaped in the packet only"},
      {"(a\\tb\\nc\\rd)", "a\tb\nc\rd", "a\tb\nc\rd", "tab, line feed, carriage return kept"},
      {"(a\\fb)", "a b", "a b", "form feed: a space in both"},
      {"(a\\001b)", "a b", "a b", "other control character: a space in both"},
      {"(\\001)", "<absent>", "", "nothing but a control character: blank"},
      {"42", "<absent>", "", "not a string"},
      {"4 0 R", "Held", "Held", "a reference is followed"},
  };
  for (const Case& c : cases) {
    // Object 4 is present in every case, but only the entry "4 0 R" refers to it.
    DocPtr doc = document_with_info("/Title " + std::string(c.entry), "{{object 4 0}} (Held) endobj\n");
    ASSERT_TRUE(doc) << c.why;
    const NewMetadata m = write_xmp_metadata(*doc, kNow);
    EXPECT_EQ(info_bytes(m.info, "Title"), c.info) << c.why;
    const std::string packet = packet_text(m);
    const std::string open = "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">";
    // A title that is absent must leave out the whole element; an empty one would be a failure
    // too.
    if (c.packet_item.empty()) {
      EXPECT_EQ(packet.find("<dc:title>"), std::string::npos) << c.why;
    } else {
      // The line feeds and the indentation are part of the search, so the element has to fill its
      // line exactly, with nothing added around the text.
      EXPECT_NE(packet.find("\n   " + open + c.packet_item + "</rdf:li></rdf:Alt></dc:title>\n"), std::string::npos)
          << c.why;
    }
  }
}

// The dictionary keeps text as single bytes while it is ASCII and otherwise switches the whole
// string to UTF-16BE. For U+1F600, 0xF600 remains after subtracting 0x10000; its upper ten bits
// 0x3D give D83D and its lower ten 0x200 give DE00.
TEST(XmpPacket, AuthorStoredPlainOrAsUtf16) {
  struct Case {
    std::string_view entry;
    std::string info;
    const char* why;
  };
  // The explicit lengths count the mark and keep the NUL bytes: three letters make 2 + 6 = 8.
  const Case cases[] = {
      {"(Ann Lee)", "Ann Lee", "ASCII stays plain bytes"},
      {"(Zo\\353)", std::string("\xFE\xFF\0Z\0o\0\xEB", 8), "beyond ASCII: UTF-16BE with FE FF"},
      {"<FEFFD83DDE00>", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "beyond U+FFFF: a surrogate pair"},
  };
  for (const Case& c : cases) {
    DocPtr doc = document_with_info("/Author " + std::string(c.entry));
    ASSERT_TRUE(doc) << c.why;
    EXPECT_EQ(info_bytes(write_xmp_metadata(*doc, kNow).info, "Author"), c.info) << c.why;
  }
}

// The text helpers on their own, as the checker uses them.
TEST(XmpPacket, EscapingAndCleaning) {
  // `escaped` and `cleaned` are separate results from the same input, not two steps in a row.
  struct Case {
    std::string in, escaped, cleaned;
  };
  // Both helpers turn each control character that XML 1.0 forbids into one space, so the four in a
  // row before z become four spaces. Tab, line feed, carriage return and 0x7F are allowed and
  // stay, as do the bytes of UTF-8 sequences, which are all 0x80 or above. Only the first helper
  // touches markup.
  const Case cases[] = {
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f", "a&b<c>d\"e'f"},
      {"t\tl\nc\r", "t\tl\nc\r", "t\tl\nc\r"},
      {std::string("x\0y\x01\x0B\x0C\x1Fz", 8), "x y    z", "x y    z"},
      {"\x7F \xC3\xA9 \xF0\x9F\x98\x80", "\x7F \xC3\xA9 \xF0\x9F\x98\x80", "\x7F \xC3\xA9 \xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xml_escape(c.in), c.escaped) << c.in;
    EXPECT_EQ(clean_metadata_text(c.in), c.cleaned) << c.in;
  }
}

// The creation date carried over, or replaced by the current date.
TEST(XmpPacket, CreationDateInInfoAndPacket) {
  // `entry` is the text between the parentheses of the PDF string, and the other two are the same
  // date in each form.
  struct Case {
    std::string_view entry;
    std::string info;
    std::string xmp;
    const char* why;
  };
  const std::string now_pdf = "D:20260101120000+00'00'";
  const std::string now_xmp = "2026-01-01T12:00:00+00:00";
  // A usable date is written out in full, so "D:2024" becomes midnight on 1 January with offset 0,
  // while a given offset is kept and not converted to UTC. An unusable date is replaced in both
  // places, so the dictionary and the packet cannot disagree.
  const Case cases[] = {
      {"D:20240305140709+09'00'", "D:20240305140709+09'00'", "2024-03-05T14:07:09+09:00", "full date"},
      {"D:2024", "D:20240101000000+00'00'", "2024-01-01T00:00:00+00:00", "year only"},
      {"D:20241", "D:20240101000000+00'00'", "2024-01-01T00:00:00+00:00", "lone fifth digit ignored"},
      {"D:20241305", now_pdf, now_xmp, "month 13"},
      {"D:19991231235959-05'30'", "D:19991231235959-05'30'", "1999-12-31T23:59:59-05:30", "negative offset"},
      {"D:20240305140709+24'00'", now_pdf, now_xmp, "offset of 24 hours"},
      {"D:20240231", now_pdf, now_xmp, "31 February"},
      {"D:20240229", "D:20240229000000+00'00'", "2024-02-29T00:00:00+00:00", "29 February of a leap year"},
      {"D:20230229", now_pdf, now_xmp, "29 February of another year"},
      {"yesterday", now_pdf, now_xmp, "not a date"},
  };
  for (const Case& c : cases) {
    DocPtr doc = document_with_info("/CreationDate (" + std::string(c.entry) + ")");
    ASSERT_TRUE(doc) << c.why;
    const NewMetadata m = write_xmp_metadata(*doc, kNow);
    EXPECT_EQ(info_bytes(m.info, "CreationDate"), c.info) << c.why;
    EXPECT_NE(packet_text(m).find("<xmp:CreateDate>" + c.xmp + "</xmp:CreateDate>"), std::string::npos) << c.why;
    // Stays at the current time in every row, also where the old creation date is kept.
    EXPECT_EQ(info_bytes(m.info, "ModDate"), now_pdf) << c.why;
  }
}

}  // namespace
}  // namespace kx::conversion
