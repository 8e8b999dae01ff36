// Span blending: a source row combined with a row of the current canvas
// layer under per-pixel coverage. Callers have already folded clipping,
// soft masks and constant opacity into the coverage (or, for knockout, into
// the shape and opacity rows). Destination rows are premultiplied RGBA.
#pragma once

#include <cstdint>
#include <span>

#include "kx/render/blend_mode.h"

namespace kx {

// What is blended: a row of premultiplied RGBA pixels, or one opaque colour
// (R, G, B for blend_span and knockout_span; C, M, Y, K for blend_span_cmyk).
class SpanSource {
 public:
  static SpanSource pixels(std::span<const uint8_t> rgba) { return SpanSource(rgba); }
  static SpanSource solid(uint8_t c0, uint8_t c1, uint8_t c2, uint8_t c3 = 0) { return SpanSource(c0, c1, c2, c3); }

  bool is_solid() const { return solid_; }
  // The pixel row of a Pixels source.
  std::span<const uint8_t> row() const { return row_; }
  // Whole pixels of a Pixels source; unbounded for a Solid one.
  size_t pixel_count() const { return solid_ ? SIZE_MAX : row_.size() / 4; }
  const uint8_t* colour() const { return colour_; }

 private:
  explicit SpanSource(std::span<const uint8_t> row) : row_(row) {}
  SpanSource(uint8_t c0, uint8_t c1, uint8_t c2, uint8_t c3) : solid_(true), colour_{c0, c1, c2, c3} {}

  bool solid_ = false;
  std::span<const uint8_t> row_;
  uint8_t colour_[4] = {0, 0, 0, 0};
};

// Blends min(coverage, destination pixels, source pixels) pixels under
// `mode`: Normal and the six modes Multiply, Screen, Darken, Lighten,
// Difference and Exclusion in 8-bit arithmetic, the others per pixel
// through blend_pixel. A pixel with coverage 0, or a source alpha of 0,
// is left alone.
void blend_span(std::span<uint8_t> dst, const SpanSource& src, std::span<const uint8_t> coverage, BlendMode mode);

// Knockout compositing: inside its shape the source replaces the
// destination in proportion to the shape, whatever lay below. Opacity
// beyond the opacity row is 255. Works min(shape, destination pixels,
// source pixels) pixels.
void knockout_span(std::span<uint8_t> dst, const SpanSource& src, std::span<const uint8_t> shape,
                   std::span<const uint8_t> opacity);

// Blending into a layer that carries a CMYK plane (4 bytes a pixel,
// premultiplied by the destination's alpha): updates the plane and the
// destination's alpha, never its R, G, B. The source is a solid CMYK colour
// or an RGBA row. Works min(plane, destination, coverage, source) pixels.
void blend_span_cmyk(std::span<uint8_t> plane, std::span<uint8_t> dst, const SpanSource& src,
                     std::span<const uint8_t> coverage, BlendMode mode);

}  // namespace kx
