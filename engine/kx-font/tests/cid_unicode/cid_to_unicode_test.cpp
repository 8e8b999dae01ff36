/*
 * Checks the tables that turn a CID of a character collection into a Unicode scalar, and the maps
 * that lead back from a scalar to a CID. Sizes and chosen values are compared with fixed numbers,
 * and the reverse map is then held against the forward lookup. The loader of the zlib-compressed
 * tables is called directly with intact and damaged streams. Built tables are shared by the whole
 * process, so the threaded case at the end does its work only in a process of its own.
 */
#include "kx/font/cid_to_unicode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "kx/testing/own_process.h"

namespace kx {
namespace {

// Expected figures for one whole table. A stored 0 means the CID has no value, while U+FFFD is a
// value that lookups return.
struct CollectionCase {
  const char* name;
  size_t length;           // CIDs of the published mapping
  size_t without_value;    // CIDs holding 0
  size_t replacement;      // CIDs holding U+FFFD
};
constexpr CollectionCase kCollections[] = {
    {"CNS1", 19179, 0, 199},
    {"GB1", 30284, 0, 1},
    {"Japan1", 23060, 0, 1},
    {"KR", 22897, 27, 1},
    {"Korea1", 18352, 276, 2},
};

TEST(CidToUnicode, TablesHaveThePublishedLengthsAndFixedValues) {
  for (const auto& c : kCollections) {
    SCOPED_TRACE(c.name);
    auto collection = cid_collection_from_name(c.name);
    ASSERT_TRUE(collection);
    std::span<const uint32_t> table = cid_unicode_table(*collection);
    // The length is asserted, not just expected, because the boundary lookups below are computed
    // from it.
    ASSERT_EQ(table.size(), c.length);
    EXPECT_EQ(cid_collection_size(*collection), c.length);
    EXPECT_EQ(std::count(table.begin(), table.end(), 0u), static_cast<long>(c.without_value));
    EXPECT_EQ(std::count(table.begin(), table.end(), 0xFFFDu), static_cast<long>(c.replacement));
    EXPECT_EQ(cid_to_unicode(c.name, 0), U'\uFFFD');
    EXPECT_EQ(cid_to_unicode(c.name, 1), U' ');
    // Printable ASCII starts with the space at CID 1, so 'A' is 0x41 - 0x20 + 1 = 34.
    EXPECT_EQ(cid_to_unicode(c.name, 34), U'A');
    EXPECT_TRUE(cid_to_unicode(c.name, static_cast<uint32_t>(c.length - 1)));
    // The length is the first CID outside the table: for CNS1, 19178 has a value and 19179 has
    // none. UINT32_MAX covers a bounds check that would wrap around on adding 1.
    EXPECT_FALSE(cid_to_unicode(c.name, static_cast<uint32_t>(c.length)));
    EXPECT_FALSE(cid_to_unicode(c.name, UINT32_MAX));
    for (uint32_t v : table) {
      // Values must be Unicode scalars, so surrogate halves are ruled out along with anything
      // above U+10FFFF.
      ASSERT_TRUE(v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) << v;
    }
  }
}

TEST(CidToUnicode, CollectionNames) {
  struct Case {
    const char* name;
    std::optional<CidCollection> want;
  };
  // The name loses one leading "Adobe-" and one trailing dash with digits, and the rest must match
  // exactly: "Adobe-Japan1-6" becomes "Japan1-6" and then "Japan1".
  const Case cases[] = {
      {"Japan1", CidCollection::Japan1},
      {"Adobe-Japan1-6", CidCollection::Japan1},
      {"Japan1-7", CidCollection::Japan1},
      {"Japan1-", CidCollection::Japan1},  // empty supplement still counts as digits
      {"Adobe-KR-9", CidCollection::KR},
      {"Adobe-Korea1", CidCollection::Korea1},
      {"Adobe-GB1-5", CidCollection::GB1},
      {"CNS1", CidCollection::CNS1},
      {"Japan1-UCS2", std::nullopt},        // the suffix is not a supplement
      {"adobe-japan1", std::nullopt},       // case matters
      {"Adobe-Identity", std::nullopt},
      {"Identity", std::nullopt},
      {"Adobe-", std::nullopt},
      {"-1", std::nullopt},                 // a leading dash is not a suffix
      {"", std::nullopt},
      {"Adobe-Adobe-Japan1", std::nullopt}, // only one prefix is dropped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cid_collection_from_name(c.name), c.want) << c.name;
  }
  EXPECT_FALSE(cid_to_unicode("adobe-japan1", 34));
  // The supplement number does not choose a different table.
  EXPECT_EQ(cid_to_unicode("Adobe-Japan1-6", 34), cid_to_unicode("Japan1-7", 34));
}

TEST(CidToUnicode, SpotValues) {
  struct Case {
    const char* collection;
    uint32_t cid;
    std::optional<char32_t> want;
  };
  // The last two rows give no value for different reasons: Korea1 CID 8193 lies inside its table
  // of 18352 entries but holds 0, while Japan1 CID 23060 is one past the end.
  const Case cases[] = {
      {"Japan1", 843, U'\u3042'},    // hiragana a
      {"Japan1", 1125, U'\u4E9C'},   // first JIS level-1 kanji
      {"Japan1", 1200, U'\u4E00'},
      {"GB1", 940, U'\u554A'},       // first GB 2312 hanzi
      {"GB1", 4162, U'\u4E00'},
      {"CNS1", 595, U'\u4E00'},      // first Big Five hanzi
      {"Korea1", 1086, U'\uAC00'},   // first hangul syllable
      {"KR", 221, U'\uAC00'},
      {"Korea1", 8193, std::nullopt}, // holds 0
      {"Japan1", 23060, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cid_to_unicode(c.collection, c.cid), c.want) << c.collection << " " << c.cid;
  }
}

TEST(CidToUnicode, SequencesKeepTheirFirstScalarAndPairsJoin) {
  // Japan1 CID 230 is U+0030 U+FE00 in the published mapping.
  EXPECT_EQ(cid_to_unicode("Japan1", 0xE6), U'0');
  // CNS1 CIDs 14898 and 14899 are a range of supplementary-plane scalars.
  EXPECT_EQ(cid_to_unicode("CNS1", 14898), U'\U00021903');
  // U+21904 is a surrogate pair in UTF-16 (D846 DD04). The pair has to come out as one scalar, and
  // the next CID of the range has to advance by one.
  EXPECT_EQ(cid_to_unicode("CNS1", 14899), U'\U00021904');
}

TEST(CidToUnicode, ReverseMapKeepsTheLowestCidAboveZero) {
  auto cns = unicode_to_cid_map("Adobe-CNS1-7");
  // at() throws for an absent key, so presence is asserted first.
  ASSERT_TRUE(cns.count(0xFFFD));
  EXPECT_EQ(cns.at(0xFFFD), 124u);
  EXPECT_EQ(cns.at(0x41), 34u);
  auto japan = unicode_to_cid_map("Japan1");
  EXPECT_EQ(japan.at(0x3042), 526u);  // CID 843 holds it too
  EXPECT_FALSE(japan.count(0xFFFD));  // only CID 0 holds it
  for (const auto& [u, cid] : japan) {
    ASSERT_GE(cid, 1u);
    // Each entry must lead back to its scalar through the forward table, which also shows that a
    // reverse entry never names a CID without a value.
    ASSERT_EQ(cid_to_unicode("Japan1", cid), static_cast<char32_t>(u));
    // The cap of 40 bounds the work per entry; without it the loop would grow with the square of
    // the table size.
    for (uint32_t lower = 1; lower < cid && lower < 40; ++lower) {
      ASSERT_NE(cid_to_unicode("Japan1", lower), static_cast<char32_t>(u));
    }
  }
  EXPECT_TRUE(unicode_to_cid_map("Identity").empty());
}

TEST(CidToUnicode, SharedReverseMapIsOnePerCollection) {
  const auto& japan = shared_unicode_to_cid_map("Japan1");
  // Comparing addresses shows that both spellings of the name reach the same map object, not two
  // equal copies.
  EXPECT_EQ(&japan, &shared_unicode_to_cid_map("Adobe-Japan1-7"));
  EXPECT_NE(&japan, &shared_unicode_to_cid_map("Korea1"));
  EXPECT_EQ(japan, unicode_to_cid_map("Japan1"));
  EXPECT_TRUE(shared_unicode_to_cid_map("Identity").empty());
}

// Makes a zlib stream for the loader test. compress() takes the buffer capacity in size and writes
// back the length used, hence the resize afterwards.
std::vector<uint8_t> deflate_bytes(const std::vector<uint8_t>& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(size);
  EXPECT_EQ(compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
  out.resize(size);
  return out;
}

TEST(CidToUnicode, DamagedStoredTableIsEmpty) {
  // Three 32-bit values, low byte first: 00 F9 01 00 reads as 0x1F900.
  const std::vector<uint8_t> raw = {0xFD, 0xFF, 0, 0, 0x20, 0, 0, 0, 0x00, 0xF9, 0x01, 0};
  const std::vector<uint8_t> good = deflate_bytes(raw);
  EXPECT_EQ(load_cid_unicode_table(good, 3), (std::vector<uint32_t>{0xFFFD, 0x20, 0x1F900}));

  // A zlib stream ends in a 4-byte checksum, so cutting 3 bytes leaves the compressed data whole
  // and the stream unfinished. Having all the values is not enough for the loader to accept it.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 3);
  std::vector<uint8_t> corrupt = good;
  // Byte 2 is the first after the two-byte zlib header, so the damage hits the compressed data
  // itself.
  corrupt[2] ^= 0xFF;
  struct Case {
    std::vector<uint8_t> data;
    size_t length;
    const char* why;
  };
  const Case cases[] = {
      {good, 2, "inflates to more than the length"},
      {good, 4, "inflates to less than the length"},
      {truncated, 3, "stream cut short"},
      {corrupt, 3, "corrupt stream"},
      {{}, 0, "no stream at all"},
      {{1, 2, 3}, 0, "not zlib"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(load_cid_unicode_table(c.data, c.length).empty()) << c.why;
  }
}

TEST(CidToUnicode, FirstUseFromManyThreadsBuildsOneTable) {
  // The table is built once a process: the cases before this one have built it.
  if (!testing::in_own_process()) return;
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread writes its own slot without a lock and the
  // vector never reallocates under them.
  std::vector<const uint32_t*> seen(8);
  for (int i = 0; i < 8; ++i) {
    // i is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, i] {
      EXPECT_EQ(cid_to_unicode("KR", 34), U'A');
      seen[i] = cid_unicode_table(CidCollection::KR).data();
    });
  }
  // The joins make the writes to seen visible here and must come before it is read.
  for (auto& t : threads) t.join();
  for (auto* p : seen) EXPECT_EQ(p, seen[0]);
}

}  // namespace
}  // namespace kx
