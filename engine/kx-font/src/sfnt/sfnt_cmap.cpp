#include "kx/font/sfnt_cmap.h"

#include <algorithm>

#include "sfnt_read.h"

namespace kx {

using sfnt::in_range;
using sfnt::u16_or0;
using sfnt::u32_or0;

namespace {

uint16_t narrow_glyph(uint64_t glyph) { return glyph <= 0xFFFF ? uint16_t(glyph) : 0; }

uint16_t format0(Bytes d, uint32_t code) {
  if (code > 0xFF || !in_range(d, 6 + uint64_t{code}, 1)) return 0;
  return d[6 + code];
}

// High-byte mapping: a lead byte whose key is 0 is a one-byte code served by
// subheader 0; other lead bytes start two-byte codes.
uint16_t format2(Bytes d, uint32_t code) {
  if (code > 0xFFFF) return 0;
  uint32_t high = code >> 8;
  uint32_t low = code & 0xFF;
  uint32_t key;
  if (high == 0) {
    key = u16_or0(d, 6 + 2 * uint64_t{low}) / 8;
    if (key != 0) return 0;
  } else {
    key = u16_or0(d, 6 + 2 * uint64_t{high}) / 8;
    if (key == 0) return 0;
  }
  uint64_t sub = 518 + 8 * uint64_t{key};
  if (!in_range(d, sub, 8)) return 0;
  uint32_t first = u16_or0(d, sub);
  uint32_t count = u16_or0(d, sub + 2);
  int16_t delta = int16_t(u16_or0(d, sub + 4));
  uint32_t range_offset = u16_or0(d, sub + 6);
  if (low < first || low - first >= count) return 0;
  auto g = sfnt::u16(d, sub + 6 + range_offset + 2 * uint64_t{low - first});
  if (!g || *g == 0) return 0;
  return uint16_t(*g + delta);
}

// The glyph segment `seg` of a format 4 subtable gives `code` (at most 0xFFFF).
uint16_t format4_in_segment(Bytes d, uint32_t seg_x2, uint32_t seg, uint32_t code) {
  const uint8_t* starts = d.data() + 14 + seg_x2 + 2;
  const uint32_t start = sfnt::be16(starts + 2 * seg);
  if (code < start) return 0;
  const uint16_t delta = sfnt::be16(starts + seg_x2 + 2 * seg);
  const uint64_t range_at = 16 + 3 * uint64_t{seg_x2} + 2 * uint64_t{seg};
  const uint32_t range_offset = sfnt::be16(d.data() + range_at);
  if (range_offset == 0) return uint16_t(code + delta);
  auto g = sfnt::u16(d, range_at + range_offset + 2 * uint64_t{code - start});
  if (!g || *g == 0) return 0;
  return uint16_t(*g + delta);
}

// The segment arrays lie inside `d` (checked when the cmap was read), so
// the search reads them without further checks.
uint16_t format4(Bytes d, uint32_t code) {
  if (code > 0xFFFF) return 0;
  const uint32_t seg_x2 = sfnt::be16(d.data() + 6) & ~1u;
  const uint32_t segs = seg_x2 / 2;
  const uint8_t* ends = d.data() + 14;
  // First segment whose end is at or above the code.
  uint32_t lo = 0, hi = segs;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    if (sfnt::be16(ends + 2 * mid) < code) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo >= segs) return 0;
  return format4_in_segment(d, seg_x2, lo, code);
}

uint16_t format6(Bytes d, uint32_t code) {
  uint32_t first = u16_or0(d, 6);
  uint32_t count = u16_or0(d, 8);
  if (code < first || code - first >= count) return 0;
  return u16_or0(d, 10 + 2 * uint64_t{code - first});
}

uint16_t format10(Bytes d, uint32_t code) {
  uint32_t first = u32_or0(d, 12);
  uint32_t count = u32_or0(d, 16);
  if (code < first || code - first >= count) return 0;
  return u16_or0(d, 20 + 2 * uint64_t{code - first});
}

// The glyph a group (start, end, glyph) of format 12 or 13 gives a code at
// or below its end.
uint16_t format12_in_group(const uint8_t* group, uint32_t code, bool constant) {
  const uint32_t start = sfnt::be32(group);
  if (code < start) return 0;
  const uint64_t glyph = sfnt::be32(group + 8);
  return narrow_glyph(constant ? glyph : glyph + (code - start));
}

// Formats 12 and 13: sorted groups (start, end, glyph); format 13 maps the
// whole group to one glyph.
uint16_t format12(Bytes d, uint32_t code, bool constant) {
  // Only the groups that lie inside the table are searched.
  const uint64_t groups = std::min<uint64_t>(sfnt::be32(d.data() + 12), (d.size() - 16) / 12);
  const uint8_t* base = d.data() + 16;
  uint64_t lo = 0, hi = groups;
  while (lo < hi) {
    uint64_t mid = lo + (hi - lo) / 2;
    if (sfnt::be32(base + 12 * mid + 4) < code) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo >= groups) return 0;
  return format12_in_group(base + 12 * lo, code, constant);
}

// Formats 12 and 13 only: the groups that lie inside the table.
uint64_t format12_groups(Bytes d) { return std::min<uint64_t>(sfnt::be32(d.data() + 12), (d.size() - 16) / 12); }

// Whether the ends of `count` segments (or groups) never fall: a damaged
// table's may, and then the search's choice of segment is not a walk's.
template <class End>
bool ends_rise(uint64_t count, End end) {
  for (uint64_t i = 1; i < count; ++i) {
    if (end(i) < end(i - 1)) return false;
  }
  return true;
}

// Whether a subtable of `format` at the start of `d` has its fixed part (and,
// for format 4, its segment arrays) inside the table.
bool readable(uint16_t format, Bytes d) {
  switch (format) {
    case 0:
      return in_range(d, 0, 6 + 256);
    case 2:
      return in_range(d, 0, 6 + 512);
    case 4: {
      if (!in_range(d, 0, 14)) return false;
      uint64_t seg_x2 = u16_or0(d, 6) & ~1u;
      return in_range(d, 0, 16 + 4 * seg_x2);
    }
    case 6:
      return in_range(d, 0, 10);
    case 8:
      return in_range(d, 0, 16);
    case 10:
      return in_range(d, 0, 20);
    case 12:
    case 13:
      return in_range(d, 0, 16);
    case 14:
      return in_range(d, 0, 10);
    default:
      return false;
  }
}

}  // namespace

uint16_t CmapSubtable::glyph(uint32_t code) const {
  switch (format_) {
    case 0:
      return format0(data_, code);
    case 2:
      return format2(data_, code);
    case 4:
      return format4(data_, code);
    case 6:
      return format6(data_, code);
    case 10:
      return format10(data_, code);
    case 12:
      return format12(data_, code, false);
    case 13:
      return format12(data_, code, true);
    default:
      return 0;
  }
}

std::vector<std::pair<uint32_t, uint32_t>> CmapSubtable::code_ranges() const {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  const auto add = [&](uint64_t first, uint64_t last) {
    if (first > last || first > 0xFFFFFFFF) return;
    out.emplace_back(uint32_t(first), uint32_t(std::min<uint64_t>(last, 0xFFFFFFFF)));
  };
  const Bytes d = data_;
  switch (format_) {
    case 0:
      add(0, 0xFF);
      break;
    case 2:
      add(0, 0xFFFF);
      break;
    case 4: {
      // As format4() reads them: ends from byte 14, starts after the pad.
      const uint32_t seg_x2 = sfnt::be16(d.data() + 6) & ~1u;
      const uint8_t* ends = d.data() + 14;
      const uint8_t* starts = ends + seg_x2 + 2;
      for (uint32_t i = 0; i < seg_x2 / 2; ++i) add(sfnt::be16(starts + 2 * i), sfnt::be16(ends + 2 * i));
      break;
    }
    case 6: {
      const uint32_t count = u16_or0(d, 8);
      if (count) add(u16_or0(d, 6), uint64_t{u16_or0(d, 6)} + count - 1);
      break;
    }
    case 10: {
      const uint32_t count = u32_or0(d, 16);
      if (count) add(u32_or0(d, 12), uint64_t{u32_or0(d, 12)} + count - 1);
      break;
    }
    case 12:
    case 13: {
      const uint64_t groups = std::min<uint64_t>(sfnt::be32(d.data() + 12), (d.size() - 16) / 12);
      for (uint64_t i = 0; i < groups; ++i) {
        const uint8_t* group = d.data() + 16 + 12 * i;
        add(sfnt::be32(group), sfnt::be32(group + 4));
      }
      break;
    }
    default:
      break;
  }
  return out;
}

void CmapSubtable::glyphs_in(uint32_t first, uint32_t last, std::vector<std::pair<uint32_t, uint16_t>>& out) const {
  if (first > last) return;
  const Bytes d = data_;
  // Each code of a segment (or group) whose end rises past the codes placed
  // already is the search's: the first segment that ends at or above it.
  const auto walk = [&](uint64_t count, auto end_of, auto glyph_of) {
    uint64_t next = first;
    for (uint64_t i = 0; i < count && next <= last; ++i) {
      const uint64_t end = end_of(i);
      if (end < next) continue;
      for (uint64_t c = next; c <= std::min<uint64_t>(end, last); ++c) {
        if (const uint16_t g = glyph_of(i, uint32_t(c))) out.emplace_back(uint32_t(c), g);
      }
      next = end + 1;
    }
  };
  if (format_ == 4) {
    const uint32_t seg_x2 = sfnt::be16(d.data() + 6) & ~1u;
    const uint8_t* ends = d.data() + 14;
    const auto end_of = [&](uint64_t i) { return uint64_t{sfnt::be16(ends + 2 * i)}; };
    if (ends_rise(seg_x2 / 2, end_of)) {
      const uint8_t* starts = ends + seg_x2 + 2;
      walk(seg_x2 / 2, end_of, [&](uint64_t i, uint32_t c) {
        // A segment without a glyph array adds its delta (the common case, read here at once).
        if (sfnt::be16(d.data() + 16 + 3 * uint64_t{seg_x2} + 2 * i) == 0 && c >= sfnt::be16(starts + 2 * i)) {
          return uint16_t(c + sfnt::be16(starts + seg_x2 + 2 * i));
        }
        return format4_in_segment(d, seg_x2, uint32_t(i), c);
      });
      return;
    }
  } else if (format_ == 12 || format_ == 13) {
    const uint8_t* base = d.data() + 16;
    const auto end_of = [&](uint64_t i) { return uint64_t{sfnt::be32(base + 12 * i + 4)}; };
    const uint64_t groups = format12_groups(d);
    if (ends_rise(groups, end_of)) {
      const bool constant = format_ == 13;
      walk(groups, end_of, [&](uint64_t i, uint32_t c) { return format12_in_group(base + 12 * i, c, constant); });
      return;
    }
  }
  for (uint64_t c = first; c <= last; ++c) {
    if (const uint16_t g = glyph(uint32_t(c))) out.emplace_back(uint32_t(c), g);
  }
}

void CmapSubtable::runs_and_ranges(std::vector<CmapRun>& runs,
                                   std::vector<std::pair<uint32_t, uint32_t>>& other) const {
  const Bytes d = data_;
  if (format_ == 4) {
    const uint32_t seg_x2 = sfnt::be16(d.data() + 6) & ~1u;
    const uint8_t* ends = d.data() + 14;
    const uint8_t* starts = ends + seg_x2 + 2;
    for (uint32_t i = 0; i < seg_x2 / 2; ++i) {
      const uint32_t start = sfnt::be16(starts + 2 * i), end = sfnt::be16(ends + 2 * i);
      if (start > end) continue;
      if (sfnt::be16(d.data() + 16 + 3 * uint64_t{seg_x2} + 2 * i) != 0) {
        other.emplace_back(start, end);
        continue;
      }
      // The glyph is (code + delta) mod 65536: two runs where it wraps.
      const uint32_t glyph = (start + sfnt::be16(starts + seg_x2 + 2 * i)) & 0xFFFF;
      const uint32_t wrap = start + (0xFFFF - glyph);  // the code of glyph 65535
      if (wrap >= end) {
        runs.push_back({start, end, glyph});
      } else {
        runs.push_back({start, wrap, glyph});
        runs.push_back({wrap + 1, end, 0});
      }
    }
    return;
  }
  if (format_ == 12) {
    const uint8_t* base = d.data() + 16;
    const uint64_t groups = format12_groups(d);
    for (uint64_t i = 0; i < groups; ++i) {
      const uint8_t* group = base + 12 * i;
      const uint32_t start = sfnt::be32(group), end = sfnt::be32(group + 4), glyph = sfnt::be32(group + 8);
      if (start > end || glyph > 0xFFFF) continue;  // glyphs beyond 65535 read as none
      runs.push_back({start, uint32_t(std::min<uint64_t>(end, uint64_t{start} + (0xFFFF - glyph))), glyph});
    }
    return;
  }
  const std::vector<std::pair<uint32_t, uint32_t>> ranges = code_ranges();
  other.insert(other.end(), ranges.begin(), ranges.end());
}

bool CmapSubtable::is_unicode() const {
  if (platform_id_ == 0) return true;
  if (platform_id_ != 3) return false;
  return encoding_id_ == 1 || (encoding_id_ == 10 && (format_ == 12 || format_ == 13));
}

std::vector<CmapSubtable> read_cmap(Bytes cmap) {
  std::vector<CmapSubtable> out;
  uint32_t count = u16_or0(cmap, 2);
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t rec = 4 + 8 * uint64_t{i};
    if (!in_range(cmap, rec, 8)) break;
    uint32_t offset = u32_or0(cmap, rec + 4);
    if (!in_range(cmap, offset, 2)) break;
    Bytes data = cmap.subspan(offset);
    uint16_t format = u16_or0(data, 0);
    if (!readable(format, data)) break;
    out.push_back(CmapSubtable(u16_or0(cmap, rec), u16_or0(cmap, rec + 2), format, data));
  }
  return out;
}

std::vector<CmapSubtable> cmap_unicode_subtables(std::span<const CmapSubtable> subtables) {
  std::vector<CmapSubtable> out;
  for (const CmapSubtable& s : subtables) {
    if (s.format() != 14 && s.is_unicode()) out.push_back(s);
  }
  std::stable_partition(out.begin(), out.end(),
                        [](const CmapSubtable& s) { return s.format() == 12 || s.format() == 13; });
  return out;
}

std::optional<CmapSubtable> cmap_symbol_subtable(std::span<const CmapSubtable> subtables) {
  for (const CmapSubtable& s : subtables) {
    if (s.format() != 14 && s.is_symbol()) return s;
  }
  return std::nullopt;
}

}  // namespace kx
