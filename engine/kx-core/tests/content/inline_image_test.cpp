/*
 * Checks how the parser reads inline images: which dictionary entries survive, where the data ends
 * and where parsing resumes. The end can come from the filter's own end marker, from the size
 * computed out of the dictionary, from a declared length, or from a scan for "EI" that also judges
 * the bytes behind it. Most tables are built so that these sources disagree, and the data returned
 * tells which one was used. Later tests write an image out and read it again, and bound the work
 * spent on searching for ends. The data is a view, so the content string has to outlive the image.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "content_trace.h"
#include "kx/core/content_parser.h"
#include "kx/testing/lzw_encode.h"
#include "kx/testing/zlib_deflate.h"

namespace kx {
namespace {

using namespace std::string_literals;
using content_test::trace;
using content_test::TraceCase;

TEST(InlineImage, DictionaryAndData) {
  // The first row needs 2 x 8 bits = 2 bytes a row, so 4 bytes for two rows. Without a usable size
  // or a filter end the scan decides, as in the rows with an empty dictionary. One white-space
  // byte after ID is the separator and a second one is already data. The white-space byte before a
  // scanned "EI" is not part of the data, but a further one in front of it is.
  const TraceCase cases[] = {
      {"gray image ended by its computed length", "BI /W 2 /H 2 /CS /G /BPC 8 ID \x01\x02\x03\x04 EI Q",
       "BI<</W 2 /H 2 /CS /G /BPC 8>>[\\01\\02\\03\\04] | Q | END"},
      {"operands before BI stay with the image", "1 2 BI ID x EI", "1 2 BI<<>>[x] | END"},
      {"repeated key takes the later value, null removes", "BI /W 1 /H 2 /W 3 /H null ID x EI",
       "BI<</W 3>>[x] | END"},
      {"keys kept as written", "BI /Width 1 /ImageMask true /D [1 0] /DP <</K -1>> /CS /RGB ID x EI",
       "BI<</Width 1 /ImageMask true /D [1 0] /DP <</K -1>> /CS /RGB>>[x] | END"},
      {"integer values are never references", "BI /W 1 0 R ID x EI", "BI<</W 1>>[x] | END"},
      {"other tokens in key position dropped", "BI 5 (s) [ /W 1 /H 1 ID x EI", "BI<</W 1 /H 1>>[x] | END"},
      {"a key whose value is ID is dropped", "BI /W ID \x05 EI Q", "BI<<>>[\\05] | Q | END"},
      {"a key whose value is EI is removed", "BI /W EI /H 1 ID x EI", "BI<</H 1>>[x] | END"},
      {"one white-space byte after ID", "BI ID  x EI", "BI<<>>[ x] | END"},
      {"CR LF after ID: data starts at the LF", "BI /F /AHx ID\r\n0102> EI Q",
       "BI<</F /AHx>>[\\0a0102>] | Q | END"},
      {"empty data", "BI ID EI", "BI<<>>[] | END"},
      {"only the byte before EI is dropped", "BI ID \n\nEI Q", "BI<<>>[\\0a] | Q | END"},
      {"no EI: data runs to the end", "BI /W 1 /H 1 ID \x01\x02\x03", "BI<</W 1 /H 1>>[\\01\\02\\03] | END"},
      {"two images in a row", "BI ID a EI BI ID b EI Q", "BI<<>>[a] | BI<<>>[b] | Q | END"},
      {"image followed by text operators", "BI /IM true /W 8 /H 1 ID \xff EI BT (x) Tj ET",
       "BI<</IM true /W 8 /H 1>>[\\ff] | BT | (x) Tj | ET | END"},
  };
  for (const TraceCase& c : cases) EXPECT_EQ(trace(c.content), c.expected) << c.why;
}

TEST(InlineImage, BrokenImagesAreSkippedWithTheirOperands) {
  // A broken image yields no step at all. Its pending operands go with it, so "3 4 BI EI 5 w"
  // gives the 5 alone to w, and reading goes on behind the "EI". Without one, the rest of the
  // content is used up.
  const TraceCase cases[] = {
      {"EI before ID", "3 4 BI EI 5 w", "5 w | END"},
      {"EI after some keys", "1 BI /W 1 EI 2 m", "2 m | END"},
      {"no ID and no EI", "1 2 BI /W 1 /H 1", "END"},
      {"key without value at the end", "BI /W", "END"},
      {"keyword in key position is dropped, not an end", "BI Q /W 1 ID x EI", "BI<</W 1>>[x] | END"},
  };
  for (const TraceCase& c : cases) EXPECT_EQ(trace(c.content), c.expected) << c.why;
}

// The data "a EI b" (6 bytes) holds an "EI" that a scan takes as the end, so
// the declared and computed lengths show whether they were used: with them
// the data is "a EI b", without them "a".
TEST(InlineImage, DeclaredAndComputedLengths) {
  struct Case {
    const char* why;
    const char* dict;
    const char* data;  // expected data
  };
  // A length counts only if an "EI" follows at that offset, white space before it being allowed.
  // /L 2 lands on the "E" and gives "a " with its space, where a scan gives "a"; /L 3 lands on the
  // "I" and fails. Sizes are rows rounded up to bytes times height: 9 pixels of 1 bit take 2
  // bytes, and 3 rows make 6. With /L 6 /W 3 the computed 3 fails and the declared 6 holds, but /L
  // 2 /W 3 is refused although offset 2 has an "EI", because it is below the computed size.
  const Case cases[] = {
      {"declared /L", "/L 6", "a EI b"},
      {"declared /Length", "/Length 6", "a EI b"},
      {"declared real truncated", "/L 6.7", "a EI b"},
      {"declared length up to white space before EI", "/L 2", "a "},
      {"declared length not at an EI", "/L 3", "a"},
      {"negative declared length", "/L -1", "a"},
      {"declared length beyond the content", "/L 1000", "a"},
      {"/L that is not a number hides /Length", "/L /x /Length 6", "a"},
      {"gray 6x1", "/W 6 /H 1 /CS /G", "a EI b"},
      {"no colour space: one component", "/W 6 /H 1", "a EI b"},
      {"full key names", "/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8", "a EI b"},
      {"RGB", "/W 2 /H 1 /CS /RGB", "a EI b"},
      {"CalRGB", "/W 2 /H 1 /CS /CalRGB", "a EI b"},
      {"CalGray", "/W 6 /H 1 /CS /CalGray", "a EI b"},
      {"Indexed name", "/W 3 /H 2 /CS /I", "a EI b"},
      {"Indexed array", "/W 3 /H 2 /CS [/I /RGB 1 <000000ffffff>]", "a EI b"},
      {"Indexed array, full name", "/W 3 /H 2 /CS [/Indexed /DeviceRGB 1 <000000ffffff>]", "a EI b"},
      {"CMYK at 4 bits", "/W 3 /H 1 /CS /CMYK /BPC 4", "a EI b"},
      {"rows rounded up to whole bytes", "/W 9 /H 3 /BPC 1", "a EI b"},
      {"image mask: 1 bit, 1 component", "/IM true /BPC 8 /CS /RGB /W 16 /H 3", "a EI b"},
      {"ImageMask false uses the colour space", "/ImageMask false /W 2 /H 1 /CS /RGB", "a EI b"},
      {"real sizes truncated", "/W 6.9 /H 1.2", "a EI b"},
      {"empty filter array", "/W 6 /H 1 /F []", "a EI b"},
      {"/F hides /Filter", "/F [] /Filter /AHx /W 6 /H 1", "a EI b"},
      {"/W hides /Width", "/W 6 /Width 100 /H 1", "a EI b"},
      {"/W that is not a number hides /Width", "/W /x /Width 6 /H 1", "a"},
      {"filter present", "/W 6 /H 1 /F /AHx", "a"},
      {"filter array present", "/W 6 /H 1 /F [/AHx]", "a"},
      {"full filter key present", "/W 6 /H 1 /Filter /FlateDecode", "a"},
      {"named colour space resource", "/W 2 /H 1 /CS /CS0", "a"},
      {"ICC-based colour space", "/W 2 /H 1 /CS [/ICCBased 5 0 R]", "a"},
      {"colour space that is no name or array", "/W 6 /H 1 /CS 3", "a"},
      {"zero width", "/W 0 /H 6", "a"},
      {"negative sizes", "/W -6 /H -1", "a"},
      {"negative bits per component", "/W 6 /H 1 /BPC -8", "a"},
      {"size product overflows", "/W 9223372036854775807 /H 9223372036854775807", "a"},
      {"row product overflows", "/W 4611686018427387904 /H 1 /BPC 8", "a"},
      {"computed length beyond the content", "/W 100 /H 100", "a"},
      {"computed length wins over a shorter declared one", "/L 2 /W 6 /H 1", "a EI b"},
      {"declared length longer than computed", "/L 6 /W 3 /H 1", "a EI b"},
      {"declared length shorter than computed is stale", "/L 2 /W 3 /H 1", "a"},
      {"failed declared length falls back to computed", "/L 3 /W 6 /H 1", "a EI b"},
  };
  for (const Case& c : cases) {
    const std::string content = "BI "s + c.dict + " ID a EI b EI Q";
    // When the data stops at the first "EI", the leftover "b" and the second "EI" come out as
    // operators. The s suffix makes this a comparison of text and not of pointers.
    const std::string rest = c.data == "a EI b"s ? " | Q | END" : " | b | EI | Q | END";
    const std::string got = trace(content);
    // Only the data and what follows: the trace prints the dictionary its own way.
    const size_t data_at = got.find(">>[");
    // With npos the offset below would wrap round to 1 and compare the wrong part of the trace, so
    // the test stops here.
    ASSERT_NE(data_at, std::string::npos) << c.why << ": " << got;
    // Skipping two characters drops the ">>" and keeps the "[" that opens the data.
    EXPECT_EQ(got.substr(data_at + 2), "[" + std::string(c.data) + "]" + rest) << c.why;
  }
}

TEST(InlineImage, EndTests) {
  // A length already points at the end, so its "EI" may touch the data and be followed by a
  // delimiter: /L 3 accepts "abcEI(x)". The scan has no such hint and wants white space on both
  // sides, or the end of the content behind, and then text rather than binary. Hence "ab EI/x"
  // stays data, and so does an "EI" followed by NUL, which is white space but not text.
  const TraceCase cases[] = {
      {"declared end: EI followed by a delimiter", "BI /L 3 ID abcEI(x) Tj", "BI<</L 3>>[abc] | (x) Tj | END"},
      {"declared end: EI followed by a regular byte is no end", "BI /L 3 ID abcEIx EI Q",
       "BI<</L 3>>[abcEIx] | Q | END"},
      {"declared end: white space before EI", "BI /L 1 ID x \r\n EI Q", "BI<</L 1>>[x] | Q | END"},
      {"declared end: EI as the last bytes", "BI /L 1 ID x EI", "BI<</L 1>>[x] | END"},
      {"declared end of zero bytes", "BI /L 0 ID EI Q", "BI<</L 0>>[] | Q | END"},
      {"scan: EI must follow white space", "BI ID abEI EI Q", "BI<<>>[abEI] | Q | END"},
      {"scan: EI must be followed by white space", "BI ID ab EIx EI Q", "BI<<>>[ab EIx] | Q | END"},
      {"scan: EI followed by a delimiter is data", "BI ID ab EI/x EI Q", "BI<<>>[ab EI/x] | Q | END"},
      {"scan: EI at the very end", "BI ID abc EI", "BI<<>>[abc] | END"},
      {"scan: NUL after EI is white space but no text", "BI ID ab EI\0"s, "BI<<>>[ab EI\\00] | END"},
      {"scan: binary after a candidate EI passes it over",
       "BI /F /DCT ID \xff\xd8 EI \x80\x81\x82 EI Q",
       "BI<</F /DCT>>[\\ff\\d8 EI \\80\\81\\82] | Q | END"},
      {"scan: text after a candidate EI ends the data", "BI /F /DCT ID \xff\xd8 EI Q q EI Q",
       "BI<</F /DCT>>[\\ff\\d8] | Q | q | EI | Q | END"},
  };
  for (const TraceCase& c : cases) EXPECT_EQ(trace(c.content), c.expected) << c.why;
}

// Data whose filter finds its own end, or whose geometry gives its length,
// holding bytes that look like an end ("EI" between white space, binary
// after), then a string with a byte past ASCII close behind the real "EI":
// the scan would take neither, the filter's end or the length is taken.
TEST(InlineImage, FiltersAndGeometryTellTheEnd) {
  // The 11 bytes hold two "EI"s, one with binary right behind it and one before a line feed. The
  // length is used again below: /W 11 describes exactly these bytes, and the run-length row opens
  // with 0x0a, which announces 10 + 1 literal bytes.
  const std::string fake = "x EI \x80\x81 EI\n";
  // The encoder works on byte vectors while the cases hold strings, so the lambda converts both
  // ways and lets the result be const.
  const std::string lzw_data = [&] {
    const std::vector<uint8_t> in(fake.begin(), fake.end());
    const std::vector<uint8_t> out = testing::lzw_encode(in);
    return std::string(out.begin(), out.end());
  }();
  // Markers with lengths, a scan whose entropy data holds the fake end and
  // a stuffed zero, the end of image.
  const std::string jpeg = "\xff\xd8\xff\xe0\x00\x0a"s + fake.substr(0, 8) + "\xff\xda\x00\x03\x01"s + fake +
                           "\xff\x00\xff\xd0"s + fake + "\xff\xd9"s;
  struct Case {
    const char* why;
    std::string dict;
    std::string data;
  };
  // The stale lengths are chosen to tempt the parser. In "9jqo^ EI 9jqo^~>" offset 6 is an "EI",
  // so /L 6 would pass the length test, yet the filter's end at "~>" wins. In "a EI" /L 2 points
  // at an "EI" as well, but 2 x 2 pixels at the default 8 bits make 4 bytes. The run-length data
  // closes with a run of three 0x80 bytes (257 - 254) and then the end marker, so a 0x80 that is
  // run data must not be taken for the end.
  const Case cases[] = {
      {"deflate, stored block", "/F /Fl", testing::zlib_deflate(fake, 0)},
      {"deflate, full name in an array", "/Filter [/FlateDecode]", testing::zlib_deflate(fake + fake, 0)},
      {"LZW", "/F /LZW", lzw_data},
      {"run-length", "/F /RL", "\x0a" + fake + "\xfe\x80\x80"s},
      {"ASCII hex", "/F /AHx", "00 FF 7f>"},
      {"ASCII base-85 holding EI between white space", "/F /A85", "9jqo^\nEI\n9jqo^~>"},
      {"JPEG", "/F /DCT", jpeg},
      {"CCITT, two-dimensional", "/F /CCF /DP << /K -1 >>", "\x80 EI \x80\x00\x10\x01"s},
      {"unfiltered, EI inside the pixels", "/W 11 /H 1 /CS /G /BPC 8", fake},
      {"a stale /L shorter than the filter's end", "/L 6 /F /A85", "9jqo^ EI 9jqo^~>"},
      {"a stale /L longer than the filter's end", "/L 9 /F /AHx", "00FF>"},
      {"a stale /L shorter than the geometry", "/L 2 /W 2 /H 2", "a EI"},
  };
  for (const Case& c : cases) {
    const std::string content = "BI " + c.dict + " ID " + c.data + "\nEI Q BT (caf\xe9) Tj ET";
    ContentParser parser(content);
    std::vector<Object> operands;
    const ContentOp image = parser.next_op(operands);
    ASSERT_TRUE(image.is_inline_image()) << c.why;
    // The size is passed explicitly because some of the data contains zero bytes, which would cut
    // a plain C string short.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.image.data.data()), image.image.data.size()), c.data)
        << c.why;
    // Data of the right size is not enough: the parser must also stand behind the real "EI", which
    // the operators that follow prove.
    std::string rest;
    for (ContentOp op = parser.next_op(operands); !op.is_end(); op = parser.next_op(operands)) {
      rest += content_test::describe_step(op, operands) + " | ";
    }
    EXPECT_EQ(rest, "Q | BT | (caf\\e9) Tj | ET | ") << c.why;
  }
}

// Where the filter's end cannot be told, the scan still ends the data as
// before: damaged or truncated data, an end of data with no "EI" behind it,
// filters without an end of their own.
TEST(InlineImage, WithoutAFilterEndTheScanDecides) {
  // The cut deflate data announces a stored block of 16 bytes (10 00, low byte first) with only 8
  // bytes left, so its end is never reached. In "01> junk" the filter's end is found, but no "EI"
  // follows it, and the scan takes the junk in as data. In the row with two JPEGs the first must
  // not run on to the end marker of the second; the 48 c's keep binary out of the text window
  // behind its "EI".
  const TraceCase cases[] = {
      {"damaged deflate", "BI /F /Fl ID \x78\x9c\xff\xff EI Q", "BI<</F /Fl>>[x\\9c\\ff\\ff] | Q | END"},
      {"deflate cut short", "BI /F /Fl ID \x78\x01\x01\x10\x00\xef\xff ab EI Q"s,
       "BI<</F /Fl>>[x\\01\\01\\10\\00\\ef\\ff ab] | Q | END"},
      {"hex with a byte that is no digit", "BI /F /AHx ID 0x1 EI Q", "BI<</F /AHx>>[0x1] | Q | END"},
      {"hex end with junk behind", "BI /F /AHx ID 01> junk EI Q", "BI<</F /AHx>>[01> junk] | Q | END"},
      {"run-length without its end", "BI /F /RL ID \x01xy EI Q", "BI<</F /RL>>[\\01xy] | Q | END"},
      {"JPEG without end of image", "BI /F /DCT ID \xff\xd8\xff\xda\x00\x02\x01\x02 EI Q"s,
       "BI<</F /DCT>>[\\ff\\d8\\ff\\da\\00\\02\\01\\02] | Q | END"},
      {"CCITT without end of block", "BI /F /CCF /DP <</EndOfBlock false>> ID \x00\x10\x01 EI Q"s,
       "BI<</F /CCF /DP <</EndOfBlock false>>>>[\\00\\10\\01] | Q | END"},
      {"JPEG without end of image, then another JPEG",
       "BI /F /DCT ID \xff\xd8\xff\xda\x00\x02\x01 EI Q\n% "s + std::string(48, 'c') +
           "\nBI /F /DCT ID \xff\xd8\xff\xd9 EI Q"s,
       "BI<</F /DCT>>[\\ff\\d8\\ff\\da\\00\\02\\01] | Q | BI<</F /DCT>>[\\ff\\d8\\ff\\d9] | Q | END"},
      {"JPEG 2000", "BI /F /JPX ID \x00\x00 EI Q"s, "BI<</F /JPX>>[\\00\\00] | Q | END"},
  };
  for (const TraceCase& c : cases) EXPECT_EQ(trace(c.content), c.expected) << c.why;
}

// An image as a writer writes it reads back to the same data: a declared
// length made true, one added where nothing else tells the end, none added
// where the filter or the geometry does, white space after the filter's end
// of data left out.
TEST(InlineImage, ForWritingReadsBackTheSameData) {
  struct Case {
    const char* why;
    std::string content;  // an image read up to its end
    const char* written;  // its dictionary as written
    std::string data;     // its data as written
  };
  const std::string deflated = testing::zlib_deflate("\x01\x02", 0);
  // A declared length that is already present is corrected in its old place under the key it had,
  // so /L stays between /W and /H; an added one goes last. It counts the data as written: "00>
  // junk" is 8 bytes and "\x00 EI \x80" is 6. In the row without "EI" the data read includes the
  // two line feeds, which have to be gone after for_writing.
  const Case cases[] = {
      {"filter end: nothing added", "BI /F /AHx ID 00FF>\nEI", "<</F /AHx>>", "00FF>"},
      {"geometry: nothing added", "BI /W 2 /H 1 ID a\x80\nEI", "<</W 2 /H 1>>", "a\x80"},
      {"stale /L set to the data's size", "BI /W 2 /L 9 /H 1 ID ab\nEI", "<</W 2 /L 2 /H 1>>", "ab"},
      {"stale /Length too", "BI /Length 1 /F /AHx ID 00>\nEI", "<</Length 3 /F /AHx>>", "00>"},
      {"no end known: /L added", "BI /F /JPX ID \x00 EI \x80\nEI"s, "<</F /JPX /L 6>>", "\x00 EI \x80"s},
      {"named colour space: /L added", "BI /W 1 /H 1 /CS /C0 ID ab\nEI", "<</W 1 /H 1 /CS /C0 /L 2>>", "ab"},
      {"no EI: white space after the filter's end left out", "BI /F /Fl ID " + deflated + "\n\n",
       "<</F /Fl>>", deflated},
      {"junk after the filter's end: /L added", "BI /F /AHx ID 00> junk\nEI", "<</F /AHx /L 8>>", "00> junk"},
  };
  for (const Case& c : cases) {
    ContentParser parser(c.content);
    std::vector<Object> operands;
    ContentOp op = parser.next_op(operands);
    ASSERT_TRUE(op.is_inline_image()) << c.why;
    // Nothing is serialized here: the call returns another InlineImage, with its dictionary and
    // data adjusted, and the loop below turns that into content.
    const InlineImage written = ContentParser::for_writing(op.image);
    EXPECT_EQ(content_test::describe_dict(written.dict), c.written) << c.why;
    const std::string data(reinterpret_cast<const char*>(written.data.data()), written.data.size());
    EXPECT_EQ(data, c.data) << c.why;

    // Written with binary and text right behind "EI", it reads the same.
    std::string again = "BI ";
    // The trace notation for names and numbers is also valid content syntax, and these
    // dictionaries hold nothing else, so describe can serve as the writer.
    for (const DictEntry& e : written.dict) {
      again += "/" + std::string(e.key.view()) + " " + content_test::describe(e.value) + " ";
    }
    // The 0x80 in the second image lies within 48 bytes of the first "EI", so a scan would pass
    // over the true end. The image reads back right only if its filter, its geometry or its length
    // tells where it stops.
    again += "ID " + data + "\nEI\nBI /W 1 /H 1 ID \x80\nEI (caf\xe9) Tj";
    ContentParser reread(again);
    op = reread.next_op(operands);
    ASSERT_TRUE(op.is_inline_image()) << c.why;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(op.image.data.data()), op.image.data.size()), data)
        << c.why;
    // Preparing an image that was already written must change nothing, so repeated rewriting does
    // not pile up length keys.
    EXPECT_EQ(content_test::describe_dict(ContentParser::for_writing(op.image).dict), c.written) << c.why;
  }
}

TEST(InlineImage, TextWindowIs48BytesAfterEI) {
  struct Case {
    const char* why;
    size_t text_bytes;  // text bytes between "EI" and a binary byte
    bool ends_at_ei;
  };
  const Case cases[] = {
      {"binary byte inside the window", 47, false},
      {"binary byte just past the window", 48, true},
  };
  for (const Case& c : cases) {
    // The space behind "EI" is itself the first text byte, hence the minus one. With 47 text bytes
    // the 0x80 is byte 48 and inside the window; with 48 it is byte 49 and is not looked at.
    const std::string content = "BI ID x EI " + std::string(c.text_bytes - 1, 'a') + "\x80";
    ContentParser parser(content);
    std::vector<Object> operands;
    const ContentOp op = parser.next_op(operands);
    ASSERT_TRUE(op.is_inline_image()) << c.why;
    // A rejected "EI" leaves no other candidate, so the data runs to the end of the content,
    // starting behind the 6 bytes of "BI ID ".
    EXPECT_EQ(as_chars(op.image.data), c.ends_at_ei ? "x" : content.substr(6)) << c.why;
  }
}

TEST(InlineImage, DictionaryKeepsAtMost256Keys) {
  std::string content = "BI ";
  // K0 to K255 fill the dictionary and K256 to K299 are refused. Next K0 changes in place, K300
  // finds no room, K1 is removed and leaves 255 keys, K301 takes the free place and K302 is
  // refused again.
  for (int i = 0; i < 300; ++i) content += "/K" + std::to_string(i) + " 1 ";
  // At the cap, present keys still change and null still removes.
  content += "/K0 2 /K300 3 /K1 null /K301 4 /K302 5 ID x EI";
  ContentParser parser(content);
  std::vector<Object> operands;
  const ContentOp op = parser.next_op(operands);
  ASSERT_TRUE(op.is_inline_image());
  const Dict& dict = op.image.dict;
  EXPECT_EQ(dict.size(), 256u);
  EXPECT_EQ(dict.get_int("K0"), 2);
  EXPECT_FALSE(dict.get("K1"));
  EXPECT_FALSE(dict.get("K300"));
  EXPECT_EQ(dict.get_int("K301"), 4);  // the room K1 left
  EXPECT_FALSE(dict.get("K302"));
  EXPECT_EQ(as_chars(op.image.data), "x");
}

TEST(InlineImage, DataIsAViewIntoTheContent) {
  const std::string content = "q BI /W 2 /H 1 ID \x07\x08 EI Q";
  ContentParser parser(content);
  std::vector<Object> operands;
  ASSERT_TRUE(parser.next_op(operands).is_operator("q"));
  const ContentOp op = parser.next_op(operands);
  ASSERT_TRUE(op.is_inline_image());
  // The text up to and including the space after ID is 18 bytes long, so an equal pointer shows
  // that the data was not copied.
  EXPECT_EQ(op.image.data.data(), reinterpret_cast<const uint8_t*>(content.data()) + 18);
  EXPECT_EQ(op.image.data.size(), 2u);
}

TEST(InlineImage, ReadInlineImageStandsAfterEI) {
  const std::string content = "BI /W 2 /H 1 ID xy EI Q";
  // read_inline_image expects "BI" to have been consumed, so the parser starts at offset 2.
  ContentParser parser(content, 2);
  std::optional<InlineImage> image = parser.read_inline_image();
  ASSERT_TRUE(image);
  EXPECT_EQ(as_chars(image->data), "xy");
  // Only " Q" is left to read.
  EXPECT_EQ(parser.position(), content.size() - 2);

  ContentParser broken("BI /W 2 EI Q", 2);
  EXPECT_FALSE(broken.read_inline_image());
  // A failed read still moves on: "BI /W 2 EI" is 10 bytes long, so the caller can continue behind
  // the broken image instead of meeting it again.
  EXPECT_EQ(broken.position(), 10u);
}

// Hostile streams must cost work in proportion to their size.
struct HostileCase {
  const char* why;
  std::string content;
  size_t expected_steps;  // including the end
};

// `count` images whose declared length points at one far run of white space
// with no "EI" behind it, so every image tests that run before scanning.
std::string images_pointing_at_far_white_space(size_t count, size_t run, const char* key) {
  std::string content;
  std::vector<size_t> number_at;
  // The lengths depend on the final size of the content, so ten zeros hold the place of each
  // number until it is known. The fixed width keeps later offsets valid when the numbers are
  // filled in.
  for (size_t i = 0; i < count; ++i) {
    content += "BI /";
    content += key;
    content += ' ';
    number_at.push_back(content.size());
    content += "0000000000 ID x EI\n";
  }
  // Aiming at the middle of the run leaves run / 2 white-space bytes for an image to test before
  // the "z" shows that no "EI" follows.
  const size_t target = content.size() + run / 2;
  for (size_t i = 0; i < count; ++i) {
    // 10 digits, 3 bytes for " ID" and 1 separator make 14; a declared length counts from there.
    const size_t data_start = number_at[i] + 14;  // the number, " ID" and one space
    char digits[16];
    std::snprintf(digits, sizeof digits, "%010zu", target - data_start);
    content.replace(number_at[i], 10, digits);
  }
  return content + std::string(run, ' ') + "z";
}

TEST(InlineImage, WorkStaysLinearOnHostileStreams) {
  std::string width_runs;  // computed lengths pointing at one far run
  // An image takes 26 bytes, so the 2000 of them end at byte 52000 and the white space reaches to
  // 452000. Data that starts in the first part plus 200000 lands inside that run for the first
  // image as well as for the last.
  for (int i = 0; i < 2000; ++i) width_runs += "BI /W 200000 /H 1 ID x EI\n";
  width_runs += std::string(400000, '\n') + "z";

  std::string windows;  // dense candidate "EI"s, each with the same binary byte in its window
  // A group is 15 x 3 + 2 = 47 bytes, so even its first "EI" has the \x01 within 48 bytes and is
  // rejected. Reading the window anew for each candidate would go over the same bytes up to 15
  // times.
  for (int i = 0; i < 20000; ++i) {
    for (int j = 0; j < 15; ++j) windows += " EI";
    windows += " \x01";
  }

  // Steps count what next_op yields: 2000 images, the "z" and the end make 2002. A run of BI
  // without ID is one broken image that takes the rest with it, leaving the end alone, while BI ID
  // without "EI" gives one image that reaches to the end, so 2.
  const HostileCase cases[] = {
      {"declared lengths at one far white-space run", images_pointing_at_far_white_space(2000, 400000, "L"), 2002},
      {"computed lengths at one far white-space run", width_runs, 2002},
      {"many BI without ID or EI", std::string(200000, ' ') + [] {
         std::string s;
         for (int i = 0; i < 50000; ++i) s += "BI /W 1 ";
         return s;
       }(), 1},
      {"many BI ID without EI", [] {
         std::string s;
         for (int i = 0; i < 50000; ++i) s += "BI ID \x01\x02 ";
         return s;
       }(), 2},
      {"many rejected EI candidates", "BI /F /DCT ID " + windows, 2},
      // Each image's deflate data opens a stored block that would take in
      // the next 64 KiB; the text behind each EI ends the image.
      {"many deflate images whose ends lie far past their EI", [] {
         std::string s;
         for (int i = 0; i < 20000; ++i) {
           s += "BI /F /Fl ID \x78\x01\x00\xff\xff\x00\x00 EI\n% "s + std::string(50, 'c') + "\n";
         }
         return s;
       }(), 20001},
  };
  for (const HostileCase& c : cases) {
    ContentParser parser(c.content);
    std::vector<Object> operands;
    size_t steps = 0;
    // The bound makes a parser that never reaches the end fail the step count instead of hanging
    // the test.
    while (steps < 1000000) {
      ++steps;
      if (parser.next_op(operands).is_end()) break;
    }
    EXPECT_EQ(steps, c.expected_steps) << c.why;
    // Work is counted by the parser, not timed, so the result does not depend on the machine. For
    // the declared lengths the content is 450001 bytes and the bound about 1.35 million, while
    // walking 200000 bytes again for 2000 images would cost 400 million.
    EXPECT_LE(parser.image_scan_work(), 3 * c.content.size()) << c.why;
  }
}

}  // namespace
}  // namespace kx
