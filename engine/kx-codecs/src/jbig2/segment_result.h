// What a JBIG2 segment leaves behind for later segments to refer to.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "huffman_table.h"
#include "jbig2_bitmap.h"
#include "mq_decoder.h"

namespace kx::jbig2 {

// Symbols and patterns are shared by every region that uses them and never
// change once decoded.
using SharedBitmap = std::shared_ptr<const Jbig2Bitmap>;

struct SymbolDictionary {
  std::vector<SharedBitmap> symbols;  // in export order
  // Kept only when the dictionary retains its coding contexts.
  bool contexts_retained = false;
  std::vector<MqContext> generic_contexts;
  std::vector<MqContext> refinement_contexts;
};

struct PatternDictionary {
  std::vector<SharedBitmap> patterns;  // pattern g at index g, all of one size
};

// The bitmap of an intermediate region, waiting to be refined.
struct IntermediateRegion {
  Jbig2Bitmap bitmap;
};

using SegmentResult = std::variant<SymbolDictionary, PatternDictionary, HuffmanTable, IntermediateRegion>;

}  // namespace kx::jbig2
