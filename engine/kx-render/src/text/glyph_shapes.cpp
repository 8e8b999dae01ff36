/*
 * Turns glyph outlines and point lists into edges mapped by a matrix, and shifts glyph masks by a
 * padding.
 */
#include "kx/render/glyph_shapes.h"

namespace kx {

std::shared_ptr<const EdgeList> glyph_edges(const GlyphOutlineSource& source, const Matrix& m, const Limits& limits) {
  const std::shared_ptr<const Path> path = source.outline();
  if (!path) return nullptr;
  Result<EdgeList> edges = flatten_path(path->segments(), m, limits);
  // A flattening error and an outline without edges both come back as null, just like a missing
  // outline.
  if (!edges || edges->edges.empty()) return nullptr;
  return std::make_shared<const EdgeList>(std::move(*edges));
}

GlyphMaskRecord glyph_mask_offset(GlyphMaskRecord record, int32_t pad) {
  if (record.kind == 1) return {nullptr, 2};
  if (record.mask) {
    // The mask is held through a shared pointer, so a copy is moved and other holders keep theirs
    // in place.
    auto moved = std::make_shared<CoverageMask>(*record.mask);
    moved->x0 -= pad;
    moved->y0 -= pad;
    record.mask = std::move(moved);
  }
  return record;
}

void add_polygon(EdgeBuilder& builder, std::span<const Point> points, const Matrix& m) {
  if (points.empty()) return;
  const Point first = m.transform_point(points[0]);
  builder.move_to(first.x, first.y);
  for (size_t i = 1; i < points.size(); ++i) {
    const Point p = m.transform_point(points[i]);
    builder.line_to(p.x, p.y);
  }
  builder.close();
}

}  // namespace kx
