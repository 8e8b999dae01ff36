// What a recording holds: device-space drawing commands in drawing order,
// made by the content interpreter for one device transform and replayed
// onto canvases band by band (Canvas::replay). Records, shapes and masks
// are shared by reference count, so a clip and the fill under it can hold
// one edge list, and band threads share one recording read-only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "kx/geometry.h"
#include "kx/render/canvas_records.h"

namespace kx {

struct DisplayItem {
  // The order is the item's tag.
  enum class Kind : uint8_t { Fill, Glyph, Clip, PopClip, BeginGroup, EndGroup, Mesh };

  struct Fill {
    std::shared_ptr<const FillRecord> record;
  };
  // A solid fill of a coverage mask whose top-left byte lies at (x, y).
  struct Glyph {
    IRect bounds;
    std::shared_ptr<const CoverageMask> mask;
    int32_t x = 0;
    int32_t y = 0;
    std::array<uint8_t, 3> rgb{};
    uint8_t opacity = 255;
    BlendMode blend_mode = BlendMode::Normal;
  };
  // A Clip whose shape covers nothing is a zero rectangle with zero bounds.
  struct Clip {
    IRect bounds;
    DeviceShape shape;
    // The clip beneath is popped right after this one, nothing drawn
    // through it between (both belong to one graphics state): the canvas
    // may drop its mask once this one's is made.
    bool retires_parent = false;
  };
  struct PopClip {};
  // The record stays writable while the group is recorded: its end fills
  // in whether it needs a layer.
  struct BeginGroup {
    std::shared_ptr<GroupRecord> group;
  };
  struct EndGroup {};
  struct Mesh {
    std::shared_ptr<const MeshItem> mesh;
  };

  std::variant<Fill, Glyph, Clip, PopClip, BeginGroup, EndGroup, Mesh> value;

  Kind kind() const { return static_cast<Kind>(value.index()); }
  // Fill, Glyph and Mesh draw and carry bounds; the others are structural
  // and replayed whatever their bounds, so that clips and groups pair up.
  std::optional<IRect> drawing_bounds() const;

  static DisplayItem fill(std::shared_ptr<const FillRecord> record) { return {Fill{std::move(record)}}; }
  static DisplayItem clip(const IRect& bounds, DeviceShape shape, bool retires_parent = false) {
    return {Clip{bounds, std::move(shape), retires_parent}};
  }
  static DisplayItem pop_clip() { return {PopClip{}}; }
  static DisplayItem begin_group(std::shared_ptr<GroupRecord> group) { return {BeginGroup{std::move(group)}}; }
  static DisplayItem end_group() { return {EndGroup{}}; }
  static DisplayItem mesh(std::shared_ptr<const MeshItem> mesh) { return {Mesh{std::move(mesh)}}; }
};

using DisplayItems = std::vector<DisplayItem>;

inline std::optional<IRect> DisplayItem::drawing_bounds() const {
  switch (kind()) {
    case Kind::Fill: return std::get<Fill>(value).record->bounds;
    case Kind::Glyph: return std::get<Glyph>(value).bounds;
    case Kind::Mesh: return std::get<Mesh>(value).mesh->bounds;
    default: return std::nullopt;
  }
}

// What a shape adds to a recording's memory estimate beyond its item: 16
// bytes an edge for a path, an eighth of a mask's bytes, nothing for a
// rectangle.
inline uint64_t shape_memory_cost(const DeviceShape& shape) {
  if (const auto* p = std::get_if<PathShape>(&shape)) return 16 * uint64_t{p->edges ? p->edges->edges.size() : 0} + 64;
  if (const auto* m = std::get_if<MaskShape>(&shape)) return (m->mask ? m->mask->bytes.size() / 8 : 0) + 64;
  return 0;
}

}  // namespace kx
