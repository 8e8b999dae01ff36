// CMap programs read from text: code-space ranges, CID and notdef entries,
// later definitions overriding earlier ones, usecmap, the writing mode, and
// reading codes off a string.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kx/font/cmap.h"
#include "kx/font/ps_lexer.h"

namespace kx {
namespace {
namespace cmap_parse_test {

// Parses text that is expected to succeed. A failure is recorded with its message and gives
// nullptr, so callers assert the result before they use it.
CMapRef parse_ok(std::string_view text, CMapRef parent = nullptr) {
  auto r = CMap::parse(text, std::move(parent));
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().to_string());
  return r.ok() ? *r : nullptr;
}

// A std::string made from a plain literal stops at the first NUL, so input with a 00 byte has to
// be built with an explicit length, as NoCodespaceRanges does.
Bytes bytes_of(const std::string& s) { return as_bytes(s); }

TEST(HexRoutines, ParseHexCode) {
  struct Case {
    std::string_view text;
    uint32_t value;
  };
  const Case cases[] = {
      {"", 0},
      {"41", 0x41},
      {"8140", 0x8140},
      {"123", 0x1230},            // a final odd digit stands for digit and 0
      {"1", 0x10},
      {"12 3x4", 0x1234},         // non-hex bytes skipped
      {"aBcD", 0xABCD},
      {"1234567", 0x12345670},
      {"12345678", 0x12345678},
      {"123456789", 0x12345678},  // only 8 digits enter; 9 are never padded
  };
  for (const Case& c : cases) EXPECT_EQ(parse_hex_code(c.text), c.value) << c.text;
  // The count covers all hex digits, also those beyond the eight that enter the value, so a code
  // that is too long can still be recognized by its length.
  EXPECT_EQ(hex_digit_count("12 3x4"), 4u);
  EXPECT_EQ(hex_digit_count("123456789"), 9u);
}

TEST(HexRoutines, HexToBytes) {
  EXPECT_EQ(hex_to_bytes("00 41\nfF"), (std::vector<uint8_t>{0x00, 0x41, 0xFF}));
  EXPECT_EQ(hex_to_bytes("123"), (std::vector<uint8_t>{0x12, 0x30}));
  EXPECT_EQ(hex_to_bytes("zz"), std::vector<uint8_t>{});
  std::vector<uint8_t> reused = {9, 9, 9, 9};
  // The vector is overwritten, not appended to: the four old bytes are gone and the lone digit A
  // is padded to A0.
  hex_to_bytes_into("A", reused);
  EXPECT_EQ(reused, std::vector<uint8_t>{0xA0});
}

TEST(HexRoutines, TokenText) {
  // The C++ literal puts a backslash before the inner parenthesis, so the lexer must not end the
  // string there. The last three tokens, a hex string, a number and a keyword, have no text.
  PsLexer lexer(std::string_view("/Adobe (Jap\\)an1) <41> 12 def"));
  EXPECT_EQ(token_text(lexer.next_token()), "Adobe");
  EXPECT_EQ(token_text(lexer.next_token()), "Jap\\)an1");  // escapes not interpreted
  EXPECT_EQ(token_text(lexer.next_token()), std::nullopt);
  EXPECT_EQ(token_text(lexer.next_token()), std::nullopt);
  EXPECT_EQ(token_text(lexer.next_token()), std::nullopt);
  // A lone FF byte is not valid UTF-8 and comes back as U+FFFD, which is EF BF BD in UTF-8.
  PsLexer bad(std::string_view("/a\xff"));
  EXPECT_EQ(token_text(bad.next_token()), "a\xEF\xBF\xBD");
}

// Shared by EntriesAndOverrides and NextCode, whose expected numbers are derived from these
// ranges. The single char 8150 lies inside 8140 to 817E and is defined after it, so it overrides
// one code in the middle.
constexpr std::string_view kRksjLike = R"(
/CIDInit /ProcSet findresource begin 12 dict begin begincmap
/CIDSystemInfo 3 dict dup begin /Registry (Adobe) def /Ordering (Japan1) def /Supplement 2 def end def
/CMapName /Test-RKSJ-H def
/WMode 0 def
2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange
1 beginnotdefrange <00> <1f> 231 endnotdefrange
2 begincidrange <20> <7d> 231 <8140> <817E> 633 endcidrange
1 begincidchar <8150> 7000 endcidchar
endcmap CMapName currentdict /CMap defineresource pop end end
)";

TEST(CMapParse, EntriesAndOverrides) {
  CMapRef cmap = parse_ok(kRksjLike);
  ASSERT_TRUE(cmap);
  EXPECT_EQ(cmap->name(), "Test-RKSJ-H");
  EXPECT_EQ(cmap->registry(), "Adobe");
  EXPECT_EQ(cmap->ordering(), "Japan1");
  EXPECT_FALSE(cmap->vertical());
  EXPECT_FALSE(cmap->is_identity());
  EXPECT_EQ(cmap->code_lengths(), (std::vector<uint8_t>{1, 2}));
  struct Case {
    uint32_t code;
    size_t bytes;
    uint32_t cid;
    const char* why;
  };
  // A CID range adds the offset from its low code: 0x41 gives 231 + 33 = 264, 0x814F gives 633 +
  // 15 = 648, and 0x8151 gives 633 + 17 = 650. Codes are looked up together with their byte count,
  // so 0x41 as two bytes finds nothing.
  const Case cases[] = {
      {0x05, 1, 231, "notdef range: every code reads its one CID"},
      {0x20, 1, 231, "start of a CID range"},
      {0x41, 1, 264, "inside a CID range"},
      {0x7E, 1, 0, "outside every range"},
      {0x8140, 2, 633, "start of the overridden range"},
      {0x814F, 2, 648, "just below the later char"},
      {0x8150, 2, 7000, "the later char wins"},
      {0x8151, 2, 650, "the range goes on past the char"},
      {0x817E, 2, 695, "end of the range"},
      {0x41, 2, 0, "a 2-byte code with the value of a 1-byte one"},
      {0x41, 5, 0, "byte count out of range"},
  };
  for (const Case& c : cases) EXPECT_EQ(cmap->cid_for_code(c.code, c.bytes), c.cid) << c.why;
  // The pieces are 8140 to 814F, 8150 alone, and 8151 to 817E.
  EXPECT_EQ(cmap->cid_table(2).size(), 3u);  // the char split the range in three
}

TEST(CMapParse, NextCode) {
  CMapRef cmap = parse_ok(kRksjLike);
  ASSERT_TRUE(cmap);
  struct Case {
    std::string bytes;
    CodeRead read;
    const char* why;
  };
  // CodeRead holds the code, its CID and the number of bytes consumed. The literal before "A" is
  // split because the hex escape \x40 would otherwise take the A as another digit.
  const Case cases[] = {
      {"", {0, 0, 0}, "nothing to read"},
      {"A\x81\x40", {0x41, 264, 1}, "a 1-byte range matches first"},
      {"\x81\x40" "A", {0x8140, 633, 2}, "a 2-byte code"},
      {"\x81\x20", {0x8120, 0, 2}, "only the lead byte fits the 2-byte range: 2 bytes, notdef"},
      {"\x81", {0x81, 0, 1}, "a lone lead byte at the end"},
      {"\xFF\xFF", {0xFF, 0, 1}, "no range matches a byte: the shortest range's length"},
  };
  for (const Case& c : cases) EXPECT_EQ(cmap->next_code(bytes_of(c.bytes)), c.read) << c.why;
}

TEST(CMapParse, DestinationsAndOddCodes) {
  CMapRef cmap = parse_ok(R"(
    begincodespacerange <0000> <FFFF> endcodespacerange
    beginbfrange <0020> <0022> [<0041> <0042>] <0030> <0031> [/x 12] endbfrange
    begincidrange <123> <12F> 500 <0100> <0101> -4 <0102> <0103> (str) <0104> <0105> 2.9 endcidrange
    beginbfchar <0200> <0300> <0201> /name endbfchar
  )");
  ASSERT_TRUE(cmap);
  struct Case {
    uint32_t code;
    uint32_t cid;
    const char* why;
  };
  // The CID for 0x21 is 0x41 + 1 and does not come from the second array element, which happens to
  // have the same value. Padding turns the range <123> <12F> into 1230 to 12F0, so its last code
  // is 0xC0 above the start. For the real, 2.9 becomes 2 and 0x105 is one code further, hence 3.
  const Case cases[] = {
      {0x20, 0x41, "the first hex string of an array destination"},
      {0x21, 0x42, "the array's first value runs on through the range"},
      {0x30, 0, "an array without a hex string drops the entry"},
      {0x1230, 500, "3 hex digits make a 2-byte code ending in 0"},
      {0x12F0, 500 + 0xC0, "the high code is padded alike"},
      {0x100, 0, "a negative number drops the entry"},
      {0x102, 0, "a string destination drops the entry"},
      {0x105, 3, "a real is truncated"},
      {0x200, 0x300, "a hex char destination is its value"},
      {0x201, 0, "a name char destination drops the entry"},
  };
  for (const Case& c : cases) EXPECT_EQ(cmap->cid_for_code(c.code, 2), c.cid) << c.why;
}

TEST(CMapParse, NeverRejectsSyntax) {
  const std::string_view texts[] = {
      "",
      "begincidrange",
      "begincidrange <00> ",
      "begincidrange <00> <10> [ <0041>",
      "begincodespacerange <00> ] <01> <02> endcodespacerange",
      "begincidchar <41> <42> <43> endcidchar endcidchar",
      "/WMode /CMapName usecmap /NoSuchCMap usecmap <<>> }{ ] [ beginnotdefchar",
      "begincidrange <0000> <FFFF> 0 <FFFF> <0000> 5 <00000000000> <1> 1 endcidrange",
  };
  for (std::string_view t : texts) {
    // Only success is checked here; what malformed input leaves behind is looked at below.
    auto r = CMap::parse(t);
    EXPECT_TRUE(r.ok()) << t;
  }
  // Ten hex digits make a 5-byte code, which is dropped, and so is the range whose low code
  // exceeds its high one. The valid range after them is still read, with 0x15 giving 3 + 5 = 8.
  CMapRef cmap = parse_ok("begincidrange <FFFF> <0000> 5 <0000000000> <1> 1 <10> <20> 3 endcidrange");
  ASSERT_TRUE(cmap);
  EXPECT_EQ(cmap->cid_table(1).size(), 1u) << "reversed and 5-byte ranges dropped";
  EXPECT_EQ(cmap->cid_for_code(0x15, 1), 8u);
}

TEST(CMapParse, WritingModeLaterWins) {
  struct Case {
    std::string_view text;
    bool vertical;
  };
  // A real is truncated, so 1.7 counts as 1. The values 2 and (1) both leave the writing mode
  // horizontal.
  const Case cases[] = {
      {"/WMode 1 def", true},
      {"/WMode 1 def /WMode 0 def", false},
      {"/WMode 1.7 def", true},
      {"/WMode 2 def", false},
      {"/WMode (1) def", false},
      {"/WMode 1 /WMode def", true},  // a keyword after the key changes nothing
  };
  for (const Case& c : cases) {
    CMapRef cmap = parse_ok(c.text);
    ASSERT_TRUE(cmap);
    EXPECT_EQ(cmap->vertical(), c.vertical) << c.text;
  }
}

TEST(CMapParse, SystemInfoFields) {
  // Registry is given as a name and CMapName as a string, and both forms count as text.
  CMapRef cmap = parse_ok("/Registry /Adobe /Ordering 12 /CMapName (Name) /CMapName 7");
  ASSERT_TRUE(cmap);
  EXPECT_EQ(cmap->registry(), "Adobe");
  EXPECT_EQ(cmap->ordering(), std::nullopt) << "a non-text value clears the field";
  EXPECT_EQ(cmap->name(), "Name") << "a non-text value leaves the name";
}

TEST(CMapParse, CodespaceRanges) {
  // These are a valid 1-byte range, its duplicate, a pair with unequal lengths and a 5-byte pair.
  // One range is left of them.
  std::string text = "begincodespacerange <00> <80> <00> <80> <0000> <00> <0000000000> <FFFFFFFFFF>";
  for (int i = 0; i < 300; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, " <%04X> <%04X>", i, i);
    text += line;
  }
  // By now the list is full: one 1-byte range and the first 255 of the 300 two-byte ones. If this
  // range were taken, it would sort into position 1 and the byte count checked there would be 1.
  text += " <81> <82> endcodespacerange";
  CMapRef cmap = parse_ok(text);
  ASSERT_TRUE(cmap);
  auto ranges = cmap->codespace_ranges();
  ASSERT_EQ(ranges.size(), 256u) << "duplicates, mismatched and 5-byte ranges ignored; at most 256";
  EXPECT_EQ(ranges[0].byte_count, 1);
  EXPECT_EQ(ranges[0].high[0], 0x80);
  EXPECT_EQ(ranges[1].byte_count, 2) << "sorted by byte count";
  // Position 0 is the 1-byte range, so position 255 holds the two-byte range written for i = 254.
  EXPECT_EQ(ranges[255].low[1], 254) << "equal byte counts keep their order";
}

TEST(CMapParse, IdentityFlag) {
  constexpr std::string_view kIdentity =
      "begincodespacerange <0000> <FFFF> endcodespacerange begincidrange <0000> <FFFF> 0 endcidrange";
  CMapRef cmap = parse_ok(kIdentity);
  ASSERT_TRUE(cmap);
  EXPECT_TRUE(cmap->is_identity());
  EXPECT_EQ(cmap->code_lengths(), std::vector<uint8_t>{2});
  EXPECT_EQ(cmap->next_code(bytes_of("\x12\x34")), (CodeRead{0x1234, 0x1234, 2}));
  // The same shape as the identity program, but with CIDs starting at 1, so every code is off by
  // one and the flag must stay clear.
  CMapRef shifted = parse_ok(
      "begincodespacerange <0000> <FFFF> endcodespacerange begincidrange <0000> <FFFF> 1 endcidrange");
  ASSERT_TRUE(shifted);
  EXPECT_FALSE(shifted->is_identity());
  EXPECT_EQ(shifted->cid_for_code(0x1234, 2), 0x1235u);
}

TEST(CMapParse, NoCodespaceRanges) {
  CMapRef two = parse_ok("begincidrange <0000> <00FF> 10 endcidrange");
  ASSERT_TRUE(two);
  EXPECT_TRUE(two->code_lengths().empty());
  // With no code-space ranges, the byte length follows the entries: this CMap has 2-byte entries
  // and reads two bytes, while the one with 1-byte entries below reads one. The explicit length
  // keeps the leading NUL in the string.
  EXPECT_EQ(two->next_code(bytes_of(std::string("\x00\x05", 2))), (CodeRead{5, 15, 2}));
  // One byte is left where the entries have two, so it is read alone, and the 1-byte code 05 has
  // no CID.
  EXPECT_EQ(two->next_code(bytes_of("\x05")), (CodeRead{5, 0, 1}));
  CMapRef one = parse_ok("begincidrange <00> <FF> 10 endcidrange");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->next_code(bytes_of("\x05\x06")), (CodeRead{5, 15, 1}));
}

TEST(CMapParse, UsecmapOfPredefinedParent) {
  // Entries and fields are placed on both sides of usecmap because the two behave differently: the
  // registry set before it is replaced by the parent's, while the entry set before it survives.
  CMapRef cmap = parse_ok(R"(
    /Registry (Mine) def
    begincidchar <41> 9 endcidchar
    /90ms-RKSJ-H usecmap
    /WMode 1 def
    begincidchar <8140> 9999 endcidchar
  )");
  ASSERT_TRUE(cmap);
  EXPECT_EQ(cmap->registry(), "Adobe") << "usecmap takes the parent's system info";
  EXPECT_TRUE(cmap->vertical());
  EXPECT_EQ(cmap->cid_for_code(0x8140, 2), 9999u) << "entries after usecmap override the parent";
  EXPECT_EQ(cmap->cid_for_code(0x8141, 2), 634u) << "the parent's entries stay";
  EXPECT_EQ(cmap->cid_for_code(0x41, 1), 9u) << "entries before usecmap still rank above the parent's";
  // The parent's CIDs go on around the overridden code: 0x42 gives 265, one place after the 264
  // that 0x41 would have had.
  EXPECT_EQ(cmap->cid_for_code(0x42, 1), 265u);
  EXPECT_EQ(cmap->code_lengths(), (std::vector<uint8_t>{1, 2}));
}

TEST(CMapParse, UsecmapKeepsDefinitionOrderAcrossIt) {
  // The range and the char come before usecmap, and a second char for 45 comes after it. The
  // parent also maps these codes, so each lookup shows which of the three layers wins.
  CMapRef cmap = parse_ok(R"(
    begincidrange <41> <44> 10 endcidrange
    begincidchar <45> 20 endcidchar
    /90ms-RKSJ-H usecmap
    begincidchar <45> 7 endcidchar
  )");
  ASSERT_TRUE(cmap);
  EXPECT_EQ(cmap->cid_for_code(0x45, 1), 7u) << "a later entry overrides the second one before usecmap";
  EXPECT_EQ(cmap->cid_for_code(0x41, 1), 10u);
  EXPECT_EQ(cmap->cid_for_code(0x43, 1), 12u);
}

TEST(CMapParse, UsecmapIgnoredWithCallersParent) {
  CMapRef parent = parse_ok("begincodespacerange <00> <FF> endcodespacerange begincidrange <00> <FF> 100 endcidrange");
  ASSERT_TRUE(parent);
  // A parent is passed in and the text names another one. The caller's parent gives 100 + 0x42 =
  // 166 for 0x42, where 90ms-RKSJ-H would give 265, so the two cannot be confused.
  CMapRef cmap = parse_ok("/90ms-RKSJ-H usecmap begincidchar <41> 7 endcidchar", parent);
  ASSERT_TRUE(cmap);
  EXPECT_EQ(cmap->cid_for_code(0x41, 1), 7u);
  EXPECT_EQ(cmap->cid_for_code(0x42, 1), 166u) << "the caller's parent, not 90ms-RKSJ-H";
  // The 2-byte code spaces of 90ms-RKSJ-H must not have been merged in either.
  EXPECT_EQ(cmap->code_lengths(), std::vector<uint8_t>{1});
}

TEST(CMapParse, UnknownUsecmapLeavesLaterOneFree) {
  // An unknown name neither fails the parse nor uses up the place of the parent, so the second
  // usecmap still takes effect and brings its vertical mode along.
  CMapRef cmap = parse_ok("/NoSuch-H usecmap /Identity-V usecmap");
  ASSERT_TRUE(cmap);
  EXPECT_TRUE(cmap->vertical());
  EXPECT_EQ(cmap->cid_for_code(0x1234, 2), 0x1234u);
}

TEST(CMapParse, TooManyEntries) {
  // Char entries are short, so a text just past the limit stays small.
  std::string huge = "begincidchar ";
  // Each entry takes six characters, so seven per entry plus 100 covers the whole text without
  // regrowth.
  huge.reserve(CMap::kMaxEntries * 7 + 100);
  // The <= writes one entry more than the limit. They all define the same code, so the limit
  // counts entries as read, not distinct codes.
  for (uint32_t i = 0; i <= CMap::kMaxEntries; ++i) huge += "<00>0 ";
  // Calls the parser directly, because parse_ok would record the expected failure as a test
  // failure.
  auto failed = CMap::parse(huge);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind(), ErrorKind::Font);
  EXPECT_EQ(failed.error().message(), "CMap has too many entries");
}

// Overlapping definitions: the table is what applying them in order gives.
TEST(CMapParse, OverlaysMatchOneByOneApplication) {
  struct Def {
    uint32_t low, high, cid;
  };
  const std::vector<std::vector<Def>> cases = {
      {{0x10, 0x20, 100}, {0x15, 0x18, 5}},
      {{0x10, 0x20, 100}, {0x05, 0x12, 5}, {0x1F, 0x30, 7}},
      {{0x10, 0x20, 100}, {0x00, 0xFF, 1}, {0x40, 0x40, 9}},
      {{0x40, 0x50, 1}, {0x10, 0x20, 2}, {0x18, 0x45, 3}, {0x19, 0x19, 4}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    std::string text = "begincidrange\n";
    // A plain array over all 1-byte codes serves as the model, where 0 stands for a code without a
    // CID.
    std::vector<uint32_t> expected(256, 0);
    for (const Def& d : cases[k]) {
      char line[48];
      std::snprintf(line, sizeof line, "<%02X> <%02X> %u\n", d.low, d.high, d.cid);
      text += line;
      // Later definitions overwrite earlier ones code by code. In the first case 0x15 to 0x18
      // become 5 to 8, and 0x19 goes on with 100 + 9 = 109 from the outer range.
      for (uint32_t c = d.low; c <= d.high; ++c) expected[c] = d.cid + (c - d.low);
    }
    text += "endcidrange";
    CMapRef cmap = parse_ok(text);
    ASSERT_TRUE(cmap);
    for (uint32_t c = 0; c < 256; ++c) EXPECT_EQ(cmap->cid_for_code(c, 1), expected[c]) << "case " << k << " code " << c;
    auto table = cmap->cid_table(1);
    // Entries must be sorted and must not overlap. Starting at 1 keeps i - 1 valid and lets an
    // empty table pass.
    for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].high, table[i].low) << "case " << k;
  }
}

// Many overriding entries (the ordered-map path) give the same answers as
// applying them one by one.
TEST(CMapParse, ManyOverlapsMatchOneByOneApplication) {
  std::string text = "begincidrange\n";
  std::vector<uint32_t> expected(0x10000, 0);
  // A fixed seed gives the same 2000 ranges on every run, so a mismatch can be reproduced.
  uint32_t seed = 12345;
  // The 32-bit multiplication wraps around by design, and the shift drops the low 8 bits, leaving
  // a value from 0 to 0xFFFF.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  for (int i = 0; i < 2000; ++i) {
    uint32_t a = next(), b = next();
    if (a > b) std::swap(a, b);
    // Runs after the swap, so a is the lower end. The range covers at most 701 codes and b stays
    // within 0xFFFF, inside the model array.
    b = std::min(b, a + 700);
    const uint32_t cid = next();
    char line[48];
    std::snprintf(line, sizeof line, "<%04X> <%04X> %u\n", a, b, cid);
    text += line;
    // The sum may pass 0xFFFF, for example 65535 + 700 = 66235, and is kept in 32 bits, so the
    // CMap must not cut CIDs to 16 bits.
    for (uint32_t c = a; c <= b; ++c) expected[c] = cid + (c - a);
  }
  text += "endcidrange";
  CMapRef cmap = parse_ok(text);
  ASSERT_TRUE(cmap);
  size_t wrong = 0;
  // Mismatches are counted and checked once, so a broken overlay gives one failure and not up to
  // 65536 of them.
  for (uint32_t c = 0; c < 0x10000; ++c) wrong += cmap->cid_for_code(c, 2) != expected[c];
  EXPECT_EQ(wrong, 0u);
}

}  // namespace cmap_parse_test
}  // namespace
}  // namespace kx
