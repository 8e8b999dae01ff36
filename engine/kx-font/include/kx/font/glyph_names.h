// Glyph names and Unicode: the built-in glyph list (the Adobe Glyph List 2.0
// merged with the ITC Zapf Dingbats list), the uniXXXX / uXXXX[XX] naming
// rules, the reverse lookup from a character to its standard glyph name,
// and glyph ids carried in names such as "g12" or "gid12".
//
// Every function here is a lock-free lookup in constant tables; none fails:
// a name that gives nothing is reported as none and the caller falls back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// One row of the glyph list: a glyph name and its text (UTF-8 of one
// Unicode scalar, or of two for some Hebrew letters with points).
struct GlyphListEntry {
  std::string_view name;
  std::string_view text;
};

// Number of rows of the glyph list (4,482), and row `index` in byte order of
// the names (index below the count).
size_t glyph_list_size();
GlyphListEntry glyph_list_entry(size_t index);

// The text of the glyph list row named exactly `glyph_name`, or none.
std::optional<std::string_view> glyph_list_lookup(std::string_view glyph_name);

// One Unicode scalar for a glyph name: the glyph list, then uniXXXX and
// uXXXX[XX]; a suffix from the first '.' is ignored; ligature names (with
// '_') and names whose text is several characters give none.
std::optional<char32_t> char_for_glyph_name(std::string_view glyph_name);

// The text (UTF-8, one or more scalars) of a glyph name: each '_'-separated
// component through the glyph list, uniXXXX[XXXX...] or uXXXX[XX]; a suffix
// from the first '.' is ignored. None when no component gives anything.
std::optional<std::string> unicode_for_glyph_name(std::string_view glyph_name);

// The standard glyph name of a Unicode scalar (a static string): among the
// glyph list rows whose text is exactly that scalar, the shortest name, and
// between equally long names the bytewise smaller one. None when no row has it.
std::optional<std::string_view> glyph_name_for_unicode(char32_t scalar);

// The glyph id that a name carries: "glyph", "gid" or "g" followed by one to
// five decimal digits, below 65536 (a suffix from the first '.' is ignored).
std::optional<uint16_t> glyph_id_from_name(std::string_view glyph_name);

}  // namespace kx
