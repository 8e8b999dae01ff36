// Small builders for canvas tests: shapes, fills and pixel reads.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "kx/render/canvas.h"

namespace kx::canvas_test {

using Pixel = std::array<uint8_t, 4>;

// Coordinates count from the buffer's first pixel, not from the canvas origin, and are not checked
// against its size.
inline Pixel pixel_at(const std::vector<uint8_t>& px, uint32_t width, int32_t x, int32_t y) {
  const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
  return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

inline FillRecord rect_fill(float x0, float y0, float x1, float y1, SolidColour c, uint8_t opacity = 255,
                            BlendMode mode = BlendMode::Normal) {
  FillRecord f;
  f.shape = RectShape{x0, y0, x1, y1};
  // Rounded outward, so pixels that a fractional edge covers only in part stay within the bounds.
  f.bounds = Rect{x0, y0, x1, y1}.round_out();
  f.paint = c;
  f.opacity = opacity;
  f.blend_mode = mode;
  return f;
}

// A closed polygon as a path shape.
inline PathShape polygon(const std::vector<Point>& pts, FillRule rule = FillRule::NonZero) {
  auto list = std::make_shared<EdgeList>();
  float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Point a = pts[i];
    const Point b = pts[(i + 1) % pts.size()];
    // A horizontal edge crosses no row and adds nothing to the winding, so it is left out. Its
    // points still count for the bounds below. The first point is read before the loop, so pts
    // must not be empty.
    if (a.y != b.y) list->edges.push_back({a.x, a.y, b.x, b.y});
    x0 = std::min(x0, a.x);
    y0 = std::min(y0, a.y);
    x1 = std::max(x1, a.x);
    y1 = std::max(y1, a.y);
  }
  list->bounds = {x0, y0, x1, y1};
  return PathShape{std::move(list), rule};
}

inline FillRecord path_fill(PathShape shape, SolidColour c) {
  FillRecord f;
  // Read first, because the next line moves the shape away.
  f.bounds = shape.edges->bounds.round_out();
  f.shape = std::move(shape);
  f.paint = c;
  return f;
}

}  // namespace kx::canvas_test
