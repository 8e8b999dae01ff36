#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kx/core/text_string.h"
#include "kx/edit/content_syntax.h"
#include "kx/edit/text_layer.h"

namespace kx {
namespace {

// Every glyph of the invisible font is 500 units wide, and its box hangs
// this far (in ems) below the baseline.
constexpr float kGlyphWidth = 0.5f;
constexpr float kDescent = 0.2f;

void append_glyph(std::string& out, uint16_t glyph) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(glyph >> shift) & 0xF];
}

}  // namespace

std::optional<uint16_t> next_glyph_number(std::u32string_view& rest, const TextLayerCharMap& chars) {
  while (!rest.empty()) {
    const char32_t c = rest.front();
    rest.remove_prefix(1);
    if (const std::optional<uint16_t> glyph = chars.cid(c)) return glyph;
  }
  return std::nullopt;
}

TextLayerContent build_text_layer(std::span<const TextLayerWord> words, const Matrix& to_page, std::string_view font) {
  // Where each word goes; only words with a usable box number their
  // characters, so skipped words take no glyphs.
  struct Placed {
    float width, size;
    std::array<float, 6> matrix;
    std::u32string text;
  };
  std::vector<Placed> placed;
  TextLayerContent layer;
  for (const TextLayerWord& w : words) {
    const float left = std::fmin(w.x0, w.x1), right = std::fmax(w.x0, w.x1);
    const float top = std::fmin(w.y0, w.y1), bottom = std::fmax(w.y0, w.y1);
    const float width = right - left, height = bottom - top;
    if (!(width > 0) || !(height > 0) || !std::isfinite(left) || !std::isfinite(top)) continue;
    const float size = std::max(height, 0.01f);
    // The baseline sits the descent above the box's bottom, so the glyph
    // boxes (descent to ascent) cover the word box exactly.
    const Point origin = to_page.transform_point({left, bottom - kDescent * size});
    const std::array<float, 6> matrix{to_page.a, to_page.b, -to_page.c, -to_page.d, origin.x, origin.y};
    if (!std::all_of(matrix.begin(), matrix.end(), [](float v) { return std::isfinite(v); })) continue;
    placed.push_back({width, size, matrix, utf8_scalars(w.text)});
    for (char32_t c : placed.back().text) layer.chars.add_char(c);
  }

  std::string& out = layer.content;
  out = "q\nBT\n3 Tr\n";
  std::vector<uint16_t> glyphs;
  for (const Placed& p : placed) {
    glyphs.clear();
    std::u32string_view rest = p.text;
    while (const std::optional<uint16_t> glyph = next_glyph_number(rest, layer.chars)) glyphs.push_back(*glyph);
    if (glyphs.empty()) continue;
    const float natural = p.size * static_cast<float>(glyphs.size()) * kGlyphWidth;
    const float stretch = p.width * 100 / natural;
    if (std::isnan(stretch)) continue;  // an infinite box over an infinite natural width
    const float scaling = std::clamp(stretch, 0.01f, 100000.0f);

    out += '/';
    out += font;
    out += ' ';
    emit_numbers_op(out, std::span<const float>(&p.size, 1), "Tf");
    emit_numbers_op(out, std::span<const float>(&scaling, 1), "Tz");
    emit_numbers_op(out, p.matrix, "Tm");
    out += '<';
    for (uint16_t glyph : glyphs) append_glyph(out, glyph);
    out += "> Tj\n";
    ++layer.words;
  }
  out += "ET\nQ\n";
  return layer;
}

}  // namespace kx
