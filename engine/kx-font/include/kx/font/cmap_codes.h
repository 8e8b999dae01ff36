// Walking every code a cmap subtable covers, in the subtable's own order
// (the order its format stores ranges, segments or groups in), each with the
// glyph the subtable's lookup gives it. Used where a font's character map is
// rebuilt for fewer glyphs, or read back to find the characters of glyphs.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kx/font/sfnt_cmap.h"

namespace kx {

// The bytes of each subtable of a cmap table, from its first byte to the
// end of the table, in the order of read_cmap's result (one per encoding
// record up to the first unreadable one).
std::vector<Bytes> cmap_subtable_bytes(Bytes cmap_table);

// Calls `visit(code, glyph)` for every code the subtable covers (formats 0,
// 2, 4, 6, 10, 12 and 13; 8 and 14 cover none), glyph 0 included; `data` is
// the subtable's bytes. Each code costs one unit of `budget`; when the
// budget is used up the walk stops. Codes of a group that lie wholly at or
// above 0x110000 are charged without a call.
void for_each_cmap_code(const CmapSubtable& subtable, Bytes data, uint64_t& budget,
                        const std::function<void(uint32_t code, uint16_t glyph)>& visit);

}  // namespace kx
