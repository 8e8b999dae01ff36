// Subsetting the embedded TrueType programs of a document to the glyphs its
// pages show. Glyph ids stay as they are, so content, widths and CID maps
// stay valid; the font's names gain a subset tag and a composite font's
// ToUnicode map is completed from the program's own character map. Every
// call is one undoable step; a font that fails is left as it was.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/font/font_usage.h"
#include "kx/result.h"

namespace kx {

class Document;
class FontProgram;

// The walk of every page: glyphs (or codes) shown per font, restricted to
// `fonts` when given.
GlyphUsage document_font_glyph_usage(const Document& doc, std::optional<std::set<FontRef>> fonts);
CodeUsage document_font_code_usage(const Document& doc, std::optional<std::set<FontRef>> fonts);

// Replaces the font's /FontFile2 by a subset keeping `glyphs`. False, with
// nothing changed, when the font has no plainly decodable /FontFile2, the
// program's outlines are not TrueType, or the subset would not be smaller
// (sets of fewer than 2 glyphs are always applied). Errors: invalid argument
// "not a font dictionary", "font has no descriptor"; syntax "Type0 font
// without descendant", "bad descendant font", "bad font descriptor"; the
// document's and the subsetter's. Records its edits into the open operation.
Result<bool> subset_embedded_font(const Document& doc, uint32_t num, uint16_t gen, const GlyphSet& glyphs);

// One font, as the step "Subset font": the extra glyphs, plus, when the low
// byte of `flags` is set, the glyphs the document shows in the font. A
// failure changes nothing.
Result<bool> doc_subset_font(const Document& doc, uint32_t num, uint16_t gen, std::span<const uint32_t> extra,
                             uint32_t flags);

struct SubsetFontsReport {
  uint32_t subset = 0;
  // The fonts that failed, each left as it was, with why.
  std::vector<std::pair<FontRef, Error>> failures;
};

// Every font the pages show (except those of the interactive form's default
// resources, and those sharing their program), as the step "Subset fonts".
// Fonts that share one program are subset to the glyphs all of them show.
// Each failing font is reverted alone, named in the report and in a
// document warning; the others proceed.
SubsetFontsReport subset_document_fonts(const Document& doc);

// Six letters from the glyph set and the original program's bytes, so that
// different programs of one name and glyph set get different tags.
std::string subset_tag_for_glyphs(const GlyphSet& glyphs, Bytes program);

// Prefixes a name value (a reference to a name is followed) with the tag and
// "+", replacing a tag it had. Other values are left alone.
void set_subset_tag(const Document& doc, Dict& dict, std::string_view key, const std::string& tag);

// Glyph id to the first Unicode scalar the program's Unicode cmap
// subtables give it, for the glyphs of the set (sfnt programs only).
std::map<uint32_t, char32_t> cmap_unicode_for_glyphs(const FontProgram& program, const GlyphSet& glyphs);

// Values of the catalog's /AcroForm /DR /Font that are references.
std::set<FontRef> acroform_font_refs(const Document& doc);

}  // namespace kx
