#include <algorithm>

#include "kx/font/cff.h"
#include "kx/font/font_program.h"
#include "kx/font/glyph_lookup.h"
#include "kx/font/glyph_names.h"
#include "kx/font/sfnt_directory.h"
#include "kx/font/sfnt_face.h"

namespace kx {

namespace {

// Glyph ids a table build walks: the glyph count, at most 65536.
uint32_t walked_glyphs(const FontProgram& program) { return std::min<uint32_t>(program.glyph_count(), 65536); }

}  // namespace

GlyphLookupTables::GlyphLookupTables() = default;
GlyphLookupTables::~GlyphLookupTables() = default;

std::optional<uint16_t> GlyphLookupTables::glyph_named(const FontProgram& program, std::string_view name) const {
  std::call_once(name_once_, [&] {
    if (!program.type1()) {
      // Sorted with the names beside them, then only the glyphs kept.
      LowestGlyphMap<std::string_view> names;
      const uint32_t count = walked_glyphs(program);
      names.reserve(count);
      for (uint32_t g = 0; g < count; ++g) {
        if (auto glyph_name = program.glyph_name(g)) names.add(*glyph_name, uint16_t(g));
      }
      names.seal();
      named_.reserve(names.size());
      names.each_glyph([&](uint16_t g) { named_.push_back(g); });
    }
    name_built_.store(true, std::memory_order_release);
  });
  auto it = std::lower_bound(named_.begin(), named_.end(), name,
                             [&](uint16_t g, std::string_view key) { return *program.glyph_name(g) < key; });
  if (it == named_.end() || *program.glyph_name(*it) != name) return std::nullopt;
  return *it;
}

const GlyphLookupTables::UnicodeMap& GlyphLookupTables::unicode_glyph_map(const FontProgram& program) const {
  std::call_once(unicode_once_, [&] {
    const uint32_t count = walked_glyphs(program);
    for (uint32_t g = 1; g < count; ++g) {
      auto name = program.glyph_name(g);
      if (!name) continue;
      if (auto u = char_for_glyph_name(*name)) unicode_.add(*u, uint16_t(g));
    }
    unicode_.seal();
    unicode_built_.store(true, std::memory_order_release);
  });
  return unicode_;
}

const std::vector<uint32_t>& GlyphLookupTables::cid_glyph_table(const FontProgram& program) const {
  std::call_once(cid_once_, [&] {
    const CffFont* cff = program.cff();
    if (!cff) cff = embedded_cff(program);
    if (cff) {
      const uint32_t count = walked_glyphs(program);
      for (uint32_t g = 0; g < count; ++g) {
        auto cid = cff->cid_for_glyph(g);
        if (!cid) continue;
        if (*cid >= cids_.size()) cids_.resize(size_t{*cid} + 1, kNoGlyph);
        if (cids_[*cid] == kNoGlyph) cids_[*cid] = g;
      }
    }
    cid_built_.store(true, std::memory_order_release);
  });
  return cids_;
}

const GlyphLookupTables::WidthMap& GlyphLookupTables::width_override_map(const FontProgram& program) const {
  std::call_once(width_once_, [&] {
    if (const auto& list = program.widths_by_name()) {
      for (const auto& [name, width] : *list) {
        auto glyph = program.glyph_for_name(name);
        if (glyph && *glyph != 0) widths_.emplace(*glyph, width);
      }
    }
    width_built_.store(true, std::memory_order_release);
  });
  return widths_;
}

const PostGlyphNames& GlyphLookupTables::post_names(const FontProgram& program) const {
  std::call_once(post_once_, [&] {
    if (const SfntFace* face = program.sfnt()) post_ = PostGlyphNames::read(face->table(sfnt_tag("post")));
  });
  return post_;
}

const CffFont* GlyphLookupTables::embedded_cff(const FontProgram& program) const {
  std::call_once(cff_once_, [&] {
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
