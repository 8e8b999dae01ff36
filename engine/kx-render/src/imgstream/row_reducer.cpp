/*
 * Shrinks images while their rows are read, so the full-size raster need not be held. Free
 * functions pick power-of-two factors from the target size and the raster's byte count, and
 * RowReducer then averages each block of fx by fy samples, or takes its first one. create settles
 * which columns are sampled, push_row takes rows from top to bottom and adds their column sums to
 * the current group, and emit_row turns a finished group into one output row. feed_rows supplies
 * rows from an ImageStreamReader. finish comes last, as it gives the output away.
 */
#include "kx/render/row_reducer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "kx/render/image_stream.h"

namespace kx {

namespace {

constexpr uint64_t kReducedCeiling = 0x1000000;  // 16 MiB: more left aims at the device size
constexpr uint64_t kShortCheckFloor = 0x1000000;
// Bytes of rows read between two questions to the render's monitor.
constexpr uint64_t kPollBytes = uint64_t{1} << 18;

uint32_t floor_log2(double q) {
  // q >= 2 here; beyond the u32 range counts as 16 (more than the cap).
  if (!(q < 4294967296.0)) return 32;
  return static_cast<uint32_t>(std::floor(std::log2(q)));
}

// 2^min(cap, floor(log2(size / max(target, 1)))) when the target counts and
// the quotient is at least 2; else 1. `scale` multiplies the target.
uint32_t codec_axis(double size, float target, double scale, uint32_t cap) {
  if (!target_counts(target)) return 1;
  const double q = size / (std::max(target, 1.0f) * scale);
  if (!(q >= 2)) return 1;
  return 1u << std::min(cap, floor_log2(q));
}

// (sum + n/2) / n through a reciprocal for the small divisors of the reducer.
inline uint32_t rounded_mean(uint32_t sum, uint32_t n) {
  const uint64_t x = uint64_t{sum} + n / 2;
  // Within these bounds the reciprocal is exact: rounding m up adds less than 2^20 / 2^32 = 1/4096
  // to the quotient, too little to reach the next integer for n up to 4095. For sum 10 and n 4, x
  // is 12, m is 2^30 and the result is 3.
  if (n <= 4095 && x < (uint64_t{1} << 20)) {
    const uint64_t m = ((uint64_t{1} << 32) + n - 1) / n;
    return static_cast<uint32_t>((x * m) >> 32);
  }
  return static_cast<uint32_t>(x / n);
}

DecodeTables identity_tables(size_t count) {
  DecodeTables t;
  t.tables.resize(count);
  for (auto& table : t.tables)
    for (size_t k = 0; k < 256; ++k) table[k] = static_cast<uint8_t>(k);
  return t;
}

}  // namespace

// Size 4000, target 300 and margin 2 give a quotient of 6.67, so the factor is 4 and 1000 samples
// remain. Targets below 1 count as 1.
uint32_t axis_reduction(double size, float target, double margin) {
  if (!target_counts(target)) return 1;
  const float q = static_cast<float>(size / (std::max(target, 1.0f) * margin));
  if (!(q >= 2)) return 1;
  return 1u << std::min<uint32_t>(16, floor_log2(q));
}

ReductionFactors reduction_factors(float tx, float ty, uint64_t width, uint64_t height, uint64_t bytes) {
  if (bytes < kImageReduceFloor) return {};
  ReductionFactors f{axis_reduction(double(width), tx, 2), axis_reduction(double(height), ty, 2)};
  // Margin 2 leaves up to several times the target. If that is still over the ceiling, margin 1
  // goes closer: 32768x32768 gray bytes for a 4000x4000 target would leave 64 MiB at factor 4, but
  // 16 MiB at factor 8.
  if (bytes / (uint64_t{f.fx} * f.fy) > kReducedCeiling)
    f = {axis_reduction(double(width), tx, 1), axis_reduction(double(height), ty, 1)};
  return f;
}

uint32_t jpx_reduction_factor(float tx, float ty, uint64_t width, uint64_t height, uint64_t bytes) {
  if (bytes < kImageReduceFloor) return 1;
  const ReductionFactors f = reduction_factors(tx, ty, width, height, bytes);
  const uint32_t rx = codec_axis(double(width), tx, 2, 5);
  uint32_t t = 1;
  if (target_counts(ty) && double(height) / (std::max(ty, 1.0f) * 2) >= 2)
    t = std::min(codec_axis(double(height), ty, 2, 5), rx);
  // One factor serves both axes, hence the smaller of each pair. The codec's own choice stops at
  // 32, but the general factors may go further, and the larger result wins.
  return std::max(t, std::min(f.fx, f.fy));
}

// Returns an exponent from 0 to 3, not a factor, and both axes must allow it. For 4000x3000 shown
// at 500x1000 the quotients are 8 and 3, the exponents 3 and 1, and the result is 1.
uint32_t dct_scale_exponent(float tx, float ty, uint64_t width, uint64_t height, uint64_t bytes) {
  if (bytes < kImageReduceFloor) return 0;
  uint32_t ex = 0;
  if (target_counts(tx)) {
    const double q = double(width) / std::max(tx, 1.0f);
    if (q >= 2) ex = std::min<uint32_t>(3, floor_log2(q));
  }
  if (!target_counts(ty)) return 0;
  const double qy = double(height) / std::max(ty, 1.0f);
  if (!(qy >= 2)) return 0;
  return std::min(floor_log2(qy), ex);
}

Result<RowReducer> RowReducer::create(uint32_t width, uint32_t height, uint32_t components, uint32_t bits,
                                      uint32_t fx, uint32_t fy, DecodeTables tables, Mode mode) {
  RowReducer r;
  r.width_ = width;
  r.height_ = height;
  r.components_ = std::max<uint32_t>(components, 1);
  r.out_components_ = r.components_;
  r.bits_ = bits;
  r.fx_ = std::max<uint32_t>(fx, 1);
  r.fy_ = std::max<uint32_t>(fy, 1);
  r.mode_ = mode;
  // Rounded up, so a partial block at the edge still gets its own output sample: width 10 with
  // factor 4 gives 3.
  r.out_width_ = static_cast<uint32_t>((uint64_t{width} + r.fx_ - 1) / r.fx_);
  r.out_height_ = static_cast<uint32_t>((uint64_t{height} + r.fy_ - 1) / r.fy_);
  if (tables.size() < r.components_) {
    const size_t have = tables.size();
    tables.tables.resize(r.components_);
    // Components without a table share the first one; with no tables at all, each maps every
    // sample to 0.
    for (size_t k = have; k < r.components_; ++k) tables.tables[k] = have ? tables.tables[0] : std::array<uint8_t, 256>{};
  }
  r.tables_ = std::move(tables);
  r.identity_ = r.tables_.identity();

  r.position_start_.reserve(size_t{r.out_width_} + 1);
  r.counts_.reserve(r.out_width_);
  // positions_ is one flat list of source columns. Output column t owns the entries from
  // position_start_[t] up to position_start_[t + 1], which is why one closing entry follows the
  // loop.
  for (uint32_t t = 0; t < r.out_width_; ++t) {
    r.position_start_.push_back(static_cast<uint32_t>(r.positions_.size()));
    const uint64_t c0 = uint64_t{t} * r.fx_;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(width, c0 + r.fx_) - c0);
    if (mode == Mode::FirstSample) {
      r.positions_.push_back(static_cast<uint32_t>(c0));
    } else if (n > 8) {
      // Wide blocks are sampled at eight spread columns to bound the work per row. For n 16
      // starting at 0, these are 1, 3, 5 and so on up to 15.
      const uint32_t base = static_cast<uint32_t>(c0) + n / 16;
      for (uint32_t e = 0; e < 8; ++e) r.positions_.push_back(base + static_cast<uint32_t>(uint64_t{e} * n / 8));
    } else {
      for (uint32_t i = 0; i < n; ++i) r.positions_.push_back(static_cast<uint32_t>(c0 + i));
    }
    r.counts_.push_back(static_cast<uint32_t>(r.positions_.size() - r.position_start_.back()));
  }
  r.position_start_.push_back(static_cast<uint32_t>(r.positions_.size()));
  // Rows are thinned in the same way: with fy 32 every fourth row is summed, and below 16 each one
  // is.
  r.row_step_ = mode == Mode::FirstSample ? r.fy_ : std::max<uint32_t>(1, r.fy_ / 8);
  r.column_sums_.assign(size_t{r.out_width_} * r.out_components_, 0);
  r.group_sums_.assign(r.column_sums_.size(), 0);
  KX_TRY_ASSIGN(r.output_, alloc_image_buffer(uint64_t{r.out_width_} * r.out_components_ * r.out_height_));
  return r;
}

Result<RowReducer> RowReducer::create_indexed(uint32_t width, uint32_t height, uint32_t bits, uint32_t fx,
                                              uint32_t fy, DecodeTables tables,
                                              std::shared_ptr<const std::vector<uint8_t>> palette) {
  if (!palette || palette->size() < 3) return Error::syntax("empty palette");
  // The sums are three palette channels, not one index.
  RowReducer r;
  {
    // Height 0 keeps the base from allocating real output. One component is right for reading the
    // indices, while the sums and output are sized again below for three channels.
    KX_TRY_ASSIGN(RowReducer base, create(width, 0, 1, bits, fx, fy, std::move(tables), Mode::Averaging));
    r = std::move(base);
  }
  r.height_ = height;
  r.out_height_ = static_cast<uint32_t>((uint64_t{height} + r.fy_ - 1) / r.fy_);
  r.out_components_ = 3;
  r.palette_ = std::move(palette);
  r.column_sums_.assign(size_t{r.out_width_} * 3, 0);
  r.group_sums_.assign(r.column_sums_.size(), 0);
  KX_TRY_ASSIGN(r.output_, alloc_image_buffer(uint64_t{r.out_width_} * 3 * r.out_height_));
  return r;
}

void RowReducer::compute_sums(std::span<const uint8_t> row) {
  std::fill(column_sums_.begin(), column_sums_.end(), 0u);
  const uint32_t* pos = positions_.data();
  if (palette_) {
    const auto& pal = *palette_;
    // Index of the last whole entry; leftover bytes are ignored, so a 10-byte palette ends at
    // index 2. Larger indices are clamped to it.
    const size_t last = pal.size() / 3 - 1;
    const auto& t = tables_[0];
    for (uint32_t j = 0; j < out_width_; ++j) {
      uint32_t* s = column_sums_.data() + size_t{j} * 3;
      for (uint32_t i = position_start_[j]; i < position_start_[j + 1]; ++i) {
        const size_t idx = std::min<size_t>(t[sample_index(row, pos[i], bits_)], last);
        s[0] += pal[3 * idx];
        s[1] += pal[3 * idx + 1];
        s[2] += pal[3 * idx + 2];
      }
    }
    return;
  }
  if (bits_ == 1 && components_ == 1 && fx_ <= 8 && mode_ == Mode::Averaging) {
    // Contiguous groups of at most 8 bits: count the ones.
    const uint32_t t0 = tables_[0][0], t1 = tables_[0][1];
    for (uint32_t j = 0; j < out_width_; ++j) {
      const uint32_t n = counts_[j];
      const uint64_t c0 = pos[position_start_[j]];
      const uint64_t byte = c0 >> 3;
      const uint32_t hi = byte < row.size() ? row[byte] : 0;
      const uint32_t lo = byte + 1 < row.size() ? row[byte + 1] : 0;
      // Places the group's n bits at the low end. For c0 5 and n 5 the shift is 16 - 5 - 5 = 6,
      // and the mask below drops the 5 bits to the left.
      const uint32_t window = (hi << 8 | lo) >> (16 - (c0 & 7) - n);
      const uint32_t ones = static_cast<uint32_t>(std::popcount(window & ((1u << n) - 1)));
      column_sums_[j] = (n - ones) * t0 + ones * t1;
    }
    return;
  }
  const uint32_t comps = components_;
  if (bits_ == 8 && identity_) {
    for (uint32_t j = 0; j < out_width_; ++j) {
      uint32_t* s = column_sums_.data() + size_t{j} * comps;
      for (uint32_t i = position_start_[j]; i < position_start_[j + 1]; ++i) {
        const uint64_t at = uint64_t{pos[i]} * comps;
        if (at + comps <= row.size()) {
          for (uint32_t k = 0; k < comps; ++k) s[k] += row[at + k];
        } else {
          // Samples beyond a short row count as 0 but still count in the mean.
          for (uint32_t k = 0; k < comps; ++k) s[k] += at + k < row.size() ? row[at + k] : 0;
        }
      }
    }
    return;
  }
  for (uint32_t j = 0; j < out_width_; ++j) {
    uint32_t* s = column_sums_.data() + size_t{j} * comps;
    for (uint32_t i = position_start_[j]; i < position_start_[j + 1]; ++i) {
      const uint64_t at = uint64_t{pos[i]} * comps;
      for (uint32_t k = 0; k < comps; ++k) s[k] += tables_[k][sample_index(row, at + k, bits_)];
    }
  }
}

void RowReducer::push_row(std::span<const uint8_t> row) {
  if (rows_seen_ >= height_) return;
  const uint64_t g = rows_seen_ % fy_;
  if (g % row_step_ == 0) {
    // Compared with the last row that was summed. Tables and positions are fixed, so equal bytes
    // give equal sums and column_sums_ can be added again as it is.
    const bool same = have_previous_ && row.size() == previous_.size() &&
                      (row.empty() || std::memcmp(row.data(), previous_.data(), row.size()) == 0);
    if (!same) {
      compute_sums(row);
      previous_.assign(row.begin(), row.end());
      have_previous_ = true;
    }
    for (size_t i = 0; i < group_sums_.size(); ++i) group_sums_[i] += column_sums_[i];
    ++rows_accumulated_;
  }
  ++rows_seen_;
  // The last group may hold fewer than fy_ rows, so reaching the height closes it as well.
  if (rows_seen_ % fy_ == 0 || rows_seen_ == height_) emit_row();
}

void RowReducer::emit_row() {
  // Makes the extra call from finish do nothing when the last group has already gone out.
  if (rows_accumulated_ == 0 || rows_seen_ == 0) return;
  // rows_seen_ already counts the row just pushed: with fy_ 4, the eighth row closes output row 1.
  const uint64_t y = (rows_seen_ - 1) / fy_;
  const uint32_t comps = out_components_;
  uint8_t* dst = output_.data() + y * out_width_ * comps;
  if ((y + 1) * out_width_ * comps <= output_.size()) {
    for (uint32_t j = 0; j < out_width_; ++j) {
      // Divides by the samples really taken, not by fx times fy, so thinned and partial blocks
      // still average correctly.
      const uint32_t n = std::max<uint32_t>(1, rows_accumulated_ * counts_[j]);
      for (uint32_t k = 0; k < comps; ++k) {
        const size_t i = size_t{j} * comps + k;
        dst[i] = static_cast<uint8_t>(rounded_mean(group_sums_[i], n));
      }
    }
  }
  std::fill(group_sums_.begin(), group_sums_.end(), 0u);
  rows_accumulated_ = 0;
}

// Flushes a group left open when fewer rows than the height were pushed. The output is moved out,
// so this can be called only once.
std::vector<uint8_t> RowReducer::finish() {
  emit_row();
  return std::move(output_);
}

Status feed_rows(ImageStreamReader& reader, uint64_t row_bytes, uint64_t rows,
                 const std::function<void(std::span<const uint8_t>)>& push_row, RenderMonitor* monitor) {
  KX_TRY_ASSIGN(std::vector<uint8_t> row, alloc_image_buffer(row_bytes));
  const uint64_t total = row_bytes * rows;
  uint64_t unpolled = 0;
  bool ended = false;
  for (uint64_t r = 0; r < rows; ++r) {
    // The extra 1 lets even rows of zero bytes advance the count, so the monitor still gets asked.
    unpolled += row_bytes + 1;
    if (monitor && unpolled >= kPollBytes) {
      unpolled = 0;
      if (monitor->should_stop()) return Error::other("image decode stopped by the caller");
    }
    // Once the data has ended, the reader is left alone and the zeroed row is pushed again for
    // each remaining row.
    const size_t n = ended ? row.size() : reader.read(row);
    if (n < row.size()) {
      // Short data: the rest of this row and every later row are zeros.
      if (total > kShortCheckFloor && reader.delivered() < total / 16)
        return Error::syntax("image data far shorter than its size");
      std::fill(row.begin() + static_cast<ptrdiff_t>(n), row.end(), uint8_t{0});
      push_row(row);
      std::fill(row.begin(), row.end(), uint8_t{0});
      ended = true;
      continue;
    }
    push_row(row);
  }
  return ok_status();
}

Result<ReducedSamples> RowReducer::feed_stream(ImageStreamReader& reader, uint64_t row_bytes, RowReducer& reducer,
                                               RenderMonitor* monitor) {
  const uint64_t rows = reducer.height_;
  KX_TRY(feed_rows(reader, row_bytes, rows, [&](std::span<const uint8_t> row) { reducer.push_row(row); }, monitor));
  ReducedSamples out;
  out.width = reducer.out_width_;
  out.height = static_cast<uint32_t>((rows + reducer.fy_ - 1) / reducer.fy_);
  out.bytes = reducer.finish();
  return out;
}

Result<ReducedSamples> reduce_gray_buffer(std::span<const uint8_t> bytes, uint32_t width, uint32_t height,
                                          uint32_t fx, uint32_t fy) {
  KX_TRY_ASSIGN(RowReducer r,
                RowReducer::create(width, height, 1, 8, fx, fy, identity_tables(1), RowReducer::Mode::Averaging));
  for (uint64_t y = 0; y < height; ++y) {
    const uint64_t begin = y * width;
    if (begin + width <= bytes.size()) {
      r.push_row(bytes.subspan(begin, width));
    } else {
      // A row not wholly inside the buffer is passed as empty, which makes all its samples 0.
      r.push_row({});
    }
  }
  ReducedSamples out;
  std::tie(out.width, out.height) = r.output_size();
  out.bytes = r.finish();
  return out;
}

std::optional<Result<ReducedSamples>> reduce_mask_buffer(std::span<const uint8_t> bytes, uint32_t width,
                                                         uint32_t height, ReductionFactors factors) {
  // Compared in 64 bits so that width times height cannot wrap. nullopt means fewer than one byte
  // per pixel, which is distinct from a failed reduction.
  if (bytes.size() < uint64_t{width} * height) return std::nullopt;
  return reduce_gray_buffer(bytes, width, height, factors.fx, factors.fy);
}

}  // namespace kx
