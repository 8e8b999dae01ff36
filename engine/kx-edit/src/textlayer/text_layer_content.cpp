/*
 * Turns words given in device coordinates into the content of a text layer and counts those worth
 * writing. build_text_layer drops words without a usable box, collects the characters of the rest
 * in layer.chars, then has write_text_layer lay them out against that same map, so the map must be
 * complete first. next_glyph_number reads text against such a map.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kx/core/text_string.h"
#include "kx/edit/content_syntax.h"
#include "kx/edit/text_layer.h"
#include "kx/writer/ocr_page.h"

namespace kx {

// Consumes `rest` up to and including the character found, so repeated calls step through a text;
// characters without a glyph are skipped, and none means the text is used up.
std::optional<uint16_t> next_glyph_number(std::u32string_view& rest, const TextLayerCharMap& chars) {
  while (!rest.empty()) {
    const char32_t c = rest.front();
    rest.remove_prefix(1);
    if (const std::optional<uint16_t> glyph = chars.cid(c)) return glyph;
  }
  return std::nullopt;
}

TextLayerContent build_text_layer(std::span<const TextLayerWord> words, const Matrix& to_page, std::string_view font) {
  // The words go through the searchable conversion's own line layout (one
  // baseline and size per line, spaces between words). Its image height 0
  // turns device y up, which the matrix then turns back.
  std::vector<OcrPageWord> laid;
  TextLayerContent layer;
  for (const TextLayerWord& w : words) {
    const float width = std::fabs(w.x1 - w.x0), height = std::fabs(w.y1 - w.y0);
    // The negated comparisons also reject NaN, which `width <= 0` would let through.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) continue;
    const Point corner = to_page.transform_point({w.x0, w.y0}), other = to_page.transform_point({w.x1, w.y1});
    if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(other.x) || !std::isfinite(other.y))
      continue;
    laid.push_back({w.text, w.x0, w.y0, w.x1, w.y1, w.line, w.block, w.baseline});
    bool mapped = false;
    for (char32_t c : utf8_scalars(w.text)) {
      layer.chars.add_char(c);
      mapped = mapped || layer.chars.cid(c).has_value();
    }
    if (mapped) ++layer.words;
  }
  if (layer.words > 0) layer.chars.add_char(U' ');
  // Negating c and d undoes the layout's upward y: device y 30 is laid at -30, and -d * -30 gives
  // d * 30 again.
  const std::array<float, 6> flip{to_page.a, to_page.b, -to_page.c, -to_page.d, to_page.e, to_page.f};
  layer.content = "q\n";
  if (std::all_of(flip.begin(), flip.end(), [](float v) { return std::isfinite(v); })) {
    emit_numbers_op(layer.content, flip, "cm");
    layer.content += write_text_layer(laid, 0, 1, layer.chars, font);
  } else {
    // With a count of 0 add_text_layer returns before it stores a font or opens an edit step.
    layer.words = 0;
  }
  layer.content += "Q\n";
  return layer;
}

}  // namespace kx
