// The font tests of PDF/A: which fonts must carry their program, and
// whether they do.
#pragma once

#include "kx/core/document.h"

namespace kx::conversion {

// /Type /Font with /Subtype Type1, MMType1, TrueType or Type0.
bool font_needs_embedding(const Dict& font);
// The descriptor (the first descendant's for Type0) holds a FontFile,
// FontFile2 or FontFile3 stream.
bool font_is_embedded(const Document& doc, const Dict& font);
// A CMap a composite font may name without embedding it: Identity-H and
// Identity-V and the predefined CJK CMaps of PDF 1.7 (not the later ones,
// such as the Adobe-Korea1-2 kind or UniJIS2004).
bool cmap_name_is_predefined(std::string_view name);

}  // namespace kx::conversion
