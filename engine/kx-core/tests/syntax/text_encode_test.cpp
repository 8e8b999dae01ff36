/*
 * Checks the encoder from UTF-8 to PDF text strings, first against exact bytes and then by
 * decoding its output again. The expected form is one byte per character when each character has a
 * byte that reads back as itself and the result does not begin like a byte order mark. Otherwise
 * the whole text becomes big-endian UTF-16 after FE FF. The round trips rely on decode_text_string
 * and compare text only, so the choice of form is pinned by the byte table alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "kx/core/text_string.h"

using namespace std::string_literals;

namespace kx {
namespace {

// Builds test input without using the code under test. U+20AC, for example, takes the three-byte
// branch and gives E2 82 AC. There is no range check: a surrogate would come out as three bytes
// that are not valid UTF-8, so callers must skip those.
std::string utf8_of(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

// The emoji row shows the surrogate arithmetic: U+1F600 less 0x10000 is 0xF600, whose upper ten
// bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
TEST(TextStringEncodeTest, Bytes) {
  struct Case {
    const char* why;
    std::string in;
    // Expected values holding a zero byte need the s suffix, since a plain literal would end at
    // the first NUL. Literals are split before letters such as "a" because a hex escape swallows
    // all hex digits that follow it.
    std::string out;
  } cases[] = {
      {"empty text has no byte order mark", "", ""},
      {"ASCII as it is", "Title 1", "Title 1"},
      {"DEL and low controls as themselves", "\x01\x17\x7F", "\x01\x17\x7F"},
      {"U+0018 would read back as a breve: written wide", "\x18", "\xFE\xFF\x00\x18"s},
      {"U+001F among ASCII makes the whole text wide", "a\x1F", "\xFE\xFF\x00" "a\x00\x1F"s},
      {"e acute is Latin-1", "\xC3\xA9-", "\xE9-"},
      {"y diaeresis is 0xFF", "\xC3\xBF", "\xFF"},
      {"breve from the accent row", "\xCB\x98", "\x18"},
      {"small tilde", "\xCB\x9C", "\x1F"},
      {"bullet", "\xE2\x80\xA2", "\x80"},
      {"em dash and trade mark", "\xE2\x80\x94\xE2\x84\xA2", "\x84\x92"},
      {"fi ligature", "\xEF\xAC\x81", "\x93"},
      {"z caron", "\xC5\xBE", "\x9E"},
      {"euro sign", "\xE2\x82\xAC", "\xA0"},
      {"replacement character takes the first undefined byte", "\xEF\xBF\xBD", "\x9F"},
      {"no-break space has no byte", "a\xC2\xA0", "\xFE\xFF\x00" "a\x00\xA0"s},
      {"soft hyphen has no byte", "\xC2\xAD", "\xFE\xFF\x00\xAD"s},
      {"C1 control has no byte", "\xC2\x80", "\xFE\xFF\x00\x80"s},
      {"NUL forces UTF-16", "a\0"s, "\xFE\xFF\x00" "a\x00\x00"s},
      {"Korean", "\xED\x95\x9C\xEA\xB8\x80", "\xFE\xFF\xD5\x5C\xAE\x00"s},
      {"one wide character makes the whole text wide", "A\xED\x95\x9C", "\xFE\xFF\x00" "A\xD5\x5C"s},
      {"emoji as a surrogate pair", "\xF0\x9F\x98\x80", "\xFE\xFF\xD8\x3D\xDE\x00"s},
      {"last code point", "\xF4\x8F\xBF\xBF", "\xFE\xFF\xDB\xFF\xDF\xFF"},
      {"invalid UTF-8 read as U+FFFD", "a\xFF", "a\x9F"},
      {"invalid UTF-8 beside a wide character", "\xFF\xED\x95\x9C", "\xFE\xFF\xFF\xFD\xD5\x5C"},
      {"thorn and y diaeresis first would read as a byte order mark", "\xC3\xBE\xC3\xBF" "A",
       "\xFE\xFF\x00\xFE\x00\xFF\x00" "A"s},
      {"y diaeresis and thorn first would read as a little-endian mark", "\xC3\xBF\xC3\xBE",
       "\xFE\xFF\x00\xFF\x00\xFE"s},
      {"i diaeresis, guillemet, inverted question mark first would read as UTF-8", "\xC3\xAF\xC2\xBB\xC2\xBF",
       "\xFE\xFF\x00\xEF\x00\xBB\x00\xBF"s},
      {"the same characters later stay single bytes", "a\xC3\xBE\xC3\xBF", "a\xFE\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(encode_pdfdoc_text_string(c.in), c.out) << c.why;
}

// Every character reads back as itself (U+0018..U+001F included, whose
// single bytes PDFDocEncoding gives to accents).
TEST(TextStringEncodeTest, RoundTripsEveryCharacter) {
  int failures = 0;
  // Steps by one through U+FFFF, then by 0x3FF. That odd step changes both surrogate halves and
  // lands exactly on U+10FFFF after 1025 steps. Ten failures stop the loop, so a broken table does
  // not flood the log.
  for (char32_t cp = 0; cp <= 0x10FFFF && failures < 10; cp += (cp < 0x10000 ? 1 : 0x3FF)) {
    // Surrogates are not characters and have no valid UTF-8 form, so they could not come back
    // unchanged.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    // The leading x keeps the character away from the start, where it could be taken for part of a
    // byte order mark; the trailing y shows that what follows it is not lost.
    const std::string text = "x" + utf8_of(cp) + "y";
    const std::string back = decode_text_string(encode_pdfdoc_text_string(text));
    if (back != text) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(cp);
      ++failures;
    }
  }
}

TEST(TextStringEncodeTest, RoundTripsMixedTexts) {
  // The last two texts start with characters whose single bytes would spell FE FF and EF BB BF, so
  // they survive only if the encoder avoids the single-byte form.
  const std::string texts[] = {
      "Annual report 2024",
      "Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x93 \xC5\x92uvre",
      "\xEB\xB3\xB4\xEA\xB3\xA0\xEC\x84\x9C (\xED\x95\x9C\xEA\xB8\x80)",
      "\xF0\x9F\x93\x84 draft \xF0\x9F\x9A\x80",
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
      "\xC3\xBE\xC3\xBF",
      "\xC3\xAF\xC2\xBB\xC2\xBF text",
  };
  for (const auto& t : texts) EXPECT_EQ(decode_text_string(encode_pdfdoc_text_string(t)), t) << t;
}

}  // namespace
}  // namespace kx
