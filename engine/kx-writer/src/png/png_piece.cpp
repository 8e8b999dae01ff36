/*
 * Turns a range of pixmap rows into one piece of a PNG deflate stream, along with the Adler-32 and
 * length of its filtered bytes. Rows are first split into runs that repeat the row above and
 * normal stretches; repeats take a specialised block, the rest are converted, filtered and
 * compressed. In planned mode sample rows are compressed both ways beforehand to choose adaptive
 * or no filtering per group. The first deflate slot serves adaptive rows and the second unfiltered
 * ones, so trials measure the compressor that later does the work.
 */
#include "kx/writer/png_piece.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

#include "kx/writer/deflate_segment.h"
#include "kx/writer/png_filter.h"
#include "kx/writer/png_row_runs.h"

namespace kx {
namespace {

// One filter choice covers about 512 KiB of filtered rows, and its trial compresses at most about
// 64 KiB of them, or a single row when rows are longer.
constexpr uint64_t kGroupBytes = 524288;
constexpr uint64_t kSampleBytes = 65536;

// unpremultiplied[a][c] = min(255, (c x 255 + a / 2) / a) for 0 < a < 255.
const std::array<std::array<uint8_t, 256>, 256>& unpremultiply_table() {
  // Built once, on first use, and thread-safe as a function-local static. With a=128 and c=64 the
  // entry is (16320 + 64) / 128 = 128.
  static const auto table = [] {
    std::array<std::array<uint8_t, 256>, 256> t{};
    for (uint32_t a = 1; a < 256; ++a)
      for (uint32_t c = 0; c < 256; ++c) t[a][c] = static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
    return t;
  }();
  return table;
}

uint64_t saturating_add(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

Error plan_out_of_step() { return Error::codec("PNG filter plan out of step"); }

void fold_adler(PngPiece& piece, const std::vector<uint8_t>& rows) {
  // The buffer's checksum starts afresh at 1 and is then joined to the running one, so calls must
  // follow row order.
  piece.adler = adler32_combine(piece.adler, libdeflate_adler32(1, rows.data(), rows.size()), rows.size());
  piece.raw_length += rows.size();
}

using RowRange = std::pair<uint32_t, uint32_t>;

// The working set of the trials of one piece.
struct FilterTrial {
  std::vector<uint8_t> adaptive_rows;
  std::vector<uint8_t> plain_rows;
  std::vector<uint8_t> scratch;
  uint32_t group_rows = 1;
  uint32_t sample_rows = 1;
};

struct TrialChoice {
  bool adaptive = true;
  double bytes_per_row = 0;
};

void add_plan_entry(std::vector<FilterPlanEntry>& plan, uint32_t first, uint32_t end, bool adaptive, double per_row) {
  const double exact = static_cast<double>(end - first) * per_row;
  uint64_t estimate = 0;
  // Converting a double of 2^64 or more to uint64_t is undefined, so such values are clamped
  // first.
  if (exact >= 18446744073709551615.0) estimate = std::numeric_limits<uint64_t>::max();
  else if (exact > 0) estimate = static_cast<uint64_t>(exact);
  // Adjacent groups with the same choice become one entry and later one deflate segment. A repeat
  // run between them leaves a row gap, so an entry never crosses a segment boundary.
  if (!plan.empty() && plan.back().adaptive == adaptive && plan.back().end_row == first) {
    plan.back().end_row = end;
    plan.back().estimate = saturating_add(plan.back().estimate, estimate);
    return;
  }
  plan.push_back({first, end, estimate, adaptive});
}

Result<TrialChoice> trial_filter_group(FilterTrial& trial, const PngLayout& layout, std::span<const RowRange> group,
                                       uint32_t rows, DeflateSlot& first, DeflateSlot& second,
                                       std::vector<FilterPlanEntry>& plan) {
  const uint32_t sample = std::min(rows, trial.sample_rows);
  // The sample is taken from the middle of the group, counting only rows inside its ranges. With
  // 100 rows in ranges 0-30 and 50-120 and a sample of 10, skip is 45; the first range uses up 30
  // and sampling begins at row 65.
  uint32_t skip = (rows - sample) / 2;
  uint32_t wanted = sample;
  trial.adaptive_rows.clear();
  trial.plain_rows.clear();
  for (const RowRange& range : group) {
    if (wanted == 0) break;
    const uint32_t length = range.second - range.first;
    if (skip >= length) {
      skip -= length;
      continue;
    }
    const uint32_t begin = range.first + skip;
    const uint32_t take = std::min(wanted, range.second - begin);
    skip = 0;
    KX_TRY(filter_rows(layout, begin, begin + take, kPngFilterAdaptive, trial.adaptive_rows));
    KX_TRY(filter_rows(layout, begin, begin + take, 0, trial.plain_rows));
    wanted -= take;
  }
  trial.scratch.clear();
  KX_TRY(deflate_append(first, trial.adaptive_rows, trial.scratch));
  const uint64_t a = trial.scratch.size();
  trial.scratch.clear();
  KX_TRY(deflate_append(second, trial.plain_rows, trial.scratch));
  const uint64_t b = trial.scratch.size();
  // Equal sizes favour adaptive. The group holds at least one row and sample_rows is at least 1,
  // so the division is defined.
  TrialChoice choice{a <= b, static_cast<double>(std::min(a, b)) / static_cast<double>(sample)};
  for (const RowRange& range : group) add_plan_entry(plan, range.first, range.second, choice.adaptive, choice.bytes_per_row);
  return choice;
}

}  // namespace

// Bytes one source row occupies before conversion, wider than the output row when the conversion
// drops channels.
uint64_t PngLayout::source_row_bytes() const {
  switch (conversion) {
    case PngConversion::CmykToRgb: return uint64_t{width} * (alpha ? 5 : 4);
    case PngConversion::RgbToGray: return uint64_t{width} * 3;
    default: return row_bytes();
  }
}

void convert_row(const PngLayout& layout, uint32_t r, uint8_t* out) {
  const uint8_t* src = layout.source_row(r);
  const uint32_t w = layout.width;
  switch (layout.conversion) {
    case PngConversion::Copy:
      std::memcpy(out, src, static_cast<size_t>(layout.row_bytes()));
      break;
    case PngConversion::Unpremultiply: {
      const auto& table = unpremultiply_table();
      const size_t k = static_cast<size_t>(layout.unpremultiply_size);
      for (uint32_t x = 0; x < w; ++x, src += k, out += k) {
        // Alpha is the last byte of the pixel. Opaque pixels are copied, and fully transparent
        // ones become all zero, since there is no alpha to divide by.
        const uint8_t a = src[k - 1];
        if (a == 255) {
          std::memcpy(out, src, k);
        } else if (a == 0) {
          std::memset(out, 0, k);
        } else {
          for (size_t i = 0; i + 1 < k; ++i) out[i] = table[a][src[i]];
          out[k - 1] = a;
        }
      }
      break;
    }
    case PngConversion::CmykToRgb: {
      const auto& table = unpremultiply_table();
      const size_t k = layout.alpha ? 5 : 4;
      for (uint32_t x = 0; x < w; ++x, src += k) {
        uint32_t c = src[0], m = src[1], y = src[2], black = src[3];
        // Ink values are divided by alpha before the move to RGB, since the sum with black and its
        // clamp at 255 expect full-strength inks.
        if (layout.alpha && src[4] != 255) {
          const uint8_t a = src[4];
          if (a == 0) {
            c = m = y = black = 0;
          } else {
            c = table[a][c];
            m = table[a][m];
            y = table[a][y];
            black = table[a][black];
          }
        }
        *out++ = static_cast<uint8_t>(255 - std::min<uint32_t>(255, c + black));
        *out++ = static_cast<uint8_t>(255 - std::min<uint32_t>(255, m + black));
        *out++ = static_cast<uint8_t>(255 - std::min<uint32_t>(255, y + black));
        if (layout.alpha) *out++ = src[4];
      }
      break;
    }
    case PngConversion::RgbToGray:
      // Gray is the first of the three bytes, without weighting, which gives an exact result only
      // where all three are equal.
      for (uint32_t x = 0; x < w; ++x) out[x] = src[size_t{x} * 3];
      break;
  }
}

Status filter_rows(const PngLayout& layout, uint32_t first_row, uint32_t end_row, uint8_t mode,
                   std::vector<uint8_t>& out) {
  if (first_row >= end_row) return {};
  const uint64_t rb = layout.row_bytes();
  try {
    // Each row adds one filter type byte to rb. Reserving it all here turns an oversized request
    // into an error result and spares the loop reallocations.
    out.reserve(out.size() + static_cast<size_t>(uint64_t{end_row - first_row} * (rb + 1)));
  } catch (const std::bad_alloc&) {
    return Error::limit("cannot allocate PNG chunk buffer");
  } catch (const std::length_error&) {
    return Error::limit("cannot allocate PNG chunk buffer");
  }
  const size_t n = static_cast<size_t>(rb);
  std::optional<PngFilterScratch> scratch;
  if (mode >= kPngFilterAdaptive) scratch.emplace(n);
  PngFilterScratch* scratch_ptr = scratch ? &*scratch : nullptr;
  if (layout.conversion == PngConversion::Copy) {
    std::vector<uint8_t> zeros;
    const uint8_t* previous = nullptr;
    // Filters look at the row above even when it lies before this range, so pieces and segments
    // can be filtered independently and still match the whole image.
    if (first_row > 0) {
      previous = layout.source_row(first_row - 1);
    } else {
      zeros.assign(n, 0);
      previous = zeros.data();
    }
    for (uint32_t r = first_row; r < end_row; ++r) {
      const uint8_t* row = layout.source_row(r);
      png_filter_row(mode, layout.bpp, {row, n}, {previous, n}, scratch_ptr, out);
      previous = row;
    }
    return {};
  }
  std::vector<uint8_t> current(n), previous(n, 0);
  if (first_row > 0) convert_row(layout, first_row - 1, previous.data());
  for (uint32_t r = first_row; r < end_row; ++r) {
    convert_row(layout, r, current.data());
    png_filter_row(mode, layout.bpp, current, previous, scratch_ptr, out);
    std::swap(current, previous);
  }
  return {};
}

Result<std::vector<FilterPlanEntry>> build_filter_plan(const PngLayout& layout, std::span<const RowRange> ranges,
                                                       DeflateSlot& first, DeflateSlot& second) {
  const uint64_t f = layout.row_bytes() + 1;
  FilterTrial trial;
  // For rows of 4095 bytes f is 4096, giving groups of 128 rows and samples of 16.
  trial.group_rows = f <= kGroupBytes ? static_cast<uint32_t>(kGroupBytes / f) : 1;
  trial.sample_rows = f <= kSampleBytes ? std::min<uint32_t>(static_cast<uint32_t>(kSampleBytes / f), trial.group_rows) : 1;
  std::vector<FilterPlanEntry> plan;
  std::vector<RowRange> group;
  uint32_t group_count = 0;
  std::optional<TrialChoice> last;
  for (const RowRange& range : ranges) {
    uint32_t at = range.first;
    while (at < range.second) {
      // A group may gather rows from several ranges, so short stretches between repeat runs share
      // one trial.
      const uint32_t take = std::min(range.second - at, trial.group_rows - group_count);
      group.emplace_back(at, at + take);
      group_count += take;
      at += take;
      if (group_count == trial.group_rows) {
        KX_TRY_ASSIGN(last, trial_filter_group(trial, layout, group, group_count, first, second, plan));
        group.clear();
        group_count = 0;
      }
    }
  }
  if (group_count > 0) {
    // A tail below a quarter of a group, under 32 rows of 128, inherits the previous choice
    // instead of paying for a trial. Without a previous choice it is tried whatever its size.
    if (!last || group_count >= trial.group_rows / 4) {
      KX_TRY(trial_filter_group(trial, layout, group, group_count, first, second, plan));
    } else {
      for (const RowRange& range : group) add_plan_entry(plan, range.first, range.second, last->adaptive, last->bytes_per_row);
    }
  }
  return plan;
}

Result<PngPiece> encode_png_image(const PngLayout& layout, uint32_t first_row, uint32_t end_row, bool last_piece,
                                  const PngOptions& options) {
  const uint8_t level_a = options.level;
  DeflateSlot first(level_a);
  DeflateSlot second(level_a == 0 ? 0 : options.has_second_level ? options.second_level : level_a);
  const std::vector<RowSegment> segments = find_row_runs(layout, first_row, end_row, level_a);
  const bool planned = options.filter_mode == kPngFilterPlanned && level_a != 0;

  std::vector<FilterPlanEntry> plan;
  if (planned) {
    std::vector<RowRange> ranges;
    for (const RowSegment& s : segments)
      if (s.kind == RowSegment::Kind::Normal) ranges.emplace_back(s.first_row, s.end_row);
    if (!ranges.empty()) {
      KX_TRY_ASSIGN(plan, build_filter_plan(layout, ranges, first, second));
    }
  }

  PngPiece piece;
  std::vector<uint8_t> rows;
  size_t next_entry = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    const RowSegment& segment = segments[i];
    const bool final = last_piece && i + 1 == segments.size();
    if (segment.kind == RowSegment::Kind::Repeat) {
      KX_TRY(write_repeat_block(layout, segment, final, piece.bytes, piece.adler, piece.raw_length, first));
      continue;
    }
    if (!planned) {
      const uint8_t mode = options.filter_mode == 0 ? 0 : kPngFilterAdaptive;
      rows.clear();
      KX_TRY(filter_rows(layout, segment.first_row, segment.end_row, mode, rows));
      KX_TRY(deflate_segment(mode == 0 ? second : first, rows, final, piece.bytes));
      fold_adler(piece, rows);
      continue;
    }
    uint32_t next_row = segment.first_row;
    // Plan entries are in row order and must cover the segment exactly; a gap, an overlap or an
    // entry running past its end is reported as an error.
    while (next_entry < plan.size() && plan[next_entry].first_row < segment.end_row) {
      const FilterPlanEntry& entry = plan[next_entry];
      if (entry.first_row != next_row || entry.end_row > segment.end_row) return plan_out_of_step();
      rows.clear();
      KX_TRY(filter_rows(layout, entry.first_row, entry.end_row, entry.adaptive ? kPngFilterAdaptive : 0, rows));
      // The hint leaves a quarter plus 4096 bytes of headroom: an estimate of 100000 becomes
      // 129096.
      const uint64_t hint = saturating_add(saturating_add(entry.estimate, entry.estimate / 4), 4096);
      // Only the last entry of the last segment in the last piece closes the deflate stream.
      KX_TRY(deflate_segment(entry.adaptive ? first : second, rows, final && entry.end_row == segment.end_row,
                             piece.bytes, hint));
      fold_adler(piece, rows);
      next_row = entry.end_row;
      ++next_entry;
    }
    if (next_row != segment.end_row) return plan_out_of_step();
  }
  piece.bytes.shrink_to_fit();
  return piece;
}

}  // namespace kx
