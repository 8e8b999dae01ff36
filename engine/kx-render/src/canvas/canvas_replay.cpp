/*
 * Draws recorded items in order, turning each into a fill, mesh, clip or group call on the canvas.
 * Fills, glyphs and meshes whose bounds miss the canvas are skipped. Clips and groups are replayed
 * wherever they lie, since later pops and ends must pair with them.
 */
#include "kx/render/canvas.h"
#include "kx/render/display_item.h"

namespace kx {

namespace {

bool meets(const IRect& bounds, const IRect& area) { return !IRect::intersect(bounds, area).is_empty(); }

}  // namespace

void Canvas::replay(std::span<const DisplayItem> items) {
  for (const DisplayItem& item : items) replay_item(item);
}

void Canvas::replay_item(const DisplayItem& item) {
  // Tested per item, so once set the remaining items do nothing, pops and group ends included.
  if (stopped_) return;
  switch (item.kind()) {
    case DisplayItem::Kind::Fill: {
      const FillRecord& record = *std::get<DisplayItem::Fill>(item.value).record;
      if (meets(record.bounds, rect())) fill(record);
      break;
    }
    case DisplayItem::Kind::Glyph: {
      const auto& g = std::get<DisplayItem::Glyph>(item.value);
      if (!meets(g.bounds, rect())) break;
      // A glyph becomes a temporary solid fill shaped by its mask, sharing the fill path.
      FillRecord record;
      record.bounds = g.bounds;
      record.paint = SolidColour{g.rgb[0], g.rgb[1], g.rgb[2]};
      record.shape = MaskShape{g.mask, g.x, g.y};
      record.opacity = g.opacity;
      record.blend_mode = g.blend_mode;
      fill(record);
      break;
    }
    case DisplayItem::Kind::Clip: {
      const auto& c = std::get<DisplayItem::Clip>(item.value);
      push_clip(c.shape, c.bounds, c.retires_parent);
      break;
    }
    case DisplayItem::Kind::PopClip: pop_clip(); break;
    case DisplayItem::Kind::BeginGroup: begin_group(*std::get<DisplayItem::BeginGroup>(item.value).group); break;
    case DisplayItem::Kind::EndGroup:
      // Must come before end_group, while the group is still open.
      note_layer_bytes();
      end_group();
      break;
    case DisplayItem::Kind::Mesh: {
      const MeshItem& mesh = *std::get<DisplayItem::Mesh>(item.value).mesh;
      if (meets(mesh.bounds, rect())) draw_mesh(mesh);
      break;
    }
  }
}

}  // namespace kx
