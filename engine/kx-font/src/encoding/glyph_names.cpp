// The glyph list and the glyph-name rules: uniXXXX, uXXXX[XX], ligature
// components joined by '_', suffixes after '.', and glyph ids in names.
#include "kx/font/glyph_names.h"

#include <algorithm>

#include "tables.h"
#include "kx/core/text_string.h"

namespace kx {

namespace {

using font_tables::GlyphListRow;

std::string_view row_name(const GlyphListRow& row) {
  return {font_tables::kGlyphListPool + row.offset, row.name_length};
}

std::string_view row_text(const GlyphListRow& row) {
  return {font_tables::kGlyphListPool + row.offset + row.name_length, row.text_length};
}

const GlyphListRow* find_row(std::string_view name) {
  constexpr uint32_t kMask = (1u << font_tables::kGlyphListHashBits) - 1;
  uint32_t slot = font_tables::glyph_name_hash(name.data(), name.size()) & kMask;
  while (uint16_t entry = font_tables::kGlyphListHash[slot]) {
    const GlyphListRow& row = font_tables::kGlyphListRows[entry - 1];
    if (row_name(row) == name) return &row;
    slot = (slot + 1) & kMask;
  }
  return nullptr;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Whether the glyph list may hold the name: no row is "uni", "u" or "g"
// followed by hex digits alone (a test checks the table), the names of
// subset and TeX fonts that spare the table's search.
bool may_be_listed(std::string_view name) {
  if (name.size() < 2 || (name[0] != 'u' && name[0] != 'g')) return true;
  const size_t digits = name.size() > 3 && name.substr(0, 3) == "uni" ? 3 : 1;
  return !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(digits), name.end(), is_hex_digit);
}

// The part of a glyph name before its first '.'.
std::string_view base_of(std::string_view glyph_name) {
  return glyph_name.substr(0, glyph_name.find('.'));
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of 1 to 8 hex digits (either case), or none.
std::optional<uint32_t> parse_hex(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    int v = hex_value(c);
    if (v < 0) return std::nullopt;
    value = (value << 4) | static_cast<uint32_t>(v);
  }
  return value;
}

bool is_surrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// uXXXX, uXXXXX or uXXXXXX: a scalar outside the surrogates, at most 0x10FFFF.
std::optional<char32_t> u_form(std::string_view name) {
  if (name.size() < 5 || name.size() > 7 || name[0] != 'u') return std::nullopt;
  std::optional<uint32_t> u = parse_hex(name.substr(1));
  if (!u || is_surrogate(*u) || *u > 0x10FFFF) return std::nullopt;
  return static_cast<char32_t>(*u);
}

// Appends the text of one ligature component; false when it gives nothing.
bool append_component(std::string& out, std::string_view component) {
  if (const GlyphListRow* row = may_be_listed(component) ? find_row(component) : nullptr) {
    out += row_text(*row);
    return true;
  }
  if (component.size() > 6 && component.substr(0, 3) == "uni" && (component.size() - 3) % 4 == 0) {
    const size_t start = out.size();
    bool ok = true;
    for (size_t i = 3; i < component.size() && ok; i += 4) {
      std::optional<uint32_t> u = parse_hex(component.substr(i, 4));
      ok = u && !is_surrogate(*u);
      if (ok) append_utf8(out, static_cast<char32_t>(*u));
    }
    if (ok) return true;
    out.resize(start);  // the whole uni form fails; the u form may still apply
  }
  if (std::optional<char32_t> u = u_form(component)) {
    append_utf8(out, *u);
    return true;
  }
  return false;
}

std::optional<uint16_t> decimal_id(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value >= 65536) return std::nullopt;
  return static_cast<uint16_t>(value);
}

}  // namespace

size_t glyph_list_size() { return font_tables::kGlyphListRowCount; }

GlyphListEntry glyph_list_entry(size_t index) {
  const GlyphListRow& row = font_tables::kGlyphListRows[index];
  return {row_name(row), row_text(row)};
}

std::optional<std::string_view> glyph_list_lookup(std::string_view glyph_name) {
  const GlyphListRow* row = find_row(glyph_name);
  if (!row) return std::nullopt;
  return row_text(*row);
}

std::optional<char32_t> char_for_glyph_name(std::string_view glyph_name) {
  std::string_view base = base_of(glyph_name);
  if (base.empty() || base.find('_') != std::string_view::npos) return std::nullopt;
  if (const GlyphListRow* row = may_be_listed(base) ? find_row(base) : nullptr) {
    if (row->scalar_count != 1) return std::nullopt;
    return static_cast<char32_t>(row->first);
  }
  if (base.size() == 7 && base.substr(0, 3) == "uni") {
    std::optional<uint32_t> u = parse_hex(base.substr(3));
    if (!u || is_surrogate(*u)) return std::nullopt;
    return static_cast<char32_t>(*u);
  }
  return u_form(base);
}

std::optional<std::string> unicode_for_glyph_name(std::string_view glyph_name) {
  std::string_view rest = base_of(glyph_name);
  std::string text;
  while (!rest.empty()) {
    size_t cut = rest.find('_');
    std::string_view component = rest.substr(0, cut);
    if (!component.empty()) append_component(text, component);
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string_view> glyph_name_for_unicode(char32_t scalar) {
  if (scalar > 0xFFFF) return std::nullopt;  // every glyph list text is in the basic plane
  const auto* begin = font_tables::kUnicodeNameRows;
  const auto* end = begin + font_tables::kUnicodeNameRowCount;
  const auto* it = std::lower_bound(begin, end, static_cast<char16_t>(scalar),
                                    [](const font_tables::UnicodeNameRow& row, char16_t key) { return row.scalar < key; });
  if (it == end || it->scalar != scalar) return std::nullopt;
  return row_name(font_tables::kGlyphListRows[it->row]);
}

std::optional<uint16_t> glyph_id_from_name(std::string_view glyph_name) {
  std::string_view base = base_of(glyph_name);
  // The three forms exclude each other: after "g" only digits may follow.
  if (base.size() > 4 && base.substr(0, 5) == "glyph") return decimal_id(base.substr(5));
  if (base.substr(0, 3) == "gid") return decimal_id(base.substr(3));
  if (base.substr(0, 1) == "g") return decimal_id(base.substr(1));
  return std::nullopt;
}

}  // namespace kx
