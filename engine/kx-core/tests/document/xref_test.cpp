/*
 * Checks the layers of cross-reference reading one at a time: the table that stores entries, the
 * parser for one classic entry line, the reader for a whole classic section, the decoder for xref
 * stream rows and the search for a stream's data range. Input is built in memory, and the tests
 * share no state, so each can be changed alone. The classic section tests depend on the padding
 * that with_table puts in front, which fixes the table at offset 1000.
 */
#include <gtest/gtest.h>

#include <string>

#include "kx/core/xref.h"

namespace kx {
namespace {

Bytes B(const std::string& s) { return as_bytes(s); }

TEST(XrefTable, DenseAndSparseStorage) {
  XrefTable t;
  for (uint32_t n = 0; n < 100; ++n) t.set(n, XrefEntry::in_use(1000 + n, 0), false);
  // With 100 entries stored the vector may reach 2 * 100 + 4096 = 4296, so 3000 goes into it,
  // while 4000000000 lies far beyond and goes to the sparse map.
  t.set(3000, XrefEntry::in_use(5, 0), false);
  t.set(4000000000u, XrefEntry::in_use(6, 0), false);
  EXPECT_GT(t.dense().size(), 3000u);
  EXPECT_EQ(t.sparse().count(4000000000u), 1u);
  EXPECT_EQ(t.get(4000000000u).offset, 6u);
  // The unused slots between 99 and 3000 are not counted: 100 + 1 + 1 entries.
  EXPECT_EQ(t.count(), 102u);
  EXPECT_EQ(t.max_object_number(), 4000000000u);
  EXPECT_EQ(t.get(77777).kind, XrefEntry::kNone);

  // First stored wins without overwrite; overwrite replaces; count unchanged.
  t.set(5, XrefEntry::in_use(1, 0), false);
  EXPECT_EQ(t.get(5).offset, 1005u);
  t.set(5, XrefEntry::in_use(1, 0), true);
  EXPECT_EQ(t.get(5).offset, 1u);
  EXPECT_EQ(t.count(), 102u);
}

TEST(XrefTable, SparseEntriesMoveIntoGrowingVector) {
  XrefTable t;
  t.set(10000, XrefEntry::in_use(9, 0), false);  // beyond 2 * 0 + 4096: sparse
  EXPECT_EQ(t.sparse().size(), 1u);
  for (uint32_t n = 0; n < 4000; ++n) t.set(n, XrefEntry::in_use(n + 1, 0), false);
  // The count is 4001 here, so the bound is 12098 and the vector grows to take 10001. That range
  // covers 10000 as well, so its entry has to leave the sparse map and keep offset 9.
  t.set(10001, XrefEntry::in_use(10, 0), false);  // now below 2 * count + 4096
  EXPECT_TRUE(t.sparse().empty());
  EXPECT_EQ(t.get(10000).offset, 9u);
  EXPECT_TRUE(t.has_objects());
  XrefTable frees;
  frees.set(1, XrefEntry::free_entry(), false);
  EXPECT_FALSE(frees.has_objects());
}

TEST(XrefLine, ParsesJoinedAndRejectsBadLines) {
  struct Case {
    const char* name;
    std::string line;
    int triples;  // -1: fails
  } cases[] = {
      {"one", "0000000015 00000 n ", 1},
      {"joined", "0000000015 00000 n0000000016 00000 n0000000017 00000 f", 3},
      {"empty", "", -1},
      {"blank", "   ", -1},
      {"letter", "0000000015 00000 x", -1},
      {"gen ends line", "0000000015 00000", -1},
      {"trailing junk", "0000000015 00000 nq", -1},
      {"overflow", "99999999999999999999 0 n", -1},
  };
  for (const auto& c : cases) {
    // One line may hold several entries, even with no space between a letter and the next offset.
    // A single bad part fails the whole line, as does a number of 20 nines, which does not fit in
    // 64 bits.
    auto r = Xref::parse_table_line(B(c.line));
    if (c.triples < 0) {
      EXPECT_FALSE(r.has_value()) << c.name;
    } else {
      ASSERT_TRUE(r.has_value()) << c.name;
      EXPECT_EQ(static_cast<int>(r->size()), c.triples) << c.name;
    }
  }
  std::string many;
  for (int i = 0; i < 257; ++i) many += "0000000015 00000 n ";
  EXPECT_FALSE(Xref::parse_table_line(B(many)).has_value());
  // An entry with its space is 19 bytes, so this cuts the 257th and leaves the most a line may
  // hold.
  many.resize(many.size() - 19);
  EXPECT_EQ(Xref::parse_table_line(B(many))->size(), 256u);
}

// A file body padded so that offsets up to 900 lie inside it.
std::string with_table(const std::string& table) { return std::string(1000, ' ') + table; }

TEST(XrefClassic, TablesAsRealFilesWriteThem) {
  struct Case {
    const char* name;
    std::string table;
    // Numbering follows the rows where the header is off: a header of 1 4 whose first row is the
    // free entry 65535 is read from 0, and a row past a count that is too small is still taken.
    std::vector<uint32_t> in_use;
    std::vector<uint32_t> free;
    // Offset 0, an offset past the end of the file and a generation above 65535 make an entry
    // unusable. A bad or blank line still uses up its number, so the row after it keeps the right
    // one.
    std::vector<uint32_t> unusable;
  } cases[] = {
      {"LF", "xref\n0 3\n0000000000 65535 f\n0000000100 00000 n\n0000000200 00000 n\ntrailer\n<<>>", {1, 2}, {0}, {}},
      {"CRLF", "xref\r\n0 3\r\n0000000000 65535 f\r\n0000000100 00000 n\r\n0000000200 00000 n\r\ntrailer\r\n<<>>",
       {1, 2}, {0}, {}},
      {"CR", "xref\r0 3\r0000000000 65535 f\r0000000100 00000 n\r0000000200 00000 n\rtrailer\r<<>>", {1, 2}, {0}, {}},
      {"starts at 1", "xref\n1 4\n0000000000 65535 f\n0000000100 00000 n\n0000000200 00000 n\n0000000300 00000 n\n"
       "trailer<<>>", {1, 2, 3}, {0}, {}},
      {"count too small", "xref\n0 2\n0000000000 65535 f\n0000000100 00000 n\n0000000200 00000 n\ntrailer<<>>",
       {1, 2}, {0}, {}},
      {"unusable entries",
       "xref\n0 4\n0000000000 65535 f\n0000000000 00000 n\n0000099999 00000 n\n0000000100 70000 n\ntrailer<<>>",
       {}, {0}, {1, 2, 3}},
      {"joined line", "xref\n0 5\n0000000000 65535 f 0000000100 00000 n 0000000200 00000 n 0000000300 00000 n "
       "0000000400 00000 n \ntrailer<<>>", {1, 2, 3, 4}, {0}, {}},
      {"garbage of 45 bytes", "xref\n0 10\n" + std::string(45, 'x') + "\ntrailer<<>>", {}, {}, {0, 1}},
      {"trailer on entry line", "xref\n0 2\n0000000000 65535 f\n0000000100 00000 n trailer\n<<>>", {1}, {0}, {}},
      {"blank entry line", "xref\n0 3\n0000000000 65535 f\n" + std::string(19, ' ') + "\n0000000100 00000 n\n"
       "trailer<<>>", {2}, {0}, {1}},
      {"entry lines with trailing spaces and tabs",
       "xref\n0 3\n0000000000 65535 f \n0000000100 00000 n\t \n0000000200 00000 n \ntrailer<<>>", {1, 2}, {0}, {}},
      {"a letter followed by a mark", "xref\n0 3\n0000000000 65535 f\n0000000100 00000 nx\n0000000200 00000 n\n"
       "trailer<<>>", {2}, {0}, {1}},
      {"letters joined to the next entry", "xref\n0 3\n0000000000 65535 f0000000100 00000 n0000000200 00000 n\n"
       "trailer<<>>", {1, 2}, {0}, {}},
      {"a letter other than n or f", "xref\n0 3\n0000000000 65535 f\n0000000100 00000 x\n0000000200 00000 n\n"
       "trailer<<>>", {2}, {0}, {1}},
      {"a sign among the digits", "xref\n0 3\n0000000000 65535 f\n00000001+0 00000 n\n0000000200 00000 n\n"
       "trailer<<>>", {2}, {0}, {1}},
  };
  for (const auto& c : cases) {
    std::string file = with_table(c.table);
    // Offsets 100 to 400 point into the padding, which holds only spaces, so an entry counts as in
    // use without an object being found there.
    auto r = Xref::read_table_section(B(file), 1000, Limits{});
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().to_string();
    std::vector<uint32_t> in_use, free;
    for (const auto& [num, e] : r->entries) (e.kind == XrefEntry::kInUse ? in_use : free).push_back(num);
    EXPECT_EQ(in_use, c.in_use) << c.name;
    EXPECT_EQ(free, c.free) << c.name;
    EXPECT_EQ(r->unusable, c.unusable) << c.name;
  }
}

TEST(XrefClassic, TrailerSearchAndErrors) {
  // A valid table of one row, so that the text after it decides the result. The trailer search is
  // bounded: 3000 bytes of filler are crossed, 5000 are not.
  const std::string entries = "xref\n0 1\n0000000000 65535 f\n";
  struct Case {
    const char* name;
    std::string table;
    std::string message;  // empty: success
    ErrorKind kind;
  } cases[] = {
      {"trailer 3000 bytes on", entries + std::string(3000, '#') + "trailer<</Size 1>>", "", ErrorKind::Syntax},
      {"trailer 5000 bytes on", entries + std::string(5000, '#') + "trailer<</Size 1>>", "missing trailer",
       ErrorKind::Syntax},
      {"letter before trailer", "xref\n0 1\n0000000000 65535 f xtrailer\n", "missing trailer", ErrorKind::Syntax},
      {"not a dictionary", entries + "trailer [1 2]", "trailer is not a dictionary", ErrorKind::Syntax},
      {"nothing after", entries + "trailer   ", "unexpected end of data", ErrorKind::Syntax},
      {"count too large", "xref\n0 9000000\n", "xref subsection too large", ErrorKind::LimitExceeded},
      {"first too large", "xref\n5000000000 1\n", "xref subsection too large", ErrorKind::LimitExceeded},
  };
  for (const auto& c : cases) {
    std::string file = with_table(c.table);
    auto r = Xref::read_table_section(B(file), 1000, Limits{});
    if (c.message.empty()) {
      EXPECT_TRUE(r.ok()) << c.name;
      continue;
    }
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().message(), c.message) << c.name;
    EXPECT_EQ(r.error().kind(), c.kind) << c.name;
  }
}

// One row for /W [1 2 1], with the middle field high byte first: row(1, 500, 2) gives 01 01 F4 02.
// f2 must fit in 16 bits and f3 in 8.
std::string row(int type, int f2, int f3) {
  std::string r;
  r += static_cast<char>(type);
  r += static_cast<char>(f2 >> 8);
  r += static_cast<char>(f2 & 255);
  r += static_cast<char>(f3);
  return r;
}

TEST(XrefStream, EntryDecoding) {
  Dict d;
  d.set("W", Object::from_array({Object::from_int(1), Object::from_int(2), Object::from_int(1)}));
  d.set("Size", Object::from_int(4));
  std::string data = row(0, 0, 255) + row(1, 500, 2) + row(2, 7, 3) + row(9, 1, 1);
  auto r = Xref::parse_stream_entries(d, B(data), 1000);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->size(), 3u);  // type 9 is skipped
  EXPECT_EQ((*r)[0].second.kind, XrefEntry::kFree);
  EXPECT_EQ((*r)[1].second, XrefEntry::in_use(500, 2));
  EXPECT_EQ((*r)[2].second, XrefEntry::in_stream(7, 3));

  // /Index pairs share one row counter; a bad pair is skipped.
  d.set("Index", Object::from_array({Object::from_int(10), Object::from_int(1), Object::from_int(-1),
                                     Object::from_int(2), Object::from_int(20), Object::from_int(2)}));
  // Row 0 goes to object 10. The pair starting at -1 uses up no rows, so rows 1 and 2 go to 20 and
  // 21; had it taken two, just row 3, of type 9, would be left for 20.
  r = Xref::parse_stream_entries(d, B(data), 1000);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->size(), 3u);
  EXPECT_EQ((*r)[0].first, 10u);
  EXPECT_EQ((*r)[1].first, 20u);
  EXPECT_EQ((*r)[2].first, 21u);
}

TEST(XrefStream, WidthsAndErrors) {
  auto widths = [](std::initializer_list<int64_t> w) {
    Dict d;
    Array a;
    for (auto v : w) a.push_back(Object::from_int(v));
    d.set("W", Object::from_array(a));
    d.set("Size", Object::from_int(1));
    return d;
  };
  // /W [0 2 1]: every row is in use, or free for offset 0.
  std::string two = std::string("\x01\x00\x05", 3) + std::string("\x00\x00\x00", 3);
  Dict d = widths({0, 2, 1});
  d.set("Size", Object::from_int(2));
  auto r = Xref::parse_stream_entries(d, B(two), 100);
  ASSERT_TRUE(r.ok());
  // A type field of width 0 means type 1. The offset bytes 01 00 give 256 and the last byte gives
  // generation 5.
  EXPECT_EQ((*r)[0].second, XrefEntry::in_use(256, 5));
  EXPECT_EQ((*r)[1].second.kind, XrefEntry::kFree);
  // /W [1 20 2] reads the middle field as 8 bytes.
  std::string wide = std::string(1, '\x01') + std::string(7, '\0') + "\x09" + std::string(2, '\0');
  // The row is then 1 + 8 + 2 = 11 bytes, exactly the size of wide; with 20 bytes for the middle
  // field there would be no full row.
  r = Xref::parse_stream_entries(widths({1, 20, 2}), B(wide), 100);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->size(), 1u);
  EXPECT_EQ((*r)[0].second.offset, 9u);

  struct Case {
    const char* name;
    Dict dict;
    std::string message;
  } cases[] = {
      {"short /W", widths({1, 2}), "xref stream /W invalid"},
      {"no /W", Dict(), "xref stream /W invalid"},
      {"zero /W", widths({0, 0, 0}), "xref stream /W all zero"},
  };
  for (auto& c : cases) {
    auto e = Xref::parse_stream_entries(c.dict, B(two), 100);
    ASSERT_FALSE(e.ok()) << c.name;
    EXPECT_EQ(e.error().message(), c.message) << c.name;
  }
  Dict big = widths({1, 2, 1});
  // One more than the limit of 100, and refused whatever the data holds.
  big.set("Index", Object::from_array({Object::from_int(0), Object::from_int(101)}));
  auto e = Xref::parse_stream_entries(big, B(two), 100);
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.error().message(), "xref stream subsection too large");
}

TEST(StreamExtent, LengthConfirmedOrFirstEndstream) {
  struct Case {
    const char* name;
    std::string text;
    bool has_length;
    // Used when endstream or endobj follows the data it spans. A length of 3 for abcdef stops in
    // front of def, so the range ends at the first endstream instead.
    int64_t length;
    std::string data;
  } cases[] = {
      {"exact length", "stream\nabcdef\nendstream", true, 6, "abcdef"},
      {"wrong length", "stream\nabcdef\nendstream", true, 3, "abcdef"},
      {"no length CRLF", "stream\r\nabc\r\nendstream", false, 0, "abc"},
      {"spaces then LF", "stream  \nabc\nendstream", false, 0, "abc"},
      {"no line end", "stream  abcendstream", false, 0, "  abc"},
      {"no endstream", "stream\nabc", false, 0, "abc"},
      {"length to endobj", "stream\nab\nendobj", true, 2, "ab"},
  };
  for (const auto& c : cases) {
    std::string file = "<<>> " + c.text;
    // Offset 4 is just behind the dictionary, so the search itself has to step over the space
    // before the stream keyword.
    Lexer lexer(file, 4);
    auto r = stream_data_range(lexer, c.has_length, c.length);
    ASSERT_TRUE(r.has_value()) << c.name;
    // Both ends are offsets into the whole file, end exclusive. The line end before endstream is
    // left out of the data, and with no endstream the data runs to the end of the file.
    EXPECT_EQ(file.substr(r->start, r->end - r->start), c.data) << c.name;
  }
  std::string no_stream = "<<>> endobj";
  Lexer lexer(no_stream, 4);
  EXPECT_FALSE(stream_data_range(lexer, false, 0).has_value());
}

}  // namespace
}  // namespace kx
