/*
 * Replays recorded items onto a canvas in order, skipping fills whose bounds miss its area but
 * passing on each clip push and pop so that they stay paired.
 */
#include "kx/render/paint_items.h"

#include "kx/render/canvas.h"

namespace kx {

void replay_paint_items(std::span<const PaintItem> items, Canvas& canvas) {
  const IRect area = canvas.rect();
  for (const PaintItem& item : items) {
    switch (item.kind) {
      case PaintItem::Kind::Fill:
        if (!IRect::intersect(item.fill->bounds, area).is_empty()) canvas.fill(*item.fill);
        break;
      case PaintItem::Kind::Clip: canvas.push_clip(item.clip_shape, item.clip_bounds); break;
      case PaintItem::Kind::PopClip: canvas.pop_clip(); break;
    }
  }
}

}  // namespace kx
