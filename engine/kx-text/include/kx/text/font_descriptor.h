// The common reads of the font loaders: style flags from a descriptor and
// the name, the font file and its program, ToUnicode maps, encoding CMaps
// with their UseCMap chain, ascent and descent, name or string texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kx/core/object.h"
#include "kx/font/cmap.h"
#include "kx/font/font_program.h"
#include "kx/font/to_unicode.h"
#include "kx/text/loaded_font.h"

namespace kx::text {

class FontReader;

inline constexpr uint8_t kStyleBold = 1;
inline constexpr uint8_t kStyleItalic = 2;
inline constexpr uint8_t kStyleSerif = 4;
inline constexpr uint8_t kStyleMonospace = 8;

// A descriptor number that is finite and below 10,000,000 in magnitude.
std::optional<double> descriptor_number(FontReader& reader, const Dict& dict, std::string_view key);
// /Flags truncated; 0 when absent, not finite or too large.
uint32_t descriptor_flags(FontReader& reader, const Dict* descriptor);

uint8_t font_style_flags(FontReader& reader, const Dict* descriptor, std::string_view name);
std::optional<FontFileRef> find_font_file(FontReader& reader, const Dict& descriptor);
FontProgramPtr load_font_program(const Document& doc, const FontFileRef& file);
std::optional<ToUnicodeMap> load_to_unicode(FontReader& reader, const Dict& font_dict);
CMapRef load_encoding_cmap(FontReader& reader, const Object& encoding, uint32_t depth = 0);
std::pair<float, float> descriptor_ascent_descent(FontReader& reader, const Dict* descriptor);
std::optional<std::string> dict_text(FontReader& reader, const Dict& dict, std::string_view key);
CodeText winansi_code_text(uint8_t value);
bool tounicode_lacks_text(const ToUnicodeMap& map, uint8_t code);
// The text of an explicit ToUnicode entry for the code (an identity map's
// unlisted codes have none).
std::optional<std::string_view> tounicode_entry(const ToUnicodeMap& map, uint32_t code);
// A text that holds some character other than U+0000 and U+FFFD.
bool has_real_text(std::string_view utf8);
// The scalar values of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string utf8_to_scalars(std::string_view utf8);

}  // namespace kx::text
