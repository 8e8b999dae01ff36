/*
 * Gives a shape's whole-pixel bounds, rounded outwards for paths and rectangles: x from 1.2 to 3.5
 * becomes 1 to 4.
 */
#include "kx/render/canvas_records.h"
#include "shape_edges.h"

namespace kx {

IRect device_shape_bounds(const DeviceShape& shape) {
  // Without edges there is nothing to bound, hence the zero rectangle.
  if (const auto* p = std::get_if<PathShape>(&shape)) return p->edges ? p->edges->bounds.round_out() : IRect::zero();
  if (const auto* r = std::get_if<RectShape>(&shape)) return Rect{r->x0, r->y0, r->x1, r->y1}.round_out();
  const auto& m = std::get<MaskShape>(shape);
  return m.mask ? mask_device_rect(m) : IRect::zero();
}

}  // namespace kx
