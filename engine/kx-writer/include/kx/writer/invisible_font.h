// The TrueType program of the invisible text font of searchable pages: two
// glyphs 500 units wide on a 1000-unit em, glyph 0 a box and glyph 1 blank.
#pragma once

#include <cstdint>
#include <vector>

namespace kx {

// The 'name' table (format 0, 168 bytes, Windows Unicode BMP records in
// English): family "KxInvisible", subfamily "Regular", and "KxInvisible" as
// the unique, full and PostScript names.
std::vector<uint8_t> invisible_font_name_table();

// The complete font file, with its table checksums and head adjustment; the
// em box runs from `descent` (0 or below) to 1000 + `descent`, as the
// descriptor that goes with it says (invisible_font_descriptor).
std::vector<uint8_t> invisible_font_program(int32_t descent = 0);

}  // namespace kx
