/*
 * Enumerates the character codes a cmap subtable declares and hands each to a callback with its
 * glyph. The raw bytes only supply the code ranges; the glyph comes from the parsed CmapSubtable,
 * so both arguments must describe the same subtable. cmap_subtable_bytes gives the bytes in the
 * order of read_cmap's list for that pairing. The walkers feed ranges to visit_range, which draws
 * down the caller's budget and ends the walk once it reaches zero.
 */
#include "kx/font/cmap_codes.h"

#include <algorithm>

#include "../sfnt/sfnt_read.h"

namespace kx {

using sfnt::in_range;
using sfnt::u16_or0;
using sfnt::u32_or0;

namespace {

inline constexpr uint32_t kUnicodeEnd = 0x110000;

// Visits first..last (inclusive) through the subtable's lookup, charging the
// budget; false once the budget is used up.
bool visit_range(const CmapSubtable& sub, uint64_t first, uint64_t last, uint64_t& budget,
                 const std::function<void(uint32_t, uint16_t)>& visit) {
  // A format 10 range can run past 32 bits: first 0x10FFFF with count 0xFFFFFFFF ends at
  // 0x10010FFFD, and the casts below would wrap to low codes.
  last = std::min<uint64_t>(last, 0xFFFFFFFF);
  if (first > last) return budget > 0;
  if (first >= kUnicodeEnd) {
    // Nothing the callers keep lies up there; charge the codes without
    // walking billions of them.
    const uint64_t count = last - first + 1;
    budget -= std::min(budget, count);
    return budget > 0;
  }
  for (uint64_t code = first; code <= last; ++code) {
    if (budget == 0) return false;
    --budget;
    visit(uint32_t(code), sub.glyph(uint32_t(code)));
  }
  return budget > 0;
}

void walk_format2(const CmapSubtable& sub, Bytes d, uint64_t& budget,
                  const std::function<void(uint32_t, uint16_t)>& visit) {
  // Lead bytes whose key is 0 are one-byte codes of subheader 0; others
  // start two-byte codes over their subheader's range of second bytes.
  for (uint32_t high = 0; high < 256; ++high) {
    // Keys hold eight times the subheader index, and the subheaders start after the 6-byte header
    // and 256 two-byte keys, at 518. A key of 16 gives index 2 and header 534.
    const uint32_t key = u16_or0(d, 6 + 2 * uint64_t{high}) / 8;
    const uint64_t header = 518 + 8 * uint64_t{key};
    if (!in_range(d, header, 8)) continue;
    const uint32_t first = u16_or0(d, header);
    const uint32_t count = u16_or0(d, header + 2);
    if (count == 0) continue;
    if (key == 0) {
      if (high >= first && high - first < count && !visit_range(sub, high, high, budget, visit)) return;
    } else {
      // Capping at 0xFF keeps the range within its lead byte: lead 0x81 with first 0x40 and count
      // 0x40 covers 0x8140 to 0x817F.
      const uint64_t lo = (uint64_t{high} << 8) | std::min<uint32_t>(first, 0xFF);
      const uint64_t hi = (uint64_t{high} << 8) | std::min<uint32_t>(first + count - 1, 0xFF);
      if (!visit_range(sub, lo, hi, budget, visit)) return;
    }
  }
}

void walk_format4(const CmapSubtable& sub, Bytes d, uint64_t& budget,
                  const std::function<void(uint32_t, uint16_t)>& visit) {
  const uint32_t seg_x2 = u16_or0(d, 6) & ~1u;
  const uint32_t segs = seg_x2 / 2;
  for (uint32_t k = 0; k < segs; ++k) {
    const uint32_t end = u16_or0(d, 14 + 2 * uint64_t{k});
    // Starts follow the end codes and a two-byte pad; with two segments the ends sit at 14 and 16
    // and the starts begin at 20.
    const uint32_t start = u16_or0(d, 16 + uint64_t{seg_x2} + 2 * uint64_t{k});
    if (!visit_range(sub, start, end, budget, visit)) return;
  }
}

void walk_groups(const CmapSubtable& sub, Bytes d, uint64_t& budget,
                 const std::function<void(uint32_t, uint16_t)>& visit) {
  const uint32_t groups = u32_or0(d, 12);
  for (uint64_t i = 0; i < groups && in_range(d, 16 + 12 * i, 12); ++i) {
    const uint32_t start = u32_or0(d, 16 + 12 * i);
    const uint32_t end = u32_or0(d, 20 + 12 * i);
    if (!visit_range(sub, start, end, budget, visit)) return;
  }
}

}  // namespace

std::vector<Bytes> cmap_subtable_bytes(Bytes cmap) {
  std::vector<Bytes> out;
  const size_t readable = read_cmap(cmap).size();
  for (size_t i = 0; i < readable; ++i) {
    const uint32_t offset = u32_or0(cmap, 4 + 8 * uint64_t{i} + 4);
    // An offset past the table gets an empty entry so that later entries keep their index. Other
    // slices run to the end of the cmap, not of the subtable.
    out.push_back(offset <= cmap.size() ? cmap.subspan(offset) : Bytes());
  }
  return out;
}

void for_each_cmap_code(const CmapSubtable& sub, Bytes d, uint64_t& budget,
                        const std::function<void(uint32_t, uint16_t)>& visit) {
  switch (sub.format()) {
    case 0:
      visit_range(sub, 0, 255, budget, visit);
      return;
    case 2:
      walk_format2(sub, d, budget, visit);
      return;
    case 4:
      walk_format4(sub, d, budget, visit);
      return;
    case 6: {
      const uint32_t first = u16_or0(d, 6);
      const uint32_t count = u16_or0(d, 8);
      // With first and count both 0 the subtraction would wrap and cover every 32-bit code.
      if (count > 0) visit_range(sub, first, uint64_t{first} + count - 1, budget, visit);
      return;
    }
    case 10: {
      const uint32_t first = u32_or0(d, 12);
      const uint32_t count = u32_or0(d, 16);
      if (count > 0) visit_range(sub, first, uint64_t{first} + count - 1, budget, visit);
      return;
    }
    case 12:
    case 13:
      walk_groups(sub, d, budget, visit);
      return;
    default:
      return;
  }
}

}  // namespace kx
