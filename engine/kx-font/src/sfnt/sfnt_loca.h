// Reading loca entries in either format, and whether a format fits the data.
#pragma once

#include <algorithm>
#include <cstdint>

#include "kx/core/shared_bytes.h"
#include "sfnt_read.h"

namespace kx::sfnt {

inline uint64_t loca_entry_count(Bytes loca, bool long_format) { return loca.size() / (long_format ? 4 : 2); }

// Entry i as a byte offset into glyf; an entry beyond the table reads as 0.
inline uint64_t loca_entry(Bytes loca, bool long_format, uint64_t i) {
  if (long_format) return u32(loca, 4 * i).value_or(0);
  return uint64_t{u16(loca, 2 * i).value_or(0)} * 2;
}

// At least two entries, and entries 0..min(count - 1, max_index) never
// decrease and stay at or below `limit`.
inline bool loca_fits(Bytes loca, bool long_format, uint64_t max_index, uint64_t limit) {
  uint64_t count = loca_entry_count(loca, long_format);
  if (count < 2) return false;
  uint64_t last = std::min(count - 1, max_index);
  // Every entry up to `last` lies inside the table: read without checks (a
  // face of 17,000 glyphs is walked whole at every load), in blocks whose
  // checks are gathered without a branch, so that the compiler may widen them.
  const uint8_t* p = loca.data();
  if ((long_format ? uint64_t{be32(p)} : uint64_t{be16(p)} * 2) > limit) return false;
  constexpr uint64_t kBlock = 64;
  for (uint64_t from = 1; from <= last; from += kBlock) {
    const uint64_t to = std::min(last + 1, from + kBlock);
    bool bad = false;
    if (long_format) {
      for (uint64_t i = from; i < to; ++i) {
        const uint32_t v = be32(p + 4 * i);
        bad |= (v < be32(p + 4 * (i - 1))) | (v > limit);
      }
    } else {
      for (uint64_t i = from; i < to; ++i) {
        const uint32_t v = be16(p + 2 * i);
        bad |= (v < be16(p + 2 * (i - 1))) | (uint64_t{v} * 2 > limit);
      }
    }
    if (bad) return false;
  }
  return true;
}

// The loca format the outline reader ends up with: the one head claims (1
// long, any other value short) unless only the other format fits the data,
// as the rebuild of a damaged font settles it.
inline bool effective_long_loca(uint16_t claimed_format, Bytes loca, uint64_t maxp_glyphs, uint64_t glyf_size) {
  const bool claimed_long = claimed_format == 1;
  const uint64_t count = loca_entry_count(loca, claimed_long);
  const uint64_t max_index = maxp_glyphs != 0 ? maxp_glyphs : (count == 0 ? 0 : count - 1);
  const uint64_t limit = glyf_size + 4;
  if (!loca_fits(loca, claimed_long, max_index, limit) && loca_fits(loca, !claimed_long, max_index, limit)) {
    return !claimed_long;
  }
  return claimed_long;
}

// Where glyph g lies in glyf, read as the outline reader reads damaged
// tables: a start beyond glyf, or an end beyond it on any glyph but the
// last the table describes (whose end is cut at glyf's end), gives an empty
// glyph; an end before the start leaves the record's own length to decide,
// up to glyf's end (`bounded` false).
struct GlyphSpan {
  uint64_t offset = 0;
  uint64_t size = 0;
  bool bounded = true;
};

inline GlyphSpan glyph_span(Bytes loca, bool long_format, uint64_t g, uint64_t glyf_size) {
  const uint64_t count = loca_entry_count(loca, long_format);
  if (g >= count) return {};
  const uint64_t start = loca_entry(loca, long_format, g);
  uint64_t end = g + 1 < count ? loca_entry(loca, long_format, g + 1) : start;
  if (start > glyf_size) return {};
  if (end > glyf_size) {
    if (g + 2 != count) return {};
    end = glyf_size;
  }
  if (end < start) return {start, glyf_size - start, false};
  return {start, end - start, true};
}

}  // namespace kx::sfnt
