/*
 * Decodes a symbol dictionary segment into shared bitmaps that later segments can use. The header
 * is parsed first; then one decoder object runs set_up, decode_height_classes and export_symbols,
 * in that order, because all three share its state and the last two continue in the same coded
 * data. The list of available symbols starts with the input symbols and grows by each new one, so
 * an index in it is a symbol ID and a new symbol can be built from earlier ones. Values come from
 * Huffman tables or arithmetic contexts, as the header says.
 */
#include "symbol_dictionary.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <vector>

#include "generic_region.h"
#include "huffman_standard_tables.h"
#include "huffman_table_selection.h"
#include "mq_decoder.h"
#include "refinement_region.h"
#include "text_region.h"

namespace kx::jbig2 {
namespace {

// Bounds the new symbols, and in set_up also the input and new symbols together.
constexpr uint32_t kMaxNewSymbols = uint32_t{1} << 20;
constexpr int64_t kMaxClassHeight = int64_t{1} << 24;
constexpr int64_t kMaxSymbolWidth = int64_t{1} << 24;
// With these bounds a class width fits in 32 bits and a symbol's area, at most 2^48, in 64.
constexpr int64_t kMaxClassWidth = int64_t{1} << 28;

Error unexpected_oob() { return Error::codec("JBIG2: unexpected OOB"); }
Error exhausted_error() { return Error::codec("JBIG2: symbol dictionary data exhausted"); }

// The parsed segment header. AT pixels that the flags leave uncoded stay (0, 0).
struct Header {
  bool huffman = false;      // SDHUFF
  bool refine_agg = false;   // SDREFAGG
  uint8_t dh_selection = 0;  // SDHUFFDH
  uint8_t dw_selection = 0;
  uint8_t bmsize_selection = 0;
  uint8_t agginst_selection = 0;
  bool context_used = false;
  bool context_retained = false;
  uint8_t generic_template = 0;     // SDTEMPLATE
  uint8_t refinement_template = 0;  // SDRTEMPLATE
  std::array<AtPixel, 4> at{};      // SDAT
  std::array<AtPixel, 2> refinement_at{};  // SDRAT
  uint32_t exported_count = 0;      // SDNUMEXSYMS
  uint32_t new_count = 0;           // SDNUMNEWSYMS
  size_t size = 0;                  // bytes before the coded data
};

// Does no bounds check: the caller must have made sure of four bytes at `at`.
uint32_t be32_at(std::span<const uint8_t> d, size_t at) {
  return uint32_t{d[at]} << 24 | uint32_t{d[at + 1]} << 16 | uint32_t{d[at + 2]} << 8 | d[at + 3];
}

// The header's length depends on its flags. Arithmetic coding with both templates 0 and refinement
// takes 2 + 8 + 4 + 8 = 22 bytes; generic template 1 without refinement takes 2 + 2 + 8 = 12.
Result<Header> read_header(std::span<const uint8_t> d) {
  const Error truncated = Error::codec("JBIG2: truncated symbol dictionary header");
  if (d.size() < 2) return truncated;
  Header h;
  const unsigned flags = unsigned{d[0]} << 8 | d[1];
  h.huffman = (flags & 1) != 0;
  h.refine_agg = (flags & 2) != 0;
  h.dh_selection = (flags >> 2) & 3;
  h.dw_selection = (flags >> 4) & 3;
  h.bmsize_selection = (flags >> 6) & 1;
  h.agginst_selection = (flags >> 7) & 1;
  h.context_used = (flags & 0x100) != 0;
  h.context_retained = (flags & 0x200) != 0;
  h.generic_template = (flags >> 10) & 3;
  h.refinement_template = (flags >> 12) & 1;
  size_t at = 2;
  // Reads signed byte pairs and moves `at` past them; on a short header it reads nothing and
  // returns false.
  auto read_pairs = [&](auto& pairs, size_t count) -> bool {
    if (d.size() < at + 2 * count) return false;
    for (size_t i = 0; i < count; ++i, at += 2) {
      pairs[i] = {static_cast<int8_t>(d[at]), static_cast<int8_t>(d[at + 1])};
    }
    return true;
  };
  // Huffman dictionaries carry no generic AT pixels, and template 0 has four where the others have
  // one. These conditions must match the coded layout, or all later fields are read from the wrong
  // place.
  if (!h.huffman && !read_pairs(h.at, h.generic_template == 0 ? 4 : 1)) return truncated;
  if (h.refine_agg && h.refinement_template == 0 && !read_pairs(h.refinement_at, 2)) return truncated;
  if (d.size() < at + 8) return truncated;
  h.exported_count = be32_at(d, at);
  h.new_count = be32_at(d, at + 4);
  h.size = at + 8;
  return h;
}

// The decode of one dictionary: its header, coding state and symbols.
class SymbolDictionaryDecoder {
 public:
  // Header, inputs, limits and work are held by reference and must outlive the decoder. Both
  // readers start at the same first byte; Huffman mode advances reader_, arithmetic mode mq_.
  SymbolDictionaryDecoder(const Header& header, std::span<const uint8_t> coded, const SymbolDictionaryInputs& inputs,
                          const Limits& limits, Jbig2Work& work)
      : h_(header), inputs_(inputs), limits_(limits), work_(work), mq_(coded), reader_(coded) {}

  Status set_up();
  Status decode_height_classes();
  Result<SymbolDictionary> export_symbols();

 private:
  // Using exactly the last bit is not exhaustion in Huffman mode, only going beyond it. The
  // arithmetic decoder is let run on until its fill count passes 64.
  bool exhausted() const {
    return h_.huffman ? reader_.consumed() > reader_.total_bits() : mq_.fill_count() > 64;
  }
  Status check_exhausted() const { return exhausted() ? Status(exhausted_error()) : ok_status(); }
  // A value from the field's table or its arithmetic contexts; nullopt is
  // out-of-band.
  Result<std::optional<int32_t>> value(const HuffmanTable* table, IntContexts& contexts) {
    // `table` is read only in Huffman mode; in arithmetic mode the callers pass pointers that are
    // still null.
    if (h_.huffman) return table->decode(reader_);
    return std::optional<int32_t>{mq_.decode_int(contexts)};
  }
  // For fields where out-of-band has no meaning: it becomes an error.
  Result<int32_t> required(const HuffmanTable* table, IntContexts& contexts) {
    KX_TRY_ASSIGN(const std::optional<int32_t> v, value(table, contexts));
    if (!v) return unexpected_oob();
    return *v;
  }
  // Valid only after set_up has put the input symbols in available_; before that the subtraction
  // could wrap.
  size_t new_symbols() const { return available_.size() - inputs_.input_symbols.size(); }

  Result<Jbig2Bitmap> decode_symbol(uint32_t width, uint32_t height);
  Result<Jbig2Bitmap> decode_refined_symbol(uint32_t width, uint32_t height);
  Status decode_collective_bitmap(std::span<const uint32_t> widths, uint32_t total_width, uint32_t height);

  const Header& h_;
  const SymbolDictionaryInputs& inputs_;
  const Limits& limits_;
  Jbig2Work& work_;
  MqDecoder mq_;
  Jbig2BitReader reader_;
  unsigned symbol_code_length_ = 0;
  // Pixels left for all new symbols together, while limits_.pixel_limit is also passed on for
  // single bitmaps.
  uint64_t pixel_budget_ = 0;
  // The four selected tables are set by set_up, in Huffman mode only.
  const HuffmanTable* dh_table_ = nullptr;
  const HuffmanTable* dw_table_ = nullptr;
  const HuffmanTable* bmsize_table_ = nullptr;
  const HuffmanTable* agginst_table_ = nullptr;
  std::optional<HuffmanTable> fixed_id_table_;  // aggregates' symbol IDs, prefix-coded
  std::vector<MqContext> generic_contexts_;
  // Shared by aggregate text regions and single refined symbols, so what one symbol teaches the
  // contexts carries over to the next.
  TextRegionContexts text_contexts_;
  IntContexts iadh_{}, iadw_{}, iaex_{}, iaai_{};
  std::vector<SharedBitmap> available_;  // the input symbols, then the new ones
};

// Checks the counts, picks the tables, prepares the contexts and loads the input symbols. Nothing
// else in the class may run before it.
Status SymbolDictionaryDecoder::set_up() {
  const size_t input_count = inputs_.input_symbols.size();
  // The sum is taken in 64 bits so that a large input count cannot wrap it.
  if (h_.new_count > kMaxNewSymbols || h_.exported_count > uint64_t{input_count} + kMaxNewSymbols) {
    return Error::limit("JBIG2: too many symbols");
  }
  if (h_.huffman) {
    // Custom tables are handed out in the order in which the fields ask for them, so the four
    // selections share `custom` and must stay in this order.
    CustomTables custom(inputs_.custom_tables);
    KX_TRY_ASSIGN(dh_table_, select_symdict_table(h_.dh_selection, SymbolDictionaryField::HeightDelta, custom));
    KX_TRY_ASSIGN(dw_table_, select_symdict_table(h_.dw_selection, SymbolDictionaryField::WidthDelta, custom));
    KX_TRY_ASSIGN(bmsize_table_,
                  select_symdict_table(h_.bmsize_selection, SymbolDictionaryField::BitmapSize, custom));
    KX_TRY_ASSIGN(agginst_table_, select_symdict_table(h_.agginst_selection,
                                                                 SymbolDictionaryField::AggregateInstances, custom));
  }
  const uint64_t total = uint64_t{input_count} + h_.new_count;
  if (total > kMaxNewSymbols) return Error::limit("JBIG2: symbol code length too large");
  // The bits needed for the largest ID: 5 symbols give bit_width(4) = 3, 4 symbols give 2, and a
  // single symbol needs none. The total counts new symbols not yet decoded, so the length stays
  // fixed for the whole dictionary.
  symbol_code_length_ = total <= 1 ? 0 : static_cast<unsigned>(std::bit_width(total - 1));

  generic_contexts_.assign(generic_context_size(h_.generic_template), 0);
  text_contexts_ = TextRegionContexts::create(symbol_code_length_, h_.refinement_template);
  if (h_.context_used && inputs_.retained != nullptr) {
    const SymbolDictionary& r = *inputs_.retained;
    // Retained contexts are taken over only when their size fits this dictionary's template;
    // otherwise the fresh ones stay.
    if (r.generic_contexts.size() == generic_contexts_.size()) generic_contexts_ = r.generic_contexts;
    if (h_.refine_agg && r.refinement_contexts.size() == text_contexts_.refinement.size()) {
      text_contexts_.refinement = r.refinement_contexts;
    }
  }
  if (h_.huffman && h_.refine_agg) {
    // Equal lengths give consecutive codes, so each code is the symbol ID itself, as
    // decode_refined_symbol reads it directly. A prefix code needs at least one bit, hence the
    // minimum of 1.
    const std::vector<uint8_t> lengths(total, static_cast<uint8_t>(std::max(symbol_code_length_, 1u)));
    KX_TRY_ASSIGN(fixed_id_table_, HuffmanTable::from_code_lengths(lengths));
  }
  pixel_budget_ = limits_.pixel_limit;
  // The reservation is capped, so a large count in the header does not by itself claim memory; the
  // vector grows as symbols really arrive.
  available_.reserve(input_count + std::min<uint32_t>(h_.new_count, 4096));
  available_.assign(inputs_.input_symbols.begin(), inputs_.input_symbols.end());
  return ok_status();
}

// Heights are coded as differences between classes and widths as differences within a class.
// Deltas of height 10 and widths 5, 2 and out-of-band give symbols 5x10 and 7x10; a next height
// delta of 3 starts a class of height 13, with widths counted from 0 again.
Status SymbolDictionaryDecoder::decode_height_classes() {
  int64_t class_height = 0;
  std::vector<uint32_t> class_widths;  // symbols waiting for the class's collective bitmap
  // Huffman coding without refinement sends only the widths symbol by symbol; the pixels of the
  // class follow its end as one bitmap.
  const bool collective = h_.huffman && !h_.refine_agg;
  while (new_symbols() < h_.new_count) {
    // A class may be empty and add no symbol, so the count alone would not end this loop once the
    // data has run out.
    KX_TRY(check_exhausted());
    KX_TRY_ASSIGN(const int32_t dh, required(dh_table_, iadh_));
    class_height += dh;
    // Checked after each delta, so the 64-bit sum stays small and the cast below is exact.
    if (class_height < 0 || class_height > kMaxClassHeight) return Error::codec("JBIG2: bad height class");
    const auto height = static_cast<uint32_t>(class_height);
    int64_t symbol_width = 0;
    int64_t total_width = 0;
    class_widths.clear();
    for (;;) {
      KX_TRY(check_exhausted());
      KX_TRY_ASSIGN(const std::optional<int32_t> dw, value(dw_table_, iadw_));
      if (!dw) break;  // the class ends
      // Symbols waiting for a collective bitmap are not in available_ yet and have to be counted
      // separately.
      if (new_symbols() + class_widths.size() >= h_.new_count) {
        return Error::codec("JBIG2: too many symbols in height class");
      }
      symbol_width += *dw;
      if (symbol_width < 0 || symbol_width > kMaxSymbolWidth || total_width + symbol_width > kMaxClassWidth) {
        return Error::codec("JBIG2: bad symbol width");
      }
      total_width += symbol_width;
      const uint64_t area = static_cast<uint64_t>(symbol_width) * height;
      // The area is taken from the budget before any pixel is decoded or allocated.
      if (area > pixel_budget_) return Error::limit("JBIG2: symbol dictionary too large");
      pixel_budget_ -= area;
      // A symbol of zero area costs no pixels, but it still costs a unit of work.
      KX_TRY(work_.charge(1));
      const auto width = static_cast<uint32_t>(symbol_width);
      if (collective) {
        class_widths.push_back(width);
        continue;
      }
      KX_TRY_ASSIGN(Jbig2Bitmap symbol, decode_symbol(width, height));
      available_.push_back(std::make_shared<const Jbig2Bitmap>(std::move(symbol)));
      // Region decoding can stop quietly when its data runs out, so the check here turns a symbol
      // cut short into an error.
      KX_TRY(check_exhausted());
    }
    if (collective) KX_TRY(decode_collective_bitmap(class_widths, static_cast<uint32_t>(total_width), height));
  }
  return ok_status();
}

// Takes one of three routes: a plain generic region, a single refined symbol, or a text region
// that assembles several symbols. Each continues in the dictionary's own coded data.
Result<Jbig2Bitmap> SymbolDictionaryDecoder::decode_symbol(uint32_t width, uint32_t height) {
  if (!h_.refine_agg) {
    GenericParams g;
    g.template_id = h_.generic_template;
    g.at = h_.at;
    // Only arithmetic mode gets here, since Huffman dictionaries without refinement use collective
    // bitmaps. The contexts carry over from symbol to symbol.
    return decode_generic_region(mq_, generic_contexts_, width, height, g, limits_.pixel_limit, limits_.alloc_limit,
                                 work_);
  }
  KX_TRY_ASSIGN(const int32_t instances, required(agginst_table_, iaai_));
  if (instances < 1) return Error::codec("JBIG2: bad aggregate instance count");
  // A single instance has a shorter coding, just an ID and an offset, without the placement values
  // of a text region.
  if (instances == 1) return decode_refined_symbol(width, height);

  TextRegionParams t;
  t.refinement_at = h_.refinement_at;
  // Holds the input symbols and the new ones finished so far, so an aggregate cannot contain
  // itself or a later symbol.
  t.symbols = available_;
  t.width = width;
  t.height = height;
  t.instances = static_cast<uint32_t>(instances);
  t.ref_corner = kTopLeft;
  t.refinement_template = h_.refinement_template;
  t.refine = true;
  if (h_.huffman) {
    TextHuffmanTables tables;
    // The header has no selections for these tables; aggregates use a fixed set.
    tables.symbol_id = &*fixed_id_table_;
    tables.fs = &standard_table(6);
    tables.ds = &standard_table(8);
    tables.dt = &standard_table(11);
    tables.rdw = tables.rdh = tables.rdx = tables.rdy = &standard_table(15);
    tables.rsize = &standard_table(1);
    // The reader goes in by pointer, so the next value is read from where the text region stopped.
    return decode_text_region(TextHuffmanCoding{&reader_, tables}, t, limits_.pixel_limit, limits_.alloc_limit, work_);
  }
  return decode_text_region(TextArithmeticCoding{&mq_, &text_contexts_}, t, limits_.pixel_limit, limits_.alloc_limit,
                            work_);
}

// Reads a symbol ID and an offset, then decodes the new symbol as a correction of that one.
// Huffman mode also codes a byte size, because the refinement data is arithmetic even there.
Result<Jbig2Bitmap> SymbolDictionaryDecoder::decode_refined_symbol(uint32_t width, uint32_t height) {
  uint32_t id = 0;
  std::optional<int32_t> rdx, rdy;
  int32_t size = 0;
  if (h_.huffman) {
    // With one symbol in total the code length is 0, but Huffman mode still spends a bit on the
    // ID; the arithmetic branch below passes the 0 on.
    id = reader_.read(std::max(symbol_code_length_, 1u));
    KX_TRY_ASSIGN(rdx, standard_table(15).decode(reader_));
    KX_TRY_ASSIGN(rdy, standard_table(15).decode(reader_));
    KX_TRY_ASSIGN(const std::optional<int32_t> bmsize, standard_table(1).decode(reader_));
    if (!bmsize) return unexpected_oob();
    size = *bmsize;
  } else {
    id = mq_.decode_iaid(text_contexts_.iaid, symbol_code_length_);
    rdx = mq_.decode_int(text_contexts_.iardx);
    rdy = mq_.decode_int(text_contexts_.iardy);
  }
  if (!rdx || !rdy) return unexpected_oob();
  // The code length covers symbols still to come, so an ID can be too high for now. With 3 input
  // symbols and 1 new one finished, IDs 0 to 3 are valid and 4 is refused.
  if (id >= available_.size()) return Error::codec("JBIG2: refinement symbol out of range");
  RefinementParams r;
  r.at = h_.refinement_at;
  // A borrowed pointer: available_ keeps the bitmap alive and does not change until this method
  // has returned.
  r.reference = available_[id].get();
  r.dx = *rdx;
  r.dy = *rdy;
  r.template_id = h_.refinement_template;
  if (h_.huffman) {
    // Each refined symbol has its own run of bytes here, decoded with fresh contexts. A negative
    // size is read as 0; the cast alone would make it huge.
    MqDecoder mq(reader_.take_bytes(static_cast<uint64_t>(std::max(size, 0))));
    std::vector<MqContext> contexts(refinement_context_size(r.template_id), 0);
    return decode_refinement_region(mq, contexts, width, height, r, limits_.pixel_limit, limits_.alloc_limit, work_);
  }
  return decode_refinement_region(mq_, text_contexts_.refinement, width, height, r, limits_.pixel_limit,
                                  limits_.alloc_limit, work_);
}

// Reads the bitmap that holds a whole height class side by side and cuts it into symbols. The
// widths must add up to total_width.
Status SymbolDictionaryDecoder::decode_collective_bitmap(std::span<const uint32_t> widths, uint32_t total_width,
                                                         uint32_t height) {
  KX_TRY_ASSIGN(const std::optional<int32_t> size, bmsize_table_->decode(reader_));
  if (!size) return unexpected_oob();
  Jbig2Bitmap collective;
  // Size 0 marks a bitmap stored uncompressed, whose length follows from its dimensions; any other
  // size is the byte count of MMR data.
  if (*size != 0) {
    const std::span<const uint8_t> coded = reader_.take_bytes(static_cast<uint64_t>(std::max(*size, 0)));
    KX_TRY_ASSIGN(MmrRegion mmr, decode_mmr_region(coded, total_width, height, limits_, work_));
    collective = std::move(mmr.bitmap);
  } else {
    KX_TRY_ASSIGN(collective, Jbig2Bitmap::create(total_width, height, false, limits_.pixel_limit,
                                                  limits_.alloc_limit));
    const std::span<const uint8_t> stored = reader_.take_bytes(collective.data.size());
    if (stored.size() < collective.data.size()) return Error::codec("JBIG2: truncated collective bitmap");
    // The stored bytes are copied as they are, so the bitmap's row layout has to stay that of the
    // coded form.
    std::copy(stored.begin(), stored.end(), collective.data.begin());
    KX_TRY(work_.charge(collective.data.size()));
  }
  // Cuts from left to right in coded order, which also fixes the IDs: widths 5 and 7 are taken at
  // x = 0 and x = 5.
  uint32_t x = 0;
  for (uint32_t w : widths) {
    KX_TRY_ASSIGN(Jbig2Bitmap symbol, collective.extract(x, 0, w, height, limits_.pixel_limit, limits_.alloc_limit));
    available_.push_back(std::make_shared<const Jbig2Bitmap>(std::move(symbol)));
    x += w;
  }
  return ok_status();
}

// Chooses the exported symbols by run lengths that alternate between skipping and exporting,
// starting with a skip. With 5 symbols, runs of 2 and 3 leave out IDs 0 and 1 and export 2 to 4.
// It must run last, as the runs follow the symbols in the data and the contexts are moved out.
Result<SymbolDictionary> SymbolDictionaryDecoder::export_symbols() {
  SymbolDictionary out;
  const size_t total = available_.size();
  size_t index = 0;
  bool flag = false;
  while (index < total) {
    std::optional<int32_t> run;
    if (h_.huffman) {
      Result<std::optional<int32_t>> v = standard_table(1).decode(reader_);
      // A failed decode leaves `run` empty and ends the list like out-of-band, keeping what was
      // exported so far.
      if (v) run = *v;
    } else {
      run = mq_.decode_int(iaex_);
    }
    if (!run || *run < 0) break;
    // A run of 0 does not move `index`, so this charge is what bounds a long series of them.
    KX_TRY(work_.charge(1));
    const size_t count = std::min<size_t>(static_cast<size_t>(*run), total - index);
    if (flag) out.symbols.insert(out.symbols.end(), available_.begin() + index, available_.begin() + index + count);
    // The run just read still counts; only further runs are given up.
    if (exhausted()) break;
    flag = !flag;
    index += count;
  }
  // When the header promises exports but the runs yielded none, all new symbols are exported,
  // without the input symbols.
  if (h_.exported_count != 0 && out.symbols.empty()) {
    out.symbols.assign(available_.begin() + inputs_.input_symbols.size(), available_.end());
  }
  if (h_.context_retained) {
    // Saved after all symbols are decoded, so a later dictionary can go on from the adapted state.
    out.contexts_retained = true;
    out.generic_contexts = std::move(generic_contexts_);
    out.refinement_contexts = std::move(text_contexts_.refinement);
  }
  return out;
}

}  // namespace

Result<SymbolDictionary> decode_symbol_dictionary(std::span<const uint8_t> data, const SymbolDictionaryInputs& inputs,
                                                  const Limits& limits, Jbig2Work& work) {
  KX_TRY_ASSIGN(const Header header, read_header(data));
  // The decoder refers to `header`, which therefore has to be declared before it. read_header has
  // checked that header.size lies within the data.
  SymbolDictionaryDecoder decoder(header, data.subspan(header.size), inputs, limits, work);
  KX_TRY(decoder.set_up());
  KX_TRY(decoder.decode_height_classes());
  return decoder.export_symbols();
}

}  // namespace kx::jbig2
