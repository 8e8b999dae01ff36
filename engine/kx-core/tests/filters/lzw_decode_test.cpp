/*
 * Checks LZW decoding against hand-packed code streams, against an encoder with matching options,
 * and at its output cap. The hand-packed streams state each code with its bit width, so they fix
 * the exact point where the table grows, resets or overruns. Broken or cut streams are expected to
 * give an ok result with the bytes decoded so far, and `truncated` is set when the cap held output
 * back.
 */
#include <gtest/gtest.h>

#include "filter_test_util.h"
#include "kx/core/filters.h"

namespace kx {
namespace {

using filter_test::ByteVec;
using filter_test::hex;
using filter_test::lzw_encode;
using filter_test::pack_codes;

ByteVec repeat(uint8_t byte, size_t n) { return ByteVec(n, byte); }

TEST(LzwDecodeTest, Table) {
  struct Case {
    const char* name;
    ByteVec input;
    int early_change;
    uint64_t cap;
    ByteVec expected;
    bool truncated;
  };
  // In the KwKwK row, 258 arrives while it is still the next free entry, so it means the previous
  // string plus its own first byte: A, then AA, then AAA for 259, six bytes in all. The bytes 20
  // 80 hold 001000001, which is 65 or 'A', and 7 bits that are too few for another code. For the
  // cap of 3, 258 is "AB" and is cut after its 'A'. An end code right at the cap does not count as
  // excess.
  const Case cases[] = {
      {"the ISO 32000-1 example", hex("80 0B 60 50 22 0C 0C 85 01"), 1, 1000,
       hex("2D 2D 2D 2D 2D 41 2D 2D 2D 42"), false},
      {"no clear code at the start", pack_codes({{'A', 9}, {'B', 9}, {258, 9}, {257, 9}}), 1, 1000,
       ByteVec{'A', 'B', 'A', 'B'}, false},
      {"code equal to the table size (KwKwK)", pack_codes({{'A', 9}, {258, 9}, {259, 9}, {257, 9}}), 1, 1000,
       ByteVec{'A', 'A', 'A', 'A', 'A', 'A'}, false},
      {"clear code resets the table mid-stream",
       pack_codes({{'A', 9}, {'B', 9}, {256, 9}, {'C', 9}, {'D', 9}, {258, 9}, {257, 9}}), 1, 1000,
       ByteVec{'A', 'B', 'C', 'D', 'C', 'D'}, false},
      {"missing end code", pack_codes({{256, 9}, {'A', 9}, {'B', 9}}), 1, 1000, ByteVec{'A', 'B'}, false},
      {"code stream ending mid-code", ByteVec{0x20, 0x80}, 1, 1000, ByteVec{'A'}, false},
      {"code beyond the table ends decoding", pack_codes({{'A', 9}, {'B', 9}, {300, 9}, {'C', 9}}), 1, 1000,
       ByteVec{'A', 'B'}, false},
      {"table-size code without a previous code", pack_codes({{256, 9}, {258, 9}, {'A', 9}}), 1, 1000, {}, false},
      {"code after end code is ignored", pack_codes({{'A', 9}, {257, 9}, {'B', 9}}), 1, 1000, ByteVec{'A'}, false},
      {"empty input", {}, 1, 1000, {}, false},
      {"string crossing the cap", pack_codes({{'A', 9}, {'B', 9}, {258, 9}, {257, 9}}), 1, 3, ByteVec{'A', 'B', 'A'},
       true},
      {"KwKwK string crossing the cap", pack_codes({{'A', 9}, {258, 9}, {257, 9}}), 1, 2, ByteVec{'A', 'A'}, true},
      {"output exactly at the cap, then end code", pack_codes({{'A', 9}, {'B', 9}, {257, 9}}), 1, 2,
       ByteVec{'A', 'B'}, false},
      {"zero cap", pack_codes({{'A', 9}}), 1, 0, {}, true},
  };
  for (const Case& c : cases) {
    Result<FilterOutput> out = lzw_decode(c.input, c.early_change, c.cap);
    ASSERT_TRUE(out.ok()) << c.name;
    EXPECT_EQ(out->data, c.expected) << c.name;
    EXPECT_EQ(out->truncated, c.truncated) << c.name;
  }
}

// With EarlyChange 1 the 255th code after a clear is already 10 bits wide;
// with 0 it is the 256th.
TEST(LzwDecodeTest, EarlyChangeZeroWidensOneCodeLater) {
  // Each code after the first adds a table entry, even for a repeated literal, so after 254 codes
  // the next free entry is 511 and after 255 it is 512. EarlyChange 1 widens at 511, EarlyChange 0
  // at 512.
  auto stream = [](unsigned nine_bit_codes) {
    std::vector<std::pair<unsigned, unsigned>> codes(nine_bit_codes, {'x', 9});
    codes.push_back({'A', 10});
    codes.push_back({257, 10});
    return pack_codes(codes);
  };
  ByteVec early_one = repeat('x', 254);
  early_one.push_back('A');
  ByteVec early_zero = repeat('x', 255);
  early_zero.push_back('A');
  EXPECT_EQ(lzw_decode(stream(254), 1, 10000)->data, early_one);
  EXPECT_EQ(lzw_decode(stream(255), 0, 10000)->data, early_zero);
  // Read with 0, the 255th code is still 9 bits wide. The first 9 bits of a 10-bit 65 are 32, so a
  // space comes out where 'A' was written.
  EXPECT_NE(lzw_decode(stream(254), 0, 10000)->data, early_one);
}

TEST(LzwDecodeTest, RoundTripsThroughAnEncoder) {
  struct Case {
    const char* name;
    ByteVec data;
    filter_test::LzwEncodeOptions options;
  };
  // The options are the early change, whether an end code is written, and whether a full table is
  // cleared. Noise of 30000 bytes fills the 4096 entries; without a clear the decoder must go on
  // reading 12-bit codes and add nothing more.
  const Case cases[] = {
      {"text, early change 1", filter_test::sample_text(20000), {1, true, true}},
      {"text, early change 0", filter_test::sample_text(20000), {0, true, true}},
      {"noise fills the table and clears", filter_test::sample_noise(30000), {1, true, true}},
      {"noise with a full table and no clear (12-bit codes go on)", filter_test::sample_noise(30000), {1, true, false}},
      {"full table, early change 0", filter_test::sample_noise(30000), {0, true, false}},
      {"one byte", ByteVec{0x42}, {1, true, true}},
      {"long run of one byte", repeat(0, 100000), {1, true, true}},
      {"no end code", filter_test::sample_text(5000), {1, false, true}},
  };
  for (const Case& c : cases) {
    ByteVec encoded = lzw_encode(c.data, c.options);
    // The stream does not say which early change it was written with, so the decoder has to be
    // given the encoder's value.
    Result<FilterOutput> out = lzw_decode(encoded, c.options.early_change, UINT64_MAX);
    ASSERT_TRUE(out.ok()) << c.name;
    EXPECT_FALSE(out->truncated) << c.name;
    EXPECT_TRUE(out->data == c.data) << c.name << ": " << out->data.size() << " bytes, expected " << c.data.size();
  }
}

TEST(LzwDecodeTest, CapCutsLongOutputExactly) {
  const ByteVec data = filter_test::sample_text(10000);
  const ByteVec encoded = lzw_encode(data);
  // These caps all lie below the 10000 bytes of output, so each must set the flag; the exact size
  // is tried after the loop and must not.
  for (uint64_t cap : {0u, 1u, 4999u, 9999u}) {
    Result<FilterOutput> out = lzw_decode(encoded, 1, cap);
    ASSERT_TRUE(out.ok());
    EXPECT_TRUE(out->truncated) << cap;
    EXPECT_TRUE(out->data == ByteVec(data.begin(), data.begin() + static_cast<long>(cap))) << cap;
  }
  Result<FilterOutput> exact = lzw_decode(encoded, 1, 10000);
  EXPECT_FALSE(exact->truncated);
  EXPECT_EQ(exact->data.size(), 10000u);
}

TEST(LzwDecodeTest, TruncatedStreamKeepsTheDecodedPrefix) {
  const ByteVec data = filter_test::sample_text(10000);
  ByteVec encoded = lzw_encode(data);
  encoded.resize(encoded.size() / 2);
  Result<FilterOutput> out = lzw_decode(encoded, 1, UINT64_MAX);
  ASSERT_TRUE(out.ok());
  // The bounds show that decoding got well into the stream and did stop early; an empty output
  // would pass the comparison below.
  ASSERT_GT(out->data.size(), 1000u);
  ASSERT_LT(out->data.size(), data.size());
  EXPECT_TRUE(std::equal(out->data.begin(), out->data.end(), data.begin()));
}

}  // namespace
}  // namespace kx
