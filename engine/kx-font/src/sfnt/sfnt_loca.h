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
  uint64_t previous = 0;
  for (uint64_t i = 0; i <= last; ++i) {
    uint64_t v = loca_entry(loca, long_format, i);
    if (v < previous || v > limit) return false;
    previous = v;
  }
  return true;
}

}  // namespace kx::sfnt
