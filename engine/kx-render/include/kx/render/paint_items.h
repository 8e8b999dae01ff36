// What the interpreter records for path painting: device-space fills and
// the clips around them, in drawing order. A soft mask replays them onto
// its canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kx/geometry.h"
#include "kx/render/canvas_records.h"

namespace kx {

class Canvas;

struct PaintItem {
  enum class Kind : uint8_t { Fill, Clip, PopClip };
  Kind kind = Kind::PopClip;
  std::shared_ptr<const FillRecord> fill;  // Fill
  DeviceShape clip_shape;                  // Clip
  IRect clip_bounds;                       // Clip

  static PaintItem make_fill(std::shared_ptr<const FillRecord> record) {
    return {Kind::Fill, std::move(record), {}, {}};
  }
  static PaintItem make_clip(DeviceShape shape, const IRect& bounds) { return {Kind::Clip, nullptr, std::move(shape), bounds}; }
  static PaintItem make_pop_clip() { return {}; }
};

// Draws the items in order: fills that meet the canvas, and every clip and
// clip pop, so that they stay paired.
void replay_paint_items(std::span<const PaintItem> items, Canvas& canvas);

}  // namespace kx
