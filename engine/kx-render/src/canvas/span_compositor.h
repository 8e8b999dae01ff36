// The span compositor: one span of coverage (a device row, a first column
// and coverage bytes) turned into pixels of the canvas's innermost layer.
// It folds the clip mask, the soft mask, the fill's opacity and its mask
// paint into the coverage and hands the result to span blending.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "kx/render/canvas.h"

namespace kx {

// Prepared once per fill and used for each of its spans.
struct SpanContext {
  Canvas::Layer* layer = nullptr;  // pixels allocated before the first span
  const Canvas::ClipEntry* clip = nullptr;
  const Paint* paint = nullptr;
  const ImagePaint* mask_paint = nullptr;
  const std::array<uint8_t, 4>* cmyk = nullptr;  // solid paints inside CMYK-blending groups
  // The overprint simulation of the base layer, and the fill's inks.
  Canvas::OverprintState* overprint = nullptr;
  const Separations* separations = nullptr;
  // Canvas-sized soft-mask bytes and the canvas origin and width that index them.
  const uint8_t* soft_mask = nullptr;
  int32_t canvas_x = 0;
  int32_t canvas_y = 0;
  uint32_t canvas_width = 0;
  uint8_t opacity = 255;
  BlendMode mode = BlendMode::Normal;
  bool knockout = false;      // a knockout layer without a CMYK plane
  bool opaque_image = false;  // an image paint without alpha
  // The canvas's scratch rows, reused from span to span.
  std::vector<uint8_t>* coverage_row = nullptr;
  std::vector<uint8_t>* paint_row = nullptr;
  std::vector<uint8_t>* mask_row = nullptr;
  std::vector<uint8_t>* group_row = nullptr;
};

// Composites one span of `coverage` starting at device pixel (x, y); the
// span lies inside the layer and the clip rectangle.
void composite_span(SpanContext& ctx, int32_t y, int32_t x, std::span<const uint8_t> coverage);

// Keeps the inks of the span's pixels under the overprint simulation.
// `paint_row` holds the paint of a non-solid fill (its alpha scales the
// coverage), else nullptr. Returns whether ordinary compositing follows:
// false for a fill that overprints, whose pixels are rebuilt from the inks.
bool overprint_span(SpanContext& ctx, int32_t y, int32_t x, const uint8_t* coverage, size_t n,
                    const uint8_t* paint_row, uint8_t* dst);

// a[i] = a[i] * b[i] / 255, rounded, over n bytes.
void multiply_bytes(uint8_t* a, const uint8_t* b, size_t n);

// Grows a scratch row to at least `bytes` and returns its start.
uint8_t* scratch(std::vector<uint8_t>& row, size_t bytes);

}  // namespace kx
