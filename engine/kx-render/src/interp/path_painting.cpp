#include <algorithm>
#include <cmath>

#include "kx/core/document.h"
#include "kx/render/edge_list.h"
#include "kx/render/render_interpreter.h"
#include "kx/render/stroke.h"

namespace kx {

namespace {

Rect intersect_rects(const Rect& a, const Rect& b) {
  const Rect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.is_empty() ? Rect::zero() : r;
}

uint8_t alpha_byte(float alpha) {
  if (!(alpha > 0)) return 0;
  return static_cast<uint8_t>(std::min(alpha * 255.0f + 0.5f, 255.0f));
}

}  // namespace

void RenderInterpreter::paint_path(bool fill, bool stroke, bool even_odd, bool close) {
  if (close && !path_.empty()) path_.close();
  Path path = std::move(path_);
  path_.clear();
  if (hidden_depth_ == 0 && !path.empty()) {
    if (fill) fill_path(path, even_odd ? FillRule::EvenOdd : FillRule::NonZero);
    if (stroke) stroke_current(path);
  }
  // The clip applies after the painting, also when hidden or empty: W n on
  // an empty path clips everything away.
  const PendingClip clip = pending_clip_;
  pending_clip_ = PendingClip::None;
  if (clip != PendingClip::None) {
    push_clip(path.transformed(state_.ctm), clip == PendingClip::EvenOdd ? FillRule::EvenOdd : FillRule::NonZero);
  }
}

void RenderInterpreter::push_clip(const Path& device_path, FillRule rule) {
  Result<EdgeList> edges = flatten_path(device_path.segments(), Matrix::identity(), doc_->limits());
  DeviceShape shape = RectShape{};
  Rect bounds = Rect::zero();
  if (edges && !edges->edges.empty()) {
    bounds = intersect_rects(edges->bounds, state_.clip_bounds);
    shape = PathShape{std::make_shared<const EdgeList>(std::move(*edges)), rule};
  }
  const IRect ibounds = bounds.is_empty() ? IRect::zero() : IRect::intersect(bounds.round_out(), device_rect_);
  items_.push_back(PaintItem::make_clip(std::move(shape), ibounds));
  ++state_.clip_count;
  state_.clip_bounds = bounds;
}

void RenderInterpreter::fill_path(const Path& path, FillRule rule) {
  Result<EdgeList> edges = flatten_path(path.segments(), state_.ctm, doc_->limits());
  if (!edges || edges->edges.empty()) return;
  const Rect bounds = edges->bounds;
  record_fill(PathShape{std::make_shared<const EdgeList>(std::move(*edges)), rule}, bounds, state_.fill,
              state_.fill_alpha);
}

void RenderInterpreter::stroke_current(const Path& path) {
  StrokeStyle style;
  style.dash = state_.dash;
  style.line_width = state_.line_width;
  style.miter_limit = state_.miter_limit;
  style.dash_phase = state_.dash_phase;
  style.cap = static_cast<LineCap>(state_.line_cap);
  style.join = static_cast<LineJoin>(state_.line_join);
  Result<StrokeShape> outline = stroke_path(style, path.segments(), state_.ctm, state_.clip_bounds, doc_->limits());
  if (!outline) return;
  switch (outline->kind) {
    case StrokeShape::Kind::Empty: return;
    case StrokeShape::Kind::Rect: {
      const Rect r = outline->rect;
      record_fill(RectShape{r.x0, r.y0, r.x1, r.y1}, r, state_.stroke, state_.stroke_alpha);
      return;
    }
    case StrokeShape::Kind::Path: {
      const Rect bounds = outline->path->bounds;
      record_fill(PathShape{outline->path, FillRule::NonZero}, bounds, state_.stroke, state_.stroke_alpha);
      return;
    }
  }
}

void RenderInterpreter::record_fill(DeviceShape shape, const Rect& shape_bounds, const ColorState& colour,
                                    float alpha) {
  if (colour.space->family() == ColorFamily::Pattern) {
    skip_unsupported("patterns are not drawn yet");
    return;
  }
  if (paints_nothing(*colour.space)) return;
  const uint8_t opacity = alpha_byte(alpha);
  if (opacity == 0) return;
  const Rect visible = intersect_rects(shape_bounds, state_.clip_bounds);
  if (visible.is_empty()) return;
  const IRect bounds = IRect::intersect(visible.round_out(), device_rect_);
  if (bounds.is_empty()) return;
  auto record = std::make_shared<FillRecord>();
  record->bounds = bounds;
  record->paint = SolidColour{colour.rgb[0], colour.rgb[1], colour.rgb[2]};
  record->shape = std::move(shape);
  record->opacity = opacity;
  record->blend_mode = state_.blend_mode;
  record->soft_mask = state_.soft_mask;
  items_.push_back(PaintItem::make_fill(std::move(record)));
}

}  // namespace kx
