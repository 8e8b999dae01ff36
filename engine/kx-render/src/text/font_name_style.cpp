/*
 * Guesses style flags from a font's name by finding known words anywhere in its ASCII-lowercased
 * text; several flags can be set at once, and a name without such a word gives 0.
 */
#include "kx/render/font_name_style.h"

#include <initializer_list>
#include <string>

namespace kx {

namespace {

bool contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (text.find(word) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

uint32_t font_name_style_flags(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  uint32_t flags = 0;
  if (contains_any(lower, {"bold", "black", "heavy", "semibold", "demi"})) flags |= kFontNameBold;
  if (contains_any(lower, {"italic", "oblique"})) flags |= kFontNameItalic;
  // "sans" vetoes the whole list, because a name such as "Sans Serif" contains "serif" and would
  // otherwise be flagged as a serif font.
  if (lower.find("sans") == std::string::npos &&
      contains_any(lower, {"times", "georgia", "garamond", "roman", "cambria", "palatino", "century", "batang",
                           "myungjo", "mincho", "song", "serif"})) {
    flags |= kFontNameSerif;
  }
  if (contains_any(lower, {"courier", "mono", "consolas"})) flags |= kFontNameMonospaced;
  return flags;
}

}  // namespace kx
