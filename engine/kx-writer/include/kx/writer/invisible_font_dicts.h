// The dictionaries of the invisible text font, as the searchable output and
// the text layers added to open documents store them.
#pragma once

#include <cstdint>

#include "kx/core/object.h"

namespace kx {

// The descriptor of the embedded program: glyphs 500 units wide whose box
// runs from `descent` (0 or below) to 1000 + `descent` on the em.
Dict invisible_font_descriptor(ObjRef font_file, int32_t descent);

// The CIDFontType2 over the descriptor, every glyph 500 units wide.
Dict invisible_cid_font(ObjRef descriptor, ObjRef cid_to_gid_map);

// The Type0 font (Identity-H) naming the CID font and the ToUnicode map.
Dict invisible_type0_font(ObjRef descendant, ObjRef to_unicode);

}  // namespace kx
