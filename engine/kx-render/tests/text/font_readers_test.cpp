/*
 * Feeds small font dictionaries, written as document source, to the functions that turn their
 * entries into tables, styles, names and programs. The tests build a document, fetch one of its
 * objects with object_dict and pass that dictionary to a reader; the language lookup takes a plain
 * string instead. Malformed input matters as much as good input here: the readers are expected to
 * skip, clamp or drop bad elements and carry on. The font program test needs an installed font and
 * is skipped without one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kx/render/font_readers.h"
#include "text_fixture.h"

namespace kx {
namespace {

using text_test::object_dict;

TEST(FontReaders, CidWidths) {
  struct Case {
    const char* w;
    std::vector<CidWidthRange> ranges;
    const char* why;
  };
  // The limit counts CIDs, not the last CID: 0 to 16777215 is exactly 16,777,216 of them and
  // stays, while 1 to 16777217 is one more and goes.
  const Case cases[] = {
      {"[10 [500 600] 20 20 700]", {{10, 10, 500}, {11, 11, 600}, {20, 20, 700}}, "inner array and range"},
      {"[30 20 500 40 40 1]", {{40, 40, 1}}, "a reversed range adds nothing; the walk goes on after it"},
      {"[0 16777215 5 1 16777217 6]", {{0, 16777215, 5}}, "ranges of more than 16,777,216 CIDs are dropped"},
      {"[/x 5 5 9 (s) 7 [3]]", {{5, 5, 9}, {7, 7, 3}}, "stray elements are skipped one at a time"},
      {"[5 (s) 7 7 8]", {{7, 7, 8}}, "a first CID followed by neither passes on"},
      {"[20 [1] 10 [2 3]]", {{10, 10, 2}, {11, 11, 3}, {20, 20, 1}}, "sorted by first CID"},
      {"[-5 [1 2]]", {{0, 0, 1}, {0, 0, 2}}, "CIDs clamped to zero"},
      {"[4 4]", {{4, 4, 0}}, "a missing width is 0"},
      {"7", {}, "not an array"},
  };
  for (const Case& c : cases) {
    DocPtr doc = testing::object_document(std::string("{{object 3 0}} << /W ") + c.w + " >> endobj\n");
    EXPECT_EQ(read_cid_widths(*doc, object_dict(*doc, 3)), c.ranges) << c.why;
  }
}

TEST(FontReaders, CidVerticalMetrics) {
  struct Case {
    const char* w2;
    // First CID, last CID, vertical advance, then the x and y of the vertical origin, all still in
    // the thousandths of the file.
    std::vector<CidVerticalMetrics> ranges;
    const char* why;
  };
  const Case cases[] = {
      {"[5 5 -1000 500 880]", {{5, 5, -1000, 500, 880}}, "one range"},
      {"[9 2 -1 2 3]", {{9, 2, -1, 2, 3}}, "the order of first and last is not checked"},
      {"[1 [-1 2 3 -4 5 6 7]]", {{1, 1, -1, 2, 3}, {2, 2, -4, 5, 6}}, "complete triples only"},
      {"[(x) 3 3 1]", {{3, 3, 1, 0, 0}}, "missing values are 0"},
      {"[3]", {}, "a first CID as the last element ends the walk"},
  };
  for (const Case& c : cases) {
    DocPtr doc = testing::object_document(std::string("{{object 3 0}} << /W2 ") + c.w2 + " >> endobj\n");
    EXPECT_EQ(read_cid_vertical_metrics(*doc, object_dict(*doc, 3)), c.ranges) << c.why;
  }
}

TEST(FontReaders, StyleEncodingWidthsAndNames) {
  DocPtr doc = testing::object_document(
      "{{object 3 0}} << /Flags 32 /FontWeight 700 /ItalicAngle -12 >> endobj\n"
      "{{object 4 0}} << /BaseFont 5 0 R /FirstChar 250 /Widths [1 2 3 4 5 6 7] "
      "/Encoding << /Differences [65 /x /y 300 /z -1 /w 66 /b] >> >> endobj\n"
      "{{object 5 0}} /Ab#20c endobj\n");
  const Dict descriptor = object_dict(*doc, 3);
  const FontStyle style = read_font_style(*doc, &descriptor);
  // Flags 32 carries neither the italic nor the force-bold bit, so both leading ones come from
  // FontWeight 700 and ItalicAngle -12.
  EXPECT_EQ(style, (FontStyle{1, 1, 0, 0, 32}));

  const Dict font = object_dict(*doc, 4);
  // Differences assigns x to 65 and y to 66, passes over the names at 300 and -1, which no
  // one-byte code can reach, then starts again at 66 with b.
  const SimpleEncoding enc = read_simple_encoding(*doc, font, "", false, false, false, nullptr);
  EXPECT_TRUE(enc.explicit_encoding);
  EXPECT_EQ(enc.encoding.get(65), std::optional<std::string_view>("x"));
  EXPECT_EQ(enc.encoding.get(66), std::optional<std::string_view>("b"));  // set twice, the later wins
  EXPECT_EQ(enc.encoding.get(67), std::optional<std::string_view>("C"));  // StandardEncoding beneath

  const SimpleWidths widths = read_simple_widths(*doc, font);
  ASSERT_TRUE(widths.table);
  EXPECT_EQ((*widths.table)[250], 1);
  // Seven widths from code 250 would run to 256; the table ends at 255, so the seventh is dropped.
  // Codes without a width hold NaN, which keeps them apart from a real width of 0.
  EXPECT_EQ((*widths.table)[255], 6);
  EXPECT_TRUE(std::isnan((*widths.table)[249]));

  // The reference to object 5 is followed, and #20 in the name is decoded to a space.
  EXPECT_EQ(read_name_entry(*doc, font, "BaseFont"), std::optional<std::string>("Ab c"));
  EXPECT_EQ(read_name_entry(*doc, font, "FirstChar"), std::nullopt);
}

TEST(FontReaders, CjkLanguages) {
  EXPECT_EQ(cjk_language("Korea1"), std::optional<std::string_view>("ko"));
  EXPECT_EQ(cjk_language("KR"), std::optional<std::string_view>("ko"));
  EXPECT_EQ(cjk_language("Japan1"), std::optional<std::string_view>("ja"));
  EXPECT_EQ(cjk_language("GB1"), std::optional<std::string_view>("zh-Hans"));
  EXPECT_EQ(cjk_language("CNS1"), std::optional<std::string_view>("zh-Hant"));
  // Orderings are matched whole and by case; an unknown one gives no language, not a default.
  EXPECT_EQ(cjk_language("Japan2"), std::nullopt);
  EXPECT_EQ(cjk_language("korea1"), std::nullopt);
}

TEST(FontReaders, ProgramFallsThroughToTheNextFontFile) {
  const std::string otf = text_test::installed_font(text_test::kNimbusSansOtf);
  if (otf.empty()) GTEST_SKIP() << "no installed OpenType font";
  DocPtr doc = testing::object_document(
      "{{object 3 0}} << /FontFile2 4 0 R /FontFile3 5 0 R >> endobj\n" +
      testing::hex_stream_object(4, "garbage, not a font") +
      testing::hex_stream_object(5, otf, "/Subtype /OpenType"));
  const FontProgramPtr program = read_font_program(*doc, object_dict(*doc, 3));
  // The bytes in FontFile2 cannot be parsed, so a program here can come from FontFile3 alone.
  ASSERT_TRUE(program);
  EXPECT_TRUE(program->glyph_for_char('A').has_value());
}

}  // namespace
}  // namespace kx
