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

}  // namespace kx::conversion
