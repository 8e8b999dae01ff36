// The fifteen standard tables: each is a complete prefix code, codes fall
// as the standard's encoding column gives them, every range of every table
// round-trips, and out-of-range table numbers pick B.1 and B.15.
#include <gtest/gtest.h>

#include "../../src/jbig2/huffman_standard_tables.h"
#include "bit_writer.h"

namespace kx::jbig2 {
namespace {

using Bytes = std::vector<uint8_t>;

// The standard tables are checked from three sides: their prefix lengths must fill the code space
// exactly, hand-written bit strings must decode to known values, and values put through the test
// encoder must come back. The first and last checks work from the lines each table reports, so
// they cannot notice a wrong range; the literal codes in the middle test cover that for selected
// lines.
TEST(StandardTables, EveryTableIsACompletePrefixCode) {
  for (unsigned n = 1; n <= 15; ++n) {
    uint64_t kraft = 0;  // in units of 2^-32
    for (const HuffmanLine& l : standard_table(n).lines()) kraft += uint64_t{1} << (32 - l.prefix_length);
    EXPECT_EQ(kraft, uint64_t{1} << 32) << "B." << n;
  }
  EXPECT_EQ(&standard_table(0), &standard_table(1));
  EXPECT_EQ(&standard_table(99), &standard_table(15));
}

// In the literals the quote mark parts the prefix from the range bits. In table 3, 11111111
// followed by 3 is a lower range and counts down from -257 to -260; in table 1, 110 followed by 1
// gives 272 + 1 = 273. An empty want means out-of-band.
TEST(StandardTables, CodesAsTheStandardWritesThem) {
  struct Case {
    unsigned table;
    uint64_t bits;
    unsigned length;
    std::optional<int32_t> want;
  };
  const Case cases[] = {
      {1, 0b0'0101, 5, 5},
      {1, 0b110'0000000000000001, 19, 273},
      {2, 0b111111, 6, std::nullopt},
      {2, 0b111110'00000000000000000000000000000010, 38, 77},
      {3, 0b11111110'00000001, 16, -255},
      {3, 0b11111111'00000000000000000000000000000011, 40, -260},
      {3, 0b111110, 6, std::nullopt},
      {4, 0b11111'00000000000000000000000000000000, 37, 76},
      {6, 0b111110'00000000000000000000000000000001, 38, -2050},
      {8, 0b01, 2, std::nullopt},
      {8, 0b00'1, 3, 1},
      {11, 0b0, 1, 1},
      {14, 0b100, 3, -2},
      {14, 0b0, 1, 0},
      {14, 0b111, 3, 2},
      {15, 0b1111110'00000000000000000000000000000000, 39, -25},
      {15, 0b1111111'00000000000000000000000000000100, 39, 29},
  };
  for (const Case& c : cases) {
    test::BitWriter w;
    w.put(c.bits, c.length);
    Jbig2BitReader r(w.bytes());
    Result<std::optional<int32_t>> v = standard_table(c.table).decode(r);
    ASSERT_TRUE(v) << "B." << c.table;
    EXPECT_EQ(*v, c.want) << "B." << c.table << " bits " << c.bits;
    // A right value is not enough: reading a bit too many would spoil the next code.
    EXPECT_EQ(r.consumed(), c.length) << "B." << c.table;
  }
}

TEST(StandardTables, EveryRangeRoundTrips) {
  for (unsigned n = 1; n <= 15; ++n) {
    const HuffmanTable& t = standard_table(n);
    std::vector<std::optional<int32_t>> values;
    for (const HuffmanLine& l : t.lines()) {
      switch (l.kind) {
        case LineKind::OutOfBand: values.push_back(std::nullopt); break;
        // range_low is the upper end of a lower range, so the samples go down from it to the
        // 32-bit limit.
        case LineKind::Lower: values.insert(values.end(), {l.range_low, l.range_low - 1000, INT32_MIN}); break;
        case LineKind::Upper: values.insert(values.end(), {l.range_low, l.range_low + 1000, INT32_MAX}); break;
        case LineKind::Normal:
          // Both ends of the range: low 16 with 8 range bits gives 16 and 271.
          values.insert(values.end(), {l.range_low, static_cast<int32_t>(l.range_low + (1 << l.range_length) - 1)});
          break;
      }
    }
    test::BitWriter w;
    // All values share one bit stream without gaps, so a wrong code length also upsets the values
    // after it.
    for (const std::optional<int32_t>& v : values) test::put_huffman(w, t, v);
    Jbig2BitReader r(w.bytes());
    for (const std::optional<int32_t>& want : values) {
      Result<std::optional<int32_t>> got = t.decode(r);
      ASSERT_TRUE(got) << "B." << n;
      EXPECT_EQ(*got, want) << "B." << n;
    }
  }
}

}  // namespace
}  // namespace kx::jbig2
