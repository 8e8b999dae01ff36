/*
 * Holds decoded pixels as immutable shared images and makes smaller or resampled versions of them.
 * Creation checks that the buffer covers the stated size, so later row access can rely on it. Each
 * scaling call first looks for a matching copy kept on the source image, and otherwise computes
 * one row by row, on the worker pool for large sources, and keeps it there. Box reduction averages
 * whole blocks of pixels, while resampling applies weight tables, first across each source row
 * into 16-bit intermediates and then down the columns. Bit masks are expanded to a byte a pixel on
 * the way, so both paths work on byte samples alone.
 */
#include "kx/render/decoded_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

#include "kx/core/worker_pool.h"

namespace kx {

namespace {

// Width x height x bytes a pixel, or none beyond 64 bits.
std::optional<uint64_t> byte_count(uint32_t width, uint32_t height, ImageKind kind) {
  const uint64_t row = image_row_bytes(kind, width);  // cannot overflow
  // Dividing the limit by the row size tests for overflow without overflowing itself. The zero
  // check guards that division.
  if (row != 0 && height > std::numeric_limits<uint64_t>::max() / row) return std::nullopt;
  return row * height;
}

// The sample rows of one thread's reduction or resampling of a MaskBits image.
std::vector<uint8_t>& sample_scratch() {
  thread_local std::vector<uint8_t> row;
  return row;
}

// The eight coverage bytes of each byte of stencil bits, most significant
// bit first: a page of a scanned book holds a hundred million of them.
const std::array<uint64_t, 256>& coverage_bytes() {
  static const std::array<uint64_t, 256> table = [] {
    std::array<uint64_t, 256> t{};
    for (uint32_t b = 0; b < 256; ++b) {
      uint8_t bytes[8];
      // Byte 0xA0 becomes 255, 0, 255 and five zeros. The bytes are placed by memcpy, in memory
      // order, so the table works the same on little-endian and big-endian machines.
      for (uint32_t i = 0; i < 8; ++i) bytes[i] = (b >> (7 - i) & 1) ? 255 : 0;
      std::memcpy(&t[b], bytes, 8);
    }
    return t;
  }();
  return table;
}

// The gate for both create() overloads. A buffer longer than needed is accepted; an empty
// dimension, a short buffer or an overflowing size is not.
bool acceptable(uint32_t width, uint32_t height, ImageKind kind, size_t have) {
  if (width == 0 || height == 0) return false;
  const auto need = byte_count(width, height, kind);
  return need && have >= *need && *need <= std::numeric_limits<size_t>::max();
}

// Runs job(i) for i in [0, count): on the pool for a large source, else in
// order here. Either way the result is the same.
void run_rows(const DecodedImage& source, size_t count, const std::function<void(size_t)>& job) {
  if (uint64_t{source.width()} * source.height() > DecodedImage::kParallelPixels && count > 1) {
    parallel_for(count, job);
  } else {
    for (size_t i = 0; i < count; ++i) job(i);
  }
}

// Divides rounding up, so a partial block at the edge still gets an output pixel: 10 pixels by 4
// give 13 / 4 = 3. The sum is formed in 64 bits because a + b can pass 32 bits; b must not be
// zero.
uint32_t ceil_div(uint32_t a, uint32_t b) { return static_cast<uint32_t>((uint64_t{a} + b - 1) / b); }

// The intermediate rows of one resampling chunk stay with their thread.
std::vector<uint16_t>& intermediate_rows() {
  thread_local std::vector<uint16_t> rows;
  return rows;
}

// A column weight table laid out for the horizontal pass: the taps of output
// column i are [end[i - 1], end[i]), each a byte offset into a source row
// (clamped to its last pixel) and a weight. Built once per copy, so that the
// inner loop reads two flat arrays and clamps nothing.
struct ColumnTaps {
  std::vector<size_t> offset;
  std::vector<uint32_t> weight;
  std::vector<size_t> end;
};

ColumnTaps column_taps(const std::vector<BoxWeights>& columns, uint32_t width, size_t ch) {
  ColumnTaps taps;
  taps.end.reserve(columns.size());
  const uint64_t last = width == 0 ? 0 : width - 1;
  for (const BoxWeights& col : columns) {
    for (size_t t = 0; t < col.weights.size(); ++t) {
      // Clamping repeats the edge pixel. With width 10, three channels and a column starting at
      // pixel 8 with three weights, the offsets are 24, 27 and 27.
      taps.offset.push_back(static_cast<size_t>(std::min(col.first + t, last)) * ch);
      taps.weight.push_back(col.weights[t]);
    }
    // Pushed even for a column without weights, whose range is then empty. That keeps one end per
    // output column, and the passes take their column count from this list.
    taps.end.push_back(taps.offset.size());
  }
  return taps;
}

// Filters one source row into 16-bit samples. A nonzero Ch fixes the channel count at compile
// time; with Ch 0 the count comes from the argument.
template <size_t Ch>
void horizontal_pass(const uint8_t* src, const ColumnTaps& taps, size_t channels, uint16_t* out) {
  const size_t ch = Ch ? Ch : channels;
  const size_t* offset = taps.offset.data();
  const uint32_t* weight = taps.weight.data();
  size_t k = 0;
  for (const size_t end : taps.end) {
    if constexpr (Ch != 0) {
      uint32_t sum[Ch] = {};
      for (; k < end; ++k) {
        const uint8_t* p = src + offset[k];
        const uint32_t w = weight[k];
        for (size_t c = 0; c < Ch; ++c) sum[c] += p[c] * w;
      }
      // Rounds and drops 8 bits, leaving 8 fraction bits for the vertical pass. If the weights of
      // a column sum to 65536, a constant 255 gives 255 * 65536, and after the shift 65280, which
      // is 255 * 256. The cap stops a larger sum from wrapping in 16 bits.
      for (size_t c = 0; c < Ch; ++c) *out++ = static_cast<uint16_t>(std::min<uint32_t>((sum[c] + 128) >> 8, 65535));
    } else {
      for (size_t c = 0; c < ch; ++c) {
        uint32_t sum = 0;
        for (size_t t = k; t < end; ++t) sum += src[offset[t] + c] * weight[t];
        *out++ = static_cast<uint16_t>(std::min<uint32_t>((sum + 128) >> 8, 65535));
      }
      // The sums above scan the same taps once a channel through t, so k moves on only after the
      // last channel.
      k = end;
    }
  }
}

}  // namespace

DecodedImage::DecodedImage(Private, uint32_t width, uint32_t height, ImageKind kind,
                           std::variant<std::vector<uint8_t>, SharedBytes> bytes)
    : width_(width), height_(height), kind_(kind), bytes_(std::move(bytes)) {
  // Set in the body, after the buffer has reached its final place in bytes_. The pointer refers
  // into that member, so bytes_ must not be replaced or resized afterwards.
  data_ = std::holds_alternative<SharedBytes>(bytes_) ? std::get<SharedBytes>(bytes_).data()
                                                      : std::get<std::vector<uint8_t>>(bytes_).data();
}

// Returns null instead of an image when the size is empty or the buffer does not cover it, so
// callers have to test the result.
DecodedImagePtr DecodedImage::create(uint32_t width, uint32_t height, ImageKind kind, std::vector<uint8_t> bytes) {
  if (!acceptable(width, height, kind, bytes.size())) return nullptr;
  return std::make_shared<const DecodedImage>(Private{}, width, height, kind, std::move(bytes));
}

DecodedImagePtr DecodedImage::create(uint32_t width, uint32_t height, ImageKind kind, SharedBytes bytes) {
  if (!acceptable(width, height, kind, bytes.size())) return nullptr;
  return std::make_shared<const DecodedImage>(Private{}, width, height, kind, std::move(bytes));
}

// Gives a row as byte samples. Other kinds return a pointer into the image and leave scratch
// alone; for MaskBits the pointer is into scratch and is valid until scratch is next changed.
const uint8_t* DecodedImage::sample_row(uint32_t y, std::vector<uint8_t>& scratch) const {
  if (kind_ != ImageKind::MaskBits) return row(y);
  scratch.resize(width_);
  const uint8_t* bits = row(y);
  const auto& table = coverage_bytes();
  const uint32_t whole = width_ / 8;
  for (uint32_t i = 0; i < whole; ++i) std::memcpy(scratch.data() + size_t{i} * 8, &table[bits[i]], 8);
  // The last width % 8 pixels go one at a time, since a full 8-byte copy would write past the end
  // of scratch. A width of 20 takes two table copies and four single pixels.
  for (uint32_t x = whole * 8; x < width_; ++x) scratch[x] = bit_coverage(x, y);
  return scratch.data();
}

size_t DecodedImage::copy_count() const {
  std::lock_guard lock(copies_mutex_);
  return copies_.size();
}

// Matches the kind of copy first, then only the fields that matter for it: the key for a resampled
// copy, the two factors for a reduced one. The shared pointer it returns stays usable even if the
// copy is dropped from the list later.
DecodedImagePtr DecodedImage::find_copy(const Copy& wanted) const {
  std::lock_guard lock(copies_mutex_);
  for (const Copy& c : copies_) {
    if (c.resampled != wanted.resampled || c.transposed != wanted.transposed) continue;
    if (c.resampled ? c.key == wanted.key : (c.fx == wanted.fx && c.fy == wanted.fy)) return c.image;
  }
  return nullptr;
}

void DecodedImage::keep_copy(Copy copy) const {
  std::lock_guard lock(copies_mutex_);
  // The front is the copy added longest ago. A hit in find_copy does not move an entry, so copies
  // leave in the order they were added, not by last use.
  if (copies_.size() >= kMaxCopies) copies_.erase(copies_.begin());
  copies_.push_back(std::move(copy));
}

// Writes one output row as the rounded mean of each fx by fy block. Both factors must be at least
// 1, which reduced() sees to.
void reduce_box_rows(const DecodedImage& source, uint32_t fx, uint32_t fy, uint32_t y, uint8_t* out) {
  const size_t ch = source.pixel_bytes();
  const uint32_t w = source.width();
  const uint32_t out_w = ceil_div(w, fx);
  const uint32_t r0 = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{y} * fy, source.height()));
  // The last block may be shorter: with height 10 and fy 4, output row 2 covers source rows 8 and
  // 9 only, and its divisor below shrinks to match.
  const uint32_t r1 = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{r0} + fy, source.height()));
  // 64-bit sums: a block of a huge image drawn tiny holds more than 2^24 pixels.
  thread_local std::vector<uint64_t> sums;
  sums.assign(size_t{out_w} * ch, 0);
  for (uint32_t r = r0; r < r1; ++r) {
    const uint8_t* p = source.sample_row(r, sample_scratch());
    uint64_t* s = sums.data();
    for (uint32_t i = 0; i < out_w; ++i, s += ch) {
      const uint32_t c0 = static_cast<uint32_t>(uint64_t{i} * fx);
      const uint32_t c1 = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{c0} + fx, w));
      // p runs on across blocks without being reset, which works because the blocks are adjacent
      // and together cover the row exactly once.
      for (uint32_t c = c0; c < c1; ++c, p += ch) {
        for (size_t k = 0; k < ch; ++k) s[k] += p[k];
      }
    }
  }
  const uint64_t rows = r1 - r0;
  for (uint32_t i = 0; i < out_w; ++i) {
    const uint32_t c0 = static_cast<uint32_t>(uint64_t{i} * fx);
    const uint64_t cols = std::min<uint64_t>(uint64_t{c0} + fx, w) - c0;
    // The floor of 1 avoids dividing by zero if y lies below the image, where no rows are summed
    // and the output is 0.
    const uint64_t n = std::max<uint64_t>(cols * rows, 1);
    for (size_t k = 0; k < ch; ++k) {
      const size_t j = size_t{i} * ch + k;
      // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 12 / 4 = 3, where plain
      // division would give 2.
      out[j] = static_cast<uint8_t>((sums[j] + n / 2) / n);
    }
  }
}

namespace {

// The source rows that the entries first .. end - 1 of `rows` read, filtered
// across by the column taps into `mid` (columns x channels 16-bit sums a
// row); returns the first of them, or none for an empty range.
std::optional<uint64_t> filter_source_rows(const DecodedImage& source, const ColumnTaps& taps,
                                           const std::vector<BoxWeights>& rows, size_t first, size_t end,
                                           std::vector<uint16_t>& mid) {
  const size_t ch = source.pixel_bytes();
  if (first >= end || taps.end.empty()) return std::nullopt;
  const uint64_t last = source.height() - 1;
  // Starts as an inverted range that the loop narrows to the rows really read, with the same clamp
  // to the last row that vertical_sums applies. The two must agree, or the vertical pass would
  // index outside mid.
  uint64_t lo = last;
  uint64_t hi = 0;
  for (size_t r = first; r < end; ++r) {
    const BoxWeights& e = rows[r];
    if (e.weights.empty()) continue;
    lo = std::min(lo, std::min(e.first, last));
    hi = std::max(hi, std::min(e.first + e.weights.size() - 1, last));
  }
  // Reached when none of the entries has weights. One row is still filtered, so mid and the
  // returned index stay valid, and the vertical sums come out as 0.
  if (lo > hi) hi = lo;
  const size_t samples = taps.end.size() * ch;
  mid.resize((hi - lo + 1) * samples);
  for (uint64_t s = lo; s <= hi; ++s) {
    uint16_t* m = mid.data() + (s - lo) * samples;
    const uint8_t* row = source.sample_row(static_cast<uint32_t>(s), sample_scratch());
    switch (ch) {
      case 1: horizontal_pass<1>(row, taps, ch, m); break;
      case 3: horizontal_pass<3>(row, taps, ch, m); break;
      case 4: horizontal_pass<4>(row, taps, ch, m); break;
      default: horizontal_pass<0>(row, taps, ch, m); break;
    }
  }
  return lo;
}

// Output entry `e` of the vertical pass over the filtered rows from `lo`:
// `acc` holds the 8.24 fixed-point sums, one per sample.
void vertical_sums(const std::vector<uint16_t>& mid, uint64_t lo, uint64_t last, const BoxWeights& e, size_t samples,
                   std::vector<uint32_t>& acc) {
  // Starting at one half in 8.24 makes the later shift by 24 round to nearest. An entry without
  // weights keeps just this half and shifts down to 0.
  acc.assign(samples, uint32_t{1} << 23);
  for (size_t t = 0; t < e.weights.size(); ++t) {
    const uint16_t* m = mid.data() + (std::min(e.first + t, last) - lo) * samples;
    const uint32_t w = e.weights[t];
    for (size_t j = 0; j < samples; ++j) acc[j] += m[j] * w;
  }
}

// Produces output rows 16k to 16k + 15, fewer in the last chunk. Neighbouring output rows often
// read the same source rows, so filtering them once for the chunk saves work. Here out points to
// the start of the chunk, not of the image.
void resample_rows_with(const DecodedImage& source, const ColumnTaps& taps, const std::vector<BoxWeights>& rows,
                        size_t k, uint8_t* out) {
  const size_t first_row = 16 * k;
  const size_t end_row = std::min(rows.size(), first_row + 16);
  std::vector<uint16_t>& mid = intermediate_rows();
  const std::optional<uint64_t> lo = filter_source_rows(source, taps, rows, first_row, end_row, mid);
  if (!lo) return;
  const size_t samples = taps.end.size() * source.pixel_bytes();
  thread_local std::vector<uint32_t> acc;
  for (size_t r = first_row; r < end_row; ++r) {
    vertical_sums(mid, *lo, source.height() - 1, rows[r], samples, acc);
    uint8_t* o = out + (r - first_row) * samples;
    for (size_t j = 0; j < samples; ++j) o[j] = static_cast<uint8_t>(acc[j] >> 24);
  }
}

// Like resample_rows_with, but each filtered row is written down a column, and out is the start of
// the whole image. Chunks touch the same output rows yet different bytes: chunk 1 writes columns
// 16 to 31 only.
void resample_transposed_with(const DecodedImage& source, const ColumnTaps& taps,
                              const std::vector<BoxWeights>& rows, size_t k, uint8_t* out) {
  const size_t first_col = 16 * k;
  const size_t end_col = std::min(rows.size(), first_col + 16);
  std::vector<uint16_t>& mid = intermediate_rows();
  const std::optional<uint64_t> lo = filter_source_rows(source, taps, rows, first_col, end_col, mid);
  if (!lo) return;
  const size_t ch = source.pixel_bytes();
  const size_t samples = taps.end.size() * ch;
  const size_t stride = rows.size() * ch;
  thread_local std::vector<uint32_t> acc;
  for (size_t x = first_col; x < end_col; ++x) {
    vertical_sums(mid, *lo, source.height() - 1, rows[x], samples, acc);
    // Filtered source row x becomes output column x.
    uint8_t* o = out + x * ch;
    for (size_t y = 0; y < taps.end.size(); ++y, o += stride) {
      for (size_t c = 0; c < ch; ++c) o[c] = static_cast<uint8_t>(acc[y * ch + c] >> 24);
    }
  }
}

}  // namespace

// Factors of 0 count as 1, and a reduction by 1 in both directions returns the image itself,
// without an entry among the copies.
DecodedImagePtr DecodedImage::reduced(const DecodedImagePtr& image, uint32_t fx, uint32_t fy) {
  fx = std::max<uint32_t>(fx, 1);
  fy = std::max<uint32_t>(fy, 1);
  if (!image || (fx == 1 && fy == 1)) return image;
  Copy wanted{false, false, fx, fy, {}, nullptr};
  if (auto hit = image->find_copy(wanted)) return hit;
  const DecodedImage& src = *image;
  const uint32_t out_w = ceil_div(src.width(), fx);
  const uint32_t out_h = ceil_div(src.height(), fy);
  const size_t stride = size_t{out_w} * src.pixel_bytes();
  std::vector<uint8_t> bytes(stride * out_h);
  run_rows(src, out_h, [&](size_t y) { reduce_box_rows(src, fx, fy, static_cast<uint32_t>(y), bytes.data() + y * stride); });
  wanted.image = create(out_w, out_h, src.sample_kind(), std::move(bytes));
  image->keep_copy(wanted);
  return wanted.image;
}

// The lookup compares only the key, never the weight tables, so a key must stand for one pair of
// tables. Reusing it with other weights would return the earlier picture.
DecodedImagePtr DecodedImage::resampled(const DecodedImagePtr& image, const ResampleKey& key,
                                        const std::vector<BoxWeights>& columns, const std::vector<BoxWeights>& rows) {
  if (!image || columns.empty() || rows.empty() || columns.size() > UINT32_MAX || rows.size() > UINT32_MAX) {
    return nullptr;
  }
  Copy wanted{true, false, 0, 0, key, nullptr};
  if (auto hit = image->find_copy(wanted)) return hit;
  const DecodedImage& src = *image;
  const size_t stride = columns.size() * src.pixel_bytes();
  std::vector<uint8_t> bytes(stride * rows.size());
  // The 16 here, in the output offset below and in resample_rows_with must stay the same. 40 rows
  // make 55 / 16 = 3 chunks, the last with 8 rows.
  const size_t chunks = (rows.size() + 15) / 16;
  const ColumnTaps taps = column_taps(columns, src.width(), src.pixel_bytes());
  run_rows(src, chunks, [&](size_t k) { resample_rows_with(src, taps, rows, k, bytes.data() + 16 * k * stride); });
  wanted.image = create(static_cast<uint32_t>(columns.size()), static_cast<uint32_t>(rows.size()), src.sample_kind(),
                        std::move(bytes));
  image->keep_copy(wanted);
  return wanted.image;
}

// Resamples and swaps the axes in one step: the result is rows.size() wide and columns.size()
// high. The transposed flag keeps it apart from an upright copy with the same key.
DecodedImagePtr DecodedImage::resampled_transposed(const DecodedImagePtr& image, const ResampleKey& key,
                                                   const std::vector<BoxWeights>& columns,
                                                   const std::vector<BoxWeights>& rows) {
  if (!image || columns.empty() || rows.empty() || columns.size() > UINT32_MAX || rows.size() > UINT32_MAX) {
    return nullptr;
  }
  Copy wanted{true, true, 0, 0, key, nullptr};
  if (auto hit = image->find_copy(wanted)) return hit;
  const DecodedImage& src = *image;
  std::vector<uint8_t> bytes(rows.size() * src.pixel_bytes() * columns.size());
  const size_t chunks = (rows.size() + 15) / 16;
  const ColumnTaps taps = column_taps(columns, src.width(), src.pixel_bytes());
  run_rows(src, chunks, [&](size_t k) { resample_transposed_with(src, taps, rows, k, bytes.data()); });
  wanted.image = create(static_cast<uint32_t>(rows.size()), static_cast<uint32_t>(columns.size()), src.sample_kind(),
                        std::move(bytes));
  image->keep_copy(wanted);
  return wanted.image;
}

}  // namespace kx
