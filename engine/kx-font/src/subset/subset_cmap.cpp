/*
 * Builds the subset's cmap in two steps: it gathers code to glyph pairs into ordered maps for
 * Unicode, symbol and Macintosh use, then serializes the maps into subtables behind sorted
 * records. The pairs come from a caller's symbol list when there is one, otherwise from walking
 * the old cmap under a code budget. Glyph ids are written unchanged, so the output fits only a
 * font that keeps its old ids. The ordered maps let the writers find runs of consecutive codes in
 * one pass.
 */
#include "subset_cmap.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "../sfnt/sfnt_read.h"
#include "kx/font/cmap_codes.h"
#include "kx/font/sfnt_cmap.h"
#include "kx/font/truetype_subset.h"

namespace kx {

namespace {

using CodeMap = std::map<uint32_t, uint16_t>;

// Codes visited per old subtable before the rest is ignored, and over all
// subtables: a cmap may hold thousands of records, each costing the full
// per-subtable share, while real fonts need a few.
inline constexpr uint64_t kCodesPerSubtable = 0x100000;
inline constexpr uint64_t kCodesPerCmap = 4 * kCodesPerSubtable;

void push16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void push32(std::vector<uint8_t>& out, uint32_t v) {
  push16(out, v >> 16);
  push16(out, v & 0xFFFF);
}

// Needs a nonempty map. Writes one slot for each code from lowest to highest, with glyph 0 in the
// gaps: codes 65 and 68 give four slots and a length of 18. The caller passes only codes below
// 256, which bounds the table.
std::vector<uint8_t> format6(const CodeMap& map) {
  const uint32_t lowest = map.begin()->first;
  const uint32_t count = map.rbegin()->first - lowest + 1;
  std::vector<uint8_t> out;
  push16(out, 6);
  push16(out, 10 + 2 * count);
  push16(out, 0);
  push16(out, lowest);
  push16(out, count);
  for (uint32_t code = lowest; code < lowest + count; ++code) {
    auto it = map.find(code);
    push16(out, it == map.end() ? 0 : it->second);
  }
  return out;
}

std::vector<uint8_t> format12(const CodeMap& map) {
  struct Group {
    uint32_t start, end, glyph;
  };
  std::vector<Group> groups;
  for (const auto& [code, glyph] : map) {
    if (!groups.empty()) {
      Group& g = groups.back();
      // Codes 0x41 and 0x42 with glyphs 5 and 6 share a group; 0x43 with glyph 9 starts another,
      // since a group stores only its first glyph.
      if (code == g.end + 1 && uint64_t{glyph} - g.glyph == uint64_t{code} - g.start && glyph >= g.glyph) {
        g.end = code;
        continue;
      }
    }
    groups.push_back({code, code, glyph});
  }
  std::vector<uint8_t> out;
  push16(out, 12);
  push16(out, 0);
  push32(out, uint32_t(16 + 12 * groups.size()));
  push32(out, 0);
  push32(out, uint32_t(groups.size()));
  for (const Group& g : groups) {
    push32(out, g.start);
    push32(out, g.end);
    push32(out, g.glyph);
  }
  return out;
}

}  // namespace

// Returns nullopt when the table would outgrow the format's 16-bit fields. Codes above 0xFFFE are
// left out without a failure.
std::optional<std::vector<uint8_t>> build_cmap_format4(const std::map<uint32_t, uint16_t>& map) {
  struct Segment {
    uint32_t start, end;
    std::vector<uint16_t> glyphs;
  };
  std::vector<Segment> segments;
  for (const auto& [code, glyph] : map) {
    if (code > 0xFFFE) break;
    if (!segments.empty() && code == segments.back().end + 1) {
      segments.back().end = code;
      segments.back().glyphs.push_back(glyph);
    } else {
      segments.push_back({code, code, {glyph}});
    }
  }
  // The format ends with a segment for 0xFFFF. Its delta becomes 1, and 0xFFFF + 1 wraps to glyph
  // 0.
  segments.push_back({0xFFFF, 0xFFFF, {0}});
  const size_t seg_count = segments.size();
  if (seg_count >= 16384) return std::nullopt;

  std::vector<uint16_t> deltas(seg_count), range_offsets(seg_count), glyph_ids;
  for (size_t k = 0; k < seg_count; ++k) {
    const Segment& s = segments[k];
    bool rising = true;
    for (size_t i = 1; i < s.glyphs.size() && rising; ++i) rising = uint16_t(s.glyphs[i - 1] + 1) == s.glyphs[i];
    if (rising) {
      // Deltas work modulo 65536: code 0x41 with glyph 5 stores 0xFFC4, and 0x41 + 0xFFC4 wraps
      // back to 5.
      deltas[k] = uint16_t(s.glyphs[0] - s.start);
      range_offsets[k] = 0;
    } else {
      // The offset counts from this entry's own place in the range offset array: over the entries
      // left, then the ids already stored. For k = 1 of 3 segments and no ids it is 4. The glyph
      // ids must therefore directly follow that array in the output.
      const size_t offset = 2 * (seg_count - k + glyph_ids.size());
      if (offset > 0xFFFE) return std::nullopt;
      deltas[k] = 0;
      range_offsets[k] = uint16_t(offset);
      glyph_ids.insert(glyph_ids.end(), s.glyphs.begin(), s.glyphs.end());
    }
  }
  const size_t length = 16 + 8 * seg_count + 2 * glyph_ids.size();
  if (length >= 0xFFFF) return std::nullopt;

  // The search fields use the largest power of two not above seg_count: 5 segments give 8, 2 and
  // 2.
  uint32_t power = 1, log2 = 0;
  while (power * 2 <= seg_count) {
    power *= 2;
    ++log2;
  }
  std::vector<uint8_t> out;
  out.reserve(length);
  push16(out, 4);
  push16(out, uint32_t(length));
  push16(out, 0);
  push16(out, uint32_t(2 * seg_count));
  push16(out, 2 * power);
  push16(out, log2);
  push16(out, uint32_t(2 * seg_count - 2 * power));
  for (const Segment& s : segments) push16(out, s.end);
  push16(out, 0);
  for (const Segment& s : segments) push16(out, s.start);
  for (uint16_t d : deltas) push16(out, d);
  for (uint16_t r : range_offsets) push16(out, r);
  for (uint16_t g : glyph_ids) push16(out, g);
  return out;
}

namespace subset {

std::vector<uint8_t> build_subset_cmap(Bytes old_cmap, std::span<const uint8_t> keep, uint32_t kept_end,
                                       const std::optional<std::vector<std::pair<uint8_t, uint32_t>>>& symbol_codes) {
  CodeMap unicode, symbol, mac;
  if (symbol_codes) {
    for (const auto& [code, glyph] : *symbol_codes) {
      if (glyph < kept_end && keep[glyph]) symbol[0xF000u + code] = uint16_t(glyph);
    }
    // A symbol list with no kept glyph still yields a subtable, with one code mapped to glyph 0.
    if (symbol.empty()) symbol[0xF020] = 0;
  } else {
    const std::vector<CmapSubtable> subtables = read_cmap(old_cmap);
    const std::vector<Bytes> data = cmap_subtable_bytes(old_cmap);
    uint64_t total = kCodesPerCmap;
    // The target is part of the key because one subtable may serve records of different kinds, and
    // each kind fills its own map.
    std::set<std::tuple<const uint8_t*, CodeMap*>> walked;
    for (size_t i = 0; i < subtables.size() && i < data.size() && total > 0; ++i) {
      const CmapSubtable& sub = subtables[i];
      CodeMap* target = nullptr;
      if (sub.is_unicode()) {
        target = &unicode;
      } else if (sub.is_symbol()) {
        target = &symbol;
      } else if (sub.platform_id() == 1 && sub.encoding_id() == 0) {
        target = &mac;
      }
      // Records that share one subtable add nothing the first did not.
      if (!target || !walked.emplace(data[i].data(), target).second) continue;
      const uint32_t code_end = target == &mac ? 256 : 0x110000;
      uint64_t budget = std::min(kCodesPerSubtable, total);
      const uint64_t start = budget;
      for_each_cmap_code(sub, data[i], budget, [&](uint32_t code, uint16_t glyph) {
        if (code >= code_end || glyph == 0 || glyph >= keep.size() || !keep[glyph]) return;
        target->emplace(code, glyph);  // the first mapping of a code wins
      });
      // Charges only the codes walked; budget started no higher than total, so this cannot wrap.
      total -= start - budget;
    }
  }

  struct Built {
    uint16_t platform, encoding;
    std::vector<uint8_t> bytes;
  };
  std::vector<Built> built;
  if (!mac.empty()) built.push_back({1, 0, format6(mac)});
  if (!unicode.empty()) {
    if (auto f4 = build_cmap_format4(unicode)) built.push_back({3, 1, std::move(*f4)});
    if (unicode.rbegin()->first > 0xFFFF || built.empty()) built.push_back({3, 10, format12(unicode)});
  }
  if (!symbol.empty()) {
    if (auto f4 = build_cmap_format4(symbol)) built.push_back({3, 0, std::move(*f4)});
  }
  if (built.empty()) return {};
  // The symbol subtable (3, 0) is appended last, but its record must precede (3, 1).
  std::stable_sort(built.begin(), built.end(), [](const Built& a, const Built& b) {
    return std::pair(a.platform, a.encoding) < std::pair(b.platform, b.encoding);
  });

  std::vector<uint8_t> out;
  push16(out, 0);
  push16(out, uint32_t(built.size()));
  uint32_t offset = uint32_t(4 + 8 * built.size());
  for (const Built& b : built) {
    push16(out, b.platform);
    push16(out, b.encoding);
    push32(out, offset);
    offset += uint32_t(b.bytes.size());
  }
  for (const Built& b : built) out.insert(out.end(), b.bytes.begin(), b.bytes.end());
  return out;
}

}  // namespace subset
}  // namespace kx
