/*
 * Checks text string decoding, lossy UTF-8 repair and the Name type. Decoding picks its branch
 * from the leading bytes: FE FF and FF FE select UTF-16 in either byte order, EF BB BF selects
 * UTF-8, and the rest is read as PDFDocEncoding. Malformed sequences and undefined bytes become
 * U+FFFD instead of failing. The Name tests separate equal text from a shared payload, which
 * interning and copying give but copy_of does not.
 */
#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

#include "kx/core/name.h"
#include "kx/core/text_string.h"

namespace kx {
namespace {

// A high surrogate without its partner costs one U+FFFD, and the unit after it is read afresh:
// D800 D83D DE00 gives U+FFFD and then U+1F600. An odd last byte in UTF-16 vanishes without a
// replacement.
TEST(TextStringTest, Decode) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"empty", "", ""},
      {"ascii as PDFDocEncoding", "Hello", "Hello"},
      {"single byte", "A", "A"},
      {"BOM alone", "\xFE\xFF"s, ""s},
      {"UTF-16BE", "\xFE\xFF\x00H\x00\xE9"s, "H\xC3\xA9"s},
      {"odd last byte ignored", "\xFE\xFF\x00H\x00"s, "H"s},
      {"surrogate pair", "\xFE\xFF\xD8\x3D\xDE\x00"s, "\xF0\x9F\x98\x80"s},
      {"lone high surrogate at end", "\xFE\xFF\xD8\x00"s, "\xEF\xBF\xBD"s},
      {"high surrogate then letter", "\xFE\xFF\xD8\x00\x00"s "A"s, "\xEF\xBF\xBD"s "A"s},
      {"high then high then low", "\xFE\xFF\xD8\x00\xD8\x3D\xDE\x00"s, "\xEF\xBF\xBD\xF0\x9F\x98\x80"s},
      {"lone low surrogate", "\xFE\xFF\xDC\x00"s, "\xEF\xBF\xBD"s},
      {"UTF-16LE with a surrogate pair and an odd last byte", "\xFF\xFEH\x00\xE9\x00\x3D\xD8\x00\xDE\x00"s,
       "H\xC3\xA9\xF0\x9F\x98\x80"s},
      {"UTF-8 BOM alone", "\xEF\xBB\xBF"s, ""s},
      {"UTF-8", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"UTF-8 invalid replaced", "\xEF\xBB\xBF" "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"UTF-8 truncated sequence", "\xEF\xBB\xBF\xE2\x82", "\xEF\xBF\xBD"},
      {"FE alone is PDFDocEncoding", "\xFE", "\xC3\xBE"},
      {"euro sign", "\xA0", "\xE2\x82\xAC"},
      {"undefined 0x9F", "\x9F", "\xEF\xBF\xBD"},
      {"undefined 0xAD", "\xAD", "\xEF\xBF\xBD"},
      {"bullet", "\x80", "\xE2\x80\xA2"},
      {"breve 0x18", "\x18", "\xCB\x98"},
      {"tilde 0x1F", "\x1F", "\xCB\x9C"},
      {"fi ligature", "\x93", "\xEF\xAC\x81"},
      {"Latin-1 range", "\xE9", "\xC3\xA9"},
      {"control bytes kept", "\x00\x17"s, "\x00\x17"s},
      {"ASCII then an accent", "name\x19", "name\xCB\x87"},
      {"ASCII kept", "a.b c~\x7F", "a.b c~\x7F"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_text_string(c.in), c.out) << c.name;
}

// The number of replacements follows the longest prefix that could still have become valid. F0 9F
// 98 is such a prefix and yields one, while in ED A0 80 the second byte already rules the sequence
// out, so each of the three bytes yields its own.
TEST(TextStringTest, Utf8Lossy) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"valid", "a\xC3\xA9", "a\xC3\xA9"},
      {"overlong", "\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate encoded", "\xED\xA0\x80"s, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"s},
      {"maximal prefix replaced once", "\xF0\x9F\x98" "x", "\xEF\xBF\xBD" "x"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"stray continuation", "\x80" "a", "\xEF\xBF\xBD" "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_lossy(c.in), c.out) << c.name;
    // Repair leaves a string unchanged exactly when it was valid, so one table serves both
    // functions.
    EXPECT_EQ(is_valid_utf8(c.in), c.in == c.out) << c.name;
  }
}

TEST(NameTest, InternSharesTableNames) {
  const Name a = Name::intern("Type");
  const Name b = Name::intern("Type");
  EXPECT_TRUE(a.same_payload(b));
  EXPECT_EQ(a.view(), "Type");
  // Not in the table, or too long to be looked up: fresh each time.
  EXPECT_FALSE(Name::intern("NotACommonName").same_payload(Name::intern("NotACommonName")));
  // Longer than the 16 letters of the longest table names tested below.
  const std::string long_name(21, 'A');
  EXPECT_FALSE(Name::intern(long_name).same_payload(Name::intern(long_name)));
  // The table's longest names are found.
  EXPECT_TRUE(Name::intern("BitsPerComponent").same_payload(Name::intern("BitsPerComponent")));
  EXPECT_TRUE(Name::intern("EncodedByteAlign").same_payload(Name::intern("EncodedByteAlign")));
  // Case matters.
  EXPECT_FALSE(Name::intern("type").same_payload(Name::intern("type")));
  // copy_of never shares.
  EXPECT_FALSE(Name::copy_of("Type").same_payload(a));
  // Equality compares the text, as the line above has just shown that the payloads differ.
  EXPECT_EQ(Name::copy_of("Type"), a);
}

TEST(NameTest, TextViews) {
  EXPECT_EQ(Name::copy_of("caf\xC3\xA9").as_str(), "caf\xC3\xA9");
  // E9 opens a three-byte sequence that never continues, so there is no UTF-8 view, though the
  // name itself keeps the byte.
  EXPECT_FALSE(Name::copy_of("caf\xE9").as_str());
  EXPECT_EQ(Name::copy_of("caf\xE9").to_string_lossy(), "caf\xEF\xBF\xBD");
  EXPECT_EQ(Name().view(), "");
  EXPECT_TRUE(Name().empty());
  // The explicit length keeps the bytes after the NUL.
  const std::string with_nul("a\0b", 3);
  EXPECT_EQ(Name::copy_of(with_nul).view(), with_nul);
}

TEST(NameTest, CopiesAndMoves) {
  // copy_of gives a payload of its own, so the sharing seen below can come only from the copy.
  Name a = Name::copy_of("abc");
  Name b = a;
  EXPECT_TRUE(a.same_payload(b));
  Name c = std::move(a);
  EXPECT_TRUE(c.same_payload(b));
  EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): moved-from is the empty name
  // b and c already hold the same payload, so both assignments replace it with itself. The text
  // must outlive the hold that b gives up.
  b = c;
  b = std::move(c);
  EXPECT_EQ(b.view(), "abc");
}

}  // namespace
}  // namespace kx
