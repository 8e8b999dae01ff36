/*
 * Resamples block-ordered sample planes into one interleaved 8-bit image. interleave_planes gives
 * each component it can place a Sampler, whose column and row taps hold plane offsets that add up
 * to a sample's position, so the block layout is worked out per axis and not per pixel. Bands of
 * rows then run in parallel through fill_output_row, which blends sums kept by RowSums. The layout
 * fields of Component must be set first, as parse_sos does. rearrange_interleaved_scan is a
 * separate path without taps.
 */
#include "assemble.h"

#include <algorithm>
#include <string>

#include "kx/codecs/dct.h"
#include "kx/wrapping.h"
#include "kx/core/worker_pool.h"

namespace kx::dct {
namespace {

// Two sample offsets along one axis, and the share of the second in 256ths (0 to 255).
struct Tap {
  uint64_t first = 0;
  uint64_t second = 0;
  uint32_t weight = 0;
};

struct Sampler {
  std::vector<Tap> columns;
  std::vector<uint64_t> direct_columns;  // first offsets alone, for the direct copy
  std::vector<Tap> rows;
  const uint8_t* plane = nullptr;
  bool direct = false;
};

// Each block's n x n samples lie together, so the next block is n * n further on. Raster, n = 8:
// column 9 gives 64 + 1 = 65. MCU order, h = 2, 6 slots per MCU: column 17 is in block 2, the
// first of MCU 1, which gives 6 * 64 + 1 = 385.
uint64_t column_offset(const Component& c, uint64_t col, uint64_t n) {
  if (c.layout == 0) return (col / n) * n * n + col % n;
  return ((col / n) % c.h + ((col / n) / c.h) * c.slots_per_mcu) * n * n + col % n;
}

// The row's share of the position. first_slot is added here and not in column_offset, so the sum
// holds it once.
uint64_t row_offset(const Component& c, const Frame& f, uint64_t row, uint64_t n) {
  if (c.layout == 0) return (row / n) * c.blocks_wide * n * n + (row % n) * n;
  return (c.first_slot + c.h * ((row / n) % c.v) + ((row / n) / c.v) * c.slots_per_mcu * f.mcu_cols) * n * n +
         (row % n) * n;
}

// Taps along one axis: `out` output positions over a component of
// `full` samples at full size with factor s of s_max and `blocks` blocks.
template <class Offset>
std::vector<Tap> make_taps(uint64_t out, uint64_t full_frame, uint32_t s, uint32_t s_max, uint64_t blocks, int n,
                           Offset offset) {
  std::vector<Tap> taps(out);
  const uint64_t un = static_cast<uint64_t>(n);
  const uint64_t cw = ceil_div(full_frame * s, s_max);
  if (n == 1) {
    // One sample per block is picked without blending: s = 1 of s_max = 2 maps outputs 0 to 3 to
    // samples 0, 0, 1, 1.
    const uint64_t limit = std::min(ceil_div(cw, 8), blocks);
    const uint64_t maxc = limit == 0 ? 0 : limit - 1;
    for (uint64_t x = 0; x < out; ++x) {
      const uint64_t c = std::min(x * s / s_max, maxc);
      taps[x] = {offset(c), offset(c), 0};
    }
    return taps;
  }
  // Counts the samples the component really covers, so taps at the edge repeat the last one and do
  // not read block padding.
  const uint64_t cws = std::min(n == 8 ? cw : ceil_div(cw * un, 8), blocks * un);
  const uint64_t maxc = cws == 0 ? 0 : cws - 1;
  for (uint64_t x = 0; x < out; ++x) {
    // Aligns sample centres in 256ths: the output centre is scaled by s / s_max, then half a
    // sample (128) comes off, stopping at 0. For s = 1, s_max = 2, x = 1: q = 192, p = 64, so
    // samples 0 and 1 mix 192 to 64.
    const uint64_t q = 256 * s * (2 * x + 1) / (2 * s_max);
    const uint64_t p = q > 127 ? q - 128 : 0;
    const uint64_t c0 = std::min(p / 256, maxc);
    const uint64_t c1 = std::min(p / 256 + 1, maxc);
    taps[x] = {offset(c0), offset(c1), c0 == c1 ? 0u : static_cast<uint32_t>(p % 256)};
  }
  return taps;
}

// Horizontal sums of one plane row for every output column:
// a x (256 - wx) + b x wx, kept for the two plane rows used last, since
// neighbouring output rows mostly read the same plane rows.
class RowSums {
 public:
  explicit RowSums(size_t width) : sums_{std::vector<uint32_t>(width), std::vector<uint32_t>(width)} {}

  // Rows are recognised by offset alone, so a RowSums must serve a single Sampler. The returned
  // sums survive the next call, which lets fill_output_row hold top while it asks for bottom.
  const uint32_t* get(const Sampler& sm, uint64_t row_offset) {
    for (int i = 0; i < 2; ++i) {
      if (valid_[i] && rows_[i] == row_offset) {
        used_ = i;
        return sums_[i].data();
      }
    }
    // The slot not handed out last: a row pair never evicts its other half.
    const int slot = used_ ^ 1;
    used_ = slot;
    const uint8_t* p = sm.plane + row_offset;
    uint32_t* out = sums_[slot].data();
    for (size_t x = 0; x < sm.columns.size(); ++x) {
      const Tap& cx = sm.columns[x];
      out[x] = p[cx.first] * (256 - cx.weight) + p[cx.second] * cx.weight;
    }
    rows_[slot] = row_offset;
    valid_[slot] = true;
    return out;
  }

 private:
  std::vector<uint32_t> sums_[2];
  uint64_t rows_[2] = {0, 0};
  bool valid_[2] = {false, false};
  int used_ = 1;
};

// Fills output row y with sampler `sm` as component j of n: a direct copy
// at full resolution, else ((a(256-wx) + b wx)(256-wy) + (c(256-wx) + d wx)wy + 32768) / 65536.
void fill_output_row(uint64_t y, uint8_t* row, const Sampler& sm, RowSums& sums, size_t j, size_t n) {
  const Tap& ry = sm.rows[y];
  const size_t width = sm.columns.size();
  if (sm.direct) {
    const uint8_t* p0 = sm.plane + ry.first;
    const uint64_t* cols = sm.direct_columns.data();
    for (size_t x = 0; x < width; ++x) row[x * n + j] = p0[cols[x]];
    return;
  }
  const uint32_t wy = ry.weight;
  const uint32_t* top = sums.get(sm, ry.first);
  const uint32_t* bottom = sums.get(sm, ry.second);
  for (size_t x = 0; x < width; ++x) {
    // The largest value, 255 * 256 * 256 + 32768, fits 32 bits and shifts down to 255, so no clamp
    // is needed.
    row[x * n + j] = static_cast<uint8_t>((top[x] * (256 - wy) + bottom[x] * wy + 32768) >> 16);
  }
}

}  // namespace

uint64_t scaled_size(uint64_t full, int n) { return n == 8 ? full : ceil_div(full * static_cast<uint64_t>(n), 8); }

Result<ScaledImage> interleave_planes(const DecodeContext& ctx, const Frame& frame,
                                      const std::vector<std::vector<uint8_t>>& planes) {
  const int n = ctx.n;
  const uint64_t width = scaled_size(frame.width, n);
  const uint64_t height = scaled_size(frame.height, n);
  const size_t components = frame.components.size();
  KX_TRY_ASSIGN(const uint64_t bytes, image_buffer_size(ctx.limits, width, height, components, 1));
  KX_TRY(ctx.budget->charge(bytes));
  // Components skipped below keep this 128 in every pixel.
  KX_TRY_ASSIGN(std::vector<uint8_t> out, alloc_filled(bytes, 128));
  std::vector<Sampler> samplers;
  std::vector<size_t> which;
  const uint64_t un = static_cast<uint64_t>(n);
  for (size_t j = 0; j < components; ++j) {
    const Component& c = frame.components[j];
    if (c.layout == 2 || c.plane >= planes.size()) continue;
    Sampler sm;
    sm.columns = make_taps(width, frame.width, c.h, frame.h_max, c.blocks_wide, n,
                           [&](uint64_t col) { return column_offset(c, col, un); });
    sm.rows = make_taps(height, frame.height, c.v, frame.v_max, c.blocks_high, n,
                        [&](uint64_t row) { return row_offset(c, frame, row, un); });
    uint64_t mx = 0, my = 0;
    for (const Tap& t : sm.columns) mx = std::max({mx, t.first, t.second});
    for (const Tap& t : sm.rows) my = std::max({my, t.first, t.second});
    const std::vector<uint8_t>& plane = planes[c.plane];
    // The two maxima add up to the furthest sample read, so this one test bounds the unchecked
    // reads in fill_output_row and RowSums.
    if (mx + my >= plane.size()) return dct_error("DCT: component outside its scan");
    sm.plane = plane.data();
    sm.direct = c.h == frame.h_max && c.v == frame.v_max;
    if (sm.direct) {
      sm.direct_columns.reserve(sm.columns.size());
      for (const Tap& t : sm.columns) sm.direct_columns.push_back(t.first);
    }
    samplers.push_back(std::move(sm));
    which.push_back(j);
  }
  const size_t stride = static_cast<size_t>(width) * components;
  constexpr uint64_t kRowsPerItem = 16;
  parallel_for(ceil_div(height, kRowsPerItem), [&](size_t item) {
    const uint64_t end = std::min<uint64_t>(height, (item + 1) * kRowsPerItem);
    for (size_t s = 0; s < samplers.size(); ++s) {
      // Local to the band and the sampler: threads share no sums, and a row offset cannot match
      // another component's row.
      RowSums sums(samplers[s].direct ? 0 : static_cast<size_t>(width));
      for (uint64_t y = item * kRowsPerItem; y < end; ++y) {
        fill_output_row(y, out.data() + y * stride, samplers[s], sums, which[s], components);
      }
    }
  });
  return ScaledImage{static_cast<uint32_t>(width), static_cast<uint32_t>(height), std::move(out)};
}

void rearrange_interleaved_scan(std::vector<uint8_t>& plane, const std::vector<size_t>& order, uint64_t mcu_cols,
                                int n) {
  const size_t comps = order.size();
  const size_t un = static_cast<size_t>(n);
  const size_t block = un * un;
  // One MCU row fills exactly the bytes of its n pixel rows, so each chunk can be rearranged on
  // its own.
  const size_t chunk = static_cast<size_t>(mcu_cols) * comps * block;
  if (chunk == 0) return;
  const size_t chunks = plane.size() / chunk;
  const size_t pixels_per_row = static_cast<size_t>(mcu_cols) * un;
  parallel_for(chunks, [&](size_t ci) {
    uint8_t* base = plane.data() + ci * chunk;
    // The copy is needed because writes land on blocks that are still to be read.
    std::vector<uint8_t> scratch(base, base + chunk);
    const size_t blocks = chunk / block;
    for (size_t t = 0; t < blocks; ++t) {
      const size_t slot = t % comps;
      const size_t m = t / comps;
      const size_t c = order[slot];
      const uint8_t* src = scratch.data() + t * block;
      for (size_t r = 0; r < un; ++r) {
        for (size_t k = 0; k < un; ++k) base[((r * pixels_per_row) + m * un + k) * comps + c] = src[r * un + k];
      }
    }
  });
}

}  // namespace kx::dct
