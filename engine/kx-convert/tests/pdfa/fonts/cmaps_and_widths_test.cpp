// Named CMaps written into the file, and widths out of range repaired.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../rules/rules_test_support.h"
#include "font_embedding_support.h"
#include "kx/convert/pdfa/pdfa_font_embedding.h"

namespace kx::conversion {
namespace {

using test::dict_at;
using test::object_dict;
using test::page_document;

// Every predefined CMap written out parses back to the same mapping: the
// same code spaces and the same CID and notdef ranges, writing mode and
// collection.
TEST(CMapProgram, EveryPredefinedCMapReadsBackAsItWasWritten) {
  // The list is copied so that Identity-V can be checked along with the names it gives.
  std::vector<std::string_view> names(CMap::predefined_names().begin(), CMap::predefined_names().end());
  names.push_back("Identity-V");
  for (const std::string_view name : names) {
    const CMapRef cmap = CMap::predefined(name);
    ASSERT_TRUE(cmap) << name;
    // Each CMap is written with the same collection, whatever its own is, so the registry and
    // ordering read back below must come from these arguments and not from the source CMap.
    const std::string text = cmap_program_text(*cmap, "Adobe", "Korea1", 6);
    const Result<CMapRef> parsed = CMap::parse(text);
    ASSERT_TRUE(parsed.ok()) << name;
    const CMap& back = *parsed.value();
    EXPECT_EQ(back.name(), std::string(name)) << name;
    EXPECT_EQ(back.vertical(), cmap->vertical()) << name;
    EXPECT_EQ(back.registry(), std::optional<std::string>("Adobe")) << name;
    EXPECT_EQ(back.ordering(), std::optional<std::string>("Korea1")) << name;
    ASSERT_TRUE(std::ranges::equal(back.codespace_ranges(), cmap->codespace_ranges())) << name;
    // Tables are kept by code length, one to four bytes. A range written under the wrong length
    // would leave one table short and another too long, so all four are compared.
    for (size_t bytes = 1; bytes <= 4; ++bytes) {
      EXPECT_TRUE(std::ranges::equal(back.cid_table(bytes), cmap->cid_table(bytes))) << name << " " << bytes;
      EXPECT_TRUE(std::ranges::equal(back.notdef_table(bytes), cmap->notdef_table(bytes))) << name << " " << bytes;
    }
  }
}

TEST(NamedCMaps, ACMapOutsideTheStandardSetIsEmbeddedTheOthersStay) {
  struct Case {
    std::string encoding;
    bool embedded;
  };
  // The flag also gives the expected count: one CMap embedded or none, since each document holds a
  // single Type 0 font.
  const Case cases[] = {
      {"/Adobe-Korea1-2", true}, {"/Adobe-Japan1-6", true}, {"/UniJIS-UCS2-H", false},
      {"/KSCms-UHC-HW-V", false}, {"/Identity-H", false},  {"/V", false},
  };
  for (const Case& c : cases) {
    // The encoding is spliced in with its slash, which substr(1) takes off again wherever a bare
    // name is compared. The CIDFont is Korea1, supplement 2, in every case, even under
    // /Adobe-Japan1-6, so a CMap that kept the collection in its own name would fail the Ordering
    // check.
    const std::string objects =
        "{{object 10 0}} << /Type /Font /Subtype /Type0 /BaseFont /K /Encoding " + c.encoding +
        " /DescendantFonts [11 0 R] >> endobj\n"
        "{{object 11 0}} << /Type /Font /Subtype /CIDFontType0 /BaseFont /K "
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Korea1) /Supplement 2 >> >> endobj\n";
    DocPtr doc = page_document("/F0 10 0 R", "BT /F0 12 Tf <0029> Tj ET", objects);
    ASSERT_TRUE(doc) << c.encoding;
    const Result<uint64_t> done = embed_named_cmaps(*doc);
    ASSERT_TRUE(done.ok()) << c.encoding << ": " << done.error().to_string();
    EXPECT_EQ(done.value(), c.embedded ? 1u : 0u) << c.encoding;
    // The dictionary is held in a local because the pointer taken from it next is used to the end
    // of the loop body; a pointer into a temporary would dangle.
    const Dict font = object_dict(*doc, 10);
    const Object* encoding = font.get("Encoding");
    ASSERT_NE(encoding, nullptr);
    if (!c.embedded) {
      EXPECT_EQ(encoding->as_name(), std::optional<std::string_view>(c.encoding.substr(1))) << c.encoding;
      continue;
    }
    // Checked apart from the lookup that follows, because dict_at would also accept a dictionary
    // written directly in the font, while a stream has to be an indirect object.
    ASSERT_TRUE(encoding->as_ref()) << c.encoding;
    const Dict stream = dict_at(*doc, *encoding);
    EXPECT_EQ(stream.get_name("Type"), std::optional<std::string_view>("CMap"));
    EXPECT_EQ(stream.get_name("CMapName"), std::optional<std::string_view>(c.encoding.substr(1)));
    EXPECT_EQ(stream.get("WMode")->as_int(), std::optional<int64_t>(0));
    // The collection is the CIDFont's, as the font's pairing requires.
    const Dict* info = stream.get("CIDSystemInfo")->as_dict();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->get("Ordering")->as_string(), std::optional<std::string_view>("Korea1")) << c.encoding;
    EXPECT_EQ(info->get("Supplement")->as_int(), std::optional<int64_t>(2)) << c.encoding;
    const std::vector<uint8_t> data = test::stream_bytes(*doc, encoding);
    const Result<CMapRef> parsed = CMap::parse(Bytes(data.data(), data.size()));
    ASSERT_TRUE(parsed.ok());
    const CMapRef source = CMap::predefined(c.encoding.substr(1));
    // The codes are two bytes long and are compared with the predefined CMap instead of fixed
    // CIDs. 0x0029 is the code the page shows; 0x47AF and 0x47B0 are neighbours, so a range end
    // moved by one between them would show.
    for (const uint32_t code : {0x0000u, 0x0029u, 0x1234u, 0x47AFu, 0x47B0u})
      EXPECT_EQ(parsed.value()->cid_for_code(code, 2), source->cid_for_code(code, 2)) << c.encoding << " " << code;
  }
}

TEST(NamedCMaps, ACMapTheEngineDoesNotKnowFailsByName) {
  // The descendant has no CIDSystemInfo either, yet the error expected below is about the unknown
  // CMap name.
  const std::string objects =
      "{{object 10 0}} << /Type /Font /Subtype /Type0 /BaseFont /K /Encoding /Private-Map-H "
      "/DescendantFonts [11 0 R] >> endobj\n"
      "{{object 11 0}} << /Type /Font /Subtype /CIDFontType2 /BaseFont /K >> endobj\n";
  DocPtr doc = page_document("/F0 10 0 R", "BT /F0 12 Tf <0029> Tj ET", objects);
  ASSERT_TRUE(doc);
  const Result<uint64_t> done = embed_named_cmaps(*doc);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().to_string(),
            "font error: these CMaps are neither embedded nor known, so cannot be embedded: Private-Map-H");
  // The failed step leaves the font with its original name, not a reference to a stream.
  EXPECT_EQ(object_dict(*doc, 10).get_name("Encoding"), std::optional<std::string_view>("Private-Map-H"));
}

// Without a program to measure, a width beyond the integers is held to
// them; values in range, and fonts with none out of range, stay.
TEST(FontWidths, ValuesBeyondTheIntegerRangeAreHeldToIt) {
  struct Case {
    std::string widths;
    std::string expected;  // empty: the font is unchanged
  };
  // The cases go just past the upper limit, further past the lower one, and to forty digits, which
  // no 64-bit integer holds; their ".0" makes them reals, so reals must be held to the limits too.
  // The fraction 250.5 is kept, and the limits themselves count as in range.
  const Case cases[] = {
      {"[500 -2157483648 600]", "[500 -2147483648 600]"},
      {"[2147483648 0]", "[2147483647 0]"},
      {"[" + std::string(40, '9') + ".0 -" + std::string(40, '9') + ".0 250.5]", "[2147483647 -2147483648 250.5]"},
      {"[-2147483648 2147483647 1.5]", ""},
  };
  for (const Case& c : cases) {
    const std::string objects = "{{object 10 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 "
                                "/LastChar 67 /Widths 11 0 R >> endobj\n{{object 11 0}} " +
                                c.widths + " endobj\n";
    DocPtr doc = page_document("/F0 10 0 R", "BT /F0 12 Tf (AB) Tj ET", objects);
    ASSERT_TRUE(doc) << c.widths;
    const Result<uint64_t> done = repair_font_widths(*doc);
    ASSERT_TRUE(done.ok()) << c.widths;
    // The count is of fonts, not widths: the forty-digit case changes two values and still gives
    // 1.
    EXPECT_EQ(done.value(), c.expected.empty() ? 0u : 1u) << c.widths;
    const Dict font = object_dict(*doc, 10);
    const Object* widths = font.get("Widths");
    ASSERT_NE(widths, nullptr);
    if (c.expected.empty()) {
      // An untouched font still refers to object 11, so the step did not copy the array into it.
      EXPECT_TRUE(widths->as_ref()) << c.widths;
      continue;
    }
    // No reference is resolved here: the repaired array must stand directly in the font
    // dictionary.
    EXPECT_EQ(*widths, test::pdf_value(c.expected)) << c.widths;
  }
}

}  // namespace
}  // namespace kx::conversion
