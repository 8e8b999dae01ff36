// The small CFF readers: INDEX, DICT, FontMatrix, and the effective matrix
// and name of a bare CFF program.
#include <gtest/gtest.h>

#include <cmath>

#include "cff_builder.h"
#include "kx/font/cff.h"

namespace kx {
namespace {

using testing::ByteString;
using testing::CffFontRecipe;
using testing::DictEntry;
using testing::T2;

// Feeds small hand-made inputs to the INDEX and DICT readers and to parse_cff_program, and checks
// the exact ranges, operands, matrix or refusal that come back. The reader tests mostly spell out
// the bytes, while the program tests assemble whole fonts from recipes that simple_font and
// cid_font prepare and single cases then alter. Tables of cases run through one loop, with the
// case's name in the failure messages. In an IndexCase, entries are the expected start and end
// positions counted from the beginning of data; nullopt means that the reader must refuse, and end
// is then not compared.
struct IndexCase {
  const char* name;
  ByteString data;
  size_t pos;
  size_t max_entries;
  std::optional<std::vector<std::pair<size_t, size_t>>> entries;
  size_t end;
};

TEST(CffIndex, ReadsEntriesAndEnd) {
  // INDEX offsets count from the byte before the entry data. In 0 2 1 1 3 4 the count is 2, the
  // offset size 1 and the offsets are 1, 3 and 4; the data begins at byte 6, so the base is 5 and
  // the entries are 6 to 8 and 8 to 9. An empty INDEX is its two count bytes alone. The end comes
  // from the last offset, so a missing last offset is refused even when the entry limit is 1.
  const IndexCase cases[] = {
      {"empty index", {0, 0, 9}, 0, 10, std::vector<std::pair<size_t, size_t>>{}, 2},
      {"two entries, one-byte offsets", {0, 2, 1, 1, 3, 4, 'a', 'b', 'c'}, 0, 10, {{{6, 8}, {8, 9}}}, 9},
      {"at most one entry; end still read", {0, 2, 1, 1, 3, 4, 'a', 'b', 'c'}, 0, 1, {{{6, 8}}}, 9},
      {"two-byte offsets at a position", {7, 0, 1, 2, 0, 1, 0, 2, 'x'}, 1, 5, {{{8, 9}}}, 9},
      {"offset size 5", {0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 5, std::nullopt, 0},
      {"offset size 0", {0, 1, 0, 1, 2}, 0, 5, std::nullopt, 0},
      {"reversed entry", {0, 2, 1, 1, 3, 2, 'a', 'b'}, 0, 5, std::nullopt, 0},
      {"entry past the data", {0, 1, 1, 1, 9, 'a'}, 0, 5, std::nullopt, 0},
      {"last offset cut off", {0, 2, 1, 1, 2}, 0, 1, std::nullopt, 0},
      {"count cut off", {0}, 0, 5, std::nullopt, 0},
      {"position beyond the data", {0, 0}, 5, 5, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    auto got = read_cff_index(c.data, c.pos, c.max_entries);
    ASSERT_EQ(got.has_value(), c.entries.has_value()) << c.name;
    // For a refused case the has_value comparison above was the whole test.
    if (!got) continue;
    std::vector<std::pair<size_t, size_t>> ranges;
    for (const auto& r : got->entries) ranges.push_back({r.start, r.end});
    EXPECT_EQ(ranges, *c.entries) << c.name;
    EXPECT_EQ(got->end, c.end) << c.name;
  }
  // Count 2 and offset size 3, so offset k starts at byte 3 + 3 * k: offset 1 is 0 0 4 and offset
  // 2 is 0 0 5. Offset 3 would start at byte 12, where the data ends, hence nullopt.
  ByteString idx = {0, 2, 3, 0, 0, 1, 0, 0, 4, 0, 0, 5};
  EXPECT_EQ(cff_index_offset(idx, 0, 3, 1), 4u);
  EXPECT_EQ(cff_index_offset(idx, 0, 3, 2), 5u);
  EXPECT_EQ(cff_index_offset(idx, 0, 3, 3), std::nullopt);
}

TEST(CffIndex, ViewLocatesEntriesOnRequest) {
  ByteString data = testing::cff_index({{'a'}, {}, {'b', 'c'}}, 2);
  // A byte after the INDEX shows that end() comes from the offsets and not from the size of the
  // data.
  data.push_back(0xEE);
  auto v = CffIndexView::at(data, 0);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->count(), 3u);
  EXPECT_EQ(v->end(), data.size() - 1);
  EXPECT_EQ(v->entry(0)->size(), 1u);
  EXPECT_EQ(v->entry(1)->size(), 0u);
  EXPECT_EQ((*v->entry(2))[1], 'c');
  EXPECT_FALSE(v->entry(3).has_value());
  // Type 2 charstrings add a bias to subroutine numbers that depends on the size of the INDEX; it
  // is 107 below 1240 entries.
  EXPECT_EQ(v->subr_bias(), 107);
  // The offsets are 2, 1 and 3 on a base of 5, so entry 0 would run from 7 back to 6, while entry
  // 1 is 6 to 8. The view checks an entry when it is asked for, so one bad entry leaves the others
  // readable; read_cff_index refuses the whole INDEX for such a pair.
  ByteString damaged = {0, 2, 1, 2, 1, 3, 'a', 'b'};  // entry 0 reversed
  auto d = CffIndexView::at(damaged, 0);
  ASSERT_TRUE(d.has_value());
  EXPECT_FALSE(d->entry(0).has_value());
  EXPECT_EQ(d->entry(1)->size(), 2u);
  // Here the last offset puts the end at 4 + 9 = 13 in five bytes of data, so the view cannot be
  // made at all.
  EXPECT_FALSE(CffIndexView::at(ByteString{0, 1, 1, 1, 9}, 0).has_value());
}

struct DictCase {
  const char* name;
  ByteString bytes;
  std::vector<std::pair<uint16_t, std::vector<double>>> entries;
};

TEST(CffDict, ParsesOperandsAndOperators) {
  // A DICT operator takes at most 48 operands, so 49 is the first count that is too many. Operator
  // 6 stands before the run to show that entries already read are kept, and operator 5 after it
  // must not appear.
  ByteString many(49, 139);  // 49 zeros
  many.push_back(5);
  ByteString many_after = {139, 6};
  many_after.insert(many_after.end(), many.begin(), many.end());
  // One-byte integers are the byte minus 139, so 32 gives -107. Two-byte ones starting with 247 to
  // 250 are (b0 - 247) * 256 + b1 + 108, so 250 255 gives 768 + 255 + 108 = 1131; 251 to 254
  // mirror this below zero. A real is a row of nibbles in which A is the point, B is E, C is E-, E
  // is the minus sign and F the end: 1A 5F reads 1.5. An operator after the escape byte 12 is
  // stored as 0x0C00 plus its second byte.
  const DictCase cases[] = {
      {"small integers", {139, 32, 246, 17}, {{17, {0, -107, 107}}}},
      {"two-byte integers", {247, 0, 254, 255, 250, 255, 251, 0, 15}, {{15, {108, -1131, 1131, -108}}}},
      {"shortint and longint", {28, 0x80, 0x00, 29, 0x7F, 0xFF, 0xFF, 0xFF, 16}, {{16, {-32768, 2147483647}}}},
      {"escape operator", {139, 12, 7, 140, 3}, {{0x0C07, {0}}, {3, {1}}}},
      {"escape as last byte", {139, 3, 140, 12}, {{3, {0}}}},
      {"real 1.5", {30, 0x1A, 0x5F, 1}, {{1, {1.5}}}},
      {"real -2.25e-3", {30, 0xE2, 0xA2, 0x5C, 0x3F, 1}, {{1, {-2.25e-3}}}},
      {"real exponent", {30, 0x1B, 0x2F, 1}, {{1, {100}}}},
      {"real -. is zero", {30, 0xEA, 0xF0, 1}, {{1, {0}}}},
      {"real with ignored nibble", {30, 0x1D, 0x2F, 1}, {{1, {12}}}},
      {"real cut off by the end", {30, 0x12}, {}},
      {"operands after the last operator dropped", {139, 1, 140}, {{1, {0}}}},
      {"reserved byte discards operands", {139, 140, 22, 141, 1}, {{1, {2}}}},
      {"byte 255 discards operands", {139, 255, 1}, {{1, {}}}},
      {"truncated two-byte integer", {139, 1, 247}, {{1, {0}}}},
      {"49 operands stop the reading", many_after, {{6, {0}}}},
  };
  for (const auto& c : cases) {
    // The reader reports no failure: damaged bytes show up as missing entries or operands, so each
    // case lists all that must come back.
    auto got = parse_cff_dict(c.bytes);
    std::vector<std::pair<uint16_t, std::vector<double>>> entries;
    for (const auto& e : got) entries.push_back({e.op, e.operands});
    // The sizes must be equal before the loop indexes both lists, so this and the operand count
    // below are ASSERTs.
    ASSERT_EQ(entries.size(), c.entries.size()) << c.name;
    for (size_t k = 0; k < entries.size(); ++k) {
      EXPECT_EQ(entries[k].first, c.entries[k].first) << c.name;
      ASSERT_EQ(entries[k].second.size(), c.entries[k].second.size()) << c.name;
      for (size_t j = 0; j < entries[k].second.size(); ++j) {
        EXPECT_NEAR(entries[k].second[j], c.entries[k].second[j], 1e-12) << c.name;
      }
    }
  }
}

TEST(CffDict, LongRealsAndEntryLimit) {
  // A real of more than 64 characters ends early; the rest reads as DICT bytes.
  ByteString long_real = {30};
  // Forty bytes of two digits each make 80 characters, beyond the limit of 64. The 0x11 bytes left
  // over then read as operator 17, which is why the result is not empty.
  for (int k = 0; k < 40; ++k) long_real.push_back(0x11);
  long_real.push_back(0xFF);
  long_real.push_back(2);
  auto got = parse_cff_dict(long_real);
  ASSERT_FALSE(got.empty());
  // 256 entries at most.
  ByteString ops(300, 1);
  // Each byte 1 is an operator without operands and makes an entry of its own, so 300 of them go
  // past the limit.
  EXPECT_EQ(parse_cff_dict(ops).size(), 256u);
}

TEST(CffDict, FontMatrixOfDicts) {
  struct Case {
    const char* name;
    std::vector<DictEntry> dict;
    std::optional<Matrix> expected;
  };
  // 0x0C07 is the FontMatrix operator. An entry with too few operands is passed over, but the
  // first one with six decides even when it is unusable: 1 1 1 1 has the determinant 1 * 1 - 1 * 1
  // = 0, and the good matrix after it is not tried. 1e39 fits a double but is beyond the largest
  // float, about 3.4e38.
  const Case cases[] = {
      {"six operands", {{0x0C07, {0.001, 0, 0, 0.001, 0, 0}}}, Matrix{0.001f, 0, 0, 0.001f, 0, 0}},
      {"first with six operands decides",
       {{0x0C07, {1, 2}}, {0x0C07, {0.002, 0, 0, 0.002, 0, 0}}, {0x0C07, {1, 0, 0, 1, 0, 0}}},
       Matrix{0.002f, 0, 0, 0.002f, 0, 0}},
      {"zero determinant", {{0x0C07, {1, 1, 1, 1, 0, 0}}, {0x0C07, {1, 0, 0, 1, 0, 0}}}, std::nullopt},
      {"not finite as float", {{0x0C07, {1e39, 0, 0, 1, 0, 0}}}, std::nullopt},
      {"no matrix", {{17, {10}}}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto dict = parse_cff_dict(testing::cff_dict(c.dict));
    EXPECT_EQ(cff_dict_font_matrix(dict), c.expected) << c.name;
  }
  // Between Font DICTs the rule is different: this matrix is singular, since 1 * 0 - 0 * 0 = 0,
  // and the search goes on to the next dictionary.
  ByteString data = testing::cff_dict({{0x0C07, {1, 0, 0, 0, 0, 0}}});
  size_t second = data.size();
  testing::append(data, testing::cff_dict({{0x0C07, {0.0005, 0, 0, 0.0005, 0, 0}}}));
  std::vector<CffRange> fds = {{0, second}, {second, data.size()}};
  EXPECT_EQ(first_fd_font_matrix(data, fds), (Matrix{0.0005f, 0, 0, 0.0005f, 0, 0}));
  // One range is reversed and the other ends a byte past the data; both must be passed over.
  std::vector<CffRange> bad = {{5, 2}, {0, data.size() + 1}};
  EXPECT_EQ(first_fd_font_matrix(data, bad), std::nullopt);
}

CffFontRecipe simple_font() {
  CffFontRecipe f;
  // Operator 14 is endchar, 21 rmoveto and 5 rlineto. The 500 is an operand more than endchar
  // needs, which makes it the width. Glyph 1 has no such operand; it moves to (100, 0) and draws a
  // line to (200, 100).
  f.charstrings = {T2().n(500).op(14), T2().ns({100, 0}).op(21).ns({100, 100}).op(5).op(14)};
  f.charset = {0, 0, 34};  // glyph 1 is "A"
  return f;
}

CffFontRecipe cid_font(std::vector<double> top_matrix, std::vector<std::vector<double>> fd_matrices) {
  CffFontRecipe f;
  f.cid = true;
  // An empty matrix leaves the operator out altogether, which is not the same case as a FontMatrix
  // without operands. The Font DICTs below follow the same rule.
  if (!top_matrix.empty()) f.top.push_back({0x0C07, top_matrix});
  f.charstrings = {T2().op(14), T2().op(14), T2().op(14)};
  f.charset = {2, 0, 7, 0, 0};  // format 2: glyphs 1 and 2 are CIDs 7 and 8
  for (auto& m : fd_matrices) {
    CffFontRecipe::Fd fd;
    if (!m.empty()) fd.dict.push_back({0x0C07, m});
    f.fds.push_back(fd);
  }
  // Format 0 with one byte a glyph: all three glyphs use Font DICT 0, even when a case adds a
  // second one.
  f.fd_select = {0, 0, 0, 0};
  return f;
}

struct MatrixCase {
  const char* name;
  ByteString font;
  Matrix matrix;
  uint16_t upem_hint;  // for the reader's note only
};

TEST(CffProgram, EffectiveFontMatrix) {
  const Matrix thousand{0.001f, 0, 0, 0.001f, 0, 0};
  CffFontRecipe with_top = simple_font();
  with_top.top.push_back({0x0C07, {0.0005, 0, 0, 0.0005, 0, 0}});
  CffFontRecipe bad_top = simple_font();
  bad_top.top.push_back({0x0C07, {0, 0, 0, 0, 0, 0}});
  // For a CID font the two matrices multiply: 1 * 0.001 stays 0.001, but 0.00001 * 0.001 = 1e-8 is
  // out of scale and the Font DICT's matrix is used alone. Without a usable matrix anywhere the
  // result is the default of 0.001.
  const MatrixCase cases[] = {
      {"non-CID without FontMatrix", simple_font().build(), thousand, 1000},
      {"non-CID with its own matrix", with_top.build(), {0.0005f, 0, 0, 0.0005f, 0, 0}, 2000},
      {"non-CID with a singular matrix", bad_top.build(), thousand, 1000},
      {"CID: Font DICT matrix alone", cid_font({}, {{0.0005, 0, 0, 0.0005, 0, 0}}).build(),
       {0.0005f, 0, 0, 0.0005f, 0, 0}, 2000},
      {"CID: product with the Top DICT matrix", cid_font({1, 0, 0, 1, 0, 0}, {{0.001, 0, 0, 0.001, 0, 0}}).build(),
       thousand, 1000},
      {"CID: product out of scale, Font DICT matrix used",
       cid_font({0.00001, 0, 0, 0.00001, 0, 0}, {{0.001, 0, 0, 0.001, 0, 0}}).build(), thousand, 1000},
      {"CID: first Font DICT singular, second used",
       cid_font({}, {{0, 0, 0, 0, 0, 0}, {0.0005, 0, 0, 0.0005, 0, 0}}).build(), {0.0005f, 0, 0, 0.0005f, 0, 0},
       2000},
      {"CID: no Font DICT matrix", cid_font({}, {{}}).build(), thousand, 1000},
  };
  for (const auto& c : cases) {
    auto info = parse_cff_program(c.font);
    ASSERT_TRUE(info.ok()) << c.name << ": " << info.error().to_string();
    const Matrix& m = info->font_matrix;
    EXPECT_NEAR(m.a, c.matrix.a, 1e-9) << c.name;
    EXPECT_NEAR(m.d, c.matrix.d, 1e-9) << c.name;
    // The skew terms are zero in all cases and are compared exactly; the scale terms may carry
    // rounding from the product.
    EXPECT_EQ(m.b, c.matrix.b) << c.name;
    EXPECT_EQ(m.c, c.matrix.c) << c.name;
  }
}

TEST(CffProgram, FontNameAndRefusals) {
  const ByteString simple = simple_font().build();
  auto info = parse_cff_program(simple);
  ASSERT_TRUE(info.ok());
  EXPECT_EQ(info->font_name, "TestCff");
  EXPECT_EQ(info->font.glyph_count(), 2u);
  EXPECT_FALSE(info->font.is_cid());

  CffFontRecipe bad_name = simple_font();
  // 0xC3 opens a two-byte UTF-8 sequence that is never finished. Such a name does not make the
  // font fail: font_name is absent, while font.name() still gives the raw bytes.
  bad_name.name = "Bad\xC3";
  const ByteString bad_name_bytes = bad_name.build();
  info = parse_cff_program(bad_name_bytes);
  ASSERT_TRUE(info.ok());
  EXPECT_EQ(info->font_name, std::nullopt);
  EXPECT_EQ(info->font.name(), "Bad\xC3");

  ByteString garbage = {1, 0, 4, 2};
  // A fixed formula, cut to one byte, gives the same garbage in each run: 11, 48, 85 and so on.
  for (int k = 0; k < 100; ++k) garbage.push_back(static_cast<uint8_t>(k * 37 + 11));
  CffFontRecipe no_glyphs = simple_font();
  no_glyphs.charstrings.clear();
  CffFontRecipe type1_charstrings = simple_font();
  // 0x0C06 is the CharstringType operator; the type must be 2.
  type1_charstrings.top.push_back({0x0C06, {1}});
  const std::pair<const char*, ByteString> refused[] = {
      {"garbage after a header", garbage},
      {"header only", {1, 0, 4, 2}},
      {"no charstrings", no_glyphs.build()},
      {"charstring type 1", type1_charstrings.build()},
      {"major version 2", [] {
         ByteString b = simple_font().build();
         // Only the major version changes, so nothing else in the font can be the reason for the
         // refusal.
         b[0] = 2;
         return b;
       }()},
  };
  for (const auto& [why, bytes] : refused) {
    auto r = parse_cff_program(bytes);
    ASSERT_FALSE(r.ok()) << why;
    // The reasons for refusal share one error, so only the case's name tells which input went
    // wrong.
    EXPECT_EQ(r.error(), Error::font("invalid CFF font")) << why;
  }
}

}  // namespace
}  // namespace kx
