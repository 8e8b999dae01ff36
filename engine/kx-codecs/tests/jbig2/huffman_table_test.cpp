// JBIG2 prefix-code tables: code assignment, decoding of values, range
// lines and out-of-band, refused tables, and data that ends early.
#include <gtest/gtest.h>

#include <vector>

#include "../../src/jbig2/huffman_table.h"

namespace kx::jbig2 {
namespace {

using Bytes = std::vector<uint8_t>;

// The lines of the first standard table: values 0..15, 16..271,
// 272..65807, and an upper range from 65808.
std::vector<HuffmanLine> table_b1() {
  return {{0, 0, 1, 4, LineKind::Normal},
          {16, 0, 2, 8, LineKind::Normal},
          {272, 0, 3, 16, LineKind::Normal},
          {65808, 0, 3, 32, LineKind::Upper}};
}

TEST(HuffmanTable, DecodesValuesRangesAndOutOfBand) {
  const HuffmanTable b1 = *HuffmanTable::build(table_b1());
  // 0 0101 -> 5; 110 0x0001 -> 273; 111 + 32 bits 2 -> 65810; 10 0xFF -> 271.
  const Bytes data{0x2E, 0x00, 0x01, 0xE0, 0x00, 0x00, 0x00, 0x57, 0xF8};
  Jbig2BitReader r(data);
  for (int32_t want : {5, 273, 65810, 271}) {
    Result<std::optional<int32_t>> v = b1.decode(r);
    ASSERT_TRUE(v) << want << ": " << v.error().message();
    EXPECT_EQ(*v, want);
  }
  // A lower range line subtracts and an out-of-band line gives no value;
  // range values wrap in 32 bits.
  const HuffmanTable t = *HuffmanTable::build({{-5, 0, 1, 0, LineKind::Normal},
                                               {-6, 0, 2, 32, LineKind::Lower},
                                               {0, 0, 3, 0, LineKind::OutOfBand},
                                               {INT32_MAX, 0, 3, 32, LineKind::Upper}});
  // 0 | 10 + 32 bits 1 | 110 | 111 + 32 bits 1
  const Bytes more{0x40, 0x00, 0x00, 0x00, 0x3B, 0x80, 0x00, 0x00, 0x00, 0x80};
  Jbig2BitReader m(more);
  EXPECT_EQ(*t.decode(m), -5);
  EXPECT_EQ(*t.decode(m), -6 - 1);
  EXPECT_EQ(*t.decode(m), std::nullopt);
  EXPECT_EQ(*t.decode(m), INT32_MIN);
}

TEST(HuffmanTable, RefusesOverlongAndOverSubscribedTables) {
  Result<HuffmanTable> long_prefix = HuffmanTable::from_code_lengths(Bytes{1, 33});
  ASSERT_FALSE(long_prefix);
  EXPECT_EQ(long_prefix.error().message(), "JBIG2: Huffman prefix too long");
  // Three one-bit codes, and 65,537 sixteen-bit codes: more codes than a
  // prefix code of those lengths has; with 32-bit codes they would wrap.
  for (const Bytes& lengths : {Bytes{1, 1, 1}, Bytes(65537, 16), Bytes{2, 2, 2, 2, 2}}) {
    Result<HuffmanTable> t = HuffmanTable::from_code_lengths(lengths);
    ASSERT_FALSE(t) << lengths.size();
    EXPECT_EQ(t.error().message(), "JBIG2: invalid Huffman table");
  }
  // A complete code of 65,536 lines is fine; a length of 0 is never matched.
  Result<HuffmanTable> full = HuffmanTable::from_code_lengths(Bytes(65536, 16));
  ASSERT_TRUE(full);
  const HuffmanTable zero = *HuffmanTable::from_code_lengths(Bytes{0, 1, 1});
  EXPECT_EQ(zero.lines().size(), 2u);
  const Bytes ones{0xC0};
  Jbig2BitReader r(ones);
  EXPECT_EQ(*zero.decode(r), 2);
  EXPECT_EQ(*zero.decode(r), 2);
}

TEST(HuffmanTable, DataEndingEarly) {
  // Lengths 1, 2, 2: codes 0, 10, 11. One byte of 1111 1111 1 ... : four
  // codes, then a prefix of 1 and a zero past the end completes "10".
  const HuffmanTable t = *HuffmanTable::from_code_lengths(Bytes{1, 2, 2});
  const Bytes ff{0xFF};
  Jbig2BitReader r(ff);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(*t.decode(r), 2);
  Result<std::optional<int32_t>> first_zero = t.decode(r);
  ASSERT_TRUE(first_zero);
  EXPECT_EQ(*first_zero, 0);  // "0" read wholly past the end still completes a code
  // Lengths 2, 2, 2 (codes 00, 01, 10): "11" has no line; past the end of
  // the data the second zero is not read.
  const HuffmanTable u = *HuffmanTable::from_code_lengths(Bytes{2, 2, 2, 0});
  const Bytes c0{0xFF};
  Jbig2BitReader s(c0);
  Result<std::optional<int32_t>> bad = u.decode(s);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "JBIG2: invalid Huffman code");
  // Range bits past the end read as 0.
  const HuffmanTable b1 = *HuffmanTable::build(table_b1());
  const Bytes cut{0xC0};  // 110 then the data ends inside the 16 range bits
  Jbig2BitReader c(cut);
  EXPECT_EQ(*b1.decode(c), 272);
  EXPECT_GT(c.past_end_bits(), 0u);
}

}  // namespace
}  // namespace kx::jbig2
