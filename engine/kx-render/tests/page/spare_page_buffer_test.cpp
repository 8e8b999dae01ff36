/*
 * Checks that the spare page buffer holds at most one buffer, hands it over once, and only to a
 * request of exactly its size. The keep, take and drop calls share state that no object here owns,
 * so each case starts with a drop to clear what an earlier one left.
 */
#include "kx/render/spare_page_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx {
namespace {

// What one kept buffer gives back to a request of `wanted` bytes.
struct SpareCase {
  const char* what;
  size_t kept;
  uint64_t most;
  size_t wanted;
  bool taken;
};

TEST(SparePageBuffer, GivesBackOnlyAKeptBufferOfTheSizeAsked) {
  const SpareCase cases[] = {
      {"the size asked", 4096, 1 << 20, 4096, true},
      {"larger than asked", 8192, 1 << 20, 4096, false},
      {"smaller than asked", 4096, 1 << 20, 8192, false},
      {"over the limit", 8192, 4096, 8192, false},
      {"at the limit", 4096, 4096, 4096, true},
      {"empty", 0, 1 << 20, 0, false},
  };
  for (const SpareCase& c : cases) {
    drop_spare_page_buffer();
    // The fill value 7 lets the comparison below show that the kept bytes come back unchanged, not
    // just a buffer of the right length.
    keep_spare_page_buffer(std::vector<uint8_t>(c.kept, 7), c.most);
    const std::optional<std::vector<uint8_t>> got = take_spare_page_buffer(c.wanted);
    ASSERT_EQ(got.has_value(), c.taken) << c.what;
    if (got) {
      EXPECT_EQ(*got, std::vector<uint8_t>(c.wanted, 7)) << c.what;
    }
  }
  drop_spare_page_buffer();
}

TEST(SparePageBuffer, IsTakenOnceAndReplacedByTheNewest) {
  drop_spare_page_buffer();
  keep_spare_page_buffer(std::vector<uint8_t>(100, 1), 1000);
  // Equal sizes but different fills, so the first byte tells which of the two was held.
  keep_spare_page_buffer(std::vector<uint8_t>(100, 2), 1000);
  const std::optional<std::vector<uint8_t>> got = take_spare_page_buffer(100);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->front(), 2);
  EXPECT_FALSE(take_spare_page_buffer(100));
  // A request of another size frees it: none is held beside the new page.
  keep_spare_page_buffer(std::vector<uint8_t>(100, 3), 1000);
  EXPECT_FALSE(take_spare_page_buffer(50));
  EXPECT_FALSE(take_spare_page_buffer(100));
}

}  // namespace
}  // namespace kx
