// The fax code tables: the lists form complete prefix codes, and the
// entries the decoder relies on.
#include <gtest/gtest.h>

#include <cstring>

#include "../../src/ccitt/ccitt_tables.h"

namespace kx::ccitt {
namespace {

// Left-aligns a code in a `width`-bit table index, with zeros after its last bit: "011" at width 7
// gives 0110000, index 48. That is the lowest of the slots the code owns, so a lookup through it
// probes one slot per code. Text longer than `width` is cut without notice.
uint32_t index_of(const char* bits, unsigned width) {
  uint32_t v = 0;
  for (unsigned i = 0; i < width; ++i) v = v << 1 | (i < std::strlen(bits) && bits[i] == '1' ? 1u : 0u);
  return v;
}

TEST(CcittTables, EveryRunCodeIsFoundAndOnlyTheEolRegionIsEmpty) {
  for (Colour colour : {Colour::White, Colour::Black}) {
    const RunTable& table = run_table(colour);
    const RunCodeLists lists = run_codes(colour);
    size_t covered = 0;
    for (auto [codes, count] : {std::pair{lists.terminating, 64}, {lists.makeup, 27}, {lists.extended, 13}}) {
      for (int i = 0; i < count; ++i) {
        const RunEntry e = table[index_of(codes[i].bits, kRunBits)];
        EXPECT_EQ(e.run, codes[i].run) << codes[i].bits;
        EXPECT_EQ(e.length, std::strlen(codes[i].bits));
        // An L-bit code owns every index that begins with it, 2^(13 - L) slots: the 8-bit
        // "00110101" owns 32.
        covered += size_t{1} << (kRunBits - std::strlen(codes[i].bits));
      }
    }
    // Every 13-bit index not starting with eight zeros is a code; of the
    // rest only the extended makeup codes.
    size_t filled = 0;
    for (uint32_t i = 0; i < table.size(); ++i) {
      if (table[i].length != 0) ++filled;
      if (i >> 5 != 0) {
        EXPECT_NE(table[i].length, 0) << "colour " << int(colour) << " index " << i;
      }
    }
    // Overlapping codes would add their shared slots to `covered` twice but to `filled` once, so
    // the sums would differ.
    EXPECT_EQ(filled, covered) << "two codes share a prefix";
    EXPECT_EQ(table[index_of("0000000000010", kRunBits)].length, 0) << "an EOL is no run";
    EXPECT_EQ(table[index_of("0000000000001", kRunBits)].length, 0);
    EXPECT_EQ(table[0].length, 0);
    // Index 32, the first one past the region that must stay clear for EOLs.
    EXPECT_EQ(table[index_of("00000001000", kRunBits)].run, 1792);
  }
}

TEST(CcittTables, TheSameBitsMeanDifferentRunsPerColour) {
  struct Case {
    const char* bits;
    Colour colour;
    uint16_t run;
    uint8_t length;
  };
  // `length` is what the decoder consumes, not what was looked up: white matches just 000011 of
  // the ten bits and leaves 0111 for the next code.
  for (const Case& c : {Case{"0000110111", Colour::Black, 0, 10}, Case{"0000110111", Colour::White, 13, 6},
                        Case{"00110101", Colour::White, 0, 8}, Case{"00110101", Colour::Black, 5, 4}}) {
    const RunEntry e = run_table(c.colour)[index_of(c.bits, kRunBits)];
    EXPECT_EQ(e.run, c.run) << c.bits;
    EXPECT_EQ(e.length, c.length) << c.bits;
  }
}

TEST(CcittTables, ModeTable) {
  const ModeTable& t = mode_table();
  for (uint32_t i = 0; i < 128; ++i) {
    const ModeEntry e = t[i];
    // Indexes 0 and 1, six leading zeros.
    if (i >> 1 == 0) {
      EXPECT_EQ(e.kind, ModeKind::Invalid);
      EXPECT_EQ(e.length, 0);
    } else {
      EXPECT_NE(e.kind, ModeKind::Invalid) << i;
    }
    if (i >= 64) {
      EXPECT_TRUE(e.kind == ModeKind::Vertical && e.offset == 0 && e.length == 1);
    }
    if (i >> 3 == 1) {
      EXPECT_TRUE(e.kind == ModeKind::Pass && e.length == 4);
    }
    if (i >> 4 == 1) {
      EXPECT_TRUE(e.kind == ModeKind::Horizontal && e.length == 3);
    }
  }
  // Positive offsets put the changing element right of the reference one, negative left. These six
  // codes fill indexes 2 to 7 and 32 to 63, which the range checks above leave open.
  struct Vertical {
    const char* bits;
    int offset;
  };
  for (const Vertical& v : {Vertical{"011", 1}, {"010", -1}, {"000011", 2}, {"000010", -2}, {"0000011", 3},
                            {"0000010", -3}}) {
    const ModeEntry e = t[index_of(v.bits, kModeBits)];
    EXPECT_EQ(e.kind, ModeKind::Vertical);
    EXPECT_EQ(e.offset, v.offset);
    EXPECT_EQ(e.length, std::strlen(v.bits));
  }
}

}  // namespace
}  // namespace kx::ccitt
