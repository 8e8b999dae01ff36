// The TrueType subsetter: keeps the requested glyphs and the components
// they draw, under their old ids, with metrics, hinting and names intact.
#include "kx/font/truetype_subset.h"

#include <algorithm>

#include "../sfnt/sfnt_loca.h"
#include "../sfnt/sfnt_read.h"
#include "kx/font/sfnt_directory.h"
#include "subset_cmap.h"

namespace kx {

using sfnt::in_range;
using sfnt::u16_or0;
using sfnt::u32_or0;

namespace {

// Bounds of the composite expansion: nesting depth and components per glyph.
inline constexpr uint32_t kMaxCompositeDepth = 16;
inline constexpr size_t kMaxComponents = 1025;

// The length of the glyph record at the start of `data` as its header,
// instructions and point flags give it; 0 when it runs past the data (a
// record the outline reader cannot load either).
uint64_t glyph_record_size(Bytes data) {
  if (data.size() < 10) return 0;
  const int16_t contours = int16_t(u16_or0(data, 0));
  uint64_t at = 10;
  if (contours >= 0) {
    const uint64_t ends = 2 * uint64_t(contours);
    if (!in_range(data, at, ends + 2)) return 0;
    const uint64_t points = contours > 0 ? uint64_t{u16_or0(data, at + ends - 2)} + 1 : 0;
    at += ends;
    at += 2 + uint64_t{u16_or0(data, at)};
    uint64_t coordinates = 0;
    for (uint64_t p = 0; p < points;) {
      if (!in_range(data, at, 1)) return 0;
      const uint8_t flag = data[at++];
      uint64_t repeat = 1;
      if (flag & 0x08) {
        if (!in_range(data, at, 1)) return 0;
        repeat += data[at++];
      }
      repeat = std::min(repeat, points - p);
      const uint64_t x = (flag & 0x02) ? 1 : (flag & 0x10) ? 0 : 2;
      const uint64_t y = (flag & 0x04) ? 1 : (flag & 0x20) ? 0 : 2;
      coordinates += repeat * (x + y);
      p += repeat;
    }
    at += coordinates;
  } else {
    bool instructions = false;
    for (;;) {
      if (!in_range(data, at, 4)) return 0;
      const uint16_t flags = u16_or0(data, at);
      at += 4 + ((flags & 0x01) ? 4 : 2);
      at += (flags & 0x08) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
      instructions |= (flags & 0x100) != 0;
      if ((flags & 0x20) == 0) break;
    }
    if (instructions) {
      if (!in_range(data, at, 2)) return 0;
      at += 2 + uint64_t{u16_or0(data, at)};
    }
  }
  return at <= data.size() ? at : 0;
}

// Each glyph's bytes in glyf, found as the outline reader finds them, so
// that a kept glyph draws in the subset as it drew in the whole font (a
// damaged entry clamped differently would turn an empty glyph into part of
// another's data).
struct Glyphs {
  Bytes glyf;
  std::vector<sfnt::GlyphSpan> spans;

  uint32_t count() const { return uint32_t(spans.size()); }
  Bytes glyph(uint32_t g) const { return glyf.subspan(spans[g].offset, spans[g].size); }
};

Glyphs read_spans(Bytes glyf, Bytes loca, bool long_offsets, uint32_t n) {
  Glyphs out{glyf, std::vector<sfnt::GlyphSpan>(n)};
  for (uint32_t g = 0; g < n; ++g) {
    sfnt::GlyphSpan span = sfnt::glyph_span(loca, long_offsets, g, glyf.size());
    // Only the record itself is copied, not the rest of the table.
    if (!span.bounded) span.size = glyph_record_size(glyf.subspan(span.offset, span.size));
    out.spans[g] = span;
  }
  return out;
}

// The component glyph ids of a composite glyph, in order; empty for a
// simple glyph.
std::vector<uint32_t> components(Bytes glyph) {
  std::vector<uint32_t> out;
  if (glyph.size() < 2 || (glyph[0] & 0x80) == 0) return out;
  uint64_t at = 10;
  while (in_range(glyph, at, 4) && out.size() < kMaxComponents) {
    const uint16_t flags = u16_or0(glyph, at);
    out.push_back(u16_or0(glyph, at + 2));
    if ((flags & 0x20) == 0) break;
    at += 4 + ((flags & 0x01) ? 4 : 2);
    if (flags & 0x08) {
      at += 2;
    } else if (flags & 0x40) {
      at += 4;
    } else if (flags & 0x80) {
      at += 8;
    }
  }
  return out;
}

std::vector<uint8_t> keep_closure(const Glyphs& glyphs, std::span<const uint32_t> requested) {
  const uint32_t n = glyphs.count();
  std::vector<uint8_t> keep(n, 0);
  keep[0] = 1;
  std::vector<std::pair<uint32_t, uint32_t>> stack;
  for (uint32_t g : requested) {
    if (g < n) stack.emplace_back(g, 0);
  }
  while (!stack.empty()) {
    const auto [g, depth] = stack.back();
    stack.pop_back();
    if (g != 0 && keep[g]) continue;
    keep[g] = 1;
    if (depth >= kMaxCompositeDepth) continue;
    for (uint32_t c : components(glyphs.glyph(g))) {
      if (c < n && !keep[c]) stack.emplace_back(c, depth + 1);
    }
  }
  return keep;
}

void push16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

std::vector<uint8_t> copy_prefix(Bytes table, size_t length) {
  return std::vector<uint8_t>(table.begin(), table.begin() + std::min(length, table.size()));
}

// Glyph g's advance and side bearing as the outline reader reads them:
// long metrics below `longs`, then the last long advance with a bearing of
// the glyph's own; no long metrics, or a long metric outside the table,
// read as zeros, and a bearing outside it as 0.
std::pair<uint16_t, uint16_t> read_metric(Bytes hmtx, uint32_t longs, uint32_t g) {
  if (longs == 0) return {0, 0};
  if (g < longs) {
    if (!in_range(hmtx, 4 * uint64_t{g}, 4)) return {0, 0};
    return {u16_or0(hmtx, 4 * uint64_t{g}), u16_or0(hmtx, 4 * uint64_t{g} + 2)};
  }
  const auto advance = sfnt::u16(hmtx, 4 * uint64_t{longs - 1});
  if (!advance) return {0, 0};
  return {*advance, sfnt::u16(hmtx, 4 * uint64_t{longs} + 2 * uint64_t{g - longs}).value_or(0)};
}

std::vector<uint8_t> new_hmtx(Bytes hmtx, uint32_t kept_end, uint32_t long_metrics,
                              std::span<const std::pair<uint32_t, uint16_t>> overrides) {
  std::vector<uint8_t> out;
  out.reserve(size_t{kept_end} * 4);
  for (uint32_t g = 0; g < kept_end; ++g) {
    const auto [advance, lsb] = read_metric(hmtx, long_metrics, g);
    push16(out, advance);
    push16(out, lsb);
  }
  for (const auto& [g, width] : overrides) {
    if (g < kept_end) sfnt::put16(out.data() + 4 * size_t{g}, width);
  }
  return out;
}

std::vector<uint8_t> new_post(Bytes post, uint32_t kept_end, bool keep_names) {
  std::vector<uint8_t> out(32, 0);
  sfnt::put32(out.data(), 0x00030000);
  if (post.size() >= 32) std::copy(post.begin() + 4, post.begin() + 32, out.begin() + 4);
  if (!keep_names || post.size() < 34 || u32_or0(post, 0) != 0x00020000) return out;
  const uint32_t old_count = u16_or0(post, 32);
  const uint64_t names_at = 34 + 2 * uint64_t{old_count};
  if (names_at > post.size()) return out;
  sfnt::put32(out.data(), 0x00020000);
  push16(out, kept_end);
  for (uint32_t g = 0; g < kept_end; ++g) push16(out, g < old_count ? u16_or0(post, 34 + 2 * uint64_t{g}) : 0);
  out.insert(out.end(), post.begin() + static_cast<std::ptrdiff_t>(names_at), post.end());
  return out;
}

bool is_layout_table(uint32_t tag) {
  return tag == sfnt_tag("DSIG") || tag == sfnt_tag("kern") || tag == sfnt_tag("GDEF") || tag == sfnt_tag("GPOS") ||
         tag == sfnt_tag("GSUB");
}

// Outlines in CFF are not subset: the face comes back whole, without the
// tables that would disagree with a later change to its glyphs.
SubsetFont copy_cff_face(const SfntDirectory& dir) {
  std::vector<SfntTable> tables;
  for (const SfntTable& t : dir.tables) {
    if (!is_layout_table(t.tag)) tables.push_back(t);
  }
  return SubsetFont{write_sfnt(dir.version, tables), false};
}

}  // namespace

Result<SubsetFont> subset_truetype_font(Bytes font, const SubsetOptions& options) {
  const auto dir = read_sfnt_directory(font, 0);
  if (!dir) return Error::font("not a TrueType font");
  if (!(dir->has(sfnt_tag("glyf")) && dir->has(sfnt_tag("loca")))) {
    if (dir->has(sfnt_tag("CFF ")) || dir->has(sfnt_tag("CFF2"))) return copy_cff_face(*dir);
    return Error::font("font has no glyf table");
  }
  const Bytes head = dir->table(sfnt_tag("head"));
  const Bytes maxp = dir->table(sfnt_tag("maxp"));
  const Bytes hhea = dir->table(sfnt_tag("hhea"));
  if (head.size() < 54) return Error::font("missing head");
  if (maxp.size() < 6) return Error::font("missing maxp");
  if (hhea.size() < 36) return Error::font("missing hhea");
  const Bytes hmtx = dir->table(sfnt_tag("hmtx"));
  const Bytes loca = dir->table(sfnt_tag("loca"));
  const Bytes glyf = dir->table(sfnt_tag("glyf"));

  const bool long_offsets = sfnt::effective_long_loca(u16_or0(head, 50), loca, u16_or0(maxp, 4), glyf.size());
  const uint64_t entries = sfnt::loca_entry_count(loca, long_offsets);
  const uint32_t n = entries == 0 ? 0 : uint32_t(std::min<uint64_t>(entries - 1, u16_or0(maxp, 4)));
  if (n == 0) return Error::font("font has no glyphs");

  const Glyphs glyphs = read_spans(glyf, loca, long_offsets, n);
  const std::vector<uint8_t> keep = keep_closure(glyphs, options.glyphs);
  uint32_t kept_end = 1;
  for (uint32_t g = n; g-- > 0;) {
    if (keep[g]) {
      kept_end = g + 1;
      break;
    }
  }

  std::vector<uint8_t> new_glyf;
  std::vector<uint32_t> new_offsets;
  new_offsets.reserve(size_t{kept_end} + 1);
  for (uint32_t g = 0; g < kept_end; ++g) {
    new_offsets.push_back(uint32_t(new_glyf.size()));
    if (!keep[g]) continue;
    const Bytes bytes = glyphs.glyph(g);
    new_glyf.insert(new_glyf.end(), bytes.begin(), bytes.end());
    while (new_glyf.size() % 4) new_glyf.push_back(0);
  }
  new_offsets.push_back(uint32_t(new_glyf.size()));
  const bool short_loca = new_glyf.size() < 0x1FFFF;
  std::vector<uint8_t> new_loca;
  new_loca.reserve(new_offsets.size() * (short_loca ? 2 : 4));
  for (uint32_t offset : new_offsets) {
    if (short_loca) {
      push16(new_loca, offset / 2);
    } else {
      push16(new_loca, offset >> 16);
      push16(new_loca, offset & 0xFFFF);
    }
  }

  std::vector<uint8_t> out_hmtx = new_hmtx(hmtx, kept_end, u16_or0(hhea, 34), options.advance_overrides);
  std::vector<uint8_t> out_hhea = copy_prefix(hhea, 36);
  sfnt::put16(out_hhea.data() + 34, uint16_t(kept_end));
  if (!options.advance_overrides.empty()) {
    uint16_t widest = 0;
    for (size_t at = 0; at < out_hmtx.size(); at += 4) widest = std::max(widest, sfnt::be16(out_hmtx.data() + at));
    sfnt::put16(out_hhea.data() + 10, widest);
  }
  std::vector<uint8_t> out_maxp(maxp.begin(), maxp.end());
  sfnt::put16(out_maxp.data() + 4, uint16_t(kept_end));
  std::vector<uint8_t> out_head = copy_prefix(head, 54);
  sfnt::put16(out_head.data() + 50, short_loca ? 0 : 1);
  std::vector<uint8_t> out_post = new_post(dir->table(sfnt_tag("post")), kept_end, options.keep_glyph_names);
  std::vector<uint8_t> out_cmap =
      subset::build_subset_cmap(dir->table(sfnt_tag("cmap")), keep, kept_end, options.symbol_codes);

  std::vector<SfntTable> tables = {
      {sfnt_tag("glyf"), new_glyf}, {sfnt_tag("loca"), new_loca}, {sfnt_tag("hmtx"), out_hmtx},
      {sfnt_tag("hhea"), out_hhea}, {sfnt_tag("maxp"), out_maxp}, {sfnt_tag("head"), out_head},
      {sfnt_tag("post"), out_post},
  };
  if (!out_cmap.empty()) tables.push_back({sfnt_tag("cmap"), out_cmap});
  // Names, metrics of the OS/2 table and the hinting programs with their
  // control values stay as they were: they do not depend on the glyph set.
  for (uint32_t tag : {sfnt_tag("name"), sfnt_tag("OS/2"), sfnt_tag("cvt "), sfnt_tag("fpgm"), sfnt_tag("prep"),
                       sfnt_tag("gasp")}) {
    if (const SfntTable* t = dir->find(tag)) tables.push_back(*t);
  }
  return SubsetFont{write_sfnt(kSfntVersionTrueType, tables), true};
}

Result<std::vector<uint8_t>> subset_glyf_font(Bytes font, std::span<const uint32_t> glyphs,
                                              std::span<const std::pair<uint32_t, uint16_t>> advance_overrides,
                                              const std::optional<std::vector<std::pair<uint8_t, uint32_t>>>& symbol_codes) {
  const auto dir = read_sfnt_directory(font, 0);
  if (!dir) return Error::font("not a TrueType font");
  if (!dir->has(sfnt_tag("glyf"))) return Error::font("font has no glyf table (CFF outlines)");
  SubsetOptions options;
  options.glyphs.assign(glyphs.begin(), glyphs.end());
  options.advance_overrides.assign(advance_overrides.begin(), advance_overrides.end());
  options.symbol_codes = symbol_codes;
  KX_TRY_ASSIGN(SubsetFont subset, subset_truetype_font(font, options));
  return std::move(subset.bytes);
}

std::string subset_tag(uint64_t seed) {
  uint64_t x = seed + 23063;
  std::string tag;
  for (int i = 0; i < 6; ++i) {
    tag.push_back(char('A' + x % 26));
    x /= 26;
  }
  return tag;
}

}  // namespace kx
