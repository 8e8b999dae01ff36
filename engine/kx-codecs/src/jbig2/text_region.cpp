/*
 * Builds a text region by placing symbol bitmaps, refined where the data says so, along strips,
 * and reads the run-coded symbol ID table. For a prefix-coded segment that table comes first, from
 * the same reader that then feeds the region. The placing loop draws its numbers through
 * TextValues, which hides which of the two codings supplies them, and refinement draws from the
 * same source. Reads advance shared decoder state, so the order of the calls is the order of the
 * coded data and cannot be changed.
 */
#include "text_region.h"

#include <algorithm>
#include <optional>

#include "kx/wrapping.h"
#include "refinement_region.h"

namespace kx::jbig2 {
namespace {

Error unexpected_oob() { return Error::codec("JBIG2: unexpected OOB"); }

// Positions far outside any region are all clipped alike; keeping them
// within ±2^62 lets every later sum stay inside 64 bits.
constexpr int64_t kFar = int64_t{1} << 62;
int64_t position_add(int64_t a, int64_t b) { return std::clamp(a + b, -kFar, kFar); }  // |a|, |b| <= 2^62 + 2^33

// The values of one region, from prefix codes or from the arithmetic
// decoder, whichever the region is coded with.
class TextValues {
 public:
  // Keeps a reference, so the coding must outlive this object.
  explicit TextValues(const TextCoding& coding) : coding_(coding) {}

  enum Field { Dt, Fs, Ds, It, Ri, Rdw, Rdh, Rdx, Rdy, Rsize };

  // An empty optional is the out-of-band value. With prefix codes, It and Ri are plain bits
  // without a table, and It is as wide as set_log_strips() last said, so that call must come
  // first.
  Result<std::optional<int32_t>> value(Field f) {
    if (const auto* h = std::get_if<TextHuffmanCoding>(&coding_)) {
      switch (f) {
        case It: return std::optional<int32_t>{static_cast<int32_t>(h->reader->read(log_strips_))};
        case Ri: return std::optional<int32_t>{static_cast<int32_t>(h->reader->read(1))};
        default: return table(*h, f)->decode(*h->reader);
      }
    }
    const auto& a = std::get<TextArithmeticCoding>(coding_);
    return a.mq->decode_int(contexts(*a.contexts, f));
  }

  // For fields where out-of-band has no meaning. Ds alone is read through value(), because there
  // it ends a strip.
  Result<int32_t> required(Field f) {
    KX_TRY_ASSIGN(std::optional<int32_t> v, value(f));
    if (!v) return unexpected_oob();
    return *v;
  }

  Result<uint32_t> symbol_id() {
    if (const auto* h = std::get_if<TextHuffmanCoding>(&coding_)) {
      KX_TRY_ASSIGN(std::optional<int32_t> v, h->tables.symbol_id->decode(*h->reader));
      if (!v) return unexpected_oob();
      // A negative table value turns into a huge ID here, which the caller's range check then
      // refuses.
      return static_cast<uint32_t>(*v);
    }
    const auto& a = std::get<TextArithmeticCoding>(coding_);
    return a.mq->decode_iaid(a.contexts->iaid, a.contexts->symbol_code_length);
  }

  // Reads past the end do not fail by themselves: the bit reader keeps counting beyond its total,
  // and the arithmetic decoder is judged by its fill count. The region loop therefore has to ask
  // after each instance.
  bool exhausted() const {
    if (const auto* h = std::get_if<TextHuffmanCoding>(&coding_)) return h->reader->consumed() > h->reader->total_bits();
    return std::get<TextArithmeticCoding>(coding_).mq->fill_count() > 64;
  }

  void set_log_strips(unsigned n) { log_strips_ = n; }

 private:
  static const HuffmanTable* table(const TextHuffmanCoding& h, Field f) {
    switch (f) {
      case Dt: return h.tables.dt;
      case Fs: return h.tables.fs;
      case Ds: return h.tables.ds;
      case Rdw: return h.tables.rdw;
      case Rdh: return h.tables.rdh;
      case Rdx: return h.tables.rdx;
      case Rdy: return h.tables.rdy;
      // Rsize; It and Ri never get here, as value() reads them directly.
      default: return h.tables.rsize;
    }
  }
  static IntContexts& contexts(TextRegionContexts& c, Field f) {
    switch (f) {
      case Dt: return c.iadt;
      case Fs: return c.iafs;
      case Ds: return c.iads;
      case It: return c.iait;
      case Ri: return c.iari;
      case Rdw: return c.iardw;
      case Rdh: return c.iardh;
      case Rdx: return c.iardx;
      // Rdy. Rsize is asked for only with prefix codes, so it needs no contexts.
      default: return c.iardy;
    }
  }

  const TextCoding& coding_;
  unsigned log_strips_ = 0;
};

// The instance's symbol refined: its size, offsets and coded data.
Result<Jbig2Bitmap> refine_instance(TextValues& values, const TextCoding& coding, const TextRegionParams& p,
                                    const Jbig2Bitmap& symbol, uint64_t max_pixels, uint64_t max_bytes,
                                    Jbig2Work& work) {
  KX_TRY_ASSIGN(const int32_t rdw, values.required(TextValues::Rdw));
  KX_TRY_ASSIGN(const int32_t rdh, values.required(TextValues::Rdh));
  KX_TRY_ASSIGN(const int32_t rdx, values.required(TextValues::Rdx));
  KX_TRY_ASSIGN(const int32_t rdy, values.required(TextValues::Rdy));
  // Summed in 64 bits so that a negative delta larger than the symbol shows up as a negative size
  // instead of wrapping. A size of zero passes.
  const int64_t width = int64_t{symbol.width} + rdw;
  const int64_t height = int64_t{symbol.height} + rdh;
  if (width < 0 || height < 0 || width > UINT32_MAX || height > UINT32_MAX) {
    return Error::codec("JBIG2: bad refinement size");
  }
  RefinementParams r;
  r.at = p.refinement_at;
  r.reference = &symbol;
  // An RDW of -3 halves to -2, where a division would give -1; with an RDX of 1 the offset is then
  // -1.
  r.dx = (rdw >> 1) + int64_t{rdx};  // floor(RDW / 2): an arithmetic shift
  r.dy = (rdh >> 1) + int64_t{rdy};
  r.template_id = p.refinement_template;
  const auto w = static_cast<uint32_t>(width);
  const auto h = static_cast<uint32_t>(height);
  if (const auto* huffman = std::get_if<TextHuffmanCoding>(&coding)) {
    KX_TRY_ASSIGN(const int32_t size, values.required(TextValues::Rsize));
    const std::span<const uint8_t> data = huffman->reader->take_bytes(static_cast<uint64_t>(std::max(size, 0)));
    // With prefix codes each refinement is a separate run of bytes, so it gets a new arithmetic
    // decoder and zeroed contexts. In the arithmetic case below, the region's own decoder and
    // contexts carry on from one instance to the next.
    MqDecoder mq(data);
    std::vector<MqContext> contexts(refinement_context_size(r.template_id), 0);
    return decode_refinement_region(mq, contexts, w, h, r, max_pixels, max_bytes, work);
  }
  const auto& a = std::get<TextArithmeticCoding>(coding);
  return decode_refinement_region(*a.mq, a.contexts->refinement, w, h, r, max_pixels, max_bytes, work);
}

}  // namespace

TextRegionContexts TextRegionContexts::create(unsigned symbol_code_length, uint8_t refinement_template) {
  TextRegionContexts c;
  c.symbol_code_length = symbol_code_length;
  c.iaid.assign(size_t{2} << symbol_code_length, 0);
  c.refinement.assign(refinement_context_size(refinement_template), 0);
  return c;
}

Result<Jbig2Bitmap> decode_text_region(const TextCoding& coding, const TextRegionParams& p, uint64_t max_pixels,
                                       uint64_t max_bytes, Jbig2Work& work) {
  KX_TRY_ASSIGN(Jbig2Bitmap region, Jbig2Bitmap::create(p.kept.cap_width(p.width), p.kept.cap_height(p.height),
                                                        p.default_pixel, max_pixels, max_bytes));
  TextValues values(coding);
  values.set_log_strips(p.log_strips);
  const int64_t strips = int64_t{1} << p.log_strips;
  KX_TRY_ASSIGN(const int32_t first_dt, values.required(TextValues::Dt));
  // The first value is negated: with strips of 4, a first value of -1 starts at T = 4, and a
  // following delta of 2 moves the first strip to 12.
  int64_t strip_t = -(int64_t{first_dt} * strips);
  int64_t first_s = 0;
  uint32_t placed = 0;
  // The initial strip value has been read by now, so even an empty region needs it to decode.
  if (p.instances == 0) return region;

  // A region whose data never ends its strips stops after this many instances.
  uint64_t budget = saturating_add(
      saturating_mul(saturating_add(saturating_mul(4, p.width), 4), uint64_t{p.height} + 1), 4096);
  const bool right = p.ref_corner == kBottomRight || p.ref_corner == kTopRight;
  const bool top = p.ref_corner == kTopLeft || p.ref_corner == kTopRight;
  for (;;) {
    KX_TRY_ASSIGN(const int32_t dt, values.required(TextValues::Dt));
    strip_t = position_add(strip_t, int64_t{dt} * strips);
    KX_TRY_ASSIGN(const int32_t dfs, values.required(TextValues::Fs));
    // Strip starts are chained to each other, not to where the previous strip's last symbol ended;
    // `cur_s` alone moves within a strip.
    first_s = position_add(first_s, dfs);
    int64_t cur_s = first_s;
    for (bool first = true;; first = false) {
      if (!first) {
        KX_TRY_ASSIGN(const std::optional<int32_t> ids, values.value(TextValues::Ds));
        if (!ids) break;  // the strip ends
        cur_s = position_add(cur_s, int64_t{*ids} + p.ds_offset);
      }
      // Bounds a strip that never sends its out-of-band value, since the instance count is
      // compared only between strips.
      if (budget <= 1) return Error::codec("JBIG2: text region does not terminate");
      --budget;
      int64_t cur_t = 0;
      // Strips one row high carry no T offset in the data, so nothing may be read for them.
      if (p.log_strips != 0) {
        KX_TRY_ASSIGN(cur_t, values.required(TextValues::It));
      }
      const int64_t t = position_add(strip_t, cur_t);
      KX_TRY_ASSIGN(const uint32_t id, values.symbol_id());
      if (id >= p.symbols.size() || p.symbols[id] == nullptr) return Error::codec("JBIG2: symbol ID out of range");
      const Jbig2Bitmap* symbol = p.symbols[id].get();
      // Owns the refined bitmap for this pass; `symbol` may point into it until the compose below.
      std::optional<Jbig2Bitmap> refined;
      if (p.refine) {
        KX_TRY_ASSIGN(const int32_t ri, values.required(TextValues::Ri));
        if (ri != 0) {
          KX_TRY_ASSIGN(refined, refine_instance(values, coding, p, *symbol, max_pixels, max_bytes, work));
          symbol = &*refined;
        }
      }
      const int64_t wi = symbol->width, hi = symbol->height;
      int64_t x = 0, y = 0;
      if (!p.transposed) {
        // `cur_s` moves by the extent less one, before placing for a right corner and after it for
        // a left one. With S = 10 and a width of 5, both give x = 10 and leave S at 14, so a
        // following delta of 2 starts the next symbol at 16.
        if (right) cur_s = position_add(cur_s, wi - 1);
        x = right ? cur_s - wi + 1 : cur_s;
        y = top ? t : t - hi + 1;
        if (!right) cur_s = position_add(cur_s, wi - 1);
      } else {
        // Transposed, S runs down the page and T across it, so the height moves `cur_s` and the
        // top or bottom corner decides when.
        if (!top) cur_s = position_add(cur_s, hi - 1);
        x = right ? t - wi + 1 : t;
        y = top ? cur_s : cur_s - hi + 1;
        if (top) cur_s = position_add(cur_s, hi - 1);
      }
      // Charged before composing; the extra unit makes symbols without area cost something too.
      KX_TRY(work.charge(saturating_add(saturating_mul(uint64_t(wi), uint64_t(hi)), 1)));
      region.compose(*symbol, x, y, p.op);
      if (values.exhausted()) return Error::codec("JBIG2: text region data exhausted");
      ++placed;
    }
    // Tested only once a strip has ended, so the last strip is read through to its out-of-band
    // value and may place more than `instances`.
    if (placed >= p.instances) return region;
  }
}

// Opens with 35 four-bit prefix lengths, which make the table of run codes; those codes then spell
// out one code length per symbol.
Result<HuffmanTable> decode_symbol_id_table(Jbig2BitReader& reader, uint32_t symbol_count) {
  std::vector<HuffmanLine> run_lines(35);
  for (size_t i = 0; i < run_lines.size(); ++i) {
    run_lines[i].range_low = static_cast<int32_t>(i);
    run_lines[i].prefix_length = static_cast<uint8_t>(reader.read(4));
  }
  KX_TRY_ASSIGN(const HuffmanTable runs, HuffmanTable::build(std::move(run_lines)));
  std::vector<uint8_t> lengths;
  // Larger counts grow the vector only as codes are actually read.
  lengths.reserve(std::min<uint32_t>(symbol_count, 1u << 16));
  while (lengths.size() < symbol_count) {
    KX_TRY_ASSIGN(const std::optional<int32_t> code, runs.decode(reader));
    if (!code) return Error::codec("JBIG2: bad run code");
    // Codes 0 to 31 are lengths themselves. Code 32 repeats the last length 3 to 6 times, 33 adds
    // 3 to 10 zeros and 34 adds 11 to 138 zeros.
    if (*code >= 0 && *code <= 31) {
      lengths.push_back(static_cast<uint8_t>(*code));
    } else if (*code == 32) {
      // A repeat needs an earlier length to copy.
      if (lengths.empty()) return Error::codec("JBIG2: bad run code");
      lengths.insert(lengths.end(), 3 + reader.read(2), lengths.back());
    } else if (*code == 33) {
      lengths.insert(lengths.end(), 3 + reader.read(3), 0);
    } else if (*code == 34) {
      lengths.insert(lengths.end(), 11 + reader.read(7), 0);
    } else {
      return Error::codec("JBIG2: bad run code");
    }
    if (reader.consumed() > reader.total_bits()) return Error::codec("JBIG2: truncated symbol ID table");
  }
  // The last run may overshoot: with 5 symbols, 3 lengths followed by a run of 6 make 9, and the
  // last 4 are dropped.
  lengths.resize(symbol_count);
  // The region's values start on the next byte boundary, read by the caller from this same reader.
  reader.align();
  return HuffmanTable::from_code_lengths(lengths);
}

}  // namespace kx::jbig2
