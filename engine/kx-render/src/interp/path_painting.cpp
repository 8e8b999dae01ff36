#include "kx/core/document.h"
#include "kx/render/edge_list.h"
#include "kx/render/render_interpreter.h"
#include "kx/render/stroke.h"

namespace kx {

void RenderInterpreter::paint_path(bool fill, bool stroke, bool even_odd, bool close) {
  if (close && !path_.empty()) path_.close();
  Path path = std::move(path_);
  path_.clear();
  const FillRule rule = even_odd ? FillRule::EvenOdd : FillRule::NonZero;
  // A content sink takes reports, not paint: nothing is painted or clipped.
  if (hidden_depth_ == 0 && !sink_ && !path.empty()) {
    if (fill && stroke && fill_and_stroke_interact()) {
      fill_and_stroke_group(device_shape_from_path(path, state_.ctm, rule, doc_->limits(), flatten_scope()),
                            stroke_outline(path));
    } else {
      if (fill) {
        if (auto shape = device_shape_from_path(path, state_.ctm, rule, doc_->limits(), flatten_scope())) {
          fill_shape(std::move(*shape), false, state_.fill_alpha);
        }
      }
      if (stroke) {
        if (auto outline = stroke_outline(path)) fill_shape(std::move(*outline), true, state_.stroke_alpha);
      }
    }
  }
  // The clip applies after the painting, also when hidden or empty: W n on
  // an empty path clips everything away.
  const PendingClip clip = pending_clip_;
  pending_clip_ = PendingClip::None;
  if (clip != PendingClip::None && !sink_) {
    push_clip(device_shape_from_path(path, state_.ctm, clip == PendingClip::EvenOdd ? FillRule::EvenOdd : FillRule::NonZero,
                                     doc_->limits(), flatten_scope()));
  }
}

FlattenScope RenderInterpreter::flatten_scope() {
  return {to_rect(device_rect_), [this] { return stop_requested(); }};
}

std::optional<Paint> RenderInterpreter::paint_of(const ColorState& colour) {
  if (colour.space->family() == ColorFamily::Pattern) return std::nullopt;
  if (paints_nothing(*colour.space)) return std::nullopt;
  return Paint(SolidColour{colour.rgb[0], colour.rgb[1], colour.rgb[2]});
}

std::optional<DeviceShape> RenderInterpreter::stroke_outline(const Path& path) {
  StrokeStyle style;
  style.dash = state_.dash;
  style.line_width = state_.line_width;
  style.miter_limit = state_.miter_limit;
  style.dash_phase = state_.dash_phase;
  style.cap = static_cast<LineCap>(state_.line_cap);
  style.join = static_cast<LineJoin>(state_.line_join);
  // Each look at the stop also counts the stroke's work in the operator
  // budget, so that a fine dash or many round joins cost what they make.
  const std::function<bool()> stop = [this] {
    return !charge_paint(kSegmentsPerStopLook / kStrokeWorkPerOperator) || stop_requested();
  };
  Result<StrokeShape> outline =
      stroke_path(style, path.segments(), state_.ctm, state_.clip_bounds, doc_->limits(), stop);
  if (!outline) return std::nullopt;
  switch (outline->kind) {
    case StrokeShape::Kind::Empty: return std::nullopt;
    case StrokeShape::Kind::Rect: {
      const Rect r = outline->rect;
      return RectShape{r.x0, r.y0, r.x1, r.y1};
    }
    case StrokeShape::Kind::Path: return PathShape{outline->path, FillRule::NonZero};
  }
  return std::nullopt;
}

}  // namespace kx
