// Subsetting TrueType programs: a font with only the glyphs a document
// shows, glyph ids unchanged, metrics and hinting kept, and a cmap rebuilt
// for the kept glyphs. Pure functions over byte arrays, safe on any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/result.h"

namespace kx {

struct SubsetOptions {
  // Glyph ids to keep; ids at or beyond the glyph count are ignored.
  std::vector<uint32_t> glyphs;
  // Keep the glyph names of a version 2.0 post table.
  bool keep_glyph_names = false;
  // When present, the new cmap is a Windows symbol cmap of these (one-byte
  // code, glyph) pairs alone.
  std::optional<std::vector<std::pair<uint8_t, uint32_t>>> symbol_codes;
  // (glyph, advance in font units) replacing advances in the new hmtx.
  std::vector<std::pair<uint32_t, uint16_t>> advance_overrides;
};

// The new font file and whether glyphs were really dropped: programs with
// CFF outlines come back whole (without their layout tables) and say so.
struct SubsetFont {
  std::vector<uint8_t> bytes;
  bool subset = false;
};

// Font errors: "not a TrueType font", "font has no glyf table", "missing
// head", "missing maxp", "missing hhea", "font has no glyphs".
Result<SubsetFont> subset_truetype_font(Bytes font, const SubsetOptions& options);

// The subsetter for fonts that must have glyf outlines: the font error
// "font has no glyf table (CFF outlines)" otherwise; glyph names dropped.
Result<std::vector<uint8_t>> subset_glyf_font(Bytes font, std::span<const uint32_t> glyphs,
                                              std::span<const std::pair<uint32_t, uint16_t>> advance_overrides,
                                              const std::optional<std::vector<std::pair<uint8_t, uint32_t>>>& symbol_codes);

// A cmap format 4 subtable of the (code, glyph) pairs (codes above 0xFFFE
// skipped), or none when the map does not fit the format.
std::optional<std::vector<uint8_t>> build_cmap_format4(const std::map<uint32_t, uint16_t>& map);

// Six upper-case letters from a counter (least significant base-26 digit
// first, offset so that 0 gives BDIBAA).
std::string subset_tag(uint64_t seed);

}  // namespace kx
