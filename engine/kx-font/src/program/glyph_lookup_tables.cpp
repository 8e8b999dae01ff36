/*
 * Holds the tables derived from a program, each built on first request through build_once() with
 * its own flag and only read afterwards. Builds lean on one another: the glyph-to-character map
 * asks for the map made from glyph names, which draws on the post table or the embedded CFF, and
 * the width map goes through the program's glyph_for_name(). A new dependency must not lead a
 * build back to its own table, which would then be waiting for itself.
 */
#include <algorithm>

#include "kx/font/cff.h"
#include "kx/font/font_program.h"
#include "kx/font/glyph_lookup.h"
#include "kx/font/glyph_names.h"
#include "kx/font/sfnt_directory.h"
#include "kx/font/sfnt_face.h"
#include "../encoding/tables.h"

namespace kx {

namespace {

// Glyph ids a table build walks: the glyph count, at most 65536.
uint32_t walked_glyphs(const FontProgram& program) { return std::min<uint32_t>(program.glyph_count(), 65536); }

size_t name_hash(std::string_view name) { return font_tables::glyph_name_hash(name.data(), name.size()); }

// The glyph of a filled entry of the name hash, which holds glyph + 1.
uint16_t entry_glyph(uint16_t entry) { return static_cast<uint16_t>(entry - 1); }

}  // namespace

GlyphLookupTables::GlyphLookupTables() = default;
GlyphLookupTables::~GlyphLookupTables() = default;

// Runs for each glyph of a walk, so for an sfnt program it reads post_ and cff_ without asking for
// a build; one not built yet counts as having no name. Other kinds are passed on to the program.
std::optional<std::string_view> GlyphLookupTables::built_name(const FontProgram& program, uint32_t glyph) const {
  if (!program.sfnt()) return program.glyph_name(glyph);
  if (auto name = post_.name(glyph)) return name;
  if (cff_) return cff_->glyph_name(glyph);
  return std::nullopt;
}

bool GlyphLookupTables::may_name_glyphs(const FontProgram& program) const {
  if (!program.sfnt()) return true;
  // Built here, so that built_name() reads them as glyph_name() would.
  return !post_names(program).empty() || embedded_cff(program) != nullptr;
}

void GlyphLookupTables::build_named(const FontProgram& program) const {
  // Type 1 programs need no table here, since glyph_for_name() asks the Type1Program itself.
  if (program.type1() || !may_name_glyphs(program)) return;
  const uint32_t count = std::min<uint32_t>(walked_glyphs(program), 0xFFFF);  // glyph + 1 fits 16 bits
  uint32_t named = 0;
  for (uint32_t g = 0; g < count; ++g) named += built_name(program, g).has_value() ? 1 : 0;
  if (named == 0) return;
  // Finds the smallest power of two that leaves at least half the slots empty: 3 names need 6 and
  // get 8. The power of two lets slots - 1 act as a mask, and the empty slots are what ends a
  // probe for an unknown name.
  size_t slots = 2;
  while (slots < size_t{named} * 2) slots *= 2;
  named_.assign(slots, 0);
  // Rising ids: a repeated name keeps its lowest glyph.
  for (uint32_t g = 0; g < count; ++g) {
    const std::optional<std::string_view> glyph_name = built_name(program, g);
    if (!glyph_name) continue;
    size_t slot = name_hash(*glyph_name) & (slots - 1);
    // Linear probing: steps past slots held by other names, wrapping at the end, until it meets an
    // empty slot or the same name.
    while (named_[slot] != 0 && *built_name(program, entry_glyph(named_[slot])) != *glyph_name) {
      slot = (slot + 1) & (slots - 1);
    }
    if (named_[slot] == 0) named_[slot] = static_cast<uint16_t>(g + 1);
  }
}

std::optional<uint16_t> GlyphLookupTables::glyph_named(const FontProgram& program, std::string_view name) const {
  build_once(name_once_, name_built_, [&] { build_named(program); });
  // Must return before the mask is taken, which for size 0 would wrap. The loop below has to step
  // as build_named() does, or names displaced by a collision would not be found.
  if (named_.empty()) return std::nullopt;
  const size_t mask = named_.size() - 1;
  for (size_t slot = name_hash(name) & mask; named_[slot] != 0; slot = (slot + 1) & mask) {
    if (*built_name(program, entry_glyph(named_[slot])) == name) return entry_glyph(named_[slot]);
  }
  return std::nullopt;
}

const GlyphLookupTables::UnicodeMap& GlyphLookupTables::unicode_glyph_map(const FontProgram& program) const {
  build_once(unicode_once_, unicode_built_, [&] {
    // Large subsets without glyph names are common (TeX output): no walk at all.
    const uint32_t count = may_name_glyphs(program) ? walked_glyphs(program) : 0;
    // Starts at 1 so that no character resolves to glyph 0.
    for (uint32_t g = 1; g < count; ++g) {
      // built_name() reads the tables directly, not each through its once-flag.
      auto name = built_name(program, g);
      if (!name) continue;
      if (auto u = char_for_glyph_name(*name)) unicode_.add(*u, uint16_t(g));
    }
    unicode_.seal();
  });
  return unicode_;
}

const GlyphCharMap& GlyphLookupTables::glyph_char_map(const FontProgram& program) const {
  build_once(chars_once_, chars_built_, [&] { chars_.build(program, unicode_glyph_map(program)); });
  return chars_;
}

const std::vector<uint32_t>& GlyphLookupTables::cid_glyph_table(const FontProgram& program) const {
  build_once(cid_once_, cid_built_, [&] {
    const CffFont* cff = program.cff();
    if (!cff) cff = embedded_cff(program);
    if (cff) {
      const uint32_t count = walked_glyphs(program);
      for (uint32_t g = 0; g < count; ++g) {
        auto cid = cff->cid_for_glyph(g);
        if (!cid) continue;
        // Grows to the highest CID seen. If glyph 1 has CID 5 and glyph 2 has CID 3, there are 6
        // entries: index 5 holds 1, index 3 holds 2, and CIDs no glyph claims hold kNoGlyph.
        if (*cid >= cids_.size()) cids_.resize(size_t{*cid} + 1, kNoGlyph);
        // Ids rise, so of two glyphs with the same CID the lower one is kept.
        if (cids_[*cid] == kNoGlyph) cids_[*cid] = g;
      }
    }
  });
  return cids_;
}

const GlyphLookupTables::WidthMap& GlyphLookupTables::width_override_map(const FontProgram& program) const {
  build_once(width_once_, width_built_, [&] {
    if (const auto& list = program.widths_by_name()) {
      for (const NamedWidth& named : *list) {
        auto glyph = program.glyph_for_name(named.name, named.scalar);
        // emplace() does not replace an entry, so when two names lead to one glyph the earlier in
        // the list sets its width. Glyph 0 takes no override.
        if (glyph && *glyph != 0) widths_.emplace(*glyph, named.width);
      }
    }
  });
  return widths_;
}

const PostGlyphNames& GlyphLookupTables::post_names(const FontProgram& program) const {
  build_once(post_once_, post_built_, [&] {
    if (const SfntFace* face = program.sfnt()) post_ = PostGlyphNames::read(face->table(sfnt_tag("post")));
  });
  return post_;
}

// Null when the program is not sfnt, has no CFF table or has one that fails to parse. The failure
// is remembered too, so a bad table is not parsed again on each question.
const CffFont* GlyphLookupTables::embedded_cff(const FontProgram& program) const {
  build_once(cff_once_, cff_built_, [&] {
    const SfntFace* face = program.sfnt();
    if (!face) return;
    Bytes table = face->table(sfnt_tag("CFF "));
    if (table.empty()) return;
    // The table's bytes belong to the program, which outlives these tables.
    if (auto parsed = CffFont::parse(table)) cff_ = std::make_unique<CffFont>(std::move(*parsed));
  });
  return cff_.get();
}

}  // namespace kx
