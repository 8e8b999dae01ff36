/*
 * Checks the ASCII hex and base-85 decoders against tables of input text and expected bytes. Each
 * table row goes through the whole-buffer decoder, which must succeed even on odd or stray input,
 * and the output is then compared byte for byte. Two further tests cover what a table shows badly:
 * every byte value in hex, and output several times larger than its input.
 */
#include <gtest/gtest.h>

#include "filter_test_util.h"
#include "kx/core/filters.h"

namespace kx {
namespace {

using filter_test::bytes;
using filter_test::ByteVec;
using filter_test::hex;

struct TextCase {
  const char* name;
  std::string input;
  ByteVec expected;
};

TEST(AsciiHexDecodeTest, Table) {
  // A lone last digit counts as the high half of a byte: "414" gives 41 and then 40.
  const TextCase cases[] = {
      {"odd digit before end marker gets a zero low half", "61 62 6>", hex("61 62 60")},
      {"angle brackets around the digits", "<6162>", hex("61 62")},
      {"upper and lower case", "aBcD EF", hex("AB CD EF")},
      {"white space and stray bytes between digits", "4\n1 x4\t2zz", hex("41 42")},
      {"end marker stops decoding", "41>42", hex("41")},
      {"odd digit at end of input without marker", "414", hex("41 40")},
      {"empty input", "", {}},
      {"only the end marker", ">", {}},
      {"digits pair across stray bytes", "0-0-f-f", hex("00 FF")},
  };
  for (const TextCase& c : cases) {
    Result<std::vector<uint8_t>> out = ascii_hex_decode(bytes(c.input));
    ASSERT_TRUE(out.ok()) << c.name;
    EXPECT_EQ(*out, c.expected) << c.name;
  }
}

TEST(AsciiHexDecodeTest, AllByteValuesRoundTrip) {
  std::string text;
  ByteVec expected;
  for (int b = 0; b < 256; ++b) {
    static const char digits[] = "0123456789abcdef";
    text += digits[b >> 4];
    text += digits[b & 15];
    // Breaks the line after every 16 bytes, so both kinds of white space fall between pairs.
    text += (b % 16 == 15) ? '\n' : ' ';
    expected.push_back(static_cast<uint8_t>(b));
  }
  EXPECT_EQ(*ascii_hex_decode(bytes(text + ">")), expected);
}

TEST(Ascii85DecodeTest, Table) {
  // A digit is worth its character code minus 33. "9jqo^" is 24, 73, 80, 78, 61, which in base 85
  // makes 1298230816 = 0x4D616E20. A short last group of n digits gives n - 1 bytes, so a single
  // digit gives none.
  const TextCase cases[] = {
      {"hello world between markers", "<~87cURD]j7BEbo80~>", bytes("Hello world!")},
      {"z at a group start is four zero bytes", "z", hex("00 00 00 00")},
      {"full group", "9jqo^", hex("4D 61 6E 20")},
      {"z inside a group is ignored", "9jzqo^", hex("4D 61 6E 20")},
      {"four digits then tilde give three bytes", "9jqo~", hex("4D 61 6E")},
      {"three digits give two bytes", "9jq~>", hex("4D 61")},
      {"two digits give one byte", "9j", hex("4D")},
      {"a single digit gives nothing", "9~>", {}},
      {"tilde need not be followed by >", "9jqo^~", hex("4D 61 6E 20")},
      {"data after the end marker is ignored", "9jqo^~>9jqo^", hex("4D 61 6E 20")},
      {"white space and bytes above u are ignored", "9 j\nq\to{^", hex("4D 61 6E 20")},
      {"z between groups", "9jqo^z9jqo^", hex("4D 61 6E 20 00 00 00 00 4D 61 6E 20")},
      {"lowest group", "!!!!!", hex("00 00 00 00")},
      {"highest representable value", "s8W-!", hex("FF FF FF FF")},
      // 85^5 - 1 = 4437053124 wraps to 142085828 = 0x0878_0EC4.
      {"a group above 2^32 - 1 wraps", "uuuuu", hex("08 78 0E C4")},
      {"< not at the start is a digit", " <~", {}},
      {"empty input", "", {}},
      {"only the start marker", "<~", {}},
  };
  for (const TextCase& c : cases) {
    Result<std::vector<uint8_t>> out = ascii85_decode(bytes(c.input));
    // Malformed text is skipped or cut and does not become an error.
    ASSERT_TRUE(out.ok()) << c.name;
    EXPECT_EQ(*out, c.expected) << c.name;
  }
}

TEST(Ascii85DecodeTest, ManyZerosGrowTheOutputBeyondItsFirstReservation) {
  // Each 'z' becomes four bytes, so 10000 characters give 40000.
  const std::string text(10000, 'z');
  Result<std::vector<uint8_t>> out = ascii85_decode(bytes(text));
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out->size(), 40000u);
  EXPECT_EQ(std::count(out->begin(), out->end(), 0), 40000);
}

}  // namespace
}  // namespace kx
