// A test-only text region encoder: strips of instances written as the
// values a decoder reads (arithmetic or prefix-coded), with refinement data
// made by the refinement encoder. Positions are never computed here: the
// decoder places the instances, and jbig2dec checks where.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "../../src/jbig2/huffman_standard_tables.h"
#include "../../src/jbig2/text_region.h"
#include "bit_writer.h"
#include "mq_encoder.h"
#include "refinement_encoder.h"

namespace kx::jbig2::test {

struct Refinement {
  int32_t rdw = 0, rdh = 0, rdx = 0, rdy = 0;
  Jbig2Bitmap bitmap;  // the refined symbol, (width + rdw) x (height + rdh)
};

struct Instance {
  int32_t ds = 0;  // the strip's first instance: DFS; later ones: IDS
  int32_t t = 0;   // CURT, with LOGSBSTRIPS above 0
  uint32_t id = 0;
  std::optional<Refinement> refinement;  // with SBREFINE: RI = 1
};

struct Strip {
  int32_t dt = 0;
  std::vector<Instance> instances;
};

struct TextInstances {
  int32_t first_dt = 0;
  std::vector<Strip> strips;
  bool refine = false;
  uint8_t log_strips = 0;
  uint8_t refinement_template = 0;
  std::array<AtPixel, 2> refinement_at{{{-1, -1}, {-1, -1}}};
  std::vector<SharedBitmap> symbols;
};

inline RefinementParams refinement_params(const TextInstances& s, const Instance& in) {
  const Refinement& r = *in.refinement;
  RefinementParams p;
  p.at = s.refinement_at;
  p.reference = s.symbols[in.id].get();
  p.dx = (r.rdw >> 1) + int64_t{r.rdx};
  p.dy = (r.rdh >> 1) + int64_t{r.rdy};
  p.template_id = s.refinement_template;
  return p;
}

// Writes the region's values into `mq` with `contexts`.
inline void encode_text_arithmetic(MqEncoder& mq, TextRegionContexts& contexts, const TextInstances& s) {
  mq.encode_int(contexts.iadt, s.first_dt);
  for (const Strip& strip : s.strips) {
    mq.encode_int(contexts.iadt, strip.dt);
    for (size_t i = 0; i < strip.instances.size(); ++i) {
      const Instance& in = strip.instances[i];
      mq.encode_int(i == 0 ? contexts.iafs : contexts.iads, in.ds);
      if (s.log_strips != 0) mq.encode_int(contexts.iait, in.t);
      mq.encode_iaid(contexts.iaid, contexts.symbol_code_length, in.id);
      if (!s.refine) continue;
      mq.encode_int(contexts.iari, in.refinement ? 1 : 0);
      if (!in.refinement) continue;
      const Refinement& r = *in.refinement;
      mq.encode_int(contexts.iardw, r.rdw);
      mq.encode_int(contexts.iardh, r.rdh);
      mq.encode_int(contexts.iardx, r.rdx);
      mq.encode_int(contexts.iardy, r.rdy);
      encode_refinement(mq, contexts.refinement, r.bitmap, refinement_params(s, in));
    }
    mq.encode_int(contexts.iads, std::nullopt);
  }
}

inline std::vector<uint8_t> encode_text_arithmetic(const TextInstances& s, unsigned code_length) {
  MqEncoder mq;
  TextRegionContexts contexts = TextRegionContexts::create(code_length, s.refinement_template);
  encode_text_arithmetic(mq, contexts, s);
  return mq.finish();
}

// The standard tables a text region segment with Huffman flags 0 uses.
inline TextHuffmanTables default_text_tables(const HuffmanTable* symbol_id) {
  TextHuffmanTables t;
  t.symbol_id = symbol_id;
  t.fs = &standard_table(6);
  t.ds = &standard_table(8);
  t.dt = &standard_table(11);
  t.rdw = t.rdh = t.rdx = t.rdy = &standard_table(14);
  t.rsize = &standard_table(1);
  return t;
}

// Writes the region's values with prefix codes (after any symbol ID table).
inline void encode_text_huffman(BitWriter& w, const TextHuffmanTables& t, const TextInstances& s) {
  put_huffman(w, *t.dt, s.first_dt);
  for (const Strip& strip : s.strips) {
    put_huffman(w, *t.dt, strip.dt);
    for (size_t i = 0; i < strip.instances.size(); ++i) {
      const Instance& in = strip.instances[i];
      put_huffman(w, i == 0 ? *t.fs : *t.ds, in.ds);
      if (s.log_strips != 0) w.put(static_cast<uint32_t>(in.t), s.log_strips);
      put_huffman(w, *t.symbol_id, static_cast<int32_t>(in.id));
      if (!s.refine) continue;
      w.put_bit(in.refinement ? 1 : 0);
      if (!in.refinement) continue;
      const Refinement& r = *in.refinement;
      put_huffman(w, *t.rdw, r.rdw);
      put_huffman(w, *t.rdh, r.rdh);
      put_huffman(w, *t.rdx, r.rdx);
      put_huffman(w, *t.rdy, r.rdy);
      MqEncoder mq;
      std::vector<MqContext> contexts(8192, 0);
      encode_refinement(mq, contexts, r.bitmap, refinement_params(s, in));
      const std::vector<uint8_t> coded = mq.finish();
      put_huffman(w, *t.rsize, static_cast<int32_t>(coded.size()));
      w.put_bytes(coded);
    }
    put_huffman(w, *t.ds, std::nullopt);
  }
}

// A symbol ID table that gives every symbol `lengths[i]` bits: run codes
// all six bits long, each length written as its own run code.
inline void put_symbol_id_table(BitWriter& w, const std::vector<uint8_t>& lengths) {
  for (int i = 0; i < 35; ++i) w.put(6, 4);
  for (uint8_t l : lengths) w.put(l, 6);  // run code l has code l among 35 six-bit codes
  w.align();
}

}  // namespace kx::jbig2::test
