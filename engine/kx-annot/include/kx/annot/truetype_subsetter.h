// The subsetters of the fallback font that appearance text embeds: the font
// subsystem's TrueType subsetter with nothing overridden, so that glyph ids,
// component closure and hinting are kept as the font subsystem keeps them;
// and HarfBuzz's subsetter for OpenType fonts with CFF outlines, ids kept too.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/font/sfnt_directory.h"
#include "kx/result.h"

namespace kx {

// The table directory of the font's first face, or none when it is not a
// readable sfnt.
std::optional<SfntDirectory> read_table_directory(Bytes font);

// A self-contained font holding `glyph_ids` (any order, duplicates and ids
// past the glyph count allowed), their components and glyph 0, each under its
// own id. Font errors, with no partial font: "not a TrueType font", "font has
// no glyf table (CFF outlines)", "missing head", "missing maxp", "missing hhea",
// "font has no glyphs".
Result<std::vector<uint8_t>> subset_truetype(Bytes font, std::span<const uint32_t> glyph_ids);

// A self-contained OpenType font (one face, not a collection) holding
// `glyph_ids` and glyph 0, every glyph under its own id (the others left
// empty), whatever its outlines. Font error "not an OpenType font" when
// HarfBuzz cannot read or subset it.
Result<std::vector<uint8_t>> subset_opentype(Bytes font, std::span<const uint32_t> glyph_ids);

}  // namespace kx
