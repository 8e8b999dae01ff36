// ToUnicode maps read from stream text, their lookups and iteration, the
// bounds that keep a small stream from costing gigabytes, and the ToUnicode
// CMap text the engine writes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kx/font/to_unicode.h"

namespace kx {
namespace {
namespace to_unicode_test {

// Records a parse error as a failure but still returns an empty map, so a table test goes on to
// its next row.
ToUnicodeMap parse_ok(std::string_view text) {
  auto r = ToUnicodeMap::parse(text);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().to_string());
  return r.ok() ? *r : ToUnicodeMap();
}

// Gathers what iter() yields and checks on the way that no code comes twice. The std::map sorts
// the codes, so this helper can't reveal a wrong iteration order.
std::map<uint32_t, std::string> all_pairs(const ToUnicodeMap& map) {
  std::map<uint32_t, std::string> out;
  for (const CodeText& p : map.iter()) {
    EXPECT_TRUE(out.emplace(p.code, std::string(p.text)).second) << "code " << p.code << " yielded twice";
  }
  return out;
}

// The marker keeps "no entry" apart from an entry whose text is empty.
std::string text_of(const ToUnicodeMap& map, uint32_t code) {
  auto t = map.text_for_code(code);
  return t ? std::string(*t) : "<none>";
}

TEST(ToUnicodeParse, Destinations) {
  struct Case {
    std::string_view stream;
    uint32_t code;
    std::string text;
    const char* why;
  };
  // D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The numbers 55296 and 1114112 are
  // 0xD800 and 0x110000, the first surrogate and the first value past Unicode. A refused
  // destination is still consumed, so the pair after it is read in step. One expected literal is
  // split before "A" because the hex escape would otherwise take in the A as another digit.
  const Case cases[] = {
      {"beginbfchar <41> <0042> endbfchar", 0x41, "B", "UTF-16 destination"},
      {"beginbfchar <41> <41> endbfchar", 0x41, "A", "one byte is a Latin-1 character"},
      {"beginbfchar <41> <E9> endbfchar", 0x41, "\xC3\xA9", "one byte above 0x7F is Latin-1 too"},
      {"beginbfchar <41> <D800> endbfchar", 0x41, "\xEF\xBF\xBD", "a lone high surrogate"},
      {"beginbfchar <41> <DC00> endbfchar", 0x41, "\xEF\xBF\xBD", "a lone low surrogate"},
      {"beginbfchar <41> <D83DDE00> endbfchar", 0x41, "\xF0\x9F\x98\x80", "a surrogate pair"},
      {"beginbfchar <41> <D8000041> endbfchar", 0x41, "\xEF\xBF\xBD" "A", "a high surrogate before a plain unit"},
      {"beginbfchar <41> <00660069> endbfchar", 0x41, "fi", "several characters"},
      {"beginbfchar <41> <004100> endbfchar", 0x41, "A", "a trailing odd byte is ignored"},
      {"beginbfchar <41> /f_i endbfchar", 0x41, "fi", "a ligature name"},
      {"beginbfchar <41> /uni00E9 endbfchar", 0x41, "\xC3\xA9", "a uniXXXX name"},
      {"beginbfchar <41> /.notdef endbfchar", 0x41, "<none>", "a name with no text drops the pair"},
      {"beginbfchar <41> 233 endbfchar", 0x41, "\xC3\xA9", "a number is a scalar"},
      {"beginbfchar <41> 55296 endbfchar", 0x41, "<none>", "a surrogate number drops the pair"},
      {"beginbfchar <41> 1114112 endbfchar", 0x41, "<none>", "a number above U+10FFFF drops the pair"},
      {"beginbfchar <41> <> endbfchar", 0x41, "<none>", "empty text leaves the code without entry"},
      {"beginbfchar <41> (A) endbfchar", 0x41, "<none>", "a string destination drops the pair"},
      {"beginbfchar <> <0043> endbfchar", 0, "C", "an empty source is code 0"},
      {"beginbfchar <41> <0041> <41> <0042> endbfchar", 0x41, "B", "the later definition wins"},
      {"begincidchar <41> <0041> <42> 66 endcidchar", 0x41, "<none>", "a hex destination in a cid section"},
      {"begincidchar <41> <0041> <42> 66 endcidchar", 0x42, "B", "a number destination in a cid section"},
      {"beginbfchar <41> <0041> endcidchar <42> <0042>", 0x42, "<none>", "either end keyword closes the section"},
      {"beginbfchar junk <41> <0041>", 0x41, "A", "stray tokens and a missing end"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(parse_ok(c.stream), c.code), c.text) << c.why;
}

TEST(ToUnicodeParse, Ranges) {
  struct Case {
    std::string_view stream;
    std::map<uint32_t, std::string> pairs;
    const char* why;
  };
  // Whole maps are compared, so a stray extra code fails too. 00FF + 1 carries to 0100, which is
  // C4 80 in UTF-8, and FFFF + 1 wraps to 0000, a NUL that needs an explicit length. 55295 is
  // 0xD7FF, so codes 2 and 3 would be surrogates and get no entry. In the array row (x) leaves
  // code 3 empty without shifting <0043>, which stays with code 4.
  const Case cases[] = {
      {"beginbfrange <0020> <0022> <0041> endbfrange", {{0x20, "A"}, {0x21, "B"}, {0x22, "C"}}, "hex destination"},
      {"beginbfrange <01> <02> <00FF> endbfrange", {{1, "\xC3\xBF"}, {2, "\xC4\x80"}}, "carry into the earlier byte"},
      {"beginbfrange <01> <02> <FFFF> endbfrange", {{1, "\xEF\xBF\xBF"}, {2, std::string("\0", 1)}}, "a carry out of the first byte is lost"},
      {"beginbfrange <01> <02> <00660066> endbfrange", {{1, "ff"}, {2, "fg"}}, "the last byte of a longer text"},
      {"beginbfrange <01> <04> [<0041> /B (x) <0043> <0044>] endbfrange", {{1, "A"}, {2, "B"}, {4, "C"}}, "array elements by position; extra ones ignored"},
      {"beginbfrange <01> <02> 65 endbfrange", {{1, "A"}, {2, "B"}}, "a number destination"},
      {"beginbfrange <01> <03> 55295 endbfrange", {{1, "\xED\x9F\xBF"}}, "numbers reaching surrogates are skipped"},
      {"beginbfrange <05> <01> <0041> <0042> <0043> endbfrange", {{0x41, "C"}, {0x42, "D"}}, "a reversed range drops; its destination is read as the next low"},
      {"beginbfrange <01> (x) <05> <05> <0045> endbfrange", {{0x05, "E"}}, "a non-hex high is consumed"},
      {"beginbfrange <01> <02> <> endbfrange", {}, "empty hex destination drops the range"},
      {"begincidrange <01> <01> <0041> endcidrange", {{1, "A"}}, "cid ranges read alike"},
  };
  for (const Case& c : cases) EXPECT_EQ(all_pairs(parse_ok(c.stream)), c.pairs) << c.why;
}

TEST(ToUnicodeParse, RangeCoversAtMost65536Codes) {
  // The range spans 0x20001 codes, but only the first 0x10000 get entries, so 0x10000 itself has
  // none.
  ToUnicodeMap map = parse_ok("beginbfrange <0000> <00020000> <0041> endbfrange");
  EXPECT_EQ(map.entry_count(), 0x10000u);
  EXPECT_EQ(text_of(map, 0xFFFF), "@") << "0x0041 + 0xFFFF, the carry out of the first byte lost";
  // Code 0xD7BF lands on unit 0x0041 + 0xD7BF = 0xD800. A hex destination that reaches a surrogate
  // gives U+FFFD, unlike a number destination, where the code is skipped.
  EXPECT_EQ(text_of(map, 0xD800 - 0x41), "\xEF\xBF\xBD") << "a surrogate unit reads as U+FFFD";
  EXPECT_EQ(text_of(map, 0x10000), "<none>");
}

TEST(ToUnicodeParse, IdentityRange) {
  ToUnicodeMap alone = parse_ok("beginbfrange <0000> <FFFF> <0000> endbfrange");
  // Compares addresses, not contents: a stream holding nothing but the identity range must reuse
  // the shared map and not build one of its own.
  EXPECT_EQ(&alone.entries(), &ToUnicodeMap::empty_shared().entries()) << "the shared identity map";
  EXPECT_TRUE(alone.identity());
  // Identity is a flag and not 65,536 stored entries, so the count stays at 0 while lookups still
  // answer.
  EXPECT_EQ(alone.entry_count(), 0u);
  EXPECT_EQ(text_of(alone, 0x41), "A");
  EXPECT_EQ(text_of(alone, 0xD800), "<none>");
  EXPECT_EQ(text_of(alone, 0x10000), "<none>");

  ToUnicodeMap with_char =
      parse_ok("beginbfrange <0000> <FFFF> <0000> endbfrange beginbfchar <0041> <0042> endbfchar");
  EXPECT_TRUE(with_char.identity());
  // Only the override is stored. Code 0x41 finds it, and code 0x42 falls through to the identity
  // rule, so both read "B".
  EXPECT_EQ(with_char.entry_count(), 1u);
  EXPECT_EQ(text_of(with_char, 0x41), "B");
  EXPECT_EQ(text_of(with_char, 0x42), "B");
  auto pairs = all_pairs(with_char);
  // 65,536 codes less 2,048 surrogates is 63,488. The override replaces the identity text of 0x41
  // and does not add a second pair.
  EXPECT_EQ(pairs.size(), 0x10000u - 0x800u) << "every code once, surrogates left out";
  EXPECT_EQ(pairs[0x41], "B");
  EXPECT_EQ(pairs[0x20AC], "\xE2\x82\xAC");
  EXPECT_EQ(pairs.count(0xDFFF), 0u);
  uint32_t previous = 0;
  // The order has to be checked on iter() itself because all_pairs sorts. The flag is needed since
  // the first code is 0, which is not greater than the initial `previous`.
  bool first = true;
  for (const CodeText& p : with_char.iter()) {
    if (!first) {
      EXPECT_LT(previous, p.code);
    }
    previous = p.code;
    first = false;
  }
}

TEST(ToUnicodeMapLookup, DenseAndSparseAgree) {
  // A compact map gets the index; one spread wide is searched.
  std::string dense = "beginbfchar\n", sparse = "beginbfchar\n";
  // Both maps hold the same 50 texts. The dense codes end at 49 * 3 = 147; the sparse ones end at
  // 49 * 40,000 = 1,960,000, which is why they are written with six digits.
  for (uint32_t i = 0; i < 50; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "<%04X> <%04X>\n", i * 3, 0x4E00 + i);
    dense += line;
    std::snprintf(line, sizeof line, "<%06X> <%04X>\n", i * 40000, 0x4E00 + i);
    sparse += line;
  }
  ToUnicodeMap d = parse_ok(dense + "endbfchar");
  ToUnicodeMap s = parse_ok(sparse + "endbfchar");
  // These two checks make sure that each lookup path is really exercised; if the rule for building
  // the index changes, the spacing of the codes above may have to change with it.
  EXPECT_FALSE(d.index().empty());
  EXPECT_TRUE(s.index().empty());
  for (uint32_t i = 0; i < 50; ++i) {
    EXPECT_EQ(d.text_for_code(i * 3), s.text_for_code(i * 40000)) << i;
    // One past an entry falls in a gap in both maps and must not return the neighbour's text.
    EXPECT_EQ(text_of(d, i * 3 + 1), "<none>");
    EXPECT_EQ(text_of(s, i * 40000 + 1), "<none>");
  }
  // Far past the last dense code, so a lookup through the index must check its bounds.
  EXPECT_EQ(text_of(d, 1000000), "<none>");
}

TEST(StaticCharText, Table) {
  EXPECT_EQ(static_char_text(0x41), "A");
  // The explicit length matters: a view made from the bare literal would be empty, while code 0
  // has a text of one NUL byte.
  EXPECT_EQ(static_char_text(0), std::string_view("\0", 1));
  EXPECT_EQ(static_char_text(0xE9), "\xC3\xA9");
  EXPECT_EQ(static_char_text(0x4E00), "\xE4\xB8\x80");
  EXPECT_EQ(static_char_text(0xFFFF), "\xEF\xBF\xBF");
  EXPECT_EQ(static_char_text(0xD800), std::nullopt);
  EXPECT_EQ(static_char_text(0x10000), std::nullopt);
}

// A few bytes of stream must not cost gigabytes: a long destination that a
// bfrange repeats over 65,536 codes is cut short, and the text a range would
// add is checked against the limits before it is made.
TEST(ToUnicodeLimits, LongRangeDestinationIsBounded) {
  const std::string long_dest(20000, 'A');  // 10,000 UTF-16 bytes of U+AAAA...
  std::string stream;
  for (int i = 0; i < 4; ++i) {
    char head[64];
    // The top byte differs per range, so the four ranges don't overlap and their entries add up to
    // 4 * 65,536.
    std::snprintf(head, sizeof head, "beginbfrange <%02X0000> <%02XFFFF> <", i, i);
    stream += head + long_dest + "> endbfrange\n";
  }
  auto r = ToUnicodeMap::parse(stream);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->entry_count(), 4u * 0x10000);
  auto text = r->text_for_code(0x020000);
  ASSERT_TRUE(text);
  // Code 0x020000 is the first of its range, so its text is the destination with nothing added.
  // Two UTF-16 bytes make one U+AAAA, which takes three bytes in UTF-8. The check needs the bound
  // to be below the 10,000 bytes given.
  EXPECT_EQ(text->size(), ToUnicodeMap::kMaxRangeDestinationBytes / 2 * 3);
  // An upper bound and not an exact size, because counting up can turn the last unit into a
  // character with a shorter UTF-8 form.
  EXPECT_LE(r->text().size(), uint64_t{4} * 0x10000 * (ToUnicodeMap::kMaxRangeDestinationBytes / 2 * 3));
}

TEST(ToUnicodeLimits, TextCheckedAgainstDocumentLimits) {
  // Each range may add up to 65,536 x 6 bytes (two UTF-16 units) and adds
  // 65,536 x 2; the second is refused before it is made.
  const std::string range = "beginbfrange <0000> <FFFF> <00410042> endbfrange";
  Limits small;
  // One range needs room for 65,536 * 6 = 393,216 bytes, which fits. The first leaves at least
  // 131,072 bytes of text, and 131,072 + 393,216 = 524,288 goes over the limit, so the second is
  // refused.
  small.byte_limit = 500000;
  EXPECT_TRUE(ToUnicodeMap::parse(range, small).ok());
  auto failed = ToUnicodeMap::parse(range + range, small);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind(), ErrorKind::Font);
  EXPECT_EQ(failed.error().message(), "ToUnicode map too large");
  // The byte limit is still 500,000, so it is the smaller allocation limit that 393,216 exceeds
  // here.
  small.alloc_limit = 300000;
  EXPECT_FALSE(ToUnicodeMap::parse(range, small).ok()) << "the allocation limit counts too";
  EXPECT_TRUE(ToUnicodeMap::parse(range + range).ok()) << "the default limits";
}

TEST(ToUnicodeLimits, LongCharDestinationIsCut) {
  // 4,000 digits are 2,000 bytes of UTF-16. A single destination has a bound of its own, apart
  // from the one for ranges, and it must stay below 2,000 for this test to show a cut.
  const std::string stream = "beginbfchar <01> <" + std::string(4000, '4') + "> endbfchar";
  ToUnicodeMap map = parse_ok(stream);
  auto text = map.text_for_code(1);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), ToUnicodeMap::kMaxDestinationBytes / 2 * 3);  // U+4444 is 3 bytes
}

TEST(ToUnicodeLimits, TooManyEntries) {
  // 33 full ranges of characters above U+FFFF: more entries than allowed.
  std::string stream = "beginbfrange\n";
  // 33 * 65,536 = 2,162,688 entries. The number 65536 is U+10000, and counting up from there meets
  // no surrogate, so no code is skipped and each range counts in full.
  for (int i = 0; i < 33; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "<%02X0000> <%02XFFFF> 65536\n", i, i);
    stream += line;
  }
  auto r = ToUnicodeMap::parse(stream + "endbfrange");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "ToUnicode map too large");
}

TEST(ToUnicodeBuilderTest, LaterEntryOfACodeWins) {
  // Codes are added out of order and 7 twice, so build() has to settle both order and duplicates.
  // Adding empty text succeeds but leaves code 9 without an entry.
  ToUnicodeBuilder b;
  ASSERT_TRUE(b.add_utf8(7, "x").ok());
  ASSERT_TRUE(b.add_utf8(3, "y").ok());
  ASSERT_TRUE(b.add_utf8(7, "z").ok());
  ASSERT_TRUE(b.add_utf8(9, "").ok());
  ToUnicodeMap map = b.build();
  EXPECT_FALSE(map.identity());
  EXPECT_EQ(all_pairs(map), (std::map<uint32_t, std::string>{{3, "y"}, {7, "z"}}));
}

// Wraps the varying parts in the fixed frame, to be compared byte for byte. `sections` must end
// with its own newline, or be empty, because endcmap follows it directly; `codespace` must not
// have one.
std::string expected_cmap(std::string_view codespace, std::string_view sections) {
  return std::string(
             "/CIDInit /ProcSet findresource begin\n"
             "12 dict begin\n"
             "begincmap\n"
             "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
             "/CMapName /Adobe-Identity-UCS def\n"
             "/CMapType 2 def\n"
             "1 begincodespacerange\n") +
         std::string(codespace) + "\nendcodespacerange\n" + std::string(sections) +
         "endcmap\n"
         "CMapName currentdict /CMap defineresource pop\n"
         "end\n"
         "end\n";
}

TEST(ToUnicodeWriter, ExactText) {
  struct Case {
    std::map<uint32_t, std::string> map;
    unsigned width;
    std::string text;
  };
  // The width is held to 1 to 4 bytes, so 0 writes like 1 and 9 like 4. It pads codes but never
  // cuts them: 0x1234 keeps four digits at width 1. Codes with empty text are left out of the
  // count too, and when none remain there is no section at all, not one with a count of 0.
  const Case cases[] = {
      {{{0x41, "A"}}, 2, expected_cmap("<0000> <FFFF>", "1 beginbfchar\n<0041> <0041>\nendbfchar\n")},
      {{{0x41, "A"}}, 1, expected_cmap("<00> <FF>", "1 beginbfchar\n<41> <0041>\nendbfchar\n")},
      {{{0x41, "A"}}, 0, expected_cmap("<00> <FF>", "1 beginbfchar\n<41> <0041>\nendbfchar\n")},
      {{{0x41, "A"}}, 3, expected_cmap("<000000> <FFFFFF>", "1 beginbfchar\n<000041> <0041>\nendbfchar\n")},
      {{{0x41, "A"}}, 9, expected_cmap("<00000000> <FFFFFFFF>", "1 beginbfchar\n<00000041> <0041>\nendbfchar\n")},
      {{{0x1234, "fi"}, {0x5, ""}, {0x7, "\xF0\x9F\x98\x80\xC3\xA9"}},
       1,
       expected_cmap("<00> <FF>", "2 beginbfchar\n<07> <D83DDE0000E9>\n<1234> <00660069>\nendbfchar\n")},
      {{{0x5, ""}}, 2, expected_cmap("<0000> <FFFF>", "")},
      {{}, 2, expected_cmap("<0000> <FFFF>", "")},
  };
  for (const Case& c : cases) EXPECT_EQ(write_tounicode_cmap(c.map, c.width), c.text);
}

TEST(ToUnicodeWriter, SectionsOfAHundredAndRoundTrip) {
  std::map<uint32_t, std::string> map;
  // Every seventh text lies above U+FFFF, so the round trip also covers surrogate pairs. The codes
  // are the even numbers 0 to 498.
  for (uint32_t i = 0; i < 250; ++i) map[i * 2] = i % 7 == 0 ? "\xF0\x9F\x98\x80" : std::string(1, static_cast<char>('A' + i % 26));
  map[999] = "ffi";
  map[1001] = "";
  const std::string text = write_tounicode_cmap(map, 2);
  std::vector<std::string> headers;
  for (size_t pos = 0; (pos = text.find(" beginbfchar\n", pos)) != std::string::npos; ++pos) {
    // From the match, looks back to the start of the line and takes what stands between, which is
    // the section's count.
    headers.push_back(text.substr(text.rfind('\n', pos) + 1, pos - text.rfind('\n', pos) - 1));
  }
  // 250 codes and 999 make 251 entries, split as 100, 100 and 51; 1001 has empty text and isn't
  // counted.
  EXPECT_EQ(headers, (std::vector<std::string>{"100", "100", "51"}));
  ToUnicodeMap parsed = parse_ok(text);
  // The writer left this code out, so it must go from the expected map before the two are
  // compared.
  map.erase(1001);
  EXPECT_EQ(all_pairs(parsed), map);
}

}  // namespace to_unicode_test
}  // namespace
}  // namespace kx
