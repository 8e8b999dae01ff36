// Installed fonts for Chinese, Japanese and Korean text: the many spellings
// of a CJK language (language tags, CIDSystemInfo orderings, collection
// names) mapped onto four languages, and the installed font found for each.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kx/font/font_program.h"
#include "kx/font/installed_fonts.h"
#include "kx/result.h"

namespace kx {

enum class CjkLanguage : uint8_t { Korean, Japanese, SimplifiedChinese, TraditionalChinese };

// "ko", "ja", "zh-Hans" or "zh-Hant".
std::string_view cjk_language_text(CjkLanguage language);
// The character a font must map to a glyph to serve the language.
char32_t cjk_test_character(CjkLanguage language);

// ASCII letters lower-cased and "_" read as "-", then an exact match of the
// known forms ("ko", "ko-kr", "adobe-japan1", "zh-tw", ...); else none.
std::optional<CjkLanguage> canonical_cjk_language(std::string_view text);

// A CIDSystemInfo Ordering, case-sensitive: "Korea1" and "KR", "Japan1",
// "GB1", "CNS1"; else none.
std::optional<CjkLanguage> ordering_cjk_language(std::string_view ordering);

// The fallback program of a language, searched once per process (a failure
// is remembered too). Errors: invalid argument "unsupported CJK language
// '<text>'", not found "no system CJK font for '<language>'".
Result<FontProgramPtr> cjk_fallback_font(std::string_view language);

// The search behind `cjk_fallback_font`, uncached, over `database`: known
// files in the font folders, known family names, then any face of a family
// named "CJK" or "Han". Null when no font maps the language's test character.
FontProgramPtr search_cjk_fallback(CjkLanguage language, const SystemFontDatabase& database);

// An installed `Font` of the language in a sans or serif design, or null.
FontPtr system_cjk_font(std::string_view language, bool serif);
// The same over `index`.
FontPtr system_cjk_font(std::string_view language, bool serif, const FontIndex& index);

// Success when the Korean fallback font exists and maps U+D55C; else the
// fallback's error, or the font error "Korean fallback missing".
Status check_korean_font();

}  // namespace kx
