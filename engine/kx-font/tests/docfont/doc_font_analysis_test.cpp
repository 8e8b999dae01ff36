/*
 * Checks how PDF font dictionaries turn into names, encodings, widths, style flags and CMaps,
 * using tiny documents written inline as text. Most tests are tables: a row's fragment is spliced
 * into object 3, the document is parsed, and the result is compared with the row's values, with
 * the fragment or a reason printed on failure. Some go through `analyse` and inspect the finished
 * font; others call one helper such as `simple_font_widths` or `parse_cid_widths` on the
 * dictionary, which shows its raw result. ASSERT guards come before dereferences because a failed
 * EXPECT would let the test run on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "doc_font_test_support.h"
#include "kx/font/doc_font.h"

namespace kx {
namespace {

using test::analyse;
using test::font_document;
using test::object_dict;

// A tag is exactly six upper-case letters and a plus sign with at least one character after it;
// anything else stays part of the name. An entry that is not a name, or a key with no value,
// yields an empty name while the analysis still succeeds. The #20 row shows that the escape is
// decoded to a space.
TEST(DocFontAnalysis, BaseFontNameLosesOnlyARealSubsetTag) {
  struct Case {
    const char* base_font;  // the /BaseFont entry as written
    const char* want;
  };
  const Case cases[] = {
      {"/ABCDEF+Arial", "Arial"},
      {"/ABCDEF+", "ABCDEF+"},            // 7 bytes: too short to carry a tag
      {"/abcdef+Arial", "abcdef+Arial"},  // lower case is no tag
      {"/ABCDEFG+Arial", "ABCDEFG+Arial"},
      {"/ABCDE1+Arial", "ABCDE1+Arial"},
      {"(Arial)", ""},                    // not a name
      {"", ""},
      {"/Times#20Roman", "Times Roman"},
  };
  for (const auto& c : cases) {
    auto font = analyse(std::string("{{object 3 0}} << /Type /Font /Subtype /Type3 /BaseFont ") + c.base_font +
                        " >> endobj\n");
    ASSERT_TRUE(font.ok()) << c.base_font;
    EXPECT_EQ(font->base_font(), c.want) << c.base_font;
  }
}

// A number in /Differences sets the current code and each name takes that code and moves it on by
// one, even when the code is out of range. From -2, /a and /b fall on -2 and -1 and are lost, so
// /c lands on 0 and /d on 1. From 254, /r would land on 256 and is dropped rather than wrapped to
// 0. Codes the array does not mention keep the base encoding's name, as 67 keeps C.
TEST(DocFontAnalysis, DifferencesOnABaseEncoding) {
  struct Case {
    const char* encoding;
    std::vector<std::pair<int, const char*>> slots;  // code -> glyph name, nullptr for an empty slot
    const char* why;
  };
  const Case cases[] = {
      {"<< /BaseEncoding /WinAnsiEncoding /Differences [65 /A /B 10 /space] >>",
       {{65, "A"}, {66, "B"}, {10, "space"}, {67, "C"}, {0x80, "Euro"}, {11, nullptr}},
       "runs from each number on"},
      {"<< /Differences [/x /y] >>", {{0, "x"}, {1, "y"}}, "a leading name sets code 0"},
      {"<< /Differences [-2 /a /b /c /d] >>", {{0, "c"}, {1, "d"}}, "negative codes assign nothing"},
      {"<< /Differences [2.9 /q] >>", {{2, "q"}}, "a real counts truncated"},
      {"<< /Differences [254 /p /q /r] >>", {{254, "p"}, {255, "q"}}, "codes past 255 are dropped"},
      {"<< /BaseEncoding /MacRomanEncoding >>", {{0x80, "Adieresis"}}, "base table alone"},
      {"/WinAnsiEncoding", {{0x80, "Euro"}, {0x41, "A"}}, "a name"},
      {"/NoSuchEncoding", {{0x41, "A"}, {0x80, nullptr}}, "unknown name: the default, StandardEncoding"},
  };
  for (const auto& c : cases) {
    auto font = analyse(std::string("{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                    "/Encoding ") +
                        c.encoding + " >> endobj\n");
    ASSERT_TRUE(font.ok()) << c.why;
    ASSERT_TRUE(font->simple()) << c.why;
    for (const auto& [code, name] : c.slots) {
      // Codes in the table must lie in 0 to 255, since the cast would turn 256 into 0 and test the
      // wrong slot.
      auto got = font->simple()->encoding.get(static_cast<uint8_t>(code));
      if (name) {
        EXPECT_EQ(got, std::optional<std::string_view>(name)) << c.why << ", code " << code;
      } else {
        // The message dereferences the optional, which is fine because gtest evaluates it only on
        // failure, when a value is present.
        EXPECT_FALSE(got) << c.why << ", code " << code << " holds " << *got;
      }
    }
  }
}

// The base encoding counts only when it is written as a direct name. Object 5 would resolve to
// WinAnsiEncoding, yet the result has to be the default table.
TEST(DocFontAnalysis, BaseEncodingBehindAReferenceIsNotFollowed) {
  auto font = analyse(
      "{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding 4 0 R >> endobj\n"
      "{{object 4 0}} << /BaseEncoding 5 0 R >> endobj\n"
      "{{object 5 0}} /WinAnsiEncoding endobj\n");
  ASSERT_TRUE(font.ok());
  // StandardEncoding (the default) has no name at 0x80; WinAnsi would have Euro.
  EXPECT_FALSE(font->simple()->encoding.get(0x80));
  // An empty 0x80 alone could also mean an empty table. Code 0x27 settles it: StandardEncoding has
  // quoteright there, WinAnsiEncoding has quotesingle.
  EXPECT_EQ(font->simple()->encoding.get(0x27), std::optional<std::string_view>("quoteright"));
}

// NaN marks a slot that no array element filled, and the missing width is reported beside the
// table instead of being written into such slots. In the third row slot 1 holds 42 because a
// non-number element stands there, while slot 3, past the end of the array, stays NaN.
// Out-of-range elements still use up their position: with /FirstChar 250 the sixth width reaches
// slot 255 and the other four are dropped.
TEST(DocFontAnalysis, SimpleFontWidthSlots) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* entries;
    std::vector<std::pair<int, float>> slots;  // NaN: the slot stays empty
    float missing;
    const char* why;
  };
  const Case cases[] = {
      {"/FirstChar 250 /Widths [1 2 3 4 5 6 7 8 9 10]", {{249, kNaN}, {250, 1}, {255, 6}}, 0, "past 255 dropped"},
      {"/FirstChar -2 /Widths [1 2 3]", {{0, 3}, {1, kNaN}}, 0, "before 0 dropped"},
      {"/Widths [100 /x 300] /FontDescriptor << /MissingWidth 42 >>", {{0, 100}, {1, 42}, {2, 300}, {3, kNaN}},
       42, "a name gives the missing width"},
      {"/FirstChar 65 /Widths [7 0 R 2.5] /FontDescriptor 8 0 R", {{65, 600}, {66, 2.5f}}, 11,
       "references are followed"},
      {"/FirstChar 3.9 /Widths [9]", {{3, 9}}, 0, "a real first code counts truncated"},
  };
  for (const auto& c : cases) {
    // Objects 7 and 8 are added to every row's document, though only the row with references uses
    // them.
    DocPtr doc = font_document(std::string("{{object 3 0}} << /Type /Font /Subtype /Type1 ") + c.entries +
                               " >> endobj\n{{object 7 0}} 600 endobj\n{{object 8 0}} << /MissingWidth 11 >> endobj\n");
    ASSERT_TRUE(doc);
    const SimpleWidths w = simple_font_widths(*doc, object_dict(*doc, 3));
    ASSERT_TRUE(w.table) << c.why;
    EXPECT_EQ(w.missing_width, c.missing) << c.why;
    for (const auto& [slot, want] : c.slots) {
      const float got = (*w.table)[slot];
      // NaN never compares equal, not even to itself, so empty slots need their own branch instead
      // of EXPECT_EQ.
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << c.why << ", slot " << slot << " = " << got;
      } else {
        EXPECT_EQ(got, want) << c.why << ", slot " << slot;
      }
    }
  }
  DocPtr doc = font_document("{{object 3 0}} << /Type /Font /Widths 4 >> endobj\n");
  EXPECT_FALSE(simple_font_widths(*doc, object_dict(*doc, 3)).table) << "not an array";
}

// Widths come out in thousandths of text space: width times the matrix's first number times 1000.
// With 0.002 a width of 500 becomes 500 * 0.002 * 1000 = 1000, and a missing width of 20 under
// 0.01 becomes 200. A matrix without six numbers is replaced as a whole by the default, which
// leaves widths unchanged. Codes with neither a width nor a missing width get 0, not NaN.
TEST(DocFontAnalysis, Type3WidthsScaleByTheFontMatrix) {
  struct Case {
    const char* entries;
    std::vector<std::pair<int, float>> widths;
    const char* why;
  };
  const Case cases[] = {
      {"/FirstChar 32 /Widths [500]", {{32, 500}, {33, 0}, {0, 0}}, "default matrix 0.001"},
      {"/FontMatrix [0.002 0 0 0.002 0 0] /FirstChar 32 /Widths [500]", {{32, 1000}}, "matrix a = 0.002"},
      {"/FontMatrix [1 0 0 1 0] /FirstChar 32 /Widths [500]", {{32, 500}}, "five numbers: default"},
      {"/FontMatrix [0.01 0 0 0.01 0 0] /FirstChar 1 /Widths [5] /FontDescriptor << /MissingWidth 20 >>",
       {{1, 50}, {2, 200}}, "missing width scaled too"},
      {"/FontMatrix [100000000000000000000000000000000000000.0 0 0 1 0 0] /Widths [100000000000000000000.0]",
       {{0, 0}}, "results beyond the float range become 0"},
  };
  for (const auto& c : cases) {
    auto font = analyse(std::string("{{object 3 0}} << /Type /Font /Subtype /Type3 ") + c.entries + " >> endobj\n");
    ASSERT_TRUE(font.ok()) << c.why;
    ASSERT_TRUE(font->type3()) << c.why;
    // The scale factors have no exact binary form, so the comparison allows a few units of
    // rounding.
    for (const auto& [code, want] : c.widths) EXPECT_FLOAT_EQ(font->type3()->widths[code], want) << c.why;
    // Type 3 glyphs are drawn by content streams in the document, so having no font program does
    // not make the font a substituted one.
    EXPECT_FALSE(font->program());
    EXPECT_EQ(font->flags(), 0u);
    EXPECT_FALSE(font->substituted());
  }
}

// The array is read as a walk over two forms: a first CID with a list of widths, one per
// consecutive CID, or first CID, last CID and one shared width. A string ends the walk, so in [1
// (s) 5 [9]] even the well-formed 5 [9] is lost, whereas a stray name is only stepped over.
// Overlapping ranges are kept, not merged, and sorting must be stable for those with equal first
// CIDs. Clamping can also produce duplicates: the second width after 4294967295 would belong to
// the next CID and stays on the last one.
TEST(DocFontAnalysis, CidWidthArrays) {
  using R = CidWidthRange;
  struct Case {
    const char* w;
    std::vector<R> want;
    const char* why;
  };
  const Case cases[] = {
      {"[1 [500 600] 10 20 700]", {{1, 1, 500}, {2, 2, 600}, {10, 20, 700}}, "both forms"},
      {"[5 3 100]", {}, "reversed range dropped"},
      {"[/x 1 [250]]", {{1, 1, 250}}, "a stray name is skipped"},
      {"[10 [100] 1 2 50]", {{1, 2, 50}, {10, 10, 100}}, "sorted by first CID"},
      {"[1 10 700 1 1 500]", {{1, 10, 700}, {1, 1, 500}}, "equal first CIDs keep their order"},
      {"[1 (s) 5 [9]]", {}, "anything else ends the walk"},
      {"[1 [/a 3.5]]", {{1, 1, 0}, {2, 2, 3.5f}}, "non-number widths are 0"},
      {"[1 5]", {{1, 5, 0}}, "missing width is 0"},
      {"[3]", {}, "a lone number"},
      {"[-5 [100] 4294967295 [1 2]]", {{0, 0, 100}, {4294967295u, 4294967295u, 1}, {4294967295u, 4294967295u, 2}},
       "CIDs clamped"},
      {"[2.7 4.2 300]", {{2, 4, 300}}, "real CIDs truncated"},
      {"[7 0 R 8 0 R]", {{3, 3, 444}}, "elements resolved"},
      {"9 0 R", {{6, 6, 1}}, "the array itself behind a reference"},
      {"/x", {}, "not an array"},
  };
  for (const auto& c : cases) {
    DocPtr doc = font_document(std::string("{{object 3 0}} << /Type /Font /Subtype /CIDFontType2 /W ") + c.w +
                               " >> endobj\n{{object 7 0}} 3 endobj\n{{object 8 0}} [444] endobj\n"
                               "{{object 9 0}} [6 [1]] endobj\n");
    ASSERT_TRUE(doc);
    // Whole vectors are compared, so the order of ranges and any surplus range matter too.
    EXPECT_EQ(parse_cid_widths(*doc, object_dict(*doc, 3)), c.want) << c.why;
  }
}

// One shared array lets a small file ask for a huge table: 300 references to 5000 widths would
// give 1,500,000 ranges. The result must be cut off at the limit, neither emptied nor allowed to
// grow. If kMaxCidWidthRanges is ever raised above that product, the loops here must grow with it.
TEST(DocFontAnalysis, CidWidthsOfOneArrayReferencedManyTimesAreBounded) {
  std::string widths = "[";
  for (int i = 0; i < 5000; ++i) widths += "1 ";
  widths += "]";
  std::string w = "[";
  for (int i = 0; i < 300; ++i) w += std::to_string(i) + " 7 0 R ";
  w += "]";
  DocPtr doc = font_document("{{object 3 0}} << /Type /Font /Subtype /CIDFontType2 /W " + w +
                             " >> endobj\n{{object 7 0}} " + widths + " endobj\n");
  ASSERT_TRUE(doc);
  EXPECT_EQ(parse_cid_widths(*doc, object_dict(*doc, 3)).size(), kMaxCidWidthRanges);
}

TEST(DocFontAnalysis, DescriptorStyle) {
  struct Case {
    const char* descriptor;
    // The values stand in the order bold, italic, serif, fixed pitch, raw flags.
    FontStyle want;
  };
  // Bold comes from the ForceBold bit or from a weight of at least 600, and italic from its bit or
  // a non-zero angle. Flags are truncated and cut to 32 bits before the bits are read: 4294967300
  // is 2^32 + 4 and leaves 4, and 34.9 becomes 34 = 32 + 2, where the 2 is the serif bit.
  const Case cases[] = {
      {"<< >>", {0, 0, 0, 0, 0}},
      {"<< /Flags 262144 >>", {1, 0, 0, 0, 262144}},        // ForceBold
      {"<< /FontWeight 600 >>", {1, 0, 0, 0, 0}},
      {"<< /FontWeight 599.9 >>", {0, 0, 0, 0, 0}},
      {"<< /Flags 64 >>", {0, 1, 0, 0, 64}},                // Italic
      {"<< /ItalicAngle -12 >>", {0, 1, 0, 0, 0}},
      {"<< /ItalicAngle 0 /Flags 3 >>", {0, 0, 1, 1, 3}},   // serif, fixed pitch
      {"<< /Flags 4294967300 >>", {0, 0, 0, 0, 4}},         // low 32 bits
      {"<< /Flags 34.9 >>", {0, 0, 1, 0, 34}},
  };
  for (const auto& c : cases) {
    DocPtr doc = font_document(std::string("{{object 3 0}} ") + c.descriptor + " endobj\n");
    ASSERT_TRUE(doc);
    const Dict d = object_dict(*doc, 3);
    EXPECT_EQ(descriptor_style(*doc, &d), c.want) << c.descriptor;
  }
  // A font without a descriptor passes null, which has to give the default style.
  DocPtr doc = font_document("");
  EXPECT_EQ(descriptor_style(*doc, nullptr), FontStyle{});
}

// A name that is no predefined CMap falls back to an Identity CMap, and its -V ending still
// selects the vertical one. /V shows that the lookup comes before the fallback, since it is a real
// CMap with its own ordering. An /Encoding that is neither a name nor a stream, such as 42, gives
// Identity-H.
TEST(DocFontAnalysis, Type0EncodingCMaps) {
  struct Case {
    const char* encoding;
    const char* cmap_name;
    bool vertical;
    bool unicode;
    std::optional<std::string> ordering;
  };
  const Case cases[] = {
      {"/UniJIS-UCS2-H", "UniJIS-UCS2-H", false, true, "Japan1"},
      {"/UniGB-UTF16-V", "UniGB-UTF16-V", true, true, "GB1"},
      {"/90ms-RKSJ-H", "90ms-RKSJ-H", false, false, "Japan1"},
      {"/Identity-H", "Identity-H", false, false, std::nullopt},
      {"/NotPredefined-V", "Identity-V", true, false, std::nullopt},
      {"/NotPredefined", "Identity-H", false, false, std::nullopt},
      {"/V", "V", true, false, "Japan1"},  // the predefined JIS X 0208 CMap
      {"/-V", "Identity-V", true, false, std::nullopt},
      {"42", "Identity-H", false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    auto font = analyse(std::string("{{object 3 0}} << /Type /Font /Subtype /Type0 /BaseFont /F /Encoding ") +
                        c.encoding +
                        " /DescendantFonts [4 0 R] >> endobj\n"
                        "{{object 4 0}} << /Type /Font /Subtype /CIDFontType0 /BaseFont /F >> endobj\n");
    ASSERT_TRUE(font.ok()) << c.encoding;
    const DocFontType0* t0 = font->type0();
    ASSERT_TRUE(t0) << c.encoding;
    EXPECT_EQ(t0->encoding->name(), c.cmap_name) << c.encoding;
    EXPECT_EQ(t0->encoding->vertical(), c.vertical) << c.encoding;
    EXPECT_EQ(t0->unicode_cmap, c.unicode) << c.encoding;
    // Rows without an ordering leave the field unchecked; they do not claim that it is empty.
    if (c.ordering) {
      EXPECT_EQ(t0->ordering, c.ordering) << c.encoding;
    }
    // The descendant has no /DW, so the default of 1000 applies, and with no font program it
    // counts as not embedded.
    EXPECT_EQ(t0->default_width, 1000) << c.encoding;
    EXPECT_TRUE(t0->not_embedded);
    EXPECT_TRUE(font->substituted());
  }
}

// The name comes from the outer dictionary, while ordering, widths and flags come from the
// descendant and its descriptor. Identity-H implies no character collection, so Korea1 can only
// stem from /CIDSystemInfo. The descendant array itself sits behind a reference here.
TEST(DocFontAnalysis, Type0DescendantFields) {
  auto font = analyse(
      "{{object 3 0}} << /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Outer /Encoding /Identity-H "
      "/DescendantFonts 4 0 R >> endobj\n"
      "{{object 4 0}} [5 0 R] endobj\n"
      "{{object 5 0}} << /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+Inner /DW 500 "
      "/W [1 [250]] /CIDSystemInfo << /Registry (Adobe) /Ordering (Korea1) /Supplement 2 >> "
      "/FontDescriptor << /Flags 6 /FontWeight 700 >> /CIDToGIDMap /Identity >> endobj\n");
  ASSERT_TRUE(font.ok()) << font.error().to_string();
  const DocFontType0* t0 = font->type0();
  ASSERT_TRUE(t0);
  EXPECT_EQ(font->base_font(), "Outer");
  EXPECT_EQ(t0->ordering, "Korea1");
  EXPECT_EQ(t0->default_width, 500);
  EXPECT_EQ(t0->widths, (std::vector<CidWidthRange>{{1, 1, 250}}));
  EXPECT_FALSE(t0->cid_to_gid) << "only embedded programs take a CID-to-glyph map";
  EXPECT_EQ(font->flags(), 6u);
  EXPECT_TRUE(font->substituted());
}

// Unlike a bad /Encoding, which has a fallback, a missing descendant is an error. A bare
// dictionary in place of the array is rejected as well.
TEST(DocFontAnalysis, Type0WithoutUsableDescendantFails) {
  const char* cases[] = {
      "/DescendantFonts []",
      "",
      "/DescendantFonts [5]",
      "/DescendantFonts [9 0 R]",  // missing object
      "/DescendantFonts << /Subtype /CIDFontType0 >>",
  };
  for (const char* entries : cases) {
    auto font = analyse(std::string("{{object 3 0}} << /Type /Font /Subtype /Type0 /BaseFont /F ") + entries +
                        " >> endobj\n");
    ASSERT_FALSE(font.ok()) << entries;
    EXPECT_EQ(font.error().kind(), ErrorKind::Syntax) << entries;
    EXPECT_EQ(font.error().message(), "Type0 font without descendant") << entries;
  }
  // A descendant stored as a stream contributes its dictionary.
  auto font = analyse(
      "{{object 3 0}} << /Type /Font /Subtype /Type0 /DescendantFonts [4 0 R] >> endobj\n"
      "{{object 4 0}} << /Subtype /CIDFontType0 /DW 300 /Length {{streamlen}} >>\nstream\nx\nendstream\nendobj\n");
  ASSERT_TRUE(font.ok());
  // 300 differs from the default of 1000, so it proves that the stream's dictionary was read.
  EXPECT_EQ(font->type0()->default_width, 300);
}

// The CMap mixes one-byte and two-byte codes, so lookups pass the code together with its length in
// bytes. The name must come from the CMap data, as the stream's dictionary has none.
TEST(DocFontAnalysis, EmbeddedCMapStream) {
  const char* cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CMapName /Test-Mixed def\n"
      "2 begincodespacerange <00> <80> <8140> <FEFE> endcodespacerange\n"
      "2 begincidrange <20> <7E> 1 <8140> <817E> 633 endcidrange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  auto font = analyse(std::string("{{object 3 0}} << /Type /Font /Subtype /Type0 /Encoding 5 0 R "
                                  "/DescendantFonts [4 0 R] >> endobj\n"
                                  "{{object 4 0}} << /Subtype /CIDFontType0 >> endobj\n"
                                  "{{object 5 0}} << /Type /CMap /Length {{streamlen}} >>\nstream\n") +
                      cmap + "endstream\nendobj\n");
  ASSERT_TRUE(font.ok()) << font.error().to_string();
  const CMapRef& c = font->type0()->encoding;
  EXPECT_EQ(c->name(), "Test-Mixed");
  // A CID is the range's first CID plus the offset into the range: 1 + (0x41 - 0x20) = 34, and
  // below it 633 + (0x8141 - 0x8140) = 634.
  EXPECT_EQ(c->cid_for_code(0x41, 1), 34u);
  EXPECT_EQ(c->cid_for_code(0x8141, 2), 634u);

  // Data that cannot be decoded fails the analysis with the decoding error.
  auto broken = analyse(
      "{{object 3 0}} << /Type /Font /Subtype /Type0 /Encoding 5 0 R /DescendantFonts [4 0 R] >> endobj\n"
      "{{object 4 0}} << /Subtype /CIDFontType0 >> endobj\n"
      "{{object 5 0}} << /Length {{streamlen}} /Filter /NoSuchFilter >>\nstream\nxyz\nendstream\nendobj\n");
  EXPECT_FALSE(broken.ok());
}

// The built-in metrics are looked up by glyph name through the encoding, which is why 0x80 gives
// the width of Euro under WinAnsiEncoding. Having these metrics does not make the font embedded,
// so it still counts as substituted.
TEST(DocFontAnalysis, StandardFourteenWidthsOnlyWithoutWidthsArray) {
  auto font = analyse(
      "{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> endobj\n");
  ASSERT_TRUE(font.ok());
  const DocFontSimple* s = font->simple();
  ASSERT_TRUE(s);
  // Helvetica.afm: A 667, space 278, Euro 556; code 0 has no name and no glyph.
  EXPECT_EQ(s->widths['A'], 667);
  EXPECT_EQ(s->widths[' '], 278);
  EXPECT_EQ(s->widths[0x80], 556);
  EXPECT_EQ(s->widths[0], 0);
  EXPECT_TRUE(font->substituted());

  // The choice is made for the whole font, not per code. A single width for A, set to 250 to
  // differ from the built-in 667, leaves B at 0.
  auto with_widths = analyse(
      "{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
      "/FirstChar 65 /Widths [250] >> endobj\n");
  ASSERT_TRUE(with_widths.ok());
  EXPECT_EQ(with_widths->simple()->widths['A'], 250);
  EXPECT_EQ(with_widths->simple()->widths['B'], 0) << "the metrics are not used once /Widths is there";
}

}  // namespace
}  // namespace kx
