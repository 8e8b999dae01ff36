#include <algorithm>
#include <cstring>

#include "kx/render/canvas.h"
#include "rect_coverage.h"
#include "shape_edges.h"
#include "span_compositor.h"

namespace kx {

void Canvas::fill(const FillRecord& f) {
  Layer& layer = top_layer();
  const ClipEntry& clip = clips_.back();
  const IRect area = IRect::intersect(IRect::intersect(f.bounds, clip.rect), layer.rect);
  if (area.is_empty()) return;
  allocate(layer);
  if (layer.cmyk) layer.cmyk->resize(layer.pixels.size(), 0);

  SpanContext ctx;
  ctx.layer = &layer;
  ctx.clip = &clip;
  ctx.paint = &f.paint;
  ctx.mask_paint = f.mask_paint.get();
  ctx.cmyk = f.cmyk ? &*f.cmyk : nullptr;
  ctx.canvas_x = x_;
  ctx.canvas_y = y_;
  ctx.canvas_width = width_;
  ctx.opacity = f.opacity;
  ctx.mode = f.blend_mode;
  ctx.knockout = layer.knockout && !layer.cmyk;
  ctx.opaque_image = f.paint.image() && f.paint.image()->opaque();
  ctx.coverage_row = &coverage_row_;
  ctx.paint_row = &paint_row_;
  ctx.mask_row = &mask_row_;

  if (const auto* m = std::get_if<MaskShape>(&f.shape)) {
    if (m->mask) fill_mask(*m, area, ctx);
  } else if (const auto* r = std::get_if<RectShape>(&f.shape)) {
    fill_rect(*r, area, ctx);
  } else if (const auto* p = std::get_if<PathShape>(&f.shape); p->edges) {
    fill_path(*p, area, ctx);
  }
}

void Canvas::fill_mask(const MaskShape& s, const IRect& area, SpanContext& ctx) {
  const IRect r = IRect::intersect(mask_device_rect(s), area);
  const size_t n = static_cast<size_t>(r.width());
  for (int32_t row = r.y0; row < r.y1; ++row) {
    const uint8_t* bytes = mask_row(s, row, r.x0);
    if (std::all_of(bytes, bytes + n, [](uint8_t b) { return b == 0; })) continue;
    composite_span(ctx, row, r.x0, std::span<const uint8_t>(bytes, n));
  }
}

void Canvas::fill_rect(const RectShape& s, const IRect& area, SpanContext& ctx) {
  const Rect rr = rect_for_coverage({s.x0, s.y0, s.x1, s.y1}, anti_alias_);
  const IRect r = IRect::intersect(rr.round_out(), area);
  if (r.is_empty()) return;
  const size_t n = static_cast<size_t>(r.width());
  uint8_t* columns = scratch(rect_rows_, 2 * n);
  rect_columns(rr, r.x0, r.x1, columns);
  for (int32_t row = r.y0; row < r.y1; ++row) {
    const uint8_t* bytes = rect_row(rr, row, columns, n, columns + n);
    if (bytes) composite_span(ctx, row, r.x0, std::span<const uint8_t>(bytes, n));
  }
}

void Canvas::fill_path(const PathShape& s, const IRect& area, SpanContext& ctx) {
  add_edges_in_area(raster_, *s.edges, area);
  const uint32_t h = static_cast<uint32_t>(area.height());
  for (uint32_t row = 0; row < h; ++row) {
    std::optional<CoverageSpan> span = raster_.sweep_row(row, s.rule);
    if (!span) continue;
    if (!anti_alias_) to_two_level(span->bytes);
    composite_span(ctx, area.y0 + static_cast<int32_t>(row), area.x0 + static_cast<int32_t>(span->x), span->bytes);
  }
}

}  // namespace kx
