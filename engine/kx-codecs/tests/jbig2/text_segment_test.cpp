// Text region and symbol dictionary segments through the page decoder: the
// header fields, the table choice with a custom table from a tables
// segment, one symbol needing no ID bits, and the header refusals.
#include <gtest/gtest.h>

#include "../../src/jbig2/jbig2_decoder.h"
#include "../../src/jbig2/jbig2_page.h"
#include "jbig2dec_runner.h"
#include "segment_writer.h"
#include "symbol_encoder.h"
#include "test_bitmaps.h"
#include "text_encoder.h"

namespace kx::jbig2 {
namespace {
namespace text_segment_test {

using test::Bytes;
using testing::region_info;

constexpr uint64_t kMax = uint64_t{1} << 30;

// A dictionary exporting the one symbol it codes.
Bytes one_symbol_dictionary(const Jbig2Bitmap& symbol) {
  test::DictionaryLayout d;
  test::HeightClass c;
  c.symbols.push_back({symbol});
  d.classes.push_back(std::move(c));
  d.export_runs = {0, 1};
  d.exported_count = 1;
  return test::encode_dictionary(d, {});
}

// Three instances of the symbol on one strip at T = 2: S = 1, then gaps of
// 3 and 2 columns after each symbol's right edge.
test::TextInstances three_instances(const SharedBitmap& symbol) {
  test::TextInstances s;
  s.symbols = {symbol};
  s.first_dt = 0;
  s.strips = {{2, {{1, 0, 0, std::nullopt}, {3, 0, 0, std::nullopt}, {2, 0, 0, std::nullopt}}}};
  return s;
}

Jbig2Bitmap expected_page(const Jbig2Bitmap& symbol) {
  Jbig2Bitmap page = *Jbig2Bitmap::create(20, 10, false, kMax, kMax);
  const int64_t w = symbol.width;
  for (int64_t x : {int64_t{1}, w + 3, 2 * w + 4}) page.compose(symbol, x, 2, kOr);
  return page;
}

// Text region data: region information, flags, Huffman flags when prefix
// coded, three instances, the coded values.
Bytes text_data(uint16_t flags, std::optional<uint16_t> huffman_flags, const Bytes& coded) {
  Bytes d = region_info(20, 10, 0, 0, 0);
  testing::put16(d, flags);
  if (huffman_flags) testing::put16(d, *huffman_flags);
  test::put_u32_be(d, 3);
  d.insert(d.end(), coded.begin(), coded.end());
  return d;
}

TEST(TextSegment, OneSymbolArithmeticAndACustomTablePrefixCoded) {
  const SharedBitmap symbol = std::make_shared<const Jbig2Bitmap>(test::random_glyph(4, 5, 7));
  const test::TextInstances instances = three_instances(symbol);
  const Jbig2Bitmap want = expected_page(*symbol);

  // Arithmetic, one symbol: IAID reads no decision (SBSYMCODELEN 0).
  test::SegmentStream arithmetic;
  arithmetic.page_info(20, 10);
  arithmetic.add(0, one_symbol_dictionary(*symbol));
  arithmetic.add(6, text_data(0x0010, std::nullopt, test::encode_text_arithmetic(instances, 0)), {1});

  // Prefix codes, DT from a tables segment (SBHUFFDT 3): values 0 to 15 in
  // one line of prefix 0 and four range bits, lower range 10, upper 11.
  const HuffmanTable custom = *HuffmanTable::build({{0, 0, 1, 4, LineKind::Normal},
                                                    {-1, 0, 2, 32, LineKind::Lower},
                                                    {16, 0, 2, 32, LineKind::Upper}});
  Bytes table{0x02 | 0x20};  // HTPS 2, HTRS 3, no out-of-band line
  test::put_u32_be(table, 0);
  test::put_u32_be(table, 16);
  table.insert(table.end(), {0x65, 0x00});  // 01 100 | 10 | 10
  test::BitWriter w;
  const std::vector<uint8_t> lengths{1};
  test::put_symbol_id_table(w, lengths);
  const HuffmanTable ids = *HuffmanTable::from_code_lengths(lengths);
  TextHuffmanTables tables = test::default_text_tables(&ids);
  tables.dt = &custom;
  test::encode_text_huffman(w, tables, instances);
  test::SegmentStream prefix;
  prefix.page_info(20, 10);
  prefix.add(0, one_symbol_dictionary(*symbol));
  prefix.add(53, table);
  prefix.add(6, text_data(0x0011, 0x0030, w.bytes()), {1, 2});

  for (const auto& [stream, why] : {std::pair{&arithmetic, "arithmetic"}, std::pair{&prefix, "custom table"}}) {
    Result<Jbig2Bitmap> page = decode_jbig2_page(stream->bytes(), std::nullopt, Limits{}, nullptr);
    ASSERT_TRUE(page) << why << ": " << page.error().message();
    EXPECT_TRUE(test::same_pixels(*page, want)) << why;
    if (std::optional<Jbig2Bitmap> theirs = test::jbig2dec_page(stream->bytes())) {
      EXPECT_TRUE(test::same_pixels(*theirs, want)) << why << " (jbig2dec)";
    }
  }
}

TEST(TextSegment, HeaderRefusals) {
  const SharedBitmap symbol = std::make_shared<const Jbig2Bitmap>(test::random_glyph(4, 5, 7));
  const Bytes coded = test::encode_text_arithmetic(three_instances(symbol), 0);
  Bytes flags_only = region_info(20, 10, 0, 0, 0);
  flags_only.push_back(0x00);  // 18 bytes: the flags cut
  Bytes no_huffman_flags = region_info(20, 10, 0, 0, 0);
  testing::put16(no_huffman_flags, 0x0001);
  Bytes no_refinement_at = region_info(20, 10, 0, 0, 0);
  testing::put16(no_refinement_at, 0x0002);  // SBREFINE, template 0: four AT bytes follow
  no_refinement_at.insert(no_refinement_at.end(), {0xFF, 0xFF, 0x01});
  Bytes no_count = region_info(20, 10, 0, 0, 0);
  testing::put16(no_count, 0x0010);
  no_count.insert(no_count.end(), {0, 0, 3});
  struct Case {
    Bytes data;
    const char* message;
  };
  const Case cases[] = {
      {flags_only, "JBIG2: short text region header"},
      {no_huffman_flags, "JBIG2: short text region header"},
      {no_refinement_at, "JBIG2: short text region header"},
      {no_count, "JBIG2: truncated segment header"},
      {text_data(0x0011, 0x0002, coded), "JBIG2: bad Huffman table selection"},    // SBHUFFFS 2
      {text_data(0x0011, 0x0003, coded), "JBIG2: missing custom Huffman table"},   // SBHUFFFS 3, no table
      {text_data(0x0011, 0x4000, coded), "JBIG2: missing custom Huffman table"},   // SBHUFFRSIZE 1
  };
  for (const Case& c : cases) {
    test::SegmentStream s;
    s.page_info(20, 10);
    s.add(0, one_symbol_dictionary(*symbol));
    s.add(6, c.data, {1});
    Result<Jbig2Bitmap> page = decode_jbig2_page(s.bytes(), std::nullopt, Limits{}, nullptr);
    ASSERT_FALSE(page) << c.message;
    EXPECT_EQ(page.error().message(), c.message);
  }
}

TEST(SymbolSegment, RefusalsAreDeferredAndTheDictionaryStaysUsable) {
  const SharedBitmap symbol = std::make_shared<const Jbig2Bitmap>(test::random_glyph(4, 5, 7));
  const Bytes coded = test::encode_text_arithmetic(three_instances(symbol), 0);
  // A good dictionary (1), a cut one (2), and a region over both: the cut
  // dictionary's error is dropped once the region lands, and the region
  // finds the one symbol of the good dictionary alone.
  test::SegmentStream s;
  s.page_info(20, 10);
  s.add(0, one_symbol_dictionary(*symbol));
  s.add(0, Bytes{0x00});
  s.add(6, text_data(0x0010, std::nullopt, coded), {1, 2});
  Result<Jbig2Bitmap> page = decode_jbig2_page(s.bytes(), std::nullopt, Limits{}, nullptr);
  ASSERT_TRUE(page) << page.error().message();
  EXPECT_TRUE(test::same_pixels(*page, expected_page(*symbol)));

  // Without the region the dictionary's error is the result.
  test::SegmentStream alone;
  alone.page_info(20, 10);
  alone.add(0, Bytes{0x00});
  Result<Jbig2Bitmap> refused = decode_jbig2_page(alone.bytes(), std::nullopt, Limits{}, nullptr);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "JBIG2: truncated symbol dictionary header");
}

}  // namespace text_segment_test
}  // namespace
}  // namespace kx::jbig2
