#include "kx/font/sfnt_rebuild.h"

#include <algorithm>
#include <array>

#include "kx/font/sfnt_directory.h"
#include "kx/font/sfnt_freetype.h"
#include "sfnt_assemble.h"
#include "sfnt_loca.h"
#include "sfnt_read.h"

namespace kx {

using sfnt::put16;
using sfnt::put32;
using sfnt::u16_or0;
using sfnt::u32_or0;

namespace {

constexpr uint32_t kGlyf = sfnt_tag("glyf");
constexpr uint32_t kLoca = sfnt_tag("loca");
constexpr uint32_t kCff = sfnt_tag("CFF ");
constexpr uint32_t kHead = sfnt_tag("head");
constexpr uint32_t kHhea = sfnt_tag("hhea");
constexpr uint32_t kMaxp = sfnt_tag("maxp");
constexpr uint32_t kHmtx = sfnt_tag("hmtx");

// Tables a rebuilt font leaves out: the ones rewritten here, and the layout
// and variation tables whose glyph references may no longer hold.
constexpr std::array<uint32_t, 17> kDropped = {
    kHead,           kHhea,           kMaxp,           sfnt_tag("GDEF"), sfnt_tag("GPOS"), sfnt_tag("GSUB"),
    sfnt_tag("HVAR"), sfnt_tag("MVAR"), sfnt_tag("VVAR"), sfnt_tag("ankr"), sfnt_tag("avar"), sfnt_tag("feat"),
    sfnt_tag("fvar"), sfnt_tag("gvar"), sfnt_tag("kerx"), sfnt_tag("morx"), sfnt_tag("trak"),
};

bool dropped(uint32_t tag) { return std::find(kDropped.begin(), kDropped.end(), tag) != kDropped.end(); }

std::vector<uint8_t> rebuilt_head(const SfntDirectory& dir) {
  Bytes head = dir.table(kHead);
  std::vector<uint8_t> out(54, 0);
  if (head.size() >= 54) {
    std::copy(head.begin(), head.begin() + 54, out.begin());
    uint16_t upem = u16_or0(head, 18);
    if (upem < 16 || upem > 16384) put16(out.data() + 18, dir.has(kGlyf) ? 2048 : 1000);
  } else {
    put32(out.data(), 0x00010000);
    put32(out.data() + 12, 0x5F0F3CF5);
    put16(out.data() + 18, 1000);
  }
  return out;
}

uint64_t minus_one(uint64_t count) { return count == 0 ? 0 : count - 1; }

// Chooses the loca format the data fits, writes it into head and gives the
// glyph count the loca data supports.
uint64_t choose_loca_format(const SfntDirectory& dir, std::vector<uint8_t>& head, uint64_t maxp_glyphs) {
  Bytes loca = dir.table(kLoca);
  const bool chosen_long = sfnt::effective_long_loca(u16_or0(head, 50), loca, maxp_glyphs, dir.table(kGlyf).size());
  put16(head.data() + 50, chosen_long ? 1 : 0);
  uint64_t supported = minus_one(sfnt::loca_entry_count(loca, chosen_long));
  return maxp_glyphs == 0 ? supported : std::min(maxp_glyphs, supported);
}

std::vector<uint8_t> made_up_hmtx(const SfntDirectory& dir, const std::vector<uint8_t>& head, uint16_t glyphs) {
  std::vector<uint8_t> hmtx(2 + 2 * size_t{glyphs}, 0);
  Bytes loca = dir.table(kLoca);
  Bytes glyf = dir.table(kGlyf);
  const bool long_loca = u16_or0(head, 50) == 1;
  for (uint32_t g = 0; g < glyphs; ++g) {
    uint64_t start = sfnt::loca_entry(loca, long_loca, g);
    uint64_t end = sfnt::loca_entry(loca, long_loca, uint64_t{g} + 1);
    if (end < start + 10 || !sfnt::in_range(glyf, start, 10)) continue;
    put16(hmtx.data() + 2 + 2 * size_t{g}, u16_or0(glyf, start + 2));
  }
  return hmtx;
}

uint64_t cff_glyph_count(Bytes cff, uint64_t fallback) {
  auto face = FreeTypeFace::open(cff, 0);
  if (!face || face->is_sfnt() || face->driver() != FreeTypeDriver::Cff) return fallback;
  return face->glyph_count();
}

}  // namespace

std::optional<std::vector<uint8_t>> rebuild_sfnt(Bytes font, uint32_t face_index) {
  auto dir = sfnt_table_directory(font, face_index);
  if (!dir) return std::nullopt;
  const bool has_glyf = dir->has(kGlyf);
  const bool has_cff = dir->has(kCff);
  if (!has_glyf && !has_cff) return std::nullopt;

  std::vector<uint8_t> head = rebuilt_head(*dir);
  const uint16_t upem = u16_or0(head, 18);
  Bytes old_maxp = dir->table(kMaxp);
  const uint64_t maxp_glyphs = old_maxp.size() >= 6 ? u16_or0(old_maxp, 4) : 0;

  uint64_t counted;
  if (has_glyf && dir->has(kLoca)) {
    counted = choose_loca_format(*dir, head, maxp_glyphs);
  } else {
    counted = has_cff ? cff_glyph_count(dir->table(kCff), maxp_glyphs) : maxp_glyphs;
  }
  const uint16_t glyphs = counted == 0 ? 1 : uint16_t(std::min<uint64_t>(counted, 65535));

  std::vector<uint8_t> maxp;
  uint32_t maxp_version = u32_or0(old_maxp, 0);
  if (old_maxp.size() >= 6 && (maxp_version == 0x00010000 || maxp_version == 0x00005000)) {
    maxp.assign(old_maxp.begin(), old_maxp.end());
  } else {
    maxp.assign(6, 0);
    put32(maxp.data(), 0x00005000);
  }
  put16(maxp.data() + 4, glyphs);

  // The outline reader refuses fonts without hmtx. A made-up one with
  // advance 0 (what a missing table means) and each glyph's own xMin as its
  // side bearing lets it read the outlines without moving them.
  std::vector<uint8_t> hmtx;
  const bool add_hmtx = !dir->has(kHmtx);
  if (add_hmtx) hmtx = made_up_hmtx(*dir, head, glyphs);
  const uint64_t hmtx_pairs = add_hmtx ? 1 : dir->table(kHmtx).size() / 4;

  std::vector<uint8_t> hhea;
  Bytes old_hhea = dir->table(kHhea);
  if (old_hhea.size() >= 36) {
    hhea.assign(old_hhea.begin(), old_hhea.begin() + 36);
    if (add_hmtx) put16(hhea.data() + 34, 1);
  } else {
    hhea.assign(36, 0);
    put32(hhea.data(), 0x00010000);
    put16(hhea.data() + 4, uint16_t(4 * uint32_t{upem} / 5));
    put16(hhea.data() + 6, uint16_t(-int32_t(upem / 5)));
    put16(hhea.data() + 34, uint16_t(std::min<uint64_t>(glyphs, hmtx_pairs)));
  }

  std::vector<SfntTable> tables;
  tables.reserve(dir->tables.size() + 4);
  for (const SfntTable& t : dir->tables) {
    // An empty table would be written at the very end of the file, where a
    // reader drops it: reading the rebuilt font back must give the same font.
    if (dropped(t.tag) || t.bytes.empty()) continue;
    if (std::any_of(tables.begin(), tables.end(), [&](const SfntTable& k) { return k.tag == t.tag; })) continue;
    tables.push_back(t);
  }
  tables.push_back({kHead, head});
  tables.push_back({kHhea, hhea});
  tables.push_back({kMaxp, maxp});
  if (add_hmtx) tables.push_back({kHmtx, hmtx});

  const uint32_t version = has_cff && !has_glyf ? kSfntVersionOpenTypeCff : kSfntVersionTrueType;
  return sfnt::assemble(version, tables, false);
}

}  // namespace kx
