#include "kx/core/document.h"
#include "kx/render/edge_list.h"
#include "kx/render/render_interpreter.h"
#include "kx/render/stroke.h"

namespace kx {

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
    const FillRule rule = clip == PendingClip::EvenOdd ? FillRule::EvenOdd : FillRule::NonZero;
    push_clip(device_shape_from_path(path, state_.ctm, rule, doc_->limits()));
  }
}

std::optional<Paint> RenderInterpreter::paint_of(const ColorState& colour) {
  if (colour.space->family() == ColorFamily::Pattern) {
    skip_unsupported("patterns are not drawn yet");
    return std::nullopt;
  }
  if (paints_nothing(*colour.space)) return std::nullopt;
  return Paint(SolidColour{colour.rgb[0], colour.rgb[1], colour.rgb[2]});
}

void RenderInterpreter::fill_path(const Path& path, FillRule rule) {
  std::optional<Paint> paint = paint_of(state_.fill);
  if (!paint) return;
  std::optional<DeviceShape> shape = device_shape_from_path(path, state_.ctm, rule, doc_->limits());
  if (shape) record_fill(std::move(*shape), std::move(*paint), state_.fill_alpha);
}

void RenderInterpreter::stroke_current(const Path& path) {
  std::optional<Paint> paint = paint_of(state_.stroke);
  if (!paint) return;
  StrokeStyle style;
  style.dash = state_.dash;
  style.line_width = state_.line_width;
  style.miter_limit = state_.miter_limit;
  style.dash_phase = state_.dash_phase;
  style.cap = static_cast<LineCap>(state_.line_cap);
  style.join = static_cast<LineJoin>(state_.line_join);
  Result<StrokeShape> outline = stroke_path(style, path.segments(), state_.ctm, state_.clip_bounds, doc_->limits());
  if (!outline) return;
  DeviceShape shape;
  switch (outline->kind) {
    case StrokeShape::Kind::Empty: return;
    case StrokeShape::Kind::Rect: {
      const Rect r = outline->rect;
      shape = RectShape{r.x0, r.y0, r.x1, r.y1};
      break;
    }
    case StrokeShape::Kind::Path: shape = PathShape{outline->path, FillRule::NonZero}; break;
  }
  pending_.stroke = true;
  record_fill(std::move(shape), std::move(*paint), state_.stroke_alpha);
}

}  // namespace kx
