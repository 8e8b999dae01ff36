// The profile writer: the fixed 2.1 header, one table entry per tag in the
// given order, equal data stored once, blocks on multiples of 4 with zero
// gaps, and a size field that always equals the length.
#include <gtest/gtest.h>

#include "icc_reading.h"
#include "kx/convert/pdfa/icc_profile.h"

namespace kx::conversion {
namespace {

using icc_test::Bytes;
using icc_test::TagEntry;

// Takes the signature as a reference to five chars, so a literal of four letters and its NUL is
// the only length that compiles; the NUL is left out of the stored signature.
IccTag tag(const char (&sig)[5], Bytes data) { return {{sig[0], sig[1], sig[2], sig[3]}, std::move(data)}; }

// With no tags the profile is the 128-byte header plus a 4-byte tag count, 132 bytes or 0x84, the
// number the size field must hold.
TEST(IccWriter, HeaderIsTheFixedVersion21Layout) {
  const Bytes profile = write_icc_profile({'p', 'r', 't', 'r'}, {'G', 'R', 'A', 'Y'}, {});
  // Lists the first 80 bytes only. The last row is three signed 16.16 fixed-point numbers: 0xF6D6
  // / 65536 is 0.9642, 0x00010000 is 1 and 0xD32D / 65536 is 0.8249.
  const Bytes want = {
      0x00, 0x00, 0x00, 0x84,                          // size: header and an empty table
      0, 0, 0, 0,                                      // preferred CMM
      0x02, 0x10, 0x00, 0x00,                          // version 2.1.0
      'p', 'r', 't', 'r', 'G', 'R', 'A', 'Y', 'X', 'Y', 'Z', ' ',
      0x07, 0xEA, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0,        // 2026-01-01 00:00:00
      'a', 'c', 's', 'p',
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0,                                      // perceptual
      0x00, 0x00, 0xF6, 0xD6, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xD3, 0x2D,  // D50
  };
  // Has to stop the test on a wrong length, because the iterator ranges below would run past the
  // end of a shorter profile.
  ASSERT_EQ(profile.size(), 132u);
  EXPECT_EQ(Bytes(profile.begin(), profile.begin() + static_cast<long>(want.size())), want);
  // Covers the 52 bytes from 80 to 131, the last four being the tag count.
  EXPECT_EQ(Bytes(profile.begin() + static_cast<long>(want.size()), profile.end()), Bytes(132 - want.size(), 0))
      << "creator, ID, reserved bytes and the tag count are all 0";
}

// Data starts at 132 + 12 * tags, and each new block at the next multiple of 4. Two tags of 2
// bytes give 156 and 160, then 162 is padded to 164. The table keeps the unpadded length.
TEST(IccWriter, BlocksAreSharedAlignedAndZeroPadded) {
  // At 14 bytes the curve needs padding as well as sharing: stored once at 184 it ends at 198,
  // padded to 200, while three copies would end at 232.
  const Bytes curve = {'c', 'u', 'r', 'v', 0, 0, 0, 0, 0, 0, 0, 1, 0x01, 0x00};  // 14 bytes
  const struct {
    const char* why;
    std::vector<IccTag> tags;
    std::vector<TagEntry> want_table;
    size_t want_size;
  } cases[] = {
      {"one tag of odd length: the tail is padded and counted",
       {tag("desc", {1, 2, 3, 4, 5})},
       {{"desc", 144, 5}},
       152},
      {"lengths 1 to 4: each block starts on the next multiple of 4",
       {tag("aaaa", {1}), tag("bbbb", {2, 2}), tag("cccc", {3, 3, 3}), tag("dddd", {4, 4, 4, 4})},
       {{"aaaa", 180, 1}, {"bbbb", 184, 2}, {"cccc", 188, 3}, {"dddd", 192, 4}},
       196},
      {"three equal curves are written once",
       {tag("wtpt", {9, 9, 9}), tag("rTRC", curve), tag("gTRC", curve), tag("bTRC", curve)},
       {{"wtpt", 180, 3}, {"rTRC", 184, 14}, {"gTRC", 184, 14}, {"bTRC", 184, 14}},
       200},
      {"a repeat further down points back at the first block",
       {tag("aaaa", {7, 7}), tag("bbbb", {8}), tag("cccc", {7, 7})},
       {{"aaaa", 168, 2}, {"bbbb", 172, 1}, {"cccc", 168, 2}},
       176},
      {"same length, different bytes: not shared",
       {tag("aaaa", {1, 2}), tag("bbbb", {1, 3})},
       {{"aaaa", 156, 2}, {"bbbb", 160, 2}},
       164},
      {"a prefix of an earlier block is its own block",
       {tag("aaaa", {1, 2, 3}), tag("bbbb", {1, 2})},
       {{"aaaa", 156, 3}, {"bbbb", 160, 2}},
       164},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Bytes profile = write_icc_profile({'m', 'n', 't', 'r'}, {'R', 'G', 'B', ' '}, c.tags);
    // Guards the copies and ranges below, which rely on the profile having the expected length.
    ASSERT_EQ(profile.size(), c.want_size);
    EXPECT_EQ(icc_test::u32_at(profile, 0), profile.size());
    EXPECT_EQ(icc_test::tag_table(profile), c.want_table);
    // Every data byte is either inside its tag's block or zero.
    Bytes want_data(profile.size(), 0);
    // Builds the expected data from the expected offsets, not from the table just read, so
    // `want_table` needs one row per tag in the same order. A shared block is simply written again
    // with equal bytes.
    for (size_t i = 0; i < c.tags.size(); ++i) {
      std::copy(c.tags[i].data.begin(), c.tags[i].data.end(), want_data.begin() + c.want_table[i].offset);
    }
    // The comparison starts after the table because `want_data` holds zeros where the header and
    // table are.
    const long table_end = static_cast<long>(132 + 12 * c.tags.size());
    EXPECT_EQ(Bytes(profile.begin() + table_end, profile.end()), Bytes(want_data.begin() + table_end, want_data.end()));
  }
}

}  // namespace
}  // namespace kx::conversion
