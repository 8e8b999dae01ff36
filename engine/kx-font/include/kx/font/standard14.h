// Built-in metrics of the standard 14 fonts (Courier, Helvetica and Times in
// four styles each, Symbol, ZapfDingbats), from Adobe's published AFM files:
// widths by glyph name, bounding box, italic angle and vertical metrics, and
// the recognition of a font name (with its common aliases such as Arial or
// Times New Roman) as one of the fourteen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "kx/font/font_style.h"

namespace kx {

namespace detail {
// One row of a width list: the glyph name as an offset and length into the
// shared name pool of the generated tables, the width, and the scalar the
// glyph list gives the name (0: none).
struct Std14WidthRow {
  uint16_t name_offset;
  uint8_t name_length;
  uint16_t width;
  uint16_t scalar;
};
}  // namespace detail

// One of the fourteen immutable records. Widths are in thousandths of an em;
// the width list is sorted by the bytes of the glyph names.
struct Std14Font {
  std::string_view name;                 // "Courier", ..., "ZapfDingbats"
  std::array<int16_t, 4> bbox;           // x0, y0, x1, y1
  float italic_angle;                    // degrees
  int16_t ascender;
  int16_t descender;
  int16_t cap_height;
  int16_t x_height;
  bool fixed_pitch;                      // the four Courier fonts
  bool symbolic;                         // Symbol and ZapfDingbats
  std::span<const detail::Std14WidthRow> widths;

  // The width of `glyph_name`, or none when the list does not have it.
  std::optional<uint16_t> glyph_width(std::string_view glyph_name) const;

  size_t width_count() const { return widths.size(); }
  // Row `index` of the sorted width list: (glyph name, width).
  std::pair<std::string_view, uint16_t> width_entry(size_t index) const;
  // The scalar the glyph list gives the name of row `index`, or none.
  std::optional<char32_t> width_scalar(size_t index) const;
};

// The fourteen records in the order of their standard names: Courier,
// Courier-Bold, Courier-Oblique, Courier-BoldOblique, Helvetica, ...,
// Times-BoldItalic, Symbol, ZapfDingbats.
std::span<const Std14Font> std14_fonts();

// The record a font name (UTF-8) denotes, or nullptr: the family from the
// name (Arial, Times New Roman and Courier New count as Helvetica, Times and
// Courier), the style from its style words and the bold and italic flags of
// `style`. Symbol and ZapfDingbats take no style words.
const Std14Font* std14_font_for_name(std::string_view font_name, const FontStyle& style = {});

}  // namespace kx
