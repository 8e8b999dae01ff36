/*
 * Writes small documents whose object 10 is a font dictionary, loads that font's metrics through a
 * reference, and checks widths, ascent, descent, matrix scale, CID widths and encoding CMap
 * against tables of expected values. A helper builds the document, opens a provider on it and
 * returns the metrics by value, so a table row needs only the font's text. The cache test keeps
 * one document and provider for its whole length instead, because it compares what repeated
 * lookups return.
 */
#include "kx/annot/doc_font_metrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kx/testing/object_document.h"

namespace kx {
namespace {

// Object 10 is the font of `font_text`; `extra` holds objects beside it.
DocFontMetrics metrics_of(std::string_view font_text, std::string_view extra = "") {
  // The font text may be any object body, so "42" or "(text)" makes object 10 something other than
  // a dictionary.
  const DocPtr doc = testing::object_document("{{object 10 0}} " + std::string(font_text) + " endobj\n" +
                                              std::string(extra));
  const DocumentProvider provider(*doc);
  // Document and provider are gone once this returns, so callers use the metrics, a CMap read from
  // object 11 included, without them.
  return load_doc_font_metrics(provider, Object::from_ref(10, 0));
}

TEST(DocFontMetrics, SimpleFontsTakeTheirWidthsOrTheStandardMetrics) {
  struct Case {
    const char* font;
    // 256 when the standard metrics fill the table, else the number of numeric /Widths elements:
    // [500 /x 600.5] counts 2, as the name is dropped and 600.5 moves up to index 1.
    size_t width_count;
    uint32_t code;  // index into widths
    float width;
    // /FirstChar cut to a whole number and held within 0 to 255: 300 gives 255, -5 gives 0, 7.9
    // gives 7.
    uint32_t first_code;
    // In ems, thousandths divided by 1000. An /Ascent of 0 or 3500 is not taken and leaves 0.8,
    // while 700 gives 0.7.
    float ascent;
    // Below the baseline, so negative: a /Descent of 250 is not taken and leaves -0.2, while -2999
    // gives -2.999.
    float descent;
  };
  // /Differences counts up from its number: [30 /nosuch /space] puts /nosuch at 30 and /space at
  // 31, hence the missing width at code 30 and the space's 278 at code 31.
  const Case cases[] = {
      // Standard metrics under StandardEncoding: code 32 is space.
      {"<< /Subtype /Type1 /BaseFont /Helvetica >>", 256, 32, 278, 0, 0.718f, -0.207f},
      {"<< /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [32 /bullet] >> >>", 256, 32, 350, 0,
       0.718f, -0.207f},
      {"<< /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>", 256, 0x80, 556, 0, 0.718f,
       -0.207f},
      // A glyph the metrics lack takes the missing width; a read /FirstChar and the
      // descriptor's ascent no longer apply.
      {"<< /Subtype /Type1 /BaseFont /Helvetica /FirstChar 40 /Encoding << /Differences [30 /nosuch /space] >> "
       "/FontDescriptor << /MissingWidth 111 /Ascent 900 >> >>",
       256, 30, 111, 0, 0.718f, -0.207f},
      {"<< /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [30 /nosuch /space] >> >>", 256, 31,
       278, 0, 0.718f, -0.207f},
      {"<< /Subtype /TrueType /BaseFont /Arial,Bold /Encoding << /BaseEncoding /WinAnsiEncoding >> >>", 256, 0x80,
       556, 0, 0.718f, -0.207f},
      {"<< /Subtype /TrueType /Widths [500 /x 600.5] /FirstChar 300 >>", 2, 1, 600.5f, 255, 0.8f, -0.2f},
      {"<< /Subtype /TrueType /Widths [500] /FirstChar -5 /FontDescriptor << /Ascent 3500 /Descent 250 >> >>", 1,
       0, 500, 0, 0.8f, -0.2f},
      {"<< /Subtype /TrueType /Widths [500] /FirstChar 7.9 /FontDescriptor << /Ascent 0 /Descent -300 >> >>", 1,
       0, 500, 7, 0.8f, -0.3f},
      {"<< /Subtype /TrueType /Widths [500] /FontDescriptor << /Ascent 700 /Descent -2999 >> >>", 1, 0, 500, 0,
       0.7f, -2.999f},
  };
  for (const Case& c : cases) {
    const DocFontMetrics m = metrics_of(c.font);
    // Stops the test on a wrong size, since the next check indexes widths by the case's code.
    ASSERT_EQ(m.widths.size(), c.width_count) << c.font;
    EXPECT_FLOAT_EQ(m.widths[c.code], c.width) << c.font;
    EXPECT_EQ(m.first_code, c.first_code) << c.font;
    EXPECT_FLOAT_EQ(m.ascent, c.ascent) << c.font;
    EXPECT_FLOAT_EQ(m.descent, c.descent) << c.font;
    EXPECT_FALSE(m.has_font_matrix) << c.font;
    EXPECT_EQ(m.encoding_cmap, nullptr) << c.font;
  }
}

TEST(DocFontMetrics, UnreadableFontsAndOtherFontsKeepTheDefaults) {
  for (const char* font : {"<< /Subtype /TrueType /BaseFont /NotAStandardFont >>", "42", "(text)",
                           "<< /Subtype /Type1 /BaseFont /Helvetica /Widths 11 0 R >>"}) {
    const DocFontMetrics m = metrics_of(font, "{{object 11 0}} [1 2 3] endobj\n");
    // Object 11 is present for each font, but only the last one refers to it. Its three widths win
    // over Helvetica's standard metrics, so ascent and descent stay at the defaults too.
    const bool indirect_widths = std::string_view(font).find("11 0 R") != std::string_view::npos;
    EXPECT_EQ(m.widths.size(), indirect_widths ? 3u : 0u) << font;
    EXPECT_EQ(m.first_code, 0u) << font;
    EXPECT_EQ(m.missing_width, 0) << font;
    EXPECT_EQ(m.default_width, 1000) << font;
    EXPECT_FLOAT_EQ(m.ascent, 0.8f) << font;
    EXPECT_FLOAT_EQ(m.descent, -0.2f) << font;
  }
  // A reference to an object that was never written gives default metrics, not an error.
  const DocPtr doc = testing::object_document("");
  const DocumentProvider provider(*doc);
  EXPECT_TRUE(load_doc_font_metrics(provider, Object::from_ref(99, 0)).widths.empty());
}

TEST(DocFontMetrics, Type3FontsScaleByTheirMatrix) {
  struct Case {
    const char* font;
    float scale;
    float ascent;
    float descent;
  };
  // The scale is the matrix's first number, and ascent and descent are the box's top and bottom
  // times it: 90 * 0.01 = 0.9 and -20 * 0.01 = -0.2. A box of five numbers is not used either.
  const Case cases[] = {
      {"<< /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FontBBox [0 -20 80 90] /Widths [7] >>", 0.01f, 0.9f,
       -0.2f},
      // No matrix: 0.001 for both; a box whose top is not above its bottom is not used.
      {"<< /Subtype /Type3 /FontBBox [0 -200 800 900] >>", 0.001f, 0.9f, -0.2f},
      {"<< /Subtype /Type3 /FontMatrix [0.002] /FontBBox [0 100 800 50] >>", 0.002f, 0.8f, -0.2f},
      {"<< /Subtype /Type3 /FontMatrix [] /FontBBox [0 -100 800 500 1] >>", 0.001f, 0.8f, -0.2f},
  };
  for (const Case& c : cases) {
    const DocFontMetrics m = metrics_of(c.font);
    // Holds for a Type3 font even without a usable /FontMatrix, where the scale is 0.001.
    EXPECT_TRUE(m.has_font_matrix) << c.font;
    EXPECT_FLOAT_EQ(m.font_matrix_scale, c.scale) << c.font;
    EXPECT_FLOAT_EQ(m.ascent, c.ascent) << c.font;
    EXPECT_FLOAT_EQ(m.descent, c.descent) << c.font;
  }
}

TEST(DocFontMetrics, Type0FontsReadTheirCidWidthsInGroups) {
  // The largest CID the entries can hold. A listed run that goes past it stays there, so
  // [4294967295 [1 2]] gives two entries for the same CID and does not wrap to 0.
  constexpr uint32_t kMax = 4294967295u;
  struct Case {
    const char* w;
    std::vector<CidWidth> entries;
  };
  // /W mixes two group forms, "first [w w ...]" and "first last w". Negative CIDs become 0 and
  // fractions are cut. In [5 /x 700 8 9 100 ...] the first three elements are passed over as one
  // group without an entry, so reading goes on at 8.
  const Case cases[] = {
      {"[1 [500 600] 10 20 700]", {{1, 1, 500}, {2, 2, 600}, {10, 20, 700}}},
      // A listed element that is no number still takes its CID.
      {"[-3 [100 /x 300]]", {{0, 0, 100}, {2, 2, 300}}},
      {"[5 /x 700 8 9 100 -4 -2 50]", {{8, 9, 100}, {0, 0, 50}}},
      {"[4294967295 [1 2]]", {{kMax, kMax, 1}, {kMax, kMax, 2}}},
      {"[3.7 5.2 10]", {{3, 5, 10}}},
      // The walk ends at a group that does not start with a number, or is cut short.
      {"[/a 1 2 3]", {}},
      {"[1 2 3 4 [5]]", {{1, 2, 3}, {4, 4, 5}}},
      {"[1 2]", {}},
      {"[1 2 3 4]", {{1, 2, 3}}},
  };
  for (const Case& c : cases) {
    // The Type0 font has no widths of its own: /DW, /W and the descriptor below all sit in the
    // descendant, object 11.
    const std::string font = std::string("<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [11 0 R] >>");
    const DocFontMetrics m = metrics_of(
        font, std::string("{{object 11 0}} << /Subtype /CIDFontType2 /DW 900 /W ") + c.w +
                  " /FontDescriptor << /Ascent 880 /Descent -120 >> >> endobj\n");
    EXPECT_EQ(m.cid_widths, c.entries) << c.w;
    EXPECT_EQ(m.default_width, 900) << c.w;
    EXPECT_FLOAT_EQ(m.ascent, 0.88f) << c.w;
    EXPECT_FLOAT_EQ(m.descent, -0.12f) << c.w;
    EXPECT_TRUE(m.widths.empty()) << c.w;
  }
}

TEST(DocFontMetrics, Type0EncodingsChooseTheirCMap) {
  // May be null. The case below then expects the horizontal identity CMap, so it holds either way.
  const CMapRef predefined_ks = CMap::predefined("UniKS-UCS2-H");
  struct Case {
    const char* encoding;
    CMapRef cmap;
  };
  const Case cases[] = {
      {"/Identity-V", CMap::identity(true)},
      {"/Identity-H", CMap::identity(false)},
      // Too short for the identity rule, and no predefined CMap of that name.
      {"/Identity", CMap::identity(false)},
      {"/UniKS-UCS2-H", predefined_ks ? predefined_ks : CMap::identity(false)},
      {"/NoSuchCMap", CMap::identity(false)},
      {"12", CMap::identity(false)},
  };
  for (const Case& c : cases) {
    const DocFontMetrics m = metrics_of(std::string("<< /Subtype /Type0 /Encoding ") + c.encoding + " >>");
    EXPECT_EQ(m.encoding_cmap, c.cmap) << c.encoding;
    EXPECT_EQ(m.default_width, 1000) << c.encoding;
  }
  // An embedded CMap with one-byte codes: 20 to 7E map to CIDs 1 to 95.
  const std::string program =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Test def\n"
      "1 begincodespacerange <00> <FF> endcodespacerange\n1 begincidrange <20> <7E> 1 endcidrange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  const DocFontMetrics m = metrics_of("<< /Subtype /Type0 /Encoding 11 0 R >>",
                                      testing::hex_stream_object(11, program));
  ASSERT_NE(m.encoding_cmap, nullptr);
  EXPECT_FALSE(m.encoding_cmap->is_identity());
}

TEST(DocFontMetricsCache, FontsByReferenceAreReadOncePerPass) {
  const DocPtr doc = testing::object_document(
      "{{object 10 0}} << /Subtype /Type1 /BaseFont /Courier >> endobj\n"
      "{{object 11 0}} << /F1 10 0 R /F2 10 0 R /F3 << /Subtype /Type1 /BaseFont /Courier >> >> endobj\n");
  const DocumentProvider provider(*doc);
  DocFontMetricsCache cache(provider);
  // /Font is itself a reference here, so the cache has to follow it before it can look up a name.
  Dict resources;
  resources.set("Font", Object::from_ref(11, 0));
  const auto f1 = cache.font_for_resource(resources, "F1");
  ASSERT_TRUE(f1.has_value());
  EXPECT_FLOAT_EQ((*f1)->widths.at(32), 600);
  EXPECT_EQ(cache.font_for_resource(resources, "F1"), f1);
  // F1 and F2 both name object 10, and the cache goes by the reference and not by the resource
  // name.
  EXPECT_EQ(cache.font_for_resource(resources, "F2"), f1);
  const auto f3 = cache.font_for_resource(resources, "F3");
  ASSERT_TRUE(f3.has_value());
  // F3 is a dictionary written in place, with no reference to remember it by, so each lookup reads
  // it again: another result with equal widths.
  EXPECT_NE(cache.font_for_resource(resources, "F3"), f3);
  EXPECT_EQ((*f3)->widths, (*f1)->widths);
  EXPECT_FALSE(cache.font_for_resource(resources, "F9").has_value());
  EXPECT_FALSE(cache.font_for_resource(Dict(), "F1").has_value());
}

}  // namespace
}  // namespace kx
