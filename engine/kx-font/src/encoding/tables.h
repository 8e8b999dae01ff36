// Layout of the constant tables that tools/gen_font_tables.py generates
// (glyph_list_data.cpp, encoding_data.cpp, standard14_data.cpp). Strings are
// offsets into one pool per table, so the data needs no relocation and no
// work at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kx/font/standard14.h"

namespace kx::font_tables {

// A glyph list row: the name at `offset` in kGlyphListPool, immediately
// followed by its UTF-8 text; `first` is its first scalar and
// `scalar_count` the number of scalars. Rows are sorted by the name's bytes.
struct GlyphListRow {
  uint32_t offset;
  uint8_t name_length;
  uint8_t text_length;
  char16_t first;
  uint8_t scalar_count;
};
extern const char kGlyphListPool[];
extern const GlyphListRow kGlyphListRows[];
extern const size_t kGlyphListRowCount;

// Hash index of the rows: slot (FNV-1a of the name, low kGlyphListHashBits)
// -> row index + 1, 0 for an empty slot; collisions probe the next slot.
constexpr int kGlyphListHashBits = 13;
extern const uint16_t kGlyphListHash[1 << kGlyphListHashBits];

inline uint32_t glyph_name_hash(const char* data, size_t size) {
  uint32_t h = 0x811C9DC5u;
  for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<uint8_t>(data[i])) * 0x01000193u;
  return h;
}

// Unicode scalar -> index of the row holding its standard name, sorted by
// scalar.
struct UnicodeNameRow {
  char16_t scalar;
  uint16_t row;
};
extern const UnicodeNameRow kUnicodeNameRows[];
extern const size_t kUnicodeNameRowCount;

// One encoding slot: a name in kEncodingNamePool, or length 0 for none.
struct EncodingSlot {
  uint16_t offset;
  uint8_t length;
};
extern const char kEncodingNamePool[];
extern const EncodingSlot kEncodingSlots[7][256];

// Glyph names of the standard-14 width lists (Std14WidthRow offsets).
extern const char kStd14NamePool[];
extern const Std14Font kStd14Fonts[14];

}  // namespace kx::font_tables
