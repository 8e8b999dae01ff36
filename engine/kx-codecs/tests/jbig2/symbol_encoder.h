// A test-only symbol dictionary encoder: the segment data header and height
// classes of symbols coded as generic regions, refinements of one symbol,
// aggregates (text regions) or uncoded collective bitmaps, then the export
// runs; arithmetic or prefix-coded with the standard tables.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "generic_encoder.h"
#include "text_encoder.h"

namespace kx::jbig2::test {

// With refine_agg set, a symbol without an aggregate is coded as a refinement of the symbol
// refine_id. With an aggregate, only the text instances are coded. The bitmap then supplies just
// the size and the reference for later symbols, so it has to equal what the instances draw.
struct NewSymbol {
  Jbig2Bitmap bitmap;
  // With SDREFAGG: one refined symbol (id, rdx, rdy) or an aggregate.
  uint32_t refine_id = 0;
  int32_t rdx = 0, rdy = 0;
  std::optional<TextInstances> aggregate = std::nullopt;  // its symbols are filled in by the encoder
};

// Only the first symbol's height is read, so a symbol of another height would be coded with a
// wrong size.
struct HeightClass {
  std::vector<NewSymbol> symbols;  // all of one height
  uint32_t height = 0;             // an empty class's height; 0: the last class's
};

struct DictionaryLayout {
  bool huffman = false;
  bool refine_agg = false;
  uint8_t generic_template = 0;
  uint8_t refinement_template = 0;
  std::array<AtPixel, 4> at{};  // all zero: the nominal places
  std::array<AtPixel, 2> refinement_at{{{-1, -1}, {-1, -1}}};
  bool context_used = false;
  bool context_retained = false;
  std::vector<HeightClass> classes;
  // Runs alternate between skipped and exported symbols over the inputs followed by the new ones:
  // {0, 7} without inputs skips none and exports seven. Nothing here compares them with
  // exported_count, which is written as given.
  std::vector<int32_t> export_runs;  // EXRUNLENGTH values, starting with "not exported"
  uint32_t exported_count = 0;
  // Arithmetic contexts to start from and to leave behind (retained
  // contexts); null: fresh ones.
  std::vector<MqContext>* generic_contexts = nullptr;
  // An empty vector also means fresh contexts and is filled at the end. generic_contexts differs:
  // it is used in place, without being sized here.
  std::vector<MqContext>* refinement_contexts = nullptr;
};

inline void put_u32_be(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The smallest n with 2^n >= total: 0 and 1 give 0, 7 and 8 give 3, 9 gives 4.
inline unsigned code_length_for(size_t total) {
  unsigned n = 0;
  while ((size_t{1} << n) < total) ++n;
  return n;
}

// The segment data of a dictionary over `inputs` input symbols.
inline std::vector<uint8_t> encode_dictionary(const DictionaryLayout& d, const std::vector<SharedBitmap>& inputs) {
  std::vector<uint8_t> out;
  // The table selection bits 2 to 7 stay 0, which stands for the standard tables used below.
  // Template 1 with refine_agg gives 2 | 1 << 10 = 0x402, written as 04 02.
  const unsigned flags = (d.huffman ? 1u : 0u) | (d.refine_agg ? 2u : 0u) | (d.context_used ? 0x100u : 0u) |
                         (d.context_retained ? 0x200u : 0u) | unsigned{d.generic_template} << 10 |
                         unsigned{d.refinement_template} << 12;
  out.push_back(static_cast<uint8_t>(flags >> 8));
  out.push_back(static_cast<uint8_t>(flags));
  const std::array<AtPixel, 4> at = d.at == std::array<AtPixel, 4>{} ? nominal_generic_at(d.generic_template) : d.at;
  if (!d.huffman) {
    for (unsigned i = 0; i < (d.generic_template == 0 ? 4u : 1u); ++i) {
      out.push_back(static_cast<uint8_t>(static_cast<int8_t>(at[i].x)));
      out.push_back(static_cast<uint8_t>(static_cast<int8_t>(at[i].y)));
    }
  }
  if (d.refine_agg && d.refinement_template == 0) {
    for (AtPixel a : d.refinement_at) {
      out.push_back(static_cast<uint8_t>(static_cast<int8_t>(a.x)));
      out.push_back(static_cast<uint8_t>(static_cast<int8_t>(a.y)));
    }
  }
  uint32_t new_count = 0;
  for (const HeightClass& c : d.classes) new_count += static_cast<uint32_t>(c.symbols.size());
  put_u32_be(out, d.exported_count);
  put_u32_be(out, new_count);

  // Counts all new symbols, even those not coded yet, so the ID length is constant: 3 inputs and 4
  // new symbols use 3 bits from the first symbol on.
  const unsigned code_length = code_length_for(inputs.size() + new_count);
  // Grows in coding order. Symbol IDs index this list, so a symbol can refer only to inputs and to
  // symbols coded before it.
  std::vector<SharedBitmap> available = inputs;
  MqEncoder mq;
  BitWriter w;
  std::vector<MqContext> own_generic(65536, 0);
  std::vector<MqContext>& generic_contexts = d.generic_contexts != nullptr ? *d.generic_contexts : own_generic;
  TextRegionContexts text = TextRegionContexts::create(code_length, d.refinement_template);
  // One set of contexts serves single refinements and aggregates through the whole dictionary, so
  // what one adapts the next one starts from.
  if (d.refinement_contexts != nullptr && !d.refinement_contexts->empty()) text.refinement = *d.refinement_contexts;
  IntContexts iadh{}, iadw{}, iaex{}, iaai{};
  GenericParams g;
  g.template_id = d.generic_template;
  g.at = at;
  // A prefix code needs at least one bit, while code_length is 0 for a single symbol. The
  // refine_id written directly further down uses the same minimum.
  const std::vector<uint8_t> fixed_lengths(inputs.size() + new_count, static_cast<uint8_t>(std::max(code_length, 1u)));
  const HuffmanTable fixed_ids = *HuffmanTable::from_code_lengths(fixed_lengths);
  int32_t height = 0;
  for (const HeightClass& c : d.classes) {
    const int32_t class_height = !c.symbols.empty() ? static_cast<int32_t>(c.symbols[0].bitmap.height)
                                 : c.height != 0 ? static_cast<int32_t>(c.height)
                                                 : height;
    if (d.huffman) {
      put_huffman(w, standard_table(4), class_height - height);
    } else {
      mq.encode_int(iadh, class_height - height);
    }
    height = class_height;
    int32_t width = 0;
    for (const NewSymbol& s : c.symbols) {
      // Widths are coded as differences that restart from 0 in each class: 4, 5, 9 become 4, 1, 4.
      const int32_t dw = static_cast<int32_t>(s.bitmap.width) - width;
      width = static_cast<int32_t>(s.bitmap.width);
      if (d.huffman) {
        put_huffman(w, standard_table(2), dw);
      } else {
        mq.encode_int(iadw, dw);
      }
      // Only the widths go out here. The symbols join `available` after the class's collective
      // bitmap, so falling through would add them twice.
      if (d.huffman && !d.refine_agg) continue;  // collective bitmap below
      if (!d.refine_agg) {
        encode_generic(mq, generic_contexts, s.bitmap, g);
      } else {
        // A count of 1 announces the single refinement form to a decoder, so an aggregate has to
        // hold some other number of instances.
        const int32_t instances = s.aggregate ? static_cast<int32_t>([&] {
          size_t n = 0;
          for (const Strip& st : s.aggregate->strips) n += st.instances.size();
          return n;
        }())
                                              : 1;
        if (d.huffman) {
          put_huffman(w, standard_table(1), instances);
        } else {
          mq.encode_int(iaai, instances);
        }
        if (!s.aggregate) {
          RefinementParams r;
          r.at = d.refinement_at;
          r.reference = available[s.refine_id].get();
          r.dx = s.rdx;
          r.dy = s.rdy;
          r.template_id = d.refinement_template;
          if (d.huffman) {
            w.put(s.refine_id, std::max(code_length, 1u));
            put_huffman(w, standard_table(15), s.rdx);
            put_huffman(w, standard_table(15), s.rdy);
            // The byte count is written ahead of the data, so the refinement is first coded
            // completely by an encoder of its own, with fresh contexts for each symbol.
            MqEncoder own;
            std::vector<MqContext> contexts(8192, 0);
            encode_refinement(own, contexts, s.bitmap, r);
            const std::vector<uint8_t> coded = own.finish();
            put_huffman(w, standard_table(1), static_cast<int32_t>(coded.size()));
            w.put_bytes(coded);
          } else {
            mq.encode_iaid(text.iaid, code_length, s.refine_id);
            mq.encode_int(text.iardx, s.rdx);
            mq.encode_int(text.iardy, s.rdy);
            encode_refinement(mq, text.refinement, s.bitmap, r);
          }
        } else {
          // The layout is const, so a copy takes the symbols known so far. Refinement is forced
          // on, which makes each instance carry its refinement flag.
          TextInstances t = *s.aggregate;
          t.symbols = available;
          t.refine = true;
          t.refinement_template = d.refinement_template;
          t.refinement_at = d.refinement_at;
          if (d.huffman) {
            TextHuffmanTables tables = default_text_tables(&fixed_ids);
            tables.rdw = tables.rdh = tables.rdx = tables.rdy = &standard_table(15);
            encode_text_huffman(w, tables, t);
          } else {
            encode_text_arithmetic(mq, text, t);
          }
        }
      }
      available.push_back(std::make_shared<const Jbig2Bitmap>(s.bitmap));
    }
    if (d.huffman) {
      put_huffman(w, standard_table(2), std::nullopt);
    } else {
      mq.encode_int(iadw, std::nullopt);
    }
    if (d.huffman && !d.refine_agg) {
      // An uncoded collective bitmap: BMSIZE 0, then the rows.
      uint32_t total = 0;
      for (const NewSymbol& s : c.symbols) total += s.bitmap.width;
      // Widths 4, 5 and 9 make a bitmap 18 wide with the symbols at x = 0, 4 and 9. A decoder cuts
      // it apart again by the widths already sent.
      Jbig2Bitmap collective = *Jbig2Bitmap::create(total, static_cast<uint32_t>(height), false, 1u << 30, 1u << 30);
      int64_t x = 0;
      for (const NewSymbol& s : c.symbols) {
        collective.compose(s.bitmap, x, 0, kOr);
        x += s.bitmap.width;
        available.push_back(std::make_shared<const Jbig2Bitmap>(s.bitmap));
      }
      put_huffman(w, standard_table(1), 0);
      w.put_bytes(collective.data);
    }
  }
  // No end marker follows: a decoder stops once the runs cover all input and new symbols.
  for (int32_t run : d.export_runs) {
    if (d.huffman) {
      put_huffman(w, standard_table(1), run);
    } else {
      mq.encode_int(iaex, run);
    }
  }
  if (d.refinement_contexts != nullptr) *d.refinement_contexts = text.refinement;
  const std::vector<uint8_t> coded = d.huffman ? w.bytes() : mq.finish();
  out.insert(out.end(), coded.begin(), coded.end());
  return out;
}

}  // namespace kx::jbig2::test
