/*
 * Answers questions about a program's glyphs: from a character, code, name or CID to a glyph, the
 * way back, and metrics. A lookup tries its sources in a fixed order and stops at the first that
 * answers; tables that take a walk over the glyphs are left to lookups_, which builds them on
 * first use. The three body kinds take different paths, with an embedded CFF table as a fallback
 * for sfnt programs. Glyph 0 from a cmap counts as no answer, while a name or CID may resolve to
 * it.
 */
#include <cmath>

#include "kx/font/cff.h"
#include "kx/font/encoding.h"
#include "kx/font/font_program.h"
#include "kx/font/glyph_lookup.h"
#include "kx/font/glyph_names.h"
#include "kx/font/sfnt_face.h"
#include "kx/font/type1.h"

namespace kx {

namespace {

// Glyph 0 is the missing glyph, so it reads as no answer and the next source gets its turn. Ids
// above 0xFFFF do not fit the result.
std::optional<uint16_t> nonzero(uint32_t glyph) {
  if (glyph == 0 || glyph > 0xFFFF) return std::nullopt;
  return uint16_t(glyph);
}

// OS/2 field offsets.
constexpr size_t kOs2FsSelection = 62;
constexpr size_t kOs2TypoAscender = 68;
constexpr size_t kOs2TypoDescender = 70;
constexpr size_t kOs2WinAscent = 74;
constexpr size_t kOs2WinDescent = 76;

// Big-endian read without a length check: the caller must know that at + 2 is within b.
uint16_t be16(Bytes b, size_t at) { return uint16_t((b[at] << 8) | b[at + 1]); }

// The ascender (or descender) rule over OS/2 and hhea: typographic metrics
// when the font asks for them, else hhea, else the typographic value, else
// the Windows value.
float vertical_metric(const SfntFace& face, bool ascender) {
  const int16_t hhea = ascender ? face.hhea_ascender() : face.hhea_descender();
  Bytes os2 = face.os2();
  if (os2.empty()) return float(hhea);
  const size_t typo_at = ascender ? kOs2TypoAscender : kOs2TypoDescender;
  // A table too short for the field reads as 0, which the tests below treat as unset.
  auto typo = [&]() -> int16_t { return os2.size() >= typo_at + 2 ? int16_t(be16(os2, typo_at)) : int16_t(0); };
  // Bit 7 of fsSelection, defined from version 4 on, asks for typographic metrics. The field takes
  // bytes 62 and 63, hence the size of 64. With the bit set, even a typographic value of 0 is
  // final.
  if (os2.size() >= 64 && be16(os2, 0) >= 4 && (be16(os2, kOs2FsSelection) & 0x80)) return float(typo());
  if (hhea != 0) return float(hhea);
  if (typo() != 0) return float(typo());
  const size_t win_at = ascender ? kOs2WinAscent : kOs2WinDescent;
  if (os2.size() < win_at + 2) return 0.0f;
  const float win = float(be16(os2, win_at));
  // The Windows descent is an unsigned distance below the baseline, while the other two sources
  // are signed, so 400 becomes -400.
  return ascender ? win : -win;
}

}  // namespace

std::optional<uint16_t> FontProgram::glyph_for_char(char32_t c) const {
  // A map entry naming a glyph beyond the font counts as none (the glyph
  // cannot be drawn), so that a later subtable or the glyph names answer.
  const auto present = [&](uint32_t glyph) { return glyph < glyph_count_ ? nonzero(glyph) : std::nullopt; };
  for (const CmapSubtable& s : unicode_subtables_) {
    if (auto g = present(s.glyph(c))) return g;
  }
  // Symbol subtables often keep their codes in the private use area from 0xF000: 'A', 0x41, is
  // asked as 0xF041.
  if (symbol_subtable_ && c < 256) {
    if (auto g = present(symbol_subtable_->glyph(0xF000 + c))) return g;
  }
  return lookups_->unicode_glyph_map(*this).find(c);
}

bool FontProgram::has_glyph_for_char(char32_t c) const { return glyph_for_char(c).has_value(); }

std::optional<char32_t> FontProgram::char_for_glyph(uint32_t glyph_id) const {
  return lookups_->glyph_char_map(*this).find(*this, glyph_id);
}

std::optional<uint16_t> FontProgram::glyph_for_code(uint32_t code_argument) const {
  // Only the low byte counts: 0x141 is looked up as 0x41.
  const uint8_t code = uint8_t(code_argument);
  if (const SfntFace* face = sfnt()) {
    const auto& subtables = face->cmap_subtables();
    for (const CmapSubtable& s : subtables) {
      if (!s.is_symbol()) continue;
      // Code 0x41 is tried at 0x0041, 0xF041, 0xF141 and 0xF241 in one symbol subtable before the
      // next is asked.
      for (uint32_t page : {0u, 0xF000u, 0xF100u, 0xF200u}) {
        if (auto g = nonzero(s.glyph(page + code))) return g;
      }
    }
    for (const CmapSubtable& s : subtables) {
      // Platform 1 with encoding 0 is Macintosh Roman, whose codes are single bytes and need no
      // conversion.
      if (s.platform_id() != 1 || s.encoding_id() != 0) continue;
      if (auto g = nonzero(s.glyph(code))) return g;
    }
    // The last try over the cmaps takes any subtable and uses the code as if it were a character.
    // Unlike in glyph_for_char(), results here are not held against glyph_count_.
    for (const CmapSubtable& s : subtables) {
      if (auto g = nonzero(s.glyph(code))) return g;
    }
    if (const CffFont* cff = lookups_->embedded_cff(*this)) return nonzero(cff->glyph_for_code(code));
    return std::nullopt;
  }
  if (const CffFont* cff = this->cff()) return nonzero(cff->glyph_for_code(code));
  if (const Type1Program* t1 = type1()) {
    auto g = t1->glyph_for_code(code);
    if (g && *g <= 0xFFFF) return uint16_t(*g);
  }
  return std::nullopt;
}

std::optional<uint16_t> FontProgram::glyph_for_name(std::string_view name) const {
  return glyph_for_name(name, NamedWidth::kLookUp);
}

// The scalar is the character the caller already knows for the name. kLookUp has it derived from
// the name here, and 0 says there is none, which ends the search once the glyph names and symbol
// encodings have failed.
std::optional<uint16_t> FontProgram::glyph_for_name(std::string_view name, char32_t scalar) const {
  if (const Type1Program* t1 = type1()) {
    if (auto g = t1->glyph_for_name(name); g && *g <= 0xFFFF) return uint16_t(*g);
  } else {
    // This may return glyph 0, for instance when the font names it .notdef and that name is asked.
    if (auto g = lookups_->glyph_named(*this, name)) return g;
  }
  const SfntFace* face = sfnt();
  if (face) {
    bool has_symbol = false;
    for (const CmapSubtable& s : face->cmap_subtables()) has_symbol = has_symbol || s.is_symbol();
    if (has_symbol) {
      // Each built-in encoding turns the name into a code, which then goes through
      // glyph_for_code(). A symbol font that stores no glyph names can still answer this way.
      for (BaseEncoding encoding : {BaseEncoding::Symbol, BaseEncoding::ZapfDingbats, BaseEncoding::Standard}) {
        auto code = builtin_code_for_glyph_name(encoding, name);
        if (!code) continue;
        if (auto g = glyph_for_code(*code)) return g;
      }
    }
  }
  std::optional<char32_t> u;
  if (scalar == NamedWidth::kLookUp) {
    u = char_for_glyph_name(name);
  } else if (scalar != 0) {
    u = scalar;
  }
  if (!u) return std::nullopt;
  if (!face) {
    // Without an sfnt face there is no cmap to ask, so the character can only be matched with
    // those the glyph names stand for.
    return lookups_->unicode_glyph_map(*this).find(*u);
  }
  // Here the subtables are asked in stored order, unlike glyph_for_char.
  for (const CmapSubtable& s : face->cmap_subtables()) {
    // Format 14 holds variation sequences, not a plain map from characters to glyphs.
    if (s.format() == 14 || !s.is_unicode()) continue;
    if (auto g = nonzero(s.glyph(*u))) return g;
  }
  return glyph_for_char(*u);
}

std::optional<uint16_t> FontProgram::glyph_for_cid(uint32_t cid) const {
  // Without CID keying the CID is the glyph id itself, as long as the font has that glyph.
  if (!cid_keyed_) {
    if (cid < glyph_count_ && cid <= 0xFFFF) return uint16_t(cid);
    return std::nullopt;
  }
  const auto& table = lookups_->cid_glyph_table(*this);
  // A CID past the end of the table and a gap inside it both mean that no glyph carries it.
  if (cid >= table.size() || table[cid] == GlyphLookupTables::kNoGlyph) return std::nullopt;
  return uint16_t(table[cid]);
}

std::optional<uint32_t> FontProgram::cid_for_glyph(uint32_t glyph_id) const {
  if (glyph_id >= glyph_count_) return std::nullopt;
  if (!cid_keyed_) return glyph_id;
  if (glyph_id > 0xFFFF) return std::nullopt;
  const CffFont* cff = this->cff();
  if (!cff) cff = lookups_->embedded_cff(*this);
  if (!cff) return std::nullopt;
  return cff->cid_for_glyph(glyph_id);
}

std::optional<std::string_view> FontProgram::glyph_name(uint32_t glyph_id) const {
  if (sfnt()) {
    if (glyph_id > 0xFFFF) return std::nullopt;
    if (auto name = lookups_->post_names(*this).name(glyph_id)) return name;
    if (const CffFont* cff = lookups_->embedded_cff(*this)) return cff->glyph_name(glyph_id);
    return std::nullopt;
  }
  if (const CffFont* cff = this->cff()) {
    if (glyph_id > 0xFFFF) return std::nullopt;
    return cff->glyph_name(glyph_id);
  }
  if (const Type1Program* t1 = type1()) return t1->glyph_name(glyph_id);
  return std::nullopt;
}

std::optional<std::string_view> FontProgram::builtin_code_name(uint32_t code) const {
  if (const CffFont* cff = this->cff()) return cff->glyph_name(cff->glyph_for_code(uint8_t(code)));
  if (const Type1Program* t1 = type1()) return t1->builtin_code_name(uint8_t(code));
  return std::nullopt;
}

bool FontProgram::has_unicode_cmap() const {
  const SfntFace* face = sfnt();
  if (!face) return false;
  for (const CmapSubtable& s : face->cmap_subtables()) {
    if (s.is_unicode()) return true;
  }
  return false;
}

float FontProgram::glyph_advance(uint32_t glyph_id) const {
  if (widths_by_name_ && glyph_id <= 0xFFFF) {
    const auto& widths = lookups_->width_override_map(*this);
    auto it = widths.find(uint16_t(glyph_id));
    const float a = font_matrix_.a;
    // Override widths are thousandths of an em, and dividing by the matrix scale turns them into
    // glyph units: with a = 1/2048, a width of 500 gives 0.5 * 2048 = 1024. The absolute value
    // keeps the advance from changing sign in a mirrored font.
    if (it != widths.end() && std::isfinite(a) && a != 0) return float(it->second) / 1000.0f / std::fabs(a);
  }
  if (const SfntFace* face = sfnt(); face && glyph_id <= 0xFFFF) {
    if (auto width = face->advance_width(glyph_id)) return float(*width);
  }
  // The range test has to come first, because record slots are indexed without a check.
  if (glyph_id < glyph_count_) return glyph_record(glyph_id).advance();
  return 0.0f;
}

std::optional<float> FontProgram::ascender() const {
  const SfntFace* face = sfnt();
  if (!face) return std::nullopt;
  return vertical_metric(*face, true);
}

std::optional<float> FontProgram::descender() const {
  const SfntFace* face = sfnt();
  if (!face) return std::nullopt;
  return vertical_metric(*face, false);
}

std::optional<Rect> FontProgram::char_bounds(char32_t c) const {
  auto glyph = glyph_for_char(c);
  if (!glyph) return std::nullopt;
  auto path = glyph_path(*glyph);
  if (!path) return std::nullopt;
  Rect box = path->bounds();
  // A glyph that draws nothing, such as a space, has no bounds to report. Other boxes go through
  // the font matrix, so they leave in its units and not in glyph units.
  if (box.is_empty()) return std::nullopt;
  return font_matrix_.transform_rect(box);
}

}  // namespace kx
