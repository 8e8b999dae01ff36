// Substitute fonts: the installed font that draws and measures the text of
// a document font that has no embedded program, chosen from the font's name
// and style; standard-14 substitutes carry the standard font's own widths.
#pragma once

#include <cstdint>
#include <string_view>

#include "kx/font/cjk_fonts.h"
#include "kx/font/font_program.h"
#include "kx/font/font_style.h"
#include "kx/font/installed_fonts.h"
#include "kx/result.h"

namespace kx {

enum class FontKind : uint8_t { Sans, Serif, Monospace, Symbol, Dingbats, Cjk };

struct FontClass {
  FontKind kind = FontKind::Sans;
  CjkLanguage language = CjkLanguage::Korean;  // meaningful for Cjk only
  bool bold = false;
  bool italic = false;
  uint8_t serif_hint = 0;  // the style's serif byte, carried along

  // 0 regular, 1 bold, 2 italic, 3 bold italic.
  int style_index() const { return int(bold) + 2 * int(italic); }
  friend bool operator==(const FontClass&, const FontClass&) = default;
};

// Sorts a font name into a class by keywords of its normalised form (and
// Hangul or kana in the name itself) and settles bold and italic.
FontClass classify_font_name(std::string_view name, const FontStyle& style);

// The installed program that stands in for a class: known file names in
// the font folders first, then family names; for CJK the language's
// fallback font. Null when nothing is installed.
FontProgramPtr base14_substitute_program(const FontClass& font_class);
// The same with `database` for the family names (and an uncached CJK search).
FontProgramPtr base14_substitute_program(const FontClass& font_class, const SystemFontDatabase& database);

// The installed program that draws a document font of this name and style.
// When the name denotes a standard-14 font, the program carries that font's
// widths (FontProgram::widths_by_name). Error: not found "no substitute font
// for '<name>'" when no installed font at all can be loaded.
Result<FontProgramPtr> system_font_for_name(std::string_view name, const FontStyle& style);
// The same over `database` (CJK fallbacks searched in it, uncached).
Result<FontProgramPtr> system_font_for_name(std::string_view name, const FontStyle& style,
                                            const SystemFontDatabase& database);

// The installed `Font` for a standard-14 family name (Times, Courier,
// Helvetica or Arial, Symbol, a dingbats name), or null.
FontPtr base14_substitute_font(std::string_view name);
FontPtr base14_substitute_font(std::string_view name, const FontIndex& index);

}  // namespace kx
