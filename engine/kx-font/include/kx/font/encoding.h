// Simple-font encodings: the seven built-in 256-slot tables named in PDF
// font dictionaries (or implied by a font's name), and `Encoding`, a table
// of 256 optional glyph names that /Differences can change.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "kx/core/name.h"

namespace kx {

// One of the built-in encodings. The values are fixed (they are stored and
// compared as bytes), and `BaseEncoding::Standard` etc. read like an enum.
class BaseEncoding {
 public:
  enum Value : uint8_t {
    Standard = 0,
    WinAnsi = 1,
    MacRoman = 2,
    MacExpert = 3,
    PdfDoc = 4,
    Symbol = 5,
    ZapfDingbats = 6,
  };
  static constexpr int kCount = 7;

  constexpr BaseEncoding(Value value) : value_(value) {}
  constexpr operator Value() const { return value_; }

  // The encoding whose PDF name ("StandardEncoding", "WinAnsiEncoding", ...)
  // is exactly `name`, or none.
  static std::optional<BaseEncoding> from_name(std::string_view name);
  // Symbol or ZapfDingbats when the font name (after any subset tag) starts
  // with "symbol", "zapfdingbats" or "dingbats", ignoring ASCII case; else none.
  static std::optional<BaseEncoding> for_font_name(std::string_view font_name);

  // The PDF name of the encoding, e.g. "WinAnsiEncoding".
  std::string_view pdf_name() const;

 private:
  Value value_;
};

// The glyph name of `code` in a built-in table, without building anything:
// a static string, or none for an empty slot.
std::optional<std::string_view> builtin_glyph_name(BaseEncoding encoding, uint8_t code);

// The lowest code of a built-in table whose glyph name equals `glyph_name`
// byte for byte, or none.
std::optional<uint8_t> builtin_code_for_glyph_name(BaseEncoding encoding, std::string_view glyph_name);

// The lowest MacRomanEncoding code whose glyph name equals `glyph_name`.
std::optional<uint8_t> mac_roman_code_for_glyph_name(std::string_view glyph_name);

// 256 slots (index = code), each an optional glyph name. Names are shared,
// immutable strings: copying an `Encoding` shares them. An empty `Name` in a
// slot means the slot has no glyph name.
class Encoding {
 public:
  static constexpr int kSize = 256;

  // All 256 slots empty.
  static Encoding empty() { return Encoding(); }
  // A copy of a built-in table. The shared names of each table are made
  // once per process, on first request.
  static Encoding builtin(BaseEncoding encoding);

  // The glyph name of `code`, or none for an empty slot.
  std::optional<std::string_view> get(uint8_t code) const {
    const Name& n = slots_[code];
    if (n.empty()) return std::nullopt;
    return n.view();
  }
  // The shared name in slot `code` (empty for an empty slot).
  const Name& slot(uint8_t code) const { return slots_[code]; }
  bool has(uint8_t code) const { return !slots_[code].empty(); }

  // Replaces slot `code`; an empty name clears it, as does none.
  void set(uint8_t code, Name glyph_name) { slots_[code] = std::move(glyph_name); }
  void set(uint8_t code, std::nullopt_t) { slots_[code] = Name(); }
  void set(uint8_t code, const std::optional<Name>& glyph_name) {
    if (glyph_name) {
      slots_[code] = *glyph_name;
    } else {
      slots_[code] = Name();
    }
  }
  // Sets the slots from `first_code` on to `glyph_names` in turn; names that
  // would fall past code 255 are ignored.
  void set_run(uint8_t first_code, std::span<const Name> glyph_names);

  // Number of slots that hold a name.
  int named_count() const;

  friend bool operator==(const Encoding& a, const Encoding& b) { return a.slots_ == b.slots_; }

 private:
  Encoding() = default;

  std::array<Name, kSize> slots_{};
};

}  // namespace kx
