// Where a shown code puts its glyph and the pen: the text-space advance
// after a code, and the text rendering matrix from the glyph's text space
// to device space.
#pragma once

#include <optional>

#include "kx/geometry.h"

namespace kx {

// The text state that places glyphs.
struct TextParams {
  float font_size = 0;          // Tfs
  float char_spacing = 0;       // Tc
  float word_spacing = 0;       // Tw
  float horizontal_scale = 1;   // Th (Tz / 100)
  float rise = 0;               // Ts
};

// The vertical metrics of one CID, at size 1.
struct VerticalMetrics {
  float w1y = -1;
  float vx = 0;
  float vy = 0.88f;
};

// The pen's move after one code (text space) and where the glyph's origin
// sits relative to the pen.
struct TextAdvance {
  float tx = 0;
  float ty = 0;
  Point origin_offset;
};

// Word spacing applies only to a code read as the single byte 32.
TextAdvance text_advance(const TextParams& text, float w0, bool is_space, const std::optional<VerticalMetrics>& vertical);

// The text rendering matrix: the glyph's text space (size and horizontal
// scale applied, origin at the offset point) to device; `user` is the same
// without the CTM. The pixel size is the device length of (0, Tfs).
struct GlyphPlacement {
  Matrix user;
  Matrix device;
  float pixel_size = 0;
};
GlyphPlacement glyph_device_matrix(const TextParams& text, const Matrix& tm, const Matrix& ctm, Point origin_offset);

// Moves the text matrix by an advance.
void advance_text_matrix(Matrix& tm, float tx, float ty);

}  // namespace kx
