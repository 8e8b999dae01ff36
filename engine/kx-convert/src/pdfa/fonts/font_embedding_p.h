// The parts of the font step that its files share.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/font/doc_font.h"
#include "kx/font/font_usage.h"

namespace kx::conversion {

// An indirect font dictionary without a program.
struct FontCandidate {
  ObjRef ref;
  Dict dict;
  std::string report_name;
};

// The program a font is embedded with: the loader's substitute, or, when
// that has no TrueType outlines, an installed TrueType face that covers
// the font's characters, whose glyphs are then reached through Unicode.
struct EmbedSource {
  FontProgramPtr program;
  std::vector<uint8_t> bytes;
  bool through_unicode = false;

  // The glyph of the program that draws (code, CID); 0 for none.
  uint32_t glyph_for(const DocFont& font, uint32_t code, uint32_t cid) const;
};

// The /BaseFont text without a subset tag, "(unnamed)" without one.
std::string report_name(const Dict& font);

// Every live object that is a font dictionary needing a program it lacks,
// in object order.
std::vector<FontCandidate> font_candidates(const Document& doc);

// Stores each such font written directly in a resource dictionary's /Font
// as an object of its own, pointing the entry at it.
Status store_direct_fonts(const Document& doc);

// The one scalar a text is made of, or none.
std::optional<char32_t> single_scalar(const std::string& text);

// An installed face with TrueType outlines mapping every character of
// `chars`, preferring the faces known to serve the font's kind; null when
// none does.
FontProgramPtr covering_truetype_face(const DocFont& font, const std::set<char32_t>& chars);

// The program to embed for `font`, which shows `usage`.
Result<EmbedSource> embed_source(const DocFont& font, const CodeSet& usage);

// Rewrites a simple or a Type 0 candidate around the subset of `source`.
Status embed_simple_font(const Document& doc, const FontCandidate& candidate, const DocFont& font,
                         const EmbedSource& source, const CodeSet& usage, const std::string& tag);
Status embed_composite_font(const Document& doc, const FontCandidate& candidate, const DocFont& font,
                            const EmbedSource& source, const CodeSet& usage, const std::string& tag);

// Font units per em, 0 read as 1.
inline float units_per_em(const FontProgram& program) {
  return program.units_per_em() == 0 ? 1.0f : static_cast<float>(program.units_per_em());
}

// A width in thousandths as an advance in the program's units: rounded,
// held to 0..65535, 0 when not finite.
uint16_t advance_in_units(float thousandths, float units);

}  // namespace kx::conversion
