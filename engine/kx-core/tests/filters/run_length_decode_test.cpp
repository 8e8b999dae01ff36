/*
 * Checks run_length_decode against short code sequences, its byte cap and one long stream. A
 * length byte below 80 hex copies that many bytes plus one, a higher one repeats the next byte 257
 * minus the length times, and 80 ends the data. A missing end code or a short run is not an error:
 * the decoder keeps what it has.
 */
#include <gtest/gtest.h>

#include "filter_test_util.h"
#include "kx/core/filters.h"

namespace kx {
namespace {

using filter_test::ByteVec;
using filter_test::hex;

TEST(RunLengthDecodeTest, Table) {
  struct Case {
    const char* name;
    ByteVec input;
    uint64_t cap;
    ByteVec expected;
    bool truncated;
  };
  // Reaching the cap does not set truncated by itself; more output must follow. FE repeats 3
  // times, so FE 41 fills a cap of 3 exactly: with 80 or nothing after it the output is complete,
  // with 00 42 it is cut.
  const Case cases[] = {
      {"literal, repeat, end", hex("02 41 42 43 FE 44 80"), 100, hex("41 42 43 44 44 44"), false},
      {"data after the end code is ignored", hex("00 41 80 00 42"), 100, hex("41"), false},
      {"missing end code", hex("00 41 FF 42"), 100, hex("41 42 42"), false},
      {"short literal copies what remains", hex("05 41 42"), 100, hex("41 42"), false},
      {"repeat code at the end", hex("00 41 FE"), 100, hex("41"), false},
      {"literal length byte at the end", hex("00 41 03"), 100, hex("41"), false},
      {"longest repeat", hex("81 7A"), 1000, ByteVec(128, 0x7A), false},
      {"empty input", {}, 100, {}, false},
      {"repeat crossing the cap", hex("FC 41"), 3, hex("41 41 41"), true},
      {"literal crossing the cap", hex("03 41 42 43 44"), 2, hex("41 42"), true},
      {"output exactly at the cap", hex("FE 41 80"), 3, hex("41 41 41"), false},
      {"output at the cap, then input ends", hex("FE 41"), 3, hex("41 41 41"), false},
      {"output at the cap, then more", hex("FE 41 00 42"), 3, hex("41 41 41"), true},
      {"zero cap", hex("00 41"), 0, {}, true},
  };
  for (const Case& c : cases) {
    Result<FilterOutput> out = run_length_decode(c.input, c.cap);
    ASSERT_TRUE(out.ok()) << c.name;
    EXPECT_EQ(out->data, c.expected) << c.name;
    EXPECT_EQ(out->truncated, c.truncated) << c.name;
  }
}

TEST(RunLengthDecodeTest, LongStreamOfRepeatsGrowsPastTheFirstReservation) {
  ByteVec input;
  for (int i = 0; i < 1000; ++i) {
    input.push_back(0x81);  // 128 copies
    input.push_back(static_cast<uint8_t>(i));
  }
  Result<FilterOutput> out = run_length_decode(input, UINT64_MAX);
  ASSERT_TRUE(out.ok());
  ASSERT_EQ(out->data.size(), 128000u);
  EXPECT_FALSE(out->truncated);
  // Reads the last byte of a 128-byte run. The cast wraps as it did in the input, so run 256 holds
  // 0 again.
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(out->data[i * 128 + 127], static_cast<uint8_t>(i)) << i;
}

}  // namespace
}  // namespace kx
