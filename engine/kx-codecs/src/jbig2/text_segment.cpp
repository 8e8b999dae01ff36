// Text region segments: the header after the region information, the
// symbols of the referred dictionaries, and the region decoded with
// prefix codes (tables chosen field by field, symbol ID table first) or
// arithmetic coding, then placed.
#include <array>
#include <bit>
#include <vector>

#include "huffman_table_selection.h"
#include "jbig2_decoder.h"
#include "segment_fields.h"
#include "text_region.h"

namespace kx::jbig2 {
namespace {

Error short_header() { return Error::codec("JBIG2: short text region header"); }

// The eight tables of a prefix-coded region, each from its field of the
// Huffman flags, in the order the custom tables are handed out.
Result<TextHuffmanTables> choose_tables(uint16_t flags, CustomTables& custom) {
  // Entries are numbers of the standard's tables B.1 to B.15, indexed by the selector: a Ds field
  // of 1 means table B.9.
  static constexpr std::array<uint8_t, 2> kFs{6, 7};
  static constexpr std::array<uint8_t, 3> kDs{8, 9, 10};
  static constexpr std::array<uint8_t, 3> kDt{11, 12, 13};
  static constexpr std::array<uint8_t, 2> kRefinement{14, 15};
  static constexpr std::array<uint8_t, 1> kSize{1};
  TextHuffmanTables t;
  // Flags of 0x0013 split into Fs 3 (a custom table), Ds 0 (B.8) and Dt 1 (B.12). The calls share
  // `custom`, so their order decides which field gets which custom table.
  KX_TRY_ASSIGN(t.fs, select_text_table(flags & 3, kFs, custom));
  KX_TRY_ASSIGN(t.ds, select_text_table((flags >> 2) & 3, kDs, custom));
  KX_TRY_ASSIGN(t.dt, select_text_table((flags >> 4) & 3, kDt, custom));
  KX_TRY_ASSIGN(t.rdw, select_text_table((flags >> 6) & 3, kRefinement, custom));
  KX_TRY_ASSIGN(t.rdh, select_text_table((flags >> 8) & 3, kRefinement, custom));
  KX_TRY_ASSIGN(t.rdx, select_text_table((flags >> 10) & 3, kRefinement, custom));
  KX_TRY_ASSIGN(t.rdy, select_text_table((flags >> 12) & 3, kRefinement, custom));
  KX_TRY_ASSIGN(t.rsize, select_text_table((flags >> 14) & 1, kSize, custom));
  return t;
}

}  // namespace

// Parses the header, gathers the referred symbols, decodes with one of the two codings and hands
// the bitmap over for placing.
Status decode_text_segment(Jbig2Decoder& decoder, const Segment& segment) {
  const std::span<const uint8_t> d = segment.data;
  KX_TRY_ASSIGN(const RegionInfo info, read_region_info(d));
  // 17 bytes of region information and 2 of flags.
  if (d.size() < 19) return short_header();
  const uint16_t flags = be16(d.data() + 17);
  const bool huffman = (flags & 1) != 0;
  TextRegionParams p;
  p.width = info.width;
  p.height = info.height;
  p.kept = shown_part(decoder, segment.type, info);
  p.refine = (flags & 2) != 0;
  p.log_strips = (flags >> 2) & 3;
  p.ref_corner = (flags >> 4) & 3;
  p.transposed = (flags & 0x40) != 0;
  p.op = (flags >> 7) & 3;
  p.default_pixel = (flags & 0x200) != 0;
  const int32_t ds_offset = (flags >> 10) & 31;  // five bits, two's complement
  // 15 stays 15, 16 becomes -16 and 31 becomes -1.
  p.ds_offset = ds_offset >= 16 ? ds_offset - 32 : ds_offset;
  p.refinement_template = (flags >> 15) & 1;

  // `at` follows the optional fields: 19, or 21 after Huffman flags, then 4 more for refinement
  // pixels and 4 for the instance count, so coded data starts at byte 23 to 29.
  size_t at = 19;
  uint16_t huffman_flags = 0;
  if (huffman) {
    if (d.size() < 21) return short_header();
    huffman_flags = be16(d.data() + 19);
    at = 21;
  }
  // Only refinement template 0 has adaptive pixels: two of them, two bytes each.
  if (p.refine && p.refinement_template == 0) {
    if (d.size() < at + 4) return short_header();
    read_at_pixels(d.subspan(at, 4), p.refinement_at);
    at += 4;
  }
  if (d.size() < at + 4) return Error::codec("JBIG2: truncated segment header");
  p.instances = be32(d.data() + at);
  at += 4;

  const std::vector<SharedBitmap> symbols = referred_symbols(decoder, segment.referred);
  // Checked before the count sizes the arithmetic contexts or the symbol ID table.
  if (symbols.size() > kMaxSymbols) return Error::limit("JBIG2: too many symbols");
  // A view of the local vector, which must stay alive and unchanged until the region is decoded.
  p.symbols = symbols;
  // Bits needed for the largest ID: 5 symbols need 3, 8 need 3 and 9 need 4. The test for one or
  // none keeps `size() - 1` from wrapping on an empty list.
  const unsigned code_length = symbols.size() <= 1 ? 0 : static_cast<unsigned>(std::bit_width(symbols.size() - 1));
  const std::span<const uint8_t> coded = d.subspan(at);

  Jbig2Bitmap region;
  if (huffman) {
    const std::vector<const HuffmanTable*> custom_tables = referred_tables(decoder, segment.referred);
    CustomTables custom(custom_tables);
    KX_TRY_ASSIGN(TextHuffmanTables tables, choose_tables(huffman_flags, custom));
    Jbig2BitReader reader(coded);
    // Leaves the reader at the first region value, so the region must continue with this reader
    // and not a new one over `coded`.
    KX_TRY_ASSIGN(const HuffmanTable symbol_ids,
                  decode_symbol_id_table(reader, static_cast<uint32_t>(symbols.size())));
    // Points at a local, which lives until the decode below has returned.
    tables.symbol_id = &symbol_ids;
    KX_TRY_ASSIGN(region, decode_text_region(TextHuffmanCoding{&reader, tables}, p, decoder.max_pixels(),
                                             decoder.max_bytes(), decoder.work));
  } else {
    MqDecoder mq(coded);
    TextRegionContexts contexts = TextRegionContexts::create(code_length, p.refinement_template);
    KX_TRY_ASSIGN(region, decode_text_region(TextArithmeticCoding{&mq, &contexts}, p, decoder.max_pixels(),
                                             decoder.max_bytes(), decoder.work));
  }
  return place_region(decoder, segment.number, segment.type, info, std::move(region));
}

}  // namespace kx::jbig2
