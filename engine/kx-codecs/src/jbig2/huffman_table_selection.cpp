/*
 * Turns a field's selector value into a pointer to a standard table or to the next custom one.
 * Custom tables are used up in call order, so callers must resolve fields in the order the tables
 * are supplied.
 */
#include "huffman_table_selection.h"

#include "huffman_standard_tables.h"

namespace kx::jbig2 {
namespace {

Error bad_selection() { return Error::codec("JBIG2: bad Huffman table selection"); }

}  // namespace

Result<const HuffmanTable*> CustomTables::next() {
  // A failure does not advance, so a repeated call fails again.
  if (next_ >= tables_.size() || tables_[next_] == nullptr) return Error::codec("JBIG2: missing custom Huffman table");
  return tables_[next_++];
}

Result<const HuffmanTable*> select_text_table(uint32_t value, std::span<const uint8_t> standard,
                                              CustomTables& custom) {
  // Tested before the range check: with one standard table, 1 means custom, but with two it picks
  // standard[1].
  if (value == 3 || (value == 1 && standard.size() == 1)) return custom.next();
  if (value >= standard.size()) return bad_selection();
  return &standard_table(standard[value]);
}

Result<const HuffmanTable*> select_symdict_table(uint32_t value, SymbolDictionaryField field,
                                                           CustomTables& custom) {
  switch (field) {
    case SymbolDictionaryField::HeightDelta:
    case SymbolDictionaryField::WidthDelta: {
      const bool height = field == SymbolDictionaryField::HeightDelta;
      if (value == 0) return &standard_table(height ? 4 : 2);
      if (value == 1) return &standard_table(height ? 5 : 3);
      if (value == 3) return custom.next();
      return bad_selection();
    }
    case SymbolDictionaryField::BitmapSize:
    case SymbolDictionaryField::AggregateInstances:
      if (value == 0) return &standard_table(1);
      if (value == 1) return custom.next();
      return bad_selection();
  }
  // Reached only by a field value outside the enumerators.
  return bad_selection();
}

}  // namespace kx::jbig2
