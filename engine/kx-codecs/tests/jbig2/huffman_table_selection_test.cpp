// Table choice for prefix-coded fields: standard tables by position,
// custom tables in referred order, and the two refusals.
#include <gtest/gtest.h>

#include "../../src/jbig2/huffman_standard_tables.h"
#include "../../src/jbig2/huffman_table_selection.h"

namespace kx::jbig2 {
namespace {

// Selector values are turned into tables: small ones index the field's list of standard tables,
// and the custom selector takes the next table the stream refers to. CustomTables keeps its
// position between calls, so the order of the calls matters: 3 yields custom_a, then 1 on the
// one-table field yields custom_b, and a further 3 finds none left. Results are compared by
// address, as the tables are handed out by pointer.
TEST(HuffmanTableSelection, TextFields) {
  const HuffmanTable custom_a = *HuffmanTable::from_code_lengths(std::vector<uint8_t>{1, 1});
  const HuffmanTable custom_b = *HuffmanTable::from_code_lengths(std::vector<uint8_t>{1});
  const std::vector<const HuffmanTable*> referred{&custom_a, &custom_b};
  CustomTables custom(referred);
  const std::vector<uint8_t> fs{6, 7}, rsize{1};
  EXPECT_EQ(*select_text_table(1, fs, custom), &standard_table(7));
  EXPECT_EQ(*select_text_table(3, fs, custom), &custom_a) << "3 takes the next custom table";
  EXPECT_EQ(*select_text_table(1, rsize, custom), &custom_b) << "1 of a one-table field is custom";
  EXPECT_EQ(select_text_table(3, fs, custom).error().message(), "JBIG2: missing custom Huffman table");
  EXPECT_EQ(select_text_table(2, fs, custom).error().message(), "JBIG2: bad Huffman table selection");
}

// With no custom tables, the standard choices must still succeed.
TEST(HuffmanTableSelection, SymbolDictionaryFields) {
  CustomTables none({});
  using F = SymbolDictionaryField;
  EXPECT_EQ(*select_symdict_table(0, F::HeightDelta, none), &standard_table(4));
  EXPECT_EQ(*select_symdict_table(1, F::HeightDelta, none), &standard_table(5));
  EXPECT_EQ(*select_symdict_table(0, F::WidthDelta, none), &standard_table(2));
  EXPECT_EQ(*select_symdict_table(1, F::WidthDelta, none), &standard_table(3));
  EXPECT_EQ(*select_symdict_table(0, F::BitmapSize, none), &standard_table(1));
  EXPECT_EQ(*select_symdict_table(0, F::AggregateInstances, none), &standard_table(1));
  // The value 2 names neither a standard table nor a custom one for this field.
  EXPECT_EQ(select_symdict_table(2, F::WidthDelta, none).error().message(),
            "JBIG2: bad Huffman table selection");
  // BitmapSize has one standard table, so 1 already asks for a custom one, and the empty list
  // turns that into the other error.
  EXPECT_EQ(select_symdict_table(1, F::BitmapSize, none).error().message(),
            "JBIG2: missing custom Huffman table");
}

}  // namespace
}  // namespace kx::jbig2
