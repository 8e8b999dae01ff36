/*
 * Hands out a glyph's outline and advance from a per-glyph record, filled by the builder passed to
 * build_once. The builder takes the first font kind that applies, Type 1, then CFF, then sfnt, and
 * stores a record on each way out, so a glyph that can't be loaded has an empty outline rather
 * than an error.
 */
#include <cmath>

#include "kx/font/cff.h"
#include "kx/font/font_program.h"
#include "kx/font/sfnt_face.h"
#include "kx/font/type1.h"

namespace kx {

const GlyphRecord& FontProgram::glyph_record(uint32_t glyph_id) const {
  static const GlyphRecord kNoGlyph;
  // The static record outlives the call, so the returned reference stays valid for a bad id too.
  if (glyph_id >= glyph_count_) return kNoGlyph;
  return record_slot(glyph_id).build_once(
      [&](GlyphRecord& record) { build_glyph_record(glyph_id, record); });
}

std::shared_ptr<const Path> FontProgram::glyph_path(uint32_t glyph_id) const {
  return glyph_record(glyph_id).path();
}

void FontProgram::build_glyph_record(uint32_t glyph_id, GlyphRecord& record) const {
  Path outline;
  float advance = 0;
  if (glyph_id > 0xFFFF) {
    record.store({}, 0, outline_bytes_);
    return;
  }
  if (const Type1Program* t1 = type1()) {
    if (auto glyph = t1->glyph_outline(glyph_id)) {
      outline = std::move(glyph->path);
      advance = glyph->advance;
    }
  } else if (const CffFont* cff = this->cff()) {
    CffGlyph glyph = cff->glyph(glyph_id);
    if (glyph.ok) outline = std::move(glyph.path);
    // A missing width counts as one em, even when the outline failed.
    advance = glyph.width ? *glyph.width : float(units_per_em_);
  } else if (const SfntFace* face = sfnt()) {
    // FreeType already places TrueType outlines at the phantom origin, that
    // is shifted by (left side bearing - xMin) from the glyf coordinates.
    auto glyph = face->freetype().load_glyph(glyph_id);
    if (glyph) outline = std::move(glyph->path);
    if (auto width = face->advance_width(glyph_id)) {
      advance = float(*width);
    } else if (glyph && (face->has_cff() || face->has_cff2())) {
      // Only CFF outlines lend their own advance; a TrueType glyph without a width keeps 0.
      advance = glyph->advance;
    }
  }
  record.store(std::move(outline), advance, outline_bytes_);
}

}  // namespace kx
