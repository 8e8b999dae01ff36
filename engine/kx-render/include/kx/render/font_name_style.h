// The coarse style of a font guessed from its name alone, so that an
// embedded font, an installed substitute and a font without a program get
// the same style: attached to the glyphs reported to a text sink.
#pragma once

#include <cstdint>
#include <string_view>

namespace kx {

inline constexpr uint32_t kFontNameBold = 1;
inline constexpr uint32_t kFontNameItalic = 2;
inline constexpr uint32_t kFontNameSerif = 4;
inline constexpr uint32_t kFontNameMonospaced = 8;

// Keyword search over the name with ASCII letters lower-cased (other bytes
// compared as they are): bold, italic, serif (never with "sans"), monospaced.
uint32_t font_name_style_flags(std::string_view name);

}  // namespace kx
