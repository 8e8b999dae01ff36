// JBIG2 text region decoding: symbol bitmaps, each optionally refined,
// placed along strips of a region. Text region segments and the aggregate
// symbols of symbol dictionaries decode here, with prefix-coded or
// arithmetic-coded values alike; also the symbol ID table of prefix-coded
// text regions.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "generic_region.h"
#include "huffman_table.h"
#include "jbig2_bitmap.h"
#include "jbig2_work.h"
#include "kx/result.h"
#include "mq_decoder.h"
#include "segment_result.h"

namespace kx::jbig2 {

enum RefCorner : uint8_t { kBottomLeft = 0, kTopLeft = 1, kBottomRight = 2, kTopRight = 3 };

struct TextRegionParams {
  std::array<AtPixel, 2> refinement_at{{{-1, -1}, {-1, -1}}};  // SBRAT
  std::span<const SharedBitmap> symbols;                         // SBSYMS
  uint32_t width = 0;                                            // SBW
  uint32_t height = 0;                                           // SBH
  uint32_t instances = 0;                                        // SBNUMINSTANCES
  uint8_t log_strips = 0;                                        // 0 to 3
  int32_t ds_offset = 0;                                         // SBDSOFFSET
  uint8_t ref_corner = kTopLeft;
  uint8_t refinement_template = 0;  // 0: template 0; any other value: template 1
  uint8_t op = kOr;                 // SBCOMBOP
  bool refine = false;              // SBREFINE
  bool transposed = false;
  bool default_pixel = false;  // SBDEFPIXEL
  // The part of the region kept; instances outside it are placed and cut.
  DeclaredSize kept;
};

// The arithmetic contexts of a text region (zero when made).
struct TextRegionContexts {
  IntContexts iadt{}, iafs{}, iads{}, iait{}, iari{}, iardw{}, iardh{}, iardx{}, iardy{};
  std::vector<MqContext> iaid;  // 2^(symbol_code_length + 1)
  unsigned symbol_code_length = 0;
  std::vector<MqContext> refinement;  // the refinement template's array

  static TextRegionContexts create(unsigned symbol_code_length, uint8_t refinement_template);
};

// The tables of a prefix-coded text region, chosen by the caller.
struct TextHuffmanTables {
  const HuffmanTable* symbol_id = nullptr;
  const HuffmanTable* fs = nullptr;
  const HuffmanTable* ds = nullptr;
  const HuffmanTable* dt = nullptr;
  const HuffmanTable* rdw = nullptr;
  const HuffmanTable* rdh = nullptr;
  const HuffmanTable* rdx = nullptr;
  const HuffmanTable* rdy = nullptr;
  const HuffmanTable* rsize = nullptr;
};

struct TextHuffmanCoding {
  Jbig2BitReader* reader;
  TextHuffmanTables tables;
};

struct TextArithmeticCoding {
  MqDecoder* mq;
  TextRegionContexts* contexts;
};

using TextCoding = std::variant<TextHuffmanCoding, TextArithmeticCoding>;

// Decodes the region; a failed region leaves nothing. The limits are those
// of every bitmap made, refinements included.
Result<Jbig2Bitmap> decode_text_region(const TextCoding& coding, const TextRegionParams& params,
                                       uint64_t max_pixels, uint64_t max_bytes, Jbig2Work& work);

// The symbol ID table that opens a prefix-coded text region's data: run
// codes of the code lengths of `symbol_count` symbols.
Result<HuffmanTable> decode_symbol_id_table(Jbig2BitReader& reader, uint32_t symbol_count);

}  // namespace kx::jbig2
