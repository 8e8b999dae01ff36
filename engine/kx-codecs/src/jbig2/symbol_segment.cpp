// Symbol dictionary segments: the input symbols and custom tables of the
// referred segments, the contexts an earlier dictionary retained, and the
// result kept for later text regions and dictionaries.
#include <vector>

#include "jbig2_decoder.h"
#include "symbol_dictionary.h"

namespace kx::jbig2 {
namespace {

// The last referred dictionary that retained its coding contexts.
const SymbolDictionary* retained_contexts(const Jbig2Decoder& decoder, std::span<const uint32_t> referred) {
  for (auto n = referred.rbegin(); n != referred.rend(); ++n) {
    auto it = decoder.results.find(*n);
    if (it == decoder.results.end()) continue;
    const auto* dict = std::get_if<SymbolDictionary>(&it->second);
    if (dict != nullptr && dict->contexts_retained) return dict;
  }
  return nullptr;
}

}  // namespace

Status decode_symbol_segment(Jbig2Decoder& decoder, const Segment& segment) {
  const std::vector<SharedBitmap> symbols = referred_symbols(decoder, segment.referred);
  const std::vector<const HuffmanTable*> tables = referred_tables(decoder, segment.referred);
  SymbolDictionaryInputs inputs;
  inputs.input_symbols = symbols;
  inputs.custom_tables = tables;
  inputs.retained = retained_contexts(decoder, segment.referred);
  KX_TRY_ASSIGN(SymbolDictionary dict, decode_symbol_dictionary(segment.data, inputs, decoder.limits, decoder.work));
  return store_result(decoder, segment.number, std::move(dict));
}

}  // namespace kx::jbig2
