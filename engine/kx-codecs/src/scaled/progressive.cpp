/*
 * Accumulates the quantised coefficients of a progressive JPEG frame and turns them into sample
 * planes. new_progressive allocates a zeroed store for the frame, decode_progressive_scan checks a
 * scan header and drives a ScanDecoder over its blocks, and reconstruct_component dequantises and
 * transforms the result. All of them share the Progressive state. Refinement scans read what
 * earlier scans left there, so scans must be applied in stream order and reconstruction must come
 * last. A scan with an unusable header is dropped before it changes anything.
 */
#include "progressive.h"

#include <algorithm>
#include <new>

#include "bit_reader.h"
#include "block_decode.h"
#include "kx/core/worker_pool.h"
#include "kx/wrapping.h"
#include "reconstruct.h"

namespace kx::dct {
namespace {

constexpr uint64_t kVisitsPerBlock = 32;

// The table pointers refer into the caller's HuffmanSlots, which must not change during the scan.
// `dc` may be null in a refinement scan; `dc_limit` is filled in only after the scan is accepted.
struct ScanComponent {
  size_t index = 0;  // frame position
  const HuffmanTable* dc = nullptr;
  const HuffmanTable* ac = nullptr;
  int32_t dc_limit = 0;
};

// One instance serves one scan. The band and bit positions fix which of the four passes runs on
// each block, while the reader, run and predictors are public because the scan loop resets them at
// restarts.
class ScanDecoder {
 public:
  ScanDecoder(Progressive& st, uint32_t ss, uint32_t se, uint32_t ah, uint32_t al)
      : st_(st), ss_(ss), se_(se), ah_(ah), al_(al) {}

  BitReader reader;
  uint32_t eobrun = 0;
  std::array<int32_t, 4> predictors{};

  // `j` is the component's position in the scan and selects the predictor; `b` is the block's
  // index in the component's own grid.
  void block(const ScanComponent& sc, size_t j, uint64_t b) {
    Coefficients& c = st_.components[sc.index];
    int16_t* coef = c.values.data() + b * st_.k;
    uint64_t* mask = st_.masked ? &c.masks[b] : nullptr;
    if (ss_ == 0) {
      if (ah_ == 0) {
        dc_first(sc, j, coef);
      } else {
        reader.refill_if(1);
        // OR works for negative values too, in two's complement: -6 with a set bit at al = 0
        // becomes -5.
        if (reader.take(1)) coef[0] = low_int16(coef[0] | (1 << al_));
      }
    } else if (ah_ == 0) {
      const uint32_t saved = eobrun;
      if (!ac_first(sc, coef, mask)) eobrun = saved;
    } else {
      const uint32_t saved = eobrun;
      if (!ac_refine(sc, coef, mask)) eobrun = saved;
    }
  }

 private:
  void dc_first(const ScanComponent& sc, size_t j, int16_t* coef) {
    reader.refill_if(57);
    const Symbol s = decode_symbol(reader, *sc.dc);
    // A bad symbol leaves both the predictor and the stored DC as they were.
    if (!s.ok || s.symbol > 11) return;
    int32_t v = wrapping_add(predictors[j], s.value);
    // The predictor keeps the clamped value, so one damaged difference cannot push later blocks
    // ever further out of range.
    v = std::clamp(v, -sc.dc_limit, sc.dc_limit);
    predictors[j] = v;
    coef[0] = low_int16(wrapping_mul(v, 1 << al_));
  }

  // Positions from k up have no storage; their mask bit only records that they became nonzero.
  void place(int16_t* coef, uint64_t* mask, uint32_t k, int32_t v) {
    if (k < st_.k) {
      coef[k] = low_int16(v);
    } else if (mask != nullptr) {
      *mask |= uint64_t{1} << k;
    }
  }

  bool nonzero(const int16_t* coef, const uint64_t* mask, uint32_t k) const {
    if (k < st_.k) return coef[k] != 0;
    return mask != nullptr && (*mask >> k & 1) != 0;
  }

  // The bit is consumed before the storage test, because unstored coefficients have correction
  // bits in the stream too.
  void correct(int16_t* coef, uint32_t k) {
    reader.refill_if(1);
    const uint32_t bit = reader.take(1);
    if (bit == 0 || k >= st_.k) return;
    const int32_t p = 1 << al_;
    const int32_t v = coef[k];
    if ((v & p) != 0) return;
    // The step moves away from zero: with p = 4, -8 becomes -12 and 8 becomes 12.
    coef[k] = low_int16(v >= 0 ? v + p : v - p);
  }

  // False when the block is abandoned.
  bool ac_first(const ScanComponent& sc, int16_t* coef, uint64_t* mask) {
    // An earlier block announced that this one has nothing in the band.
    if (eobrun > 0) {
      --eobrun;
      return true;
    }
    for (uint32_t k = ss_; k <= se_;) {
      reader.refill_if(32);
      const Symbol s = decode_symbol(reader, *sc.ac);
      if (!s.ok) return false;
      // The high four bits are a run of zeros to skip, the low four the size of the value after
      // it.
      const uint32_t r = s.symbol >> 4;
      if ((s.symbol & 15) != 0) {
        k += r;
        if (k > se_) return false;
        place(coef, mask, k, wrapping_mul(s.value, 1 << al_));
        ++k;
      } else if (r == 15) {
        k += 16;
      } else {
        reader.refill_if(32);
        // This block is the first of the run, hence the minus one: r = 3 with extra bits 5 leaves
        // 7 + 5 = 12 further blocks.
        eobrun = (1u << r) - 1 + reader.take(r);
        return true;
      }
    }
    return true;
  }

  // Reads new coefficients, which can only be plus or minus p, mixed with one correction bit for
  // each coefficient that is already nonzero. Misjudging what is nonzero would shift all bits that
  // follow, which is why the mask exists.
  bool ac_refine(const ScanComponent& sc, int16_t* coef, uint64_t* mask) {
    const int32_t p = 1 << al_;
    uint32_t k = ss_;
    if (eobrun == 0) {
      while (k <= se_) {
        reader.refill_if(32);
        const Symbol s = decode_symbol(reader, *sc.ac);
        if (!s.ok) return false;
        uint32_t r = s.symbol >> 4;
        const uint32_t size = s.symbol & 15;
        if (size > 1) return false;
        int32_t fresh = 0;
        if (size == 1) {
          // decode_symbol already took the one magnitude bit: 1 is +, 0 is -.
          fresh = s.value > 0 ? p : -p;
        } else if (r < 15) {
          reader.refill_if(32);
          // Unlike the first pass, nothing is subtracted: this block still needs the corrections
          // below, and the decrement there counts it.
          eobrun = (1u << r) + reader.take(r);
          break;
        }
        bool ended = false;
        // Only positions that are still zero use up the run. With r = 2 and the pattern zero,
        // nonzero, zero, zero, the second is corrected and the new value lands on the fourth.
        while (k <= se_) {
          if (nonzero(coef, mask, k)) {
            correct(coef, k);
          } else if (r == 0) {
            // With size 0 and r = 15, sixteen zero positions pass and nothing is placed.
            if (size == 1) place(coef, mask, k, fresh);
            ended = true;
            ++k;
            break;
          } else {
            --r;
          }
          ++k;
        }
        if (!ended) return true;
      }
    }
    if (eobrun > 0) {
      for (; k <= se_; ++k) {
        if (nonzero(coef, mask, k)) correct(coef, k);
      }
      --eobrun;
    }
    return true;
  }

  Progressive& st_;
  uint32_t ss_, se_, ah_, al_;
};

}  // namespace

// These are zigzag prefixes reaching the last corner needed: (1,1) is at index 4, so 2 x 2 output
// needs 5, and (3,3) is at index 24, so 4 x 4 needs 25.
uint32_t kept_count(int n) {
  switch (n) {
    case 1: return 1;
    case 2: return 5;
    case 4: return 25;
    default: return 64;
  }
}

Result<Progressive> new_progressive(const DecodeContext& ctx, const Frame& frame) {
  Progressive st;
  st.k = kept_count(ctx.n);
  // At n = 1 AC scans are dropped and at n = 8 everything is stored, so neither needs masks.
  st.masked = ctx.n == 2 || ctx.n == 4;
  uint64_t all_blocks = 0;
  const uint64_t nn = static_cast<uint64_t>(ctx.n) * static_cast<uint64_t>(ctx.n);
  for (const Component& comp : frame.components) {
    Coefficients c;
    c.blocks_per_row = frame.mcu_cols * comp.h;
    c.block_rows = frame.mcu_rows * comp.v;
    uint64_t blocks = 0;
    if (__builtin_mul_overflow(c.blocks_per_row, c.block_rows, &blocks)) return Error::limit("DCT: image too large");
    const uint64_t per_block = 2 * uint64_t{st.k} + (st.masked ? 8 : 0);
    const uint64_t store = saturating_mul(blocks, per_block);
    // The limit covers the store plus the later plane, but only the store is charged, since
    // new_plane charges its own bytes. For n = 2 that is 22 bytes checked and 18 charged per
    // block.
    KX_TRY(ctx.limits.check_alloc(saturating_add(store, saturating_mul(blocks, nn))));
    KX_TRY(ctx.budget->charge(store));
    try {
      c.values.assign(static_cast<size_t>(blocks * st.k), 0);
      if (st.masked) c.masks.assign(static_cast<size_t>(blocks), 0);
    } catch (const std::bad_alloc&) {
      return Error::limit("DCT: out of memory");
    }
    all_blocks = saturating_add(all_blocks, blocks);
    st.components.push_back(std::move(c));
  }
  // A frame of 100 blocks gets 3200 + 65536 = 68736 visits; the constant gives small images room
  // for many scans.
  st.visits_left = saturating_add(saturating_mul(all_blocks, kVisitsPerBlock), 65536);
  return st;
}

void decode_progressive_scan(Progressive& st, std::span<const uint8_t> payload, const Frame& frame,
                             const std::array<QuantTable, 4>& quant, const HuffmanSlots& huffman,
                             uint16_t restart_interval, const EntropyIndex& index, CancelFlag cancel) {
  if (payload.empty()) return;
  const size_t ns = payload[0];
  // The header is a count, two bytes per component and three closing bytes, so one component needs
  // at least 6.
  if (ns == 0 || ns > 4 || payload.size() < 2 * ns + 4) return;
  const uint32_t ss = payload[1 + 2 * ns];
  const uint32_t se = payload[2 + 2 * ns];
  const uint32_t ah = payload[3 + 2 * ns] >> 4;
  const uint32_t al = payload[3 + 2 * ns] & 15;
  // DC and AC never share a scan here: a band starting at 0 must end at 0, and an AC band must
  // belong to a single component.
  if (ss > 0 ? (se < ss || se > 63 || ns != 1) : se != 0) return;
  if (ah > 13 || al > 13) return;
  std::vector<ScanComponent> comps;
  uint32_t blocks_per_mcu = 0;
  for (size_t j = 0; j < ns; ++j) {
    const uint8_t cs = payload[1 + 2 * j];
    const uint8_t td = payload[2 + 2 * j] >> 4;
    const uint8_t ta = payload[2 + 2 * j] & 15;
    auto it = std::find_if(frame.components.begin(), frame.components.end(),
                           [&](const Component& c) { return c.id == cs; });
    if (it == frame.components.end()) return;
    const size_t fi = static_cast<size_t>(it - frame.components.begin());
    if (std::any_of(comps.begin(), comps.end(), [&](const ScanComponent& s) { return s.index == fi; })) return;
    ScanComponent sc;
    sc.index = fi;
    if (td <= 3 && huffman.dc[td]) sc.dc = &*huffman.dc[td];
    if (ta <= 3 && huffman.ac[ta]) sc.ac = &*huffman.ac[ta];
    // DC refinement reads raw bits and needs no table.
    if (ss == 0 && ah == 0 && sc.dc == nullptr) return;
    if (ss > 0 && sc.ac == nullptr) return;
    blocks_per_mcu += uint32_t{it->h} * it->v;
    comps.push_back(sc);
  }
  if (ns >= 2 && blocks_per_mcu > 10) return;
  if (ss > 0 && st.k == 1) return;

  // Units: MCUs for an interleaved scan, blocks of the component's own grid
  // for a one-component scan.
  uint64_t cols = frame.mcu_cols, rows = frame.mcu_rows;
  if (ns == 1) {
    const Component& c = frame.components[comps[0].index];
    // A lone component covers only blocks with real samples: at width 17 with h and h_max 2 that
    // is 3 columns, although two MCUs hold 4.
    cols = ceil_div(ceil_div(frame.width * c.h, frame.h_max), 8);
    rows = ceil_div(ceil_div(frame.height * c.v, frame.v_max), 8);
  }
  const uint64_t units = cols * rows;
  const uint64_t visits = units * (ns == 1 ? 1 : blocks_per_mcu);
  if (visits > st.visits_left) {
    // Clearing the allowance makes the larger scans that follow fail this test too, instead of
    // letting them use up the rest.
    st.visits_left = 0;
    return;
  }
  st.visits_left -= visits;

  for (ScanComponent& sc : comps) {
    Coefficients& c = st.components[sc.index];
    // The table in force at a component's first accepted scan is kept, so later redefinitions of
    // that slot do not affect it.
    if (!c.have_table) {
      c.table = quant[frame.components[sc.index].quant_index];
      c.have_table = true;
    }
    // With a DC step of 16 and al = 1 the limit is (64 >> 1) + 1 = 33; the maximum guards against
    // division by a zero step.
    sc.dc_limit = ((1024 / std::max<int32_t>(c.table[0], 1)) >> al) + 1;
  }

  ScanDecoder dec(st, ss, se, ah, al);
  dec.reader = BitReader::seek(index, 0);
  // Past the end of the data nothing is decoded: the unit the data ran out
  // in is finished with zero bits, the later ones keep what earlier scans
  // gave them (what the JPEG library does with a cut file).
  const uint64_t bit_limit = 8 * index.logical_length;
  for (uint64_t u = 0; u < units; ++u) {
    if (restart_interval != 0 && u > 0 && u % restart_interval == 0) {
      const uint64_t interval = u / restart_interval;
      // If the data has fewer restart points than expected, reading continues where it is, but the
      // predictors and the run are still reset.
      if (interval < index.restart_starts.size()) dec.reader = BitReader::seek(index, 8 * index.restart_starts[interval]);
      dec.predictors.fill(0);
      dec.eobrun = 0;
    }
    if (dec.reader.bit_position() > bit_limit) return;
    if ((u & 4095) == 4095 && cancelled(cancel)) return;
    const uint64_t mcu_row = u / cols, mcu_col = u % cols;
    for (size_t j = 0; j < comps.size(); ++j) {
      const ScanComponent& sc = comps[j];
      const Coefficients& c = st.components[sc.index];
      const Component& fc = frame.components[sc.index];
      if (ns == 1) {
        if (mcu_col < c.blocks_per_row && mcu_row < c.block_rows) dec.block(sc, j, mcu_row * c.blocks_per_row + mcu_col);
        continue;
      }
      for (uint64_t r = 0; r < fc.v; ++r) {
        for (uint64_t col = 0; col < fc.h; ++col) {
          // MCU column 3 with h = 2 covers block columns 6 and 7.
          const uint64_t by = mcu_row * fc.v + r, bx = mcu_col * fc.h + col;
          if (by < c.block_rows && bx < c.blocks_per_row) dec.block(sc, j, by * c.blocks_per_row + bx);
        }
      }
    }
  }
}

namespace {

template <int N>
void reconstruct_rows(const DecodeContext& ctx, const Coefficients& c, uint32_t k, const QuantTable& table,
                      std::vector<uint8_t>& plane) {
  std::array<float, 64> factors;
  for (size_t i = 0; i < 64; ++i) factors[i] = static_cast<float>(table[i]);
  static constexpr std::array<int8_t, 64> kPlaces = kept_places<N>();
  const float* cosine = ctx.cosine.data();
  // Each row writes only its own blocks' bytes, so workers need no locking.
  parallel_for(c.block_rows, [&](size_t row) {
    for (uint64_t bx = 0; bx < c.blocks_per_row; ++bx) {
      const uint64_t b = row * c.blocks_per_row + bx;
      const int16_t* coef = c.values.data() + b * k;
      float f[N * N] = {};
      bool dc_only = true;
      for (uint32_t i = 0; i < k; ++i) {
        const int8_t place = kPlaces[i];
        // The zigzag prefix also holds positions outside the N x N corner; their place is
        // negative.
        if (place < 0 || coef[i] == 0) continue;
        f[place] = static_cast<float>(coef[i]) * factors[i];
        if (i != 0) dc_only = false;
      }
      // The stride is N because the plane stores each block's N * N bytes together, not as image
      // rows.
      reconstruct_block<N>(f, cosine, dc_only, plane.data() + b * N * N, N);
    }
  });
}

}  // namespace

void reconstruct_component(const DecodeContext& ctx, const Progressive& st, size_t ci,
                           const std::array<QuantTable, 4>& quant, uint8_t quant_index, std::vector<uint8_t>& plane) {
  const Coefficients& c = st.components[ci];
  // A component without a latched table was in no accepted scan, so its coefficients are all zero
  // and the fallback cannot alter the output.
  const QuantTable& table = c.have_table ? c.table : quant[quant_index];
  switch (ctx.n) {
    case 1: reconstruct_rows<1>(ctx, c, st.k, table, plane); break;
    case 2: reconstruct_rows<2>(ctx, c, st.k, table, plane); break;
    case 4: reconstruct_rows<4>(ctx, c, st.k, table, plane); break;
    default: reconstruct_rows<8>(ctx, c, st.k, table, plane); break;
  }
}

}  // namespace kx::dct
