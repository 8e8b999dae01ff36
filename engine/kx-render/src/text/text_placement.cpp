/*
 * Works out where a glyph lands and how far the text position moves after it. text_advance gives
 * the step and origin offset, glyph_device_matrix uses the offset with the current text matrix,
 * and advance_text_matrix then applies the step, so it must come after the glyph is placed.
 */
#include "kx/render/text_placement.h"

#include <cmath>

namespace kx {

TextAdvance text_advance(const TextParams& text, float w0, bool is_space,
                         const std::optional<VerticalMetrics>& vertical) {
  const float word = is_space ? text.word_spacing : 0.0f;
  TextAdvance out;
  if (!vertical) {
    out.tx = (w0 * text.font_size + text.char_spacing + word) * text.horizontal_scale;
    out.origin_offset = {0, text.rise};
  } else {
    // Horizontal scale does not apply to a vertical step. With w1y -1, size 12 and character
    // spacing 1, ty is -11.
    out.ty = vertical->w1y * text.font_size + text.char_spacing + word;
    out.origin_offset = {-vertical->vx * text.font_size * text.horizontal_scale,
                         text.rise - vertical->vy * text.font_size};
  }
  return out;
}

GlyphPlacement glyph_device_matrix(const TextParams& text, const Matrix& tm, const Matrix& ctm, Point origin_offset) {
  const float sx = text.font_size * text.horizontal_scale;
  const Point origin = tm.transform_point(origin_offset);
  GlyphPlacement out;
  out.user = Matrix{sx * tm.a, sx * tm.b, text.font_size * tm.c, text.font_size * tm.d, origin.x, origin.y};
  out.device = Matrix::concat(out.user, ctm);
  // As hypotf works it out (in double, then rounded), without the call.
  out.pixel_size = static_cast<float>(std::sqrt(double{out.device.c} * out.device.c + double{out.device.d} * out.device.d));
  return out;
}

void advance_text_matrix(Matrix& tm, float tx, float ty) {
  // The step is in text space, so it passes through the matrix first: with a of 2, a tx of 7 moves
  // e by 14.
  tm.e += tx * tm.a + ty * tm.c;
  tm.f += tx * tm.b + ty * tm.d;
}

}  // namespace kx
