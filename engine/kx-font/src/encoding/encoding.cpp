// Built-in encodings and the 256-slot `Encoding`.
#include "kx/font/encoding.h"

#include <mutex>

#include "tables.h"

namespace kx {

namespace {

// Indexed by the BaseEncoding value, and `from_name` casts the index back, so the order here must
// match the enumeration.
constexpr std::string_view kPdfNames[BaseEncoding::kCount] = {
    "StandardEncoding", "WinAnsiEncoding",  "MacRomanEncoding",     "MacExpertEncoding",
    "PDFDocEncoding",   "SymbolEncoding",   "ZapfDingbatsEncoding",
};

// A view into the static name pool, which is not cut at a terminator; length 0 means the code has
// no glyph.
std::string_view slot_name(BaseEncoding encoding, uint8_t code) {
  const font_tables::EncodingSlot& slot = font_tables::kEncodingSlots[encoding][code];
  return {font_tables::kEncodingNamePool + slot.offset, slot.length};
}

bool is_upper_ascii(char c) { return c >= 'A' && c <= 'Z'; }
char lower_ascii(char c) { return is_upper_ascii(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// True when `text` starts with `prefix` (lower case), ignoring ASCII case.
bool starts_with_folded(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (lower_ascii(text[i]) != prefix[i]) return false;
  }
  return true;
}

// The shared names of one built-in table, made on first request and kept for
// the process (copies of an `Encoding` share them).
const std::array<Name, Encoding::kSize>& shared_table(BaseEncoding encoding) {
  static std::array<Name, Encoding::kSize> tables[BaseEncoding::kCount];
  static std::once_flag once[BaseEncoding::kCount];
  // One flag per encoding lets threads ask at the same time and builds only the tables in use.
  // After this call a table is only read, so the returned reference needs no lock.
  std::call_once(once[encoding], [encoding] {
    for (int code = 0; code < Encoding::kSize; ++code) {
      std::string_view name = slot_name(encoding, static_cast<uint8_t>(code));
      if (!name.empty()) tables[encoding][code] = Name::copy_of(name);
    }
  });
  return tables[encoding];
}

}  // namespace

// The match is exact, including case: "winansiencoding" gives none.
std::optional<BaseEncoding> BaseEncoding::from_name(std::string_view name) {
  for (int i = 0; i < kCount; ++i) {
    if (kPdfNames[i] == name) return BaseEncoding(static_cast<Value>(i));
  }
  return std::nullopt;
}

std::optional<BaseEncoding> BaseEncoding::for_font_name(std::string_view font_name) {
  if (font_name.empty()) return std::nullopt;
  // Requires at least one character after the tag: "ABCDEF+SymbolMT" becomes "SymbolMT", while
  // "ABCDEF+" alone is left as it is.
  if (font_name.size() > 7 && font_name[6] == '+') {
    bool tag = true;
    for (int i = 0; i < 6; ++i) tag = tag && is_upper_ascii(font_name[i]);
    if (tag) font_name.remove_prefix(7);
  }
  // Prefix tests: SymbolMT and Symbol,Bold are Symbol; Dingbats and
  // ZapfDingbatsITC are ZapfDingbats.
  if (starts_with_folded(font_name, "symbol")) return BaseEncoding(Symbol);
  if (starts_with_folded(font_name, "zapfdingbats") || starts_with_folded(font_name, "dingbats")) {
    return BaseEncoding(ZapfDingbats);
  }
  return std::nullopt;
}

std::string_view BaseEncoding::pdf_name() const { return kPdfNames[value_]; }

std::optional<std::string_view> builtin_glyph_name(BaseEncoding encoding, uint8_t code) {
  std::string_view name = slot_name(encoding, code);
  if (name.empty()) return std::nullopt;
  return name;
}

// Scans upwards, so a glyph present at several codes gives the lowest. The empty name is refused
// first because it would match the first unused slot.
std::optional<uint8_t> builtin_code_for_glyph_name(BaseEncoding encoding, std::string_view glyph_name) {
  if (glyph_name.empty()) return std::nullopt;
  const font_tables::EncodingSlot* slots = font_tables::kEncodingSlots[encoding];
  for (int code = 0; code < Encoding::kSize; ++code) {
    const font_tables::EncodingSlot& slot = slots[code];
    if (slot.length == glyph_name.size() &&
        glyph_name.compare(0, glyph_name.size(), font_tables::kEncodingNamePool + slot.offset, slot.length) == 0) {
      return static_cast<uint8_t>(code);
    }
  }
  return std::nullopt;
}

std::optional<uint8_t> mac_roman_code_for_glyph_name(std::string_view glyph_name) {
  return builtin_code_for_glyph_name(BaseEncoding::MacRoman, glyph_name);
}

Encoding Encoding::builtin(BaseEncoding encoding) {
  Encoding result;
  // The assignment copies the slots, so later changes such as /Differences touch this encoding and
  // leave the shared table as it was.
  result.slots_ = shared_table(encoding);
  return result;
}

void Encoding::set_run(uint8_t first_code, std::span<const Name> glyph_names) {
  // Wider than the 8-bit argument so that it can pass 255 instead of wrapping to 0: ten names from
  // code 250 fill 250 to 255, and the last four are dropped.
  size_t code = first_code;
  for (const Name& name : glyph_names) {
    if (code >= kSize) break;
    slots_[code++] = name;
  }
}

// Empty names mark unused slots. A count of 0 makes the simple-font analysis look up glyphs by
// code even in a substitute.
int Encoding::named_count() const {
  int count = 0;
  for (const Name& name : slots_) count += name.empty() ? 0 : 1;
  return count;
}

}  // namespace kx
