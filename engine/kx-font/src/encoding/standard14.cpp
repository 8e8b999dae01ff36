// Standard-14 metrics lookups and the recognition of standard-14 font names.
#include "kx/font/standard14.h"

#include <algorithm>
#include <string>

#include "tables.h"

namespace kx {

namespace {

std::string_view row_name(const detail::Std14WidthRow& row) {
  return {font_tables::kStd14NamePool + row.name_offset, row.name_length};
}

enum class Family { Courier, Helvetica, Times, Symbol, ZapfDingbats };

struct FamilyPrefix {
  std::string_view prefix;
  Family family;
};

// Tried in this order: longer aliases before the prefixes they begin with.
constexpr FamilyPrefix kFamilyPrefixes[] = {
    {"itczapfdingbats", Family::ZapfDingbats},
    {"timesnewromanps", Family::Times},
    {"timesnewroman", Family::Times},
    {"zapfdingbats", Family::ZapfDingbats},
    {"couriernewps", Family::Courier},
    {"couriernew", Family::Courier},
    {"timesroman", Family::Times},
    {"helvetica", Family::Helvetica},
    {"dingbats", Family::ZapfDingbats},
    {"courier", Family::Courier},
    {"symbol", Family::Symbol},
    {"arial", Family::Helvetica},
    {"times", Family::Times},
};

// Bit flags, so that words in a name and the descriptor's style can be joined with OR.
enum StyleEffect : uint8_t { kNone = 0, kBold = 1, kItalic = 2 };

struct StyleWord {
  std::string_view word;
  uint8_t effect;
};

// Words with kNone are still needed: they are consumed without effect, while an unlisted word
// makes the whole name unrecognised.
constexpr StyleWord kStyleWords[] = {
    {"regular", kNone}, {"normal", kNone}, {"roman", kNone},   {"medium", kNone},
    {"bold", kBold},    {"italic", kItalic}, {"oblique", kItalic},
};

bool is_upper_ascii(char c) { return c >= 'A' && c <= 'Z'; }

// The comparison key: no spaces, commas, hyphens or underscores; lower case.
// Only ASCII letters are folded: every word matched below is ASCII, and no
// other character lower-cases to a letter those words use, so folding more
// could not change a result.
std::string name_key(std::string_view name) {
  // "Times New Roman,Bold" becomes "timesnewromanbold".
  std::string key;
  key.reserve(name.size());
  for (char c : name) {
    if (c == ' ' || c == ',' || c == '-' || c == '_') continue;
    key += is_upper_ascii(c) ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::optional<uint16_t> Std14Font::glyph_width(std::string_view glyph_name) const {
  // The binary search relies on the rows being sorted by name in byte order.
  auto it = std::lower_bound(widths.begin(), widths.end(), glyph_name,
                             [](const detail::Std14WidthRow& row, std::string_view key) { return row_name(row) < key; });
  if (it == widths.end() || row_name(*it) != glyph_name) return std::nullopt;
  return it->width;
}

// The index must be below the number of width rows; it is not checked here.
std::pair<std::string_view, uint16_t> Std14Font::width_entry(size_t index) const {
  return {row_name(widths[index]), widths[index].width};
}

std::optional<char32_t> Std14Font::width_scalar(size_t index) const {
  // A stored 0 means the glyph has no character.
  if (widths[index].scalar == 0) return std::nullopt;
  return char32_t{widths[index].scalar};
}

std::span<const Std14Font> std14_fonts() { return font_tables::kStd14Fonts; }

// Reduces the name to a key, strips a family prefix, then reads the rest as style words. Any
// leftover gives null, so a variant such as Arial Narrow does not get Arial's widths.
const Std14Font* std14_font_for_name(std::string_view font_name, const FontStyle& style) {
  if (font_name.size() >= 8 && font_name[6] == '+' &&
      std::all_of(font_name.begin(), font_name.begin() + 6, is_upper_ascii)) {
    font_name.remove_prefix(7);
  }
  const std::string key = name_key(font_name);
  // The shortest prefixes, "arial" and "times", have five letters, so a shorter key cannot match.
  if (key.size() < 5) return nullptr;

  const FamilyPrefix* match = nullptr;
  for (const FamilyPrefix& p : kFamilyPrefixes) {
    if (starts_with(key, p.prefix)) {
      match = &p;
      break;
    }
  }
  if (!match) return nullptr;

  const std::string_view raw_rest = std::string_view(key).substr(match->prefix.size());
  if (match->family == Family::Symbol) {
    // These two families have one record each, so style is ignored, and a styled name such as
    // "Symbol,Bold" gives null.
    return raw_rest.empty() || raw_rest == "mt" ? &font_tables::kStd14Fonts[12] : nullptr;
  }
  if (match->family == Family::ZapfDingbats) {
    return raw_rest.empty() ? &font_tables::kStd14Fonts[13] : nullptr;
  }

  std::string_view rest = raw_rest;
  // Vendor suffixes go before the style words are read: "ArialPS-BoldMT" leaves "psboldmt", then
  // "psbold", then "bold".
  if (ends_with(rest, "mt")) rest.remove_suffix(2);
  if (rest.size() > 1 && ends_with(rest, "ps")) rest.remove_suffix(2);
  if (rest.size() > 1 && starts_with(rest, "ps")) rest.remove_prefix(2);

  // Starts from the descriptor's style, and words can only add to it: "Helvetica-Regular" with a
  // bold descriptor stays bold.
  uint8_t effect = (style.bold ? kBold : kNone) | (style.italic ? kItalic : kNone);
  // "boldoblique" loses "bold", then "oblique", and ends with both bits set. Each match shortens
  // the rest, so the loop ends.
  while (!rest.empty()) {
    const StyleWord* word = nullptr;
    for (const StyleWord& w : kStyleWords) {
      if (starts_with(rest, w.word)) {
        word = &w;
        break;
      }
    }
    if (!word) return nullptr;
    effect |= word->effect;
    rest.remove_prefix(word->word.size());
  }

  // Records of a family: regular, bold, italic (oblique), bold italic.
  size_t base = match->family == Family::Courier ? 0 : match->family == Family::Helvetica ? 4 : 8;
  // Helvetica bold italic is 4 + 1 + 2 = 7; the order of kStd14Fonts must follow this layout, with
  // Symbol at 12 and ZapfDingbats at 13.
  return &font_tables::kStd14Fonts[base + ((effect & kBold) ? 1 : 0) + ((effect & kItalic) ? 2 : 0)];
}

}  // namespace kx
