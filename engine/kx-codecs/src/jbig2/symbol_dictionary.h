// JBIG2 symbol dictionary segments: the data header, the height classes of
// new symbols (each coded as a generic region, a refinement of one symbol,
// an aggregate of several, or cut from a class's collective bitmap), and
// the export of a chosen subset of input and new symbols.
#pragma once

#include <cstdint>
#include <span>

#include "huffman_table.h"
#include "jbig2_work.h"
#include "kx/limits.h"
#include "kx/result.h"
#include "segment_result.h"

namespace kx::jbig2 {

struct SymbolDictionaryInputs {
  // The symbols of the referred dictionaries, in referred order.
  std::span<const SharedBitmap> input_symbols;
  // The custom tables of the referred tables segments, in referred order.
  std::span<const HuffmanTable* const> custom_tables;
  // The last referred dictionary that retained its contexts, if any: used
  // when this dictionary's flags ask for it and the array sizes agree.
  const SymbolDictionary* retained = nullptr;
};

// Decodes the segment data into the exported symbols (and, when the flags
// say so, the contexts to retain). Every bitmap is made under the limits'
// pixel and allocation limits; the new symbols' total area stays within
// the pixel limit.
Result<SymbolDictionary> decode_symbol_dictionary(std::span<const uint8_t> data, const SymbolDictionaryInputs& inputs,
                                                  const Limits& limits, Jbig2Work& work);

}  // namespace kx::jbig2
