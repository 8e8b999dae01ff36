// Which prefix-code table a field of a text region or symbol dictionary
// uses: a standard table, or the next custom table of the tables segments
// the segment refers to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "huffman_table.h"
#include "kx/result.h"

namespace kx::jbig2 {

// The custom tables of the referred tables segments, handed out in order.
class CustomTables {
 public:
  explicit CustomTables(std::span<const HuffmanTable* const> tables) : tables_(tables) {}
  // Codec "JBIG2: missing custom Huffman table" once they are used up.
  Result<const HuffmanTable*> next();

 private:
  std::span<const HuffmanTable* const> tables_;
  size_t next_ = 0;
};

// A text region field: value 3 (or 1 when the field has one standard
// table) takes the next custom table; otherwise standard table
// standard[value].
Result<const HuffmanTable*> select_text_table(uint32_t value, std::span<const uint8_t> standard,
                                              CustomTables& custom);

enum class SymbolDictionaryField : uint8_t { HeightDelta, WidthDelta, BitmapSize, AggregateInstances };

// A symbol dictionary field: height deltas B.4, B.5 or custom (3); width
// deltas B.2, B.3 or custom (3); bitmap sizes and aggregate instance counts
// B.1 or custom (1).
Result<const HuffmanTable*> select_symdict_table(uint32_t value, SymbolDictionaryField field,
                                                           CustomTables& custom);

}  // namespace kx::jbig2
