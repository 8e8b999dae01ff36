/*
 * Pins down how characters are numbered for a text layer and which tables come out of that
 * numbering. CIDs start at 1 in order of first use, so a character's CID is its index in `chars()`
 * plus one. `cid_to_gid_map` takes the map itself, while `write_tounicode_cmap` takes a plain
 * character list and numbers it the same way.
 */
#include "kx/writer/text_layer_char_map.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(TextLayerCharMap, AssignsCidsInOrderOfFirstUse) {
  TextLayerCharMap map;
  map.add_char(U'A');
  map.add_char(U'B');
  map.add_char(U'A');
  EXPECT_EQ(map.chars(), (std::vector<char32_t>{U'A', U'B'}));
  EXPECT_EQ(map.cid(U'A'), 1);
  EXPECT_EQ(map.cid(U'B'), 2);
  // Controls up to 0x9F get no CID, so 0xA0 just above them takes 3.
  for (char32_t control : {U'\t', U'\n', char32_t{0x85}, char32_t{0x7F}, char32_t{0x9F}}) map.add_char(control);
  EXPECT_EQ(map.size(), 2u);
  map.add_char(0xA0);
  EXPECT_EQ(map.cid(0xA0), 3);
}

TEST(TextLayerCharMap, StopsGrowingWhenFull) {
  TextLayerCharMap map;
  for (char32_t c = 0x4E00; map.size() < TextLayerCharMap::kMaxChars; ++c) map.add_char(c);
  map.add_char(U'Z');
  EXPECT_EQ(map.size(), 65534u);
  EXPECT_FALSE(map.cid(U'Z').has_value());
  // The run crosses the surrogate code points, so this holds only if none is skipped.
  EXPECT_EQ(map.cid(0x4E00 + 65533), 65534);
}

TEST(TextLayerCharMap, WordsAddTheirCharactersThenTheSpace) {
  TextLayerCharMap map;
  map.add_words({"\t\n"});
  EXPECT_EQ(map.size(), 0u);  // nothing added, not even the space
  map.add_words({"hi", "\xED\x95\x9C"});
  EXPECT_EQ(map.chars(), (std::vector<char32_t>{U'h', U'i', 0xD55C, U' '}));
  map.add_words({"ih"});
  EXPECT_EQ(map.size(), 4u);
}

TEST(TextLayerCharMap, CidToGidMapSendsEveryCidToGlyphOne) {
  TextLayerCharMap map;
  // Two big-endian bytes per CID; CID 0 is present even for an empty map.
  EXPECT_EQ(cid_to_gid_map(map), (std::vector<uint8_t>{0, 0}));
  map.add_char(U'x');
  map.add_char(U'y');
  EXPECT_EQ(cid_to_gid_map(map), (std::vector<uint8_t>{0, 0, 0, 1, 0, 1}));
}

TEST(TextLayerCharMap, ToUnicodeCmapInBlocksOfAHundred) {
  const std::string empty = write_tounicode_cmap({});
  ASSERT_EQ(empty.size(), 238u + 62u);
  EXPECT_EQ(empty.substr(238), "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
  std::vector<char32_t> chars;
  for (char32_t c = 0x100; c < 0x100 + 100; ++c) chars.push_back(c);
  chars.push_back(0x1F600);
  const std::string cmap = write_tounicode_cmap(chars);
  EXPECT_NE(cmap.find("100 beginbfchar\n<0001> <0100>\n"), std::string::npos);
  // 0x64 is CID 100, for 0x100 + 99 = 0x163; the 101st character opens a new block and is written
  // as a UTF-16 surrogate pair.
  EXPECT_NE(cmap.find("<0064> <0163>\nendbfchar\n1 beginbfchar\n<0065> <D83DDE00>\nendbfchar\nendcmap\n"),
            std::string::npos);
  EXPECT_EQ(cmap.substr(0, 238), empty.substr(0, 238));
}

}  // namespace
}  // namespace kx
