// How painting becomes display items: the shapes of fills and clips, the
// limits that bound one recording (items, painted pixels, edges held), the
// memory estimate that decides when items are flushed, and the flush.
#include <algorithm>
#include <cmath>
#include <string>

#include "kx/core/document.h"
#include "kx/render/canvas.h"
#include "kx/render/edge_list.h"
#include "kx/render/render_interpreter.h"
#include "recording_helpers.h"

namespace kx {

namespace {

// Only flattened paths hold edges; rectangles and masks count as zero against the edge limit.
uint64_t shape_edges(const DeviceShape& shape) {
  const auto* p = std::get_if<PathShape>(&shape);
  return p && p->edges ? p->edges->edges.size() : 0;
}

// The counters built on these two helpers stick at the maximum. A wrapped sum would come out small
// and slip under its limit.
uint64_t saturating_add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

uint64_t saturating_mul(uint64_t a, uint64_t b) {
  uint64_t r = 0;
  return __builtin_mul_overflow(a, b, &r) ? UINT64_MAX : r;
}

Rect intersect_or_zero(const Rect& a, const Rect& b) {
  const Rect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.is_empty() ? Rect::zero() : r;
}

using recording::opacity_byte;

// The rectangle a filled or clipping path outlines: Path::as_rect, or the
// same four sides drawn with a fifth line back to the start (a fill
// closes the path there anyway), as many producers write page-sized clips.
std::optional<Rect> filled_rect(const Path& path) {
  if (std::optional<Rect> rect = path.as_rect()) return rect;
  const std::span<const PathSeg> segs = path.segments();
  const size_t n = segs.size();
  // Five segments are a move and four lines; a sixth may only be the close. An example is 0,0 to
  // 10,0 to 10,5 to 0,5 and back to 0,0. The return must match the start exactly, and as_rect then
  // judges the four corners alone.
  if (n != 5 && n != 6) return std::nullopt;
  if (segs[4].kind != PathSegKind::LineTo || !(segs[4].pts[0] == segs[0].pts[0])) return std::nullopt;
  if (n == 6 && segs[5].kind != PathSegKind::Close) return std::nullopt;
  Path four;
  four.move_to(segs[0].pts[0].x, segs[0].pts[0].y);
  for (size_t i = 1; i < 4; ++i) {
    if (segs[i].kind != PathSegKind::LineTo) return std::nullopt;
    four.line_to(segs[i].pts[0].x, segs[i].pts[0].y);
  }
  return four.as_rect();
}

}  // namespace

// A rectangle stays one only under a matrix that scales, mirrors or makes quarter turns; otherwise
// the path is flattened to edges. An empty result covers a rectangle without area, a failed
// flattening and a path without edges alike. For push_clip it means a clip that lets nothing
// through.
std::optional<DeviceShape> device_shape_from_path(const Path& path, const Matrix& m, FillRule rule,
                                                  const Limits& limits, const FlattenScope& scope) {
  const bool axis_aligned = (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0);
  if (axis_aligned) {
    if (std::optional<Rect> rect = filled_rect(path)) {
      const Rect r = m.transform_rect(*rect);
      // Written as "greater than" so that NaN corners fail the test too.
      if (r.x1 > r.x0 && r.y1 > r.y0) return RectShape{r.x0, r.y0, r.x1, r.y1};
      return std::nullopt;
    }
  }
  Result<EdgeList> edges = flatten_path(path.segments(), m, limits, scope);
  if (!edges || edges->edges.empty()) return std::nullopt;
  return PathShape{std::make_shared<const EdgeList>(std::move(*edges)), rule};
}

// Ends the page at a limit but keeps what is recorded so far. No failure_ is set, unlike in
// fail_page, and finish reports the recording as cut short.
void RenderInterpreter::stop_page(std::string text) {
  stopped_ = true;
  cut_short_ = true;
  doc_->warn(text);
  caches_->warn(std::move(text));
}

void RenderInterpreter::fail_page(Error error) {
  // The first error is kept; later ones do not replace it.
  if (!failure_) failure_ = std::move(error);
  stopped_ = true;
  cut_short_ = true;
}

void RenderInterpreter::take_child_end(const RenderInterpreter& child) {
  // The counts are taken over, not added, so the totals hold only if the child started from its
  // parent's counts.
  operator_count_ = child.operator_count_;
  content_bytes_ = child.content_bytes_;
  if (child.stopped_) stopped_ = true;
  if (child.aborted_) aborted_ = true;
  if (child.failure_) fail_page(*child.failure_);
}

bool RenderInterpreter::canvas_ok(const Canvas& canvas) {
  if (!canvas.failure()) return true;
  fail_page(*canvas.failure());
  return false;
}

// Charges a shape to the edge count and the memory estimate. On false the page has been stopped
// and the caller must not record the item. Both totals run until flush_items counts them afresh.
bool RenderInterpreter::hold_shape(const DeviceShape& shape) {
  const uint64_t edges = shape_edges(shape);
  if (edges > 0) {
    held_edges_ = saturating_add(held_edges_, edges);
    if (held_edges_ > max_path_edges(doc_->limits())) {
      stop_page("page " + std::to_string(page_index_ + 1) + ": edge limit reached (" + std::to_string(held_edges_) +
                " edges held); the rest of the page is not drawn");
      return false;
    }
  }
  memory_estimate_ = saturating_add(memory_estimate_, shape_memory_cost(shape));
  return true;
}

void RenderInterpreter::push_clip(std::optional<DeviceShape> shape) {
  if (stopped_) return;
  IRect bounds = IRect::zero();
  if (shape) {
    bounds = IRect::intersect(device_shape_bounds(*shape), device_rect_);
    if (!hold_shape(*shape)) return;
  } else {
    // An empty shape still becomes a clip item, with zero bounds, so that each counted clip has an
    // item for its later pop.
    shape = RectShape{};
  }
  // The flag is true when a clip above clip_floor is already in force, so it must be read before
  // the count goes up. With a floor of 2, the clip pushed at count 2 gets false and the next, at
  // count 3, gets true.
  items_.push_back(DisplayItem::clip(bounds, std::move(*shape), state_.clip_count > state_.clip_floor));
  ++state_.clip_count;
  state_.clip_bounds = bounds.is_empty() ? Rect::zero() : intersect_or_zero(state_.clip_bounds, to_rect(bounds));
}

IRect RenderInterpreter::drawn_bounds(const DeviceShape& shape) const {
  // Emptiness is tested before rounding: a clip of no width at x 0.5 would round out to the whole
  // pixel from 0 to 1.
  const IRect clip = state_.clip_bounds.is_empty() ? IRect::zero() : state_.clip_bounds.round_out();
  return IRect::intersect(IRect::intersect(device_shape_bounds(shape), device_rect_), clip);
}

uint64_t RenderInterpreter::paint_budget() const {
  const uint64_t page_area = saturating_mul(static_cast<uint64_t>(device_rect_.width()),
                                            static_cast<uint64_t>(device_rect_.height()));
  // 512 full coverings of the page, but at least 1073741824 pixels. A 1000 by 1000 page would get
  // 512000000 and so takes the minimum; a 2000 by 2000 page gets 2048000000.
  return std::max(saturating_mul(page_area, 512), uint64_t{1} << 30);
}

// Gate for fills and meshes: returns the pixel bounds to record, or nothing. Reaching a limit
// stops the page, while an invisible drawing is just skipped and charges nothing to the paint
// budget.
std::optional<IRect> RenderInterpreter::admit_drawing(const DeviceShape& shape, float alpha, bool stroke) {
  if (stopped_) return std::nullopt;
  if (items_.size() >= kMaxItems) {
    stop_page("page " + std::to_string(page_index_ + 1) + ": display list limit reached (" +
              std::to_string(kMaxItems) + " commands); the rest of the page is not drawn");
    return std::nullopt;
  }
  // The negated form also turns away a NaN alpha.
  if (!(alpha > 0)) return std::nullopt;
  const IRect bounds = drawn_bounds(shape);
  if (bounds.is_empty()) return std::nullopt;

  uint64_t area = saturating_mul(static_cast<uint64_t>(bounds.width()), static_cast<uint64_t>(bounds.height()));
  // A stroke covers little of its bounds, so an eighth is charged, rounded up: 20 pixels count as
  // 3, and no stroke is free.
  if (stroke) area = area / 8 + (area % 8 != 0);
  painted_pixels_ = saturating_add(painted_pixels_, area);
  if (painted_pixels_ > paint_budget()) {
    stop_page("page " + std::to_string(page_index_ + 1) + ": paint budget exhausted (" +
              std::to_string(painted_pixels_) + " pixels painted); the rest of the page is not drawn");
    return std::nullopt;
  }
  return bounds;
}

void RenderInterpreter::record_fill(DeviceShape shape, Paint paint, float alpha,
                                    std::shared_ptr<const ImagePaint> mask_paint) {
  // Taken and reset before the gate, so that a rejected drawing does not hand its stroke flag or
  // inks to the next fill.
  PendingPaint pending = std::exchange(pending_, PendingPaint{});
  const std::optional<IRect> bounds = admit_drawing(shape, alpha, pending.stroke);
  if (!bounds) return;
  const uint8_t opacity = opacity_byte(alpha);

  const auto* mask = std::get_if<MaskShape>(&shape);
  // A plain glyph mask in one solid colour fits the small Glyph item. Inks, a mask paint or a soft
  // mask need the full FillRecord.
  if (mask && paint.is_solid() && !pending.separations && !mask_paint && !state_.soft_mask) {
    memory_estimate_ = saturating_add(memory_estimate_, 48);
    // The Glyph item is given RGB bytes only, so a colour with CMYK bytes goes on to the full
    // record below.
    if (!pending.cmyk) {
      const SolidColour c = paint.solid();
      items_.push_back({DisplayItem::Glyph{*bounds, mask->mask, mask->x, mask->y, {c.r, c.g, c.b}, opacity,
                                           state_.blend_mode}});
      return;
    }
  } else {
    if (!hold_shape(shape)) return;
    memory_estimate_ = saturating_add(memory_estimate_, 88);
  }

  auto record = std::make_shared<FillRecord>();
  record->bounds = *bounds;
  // Paint is questioned here, before it moves into the record. CMYK bytes go with solid paint only
  // and separations with solid or image paint; for other kinds they are dropped.
  const bool keeps_inks = paint.kind() == Paint::Kind::Solid || paint.kind() == Paint::Kind::Image;
  if (paint.is_solid()) record->cmyk = pending.cmyk;
  record->paint = std::move(paint);
  record->mask_paint = std::move(mask_paint);
  record->soft_mask = state_.soft_mask;
  if (keeps_inks) record->separations = std::move(pending.separations);
  record->shape = std::move(shape);
  record->opacity = opacity;
  record->blend_mode = state_.blend_mode;
  items_.push_back(DisplayItem::fill(std::move(record)));
}

void RenderInterpreter::record_mesh_fill(DeviceShape shape, MeshItem mesh, float alpha) {
  // A mesh takes no CMYK bytes or inks, and leftovers must not reach the next fill.
  pending_ = PendingPaint{};
  const std::optional<IRect> bounds = admit_drawing(shape, alpha, false);
  if (!bounds) return;
  if (!hold_shape(shape)) return;
  const uint64_t marks = mesh.streamed ? mesh.streamed->held_bytes() : 0;
  memory_estimate_ = saturating_add(memory_estimate_, 88 + marks +
                                                          saturating_mul(sizeof(PreparedTriangle), mesh.triangles.size()) +
                                                          saturating_mul(sizeof(DevicePatch), mesh.patches.size()));
  mesh.bounds = *bounds;
  mesh.blend_mode = state_.blend_mode;
  mesh.opacity = opacity_byte(alpha);
  mesh.soft_mask = state_.soft_mask;
  index_mesh_runs(mesh);
  // The clip pair is self-contained: the clip count stays as it is.
  items_.push_back(DisplayItem::clip(*bounds, std::move(shape)));
  items_.push_back(DisplayItem::mesh(std::make_shared<const MeshItem>(std::move(mesh))));
  items_.push_back(DisplayItem::pop_clip());
}

void RenderInterpreter::record_begin_group(std::shared_ptr<GroupRecord> group) {
  items_.push_back(DisplayItem::begin_group(std::move(group)));
  // The depth holds back flush_items until the group has ended, so that begin and end land in one
  // batch.
  ++group_depth_;
}

void RenderInterpreter::record_end_group() {
  items_.push_back(DisplayItem::end_group());
  if (group_depth_ > 0) --group_depth_;
}

// False means the page is stopped for whatever reason, not just this budget. The test of stopped_
// keeps the warning from being repeated.
bool RenderInterpreter::charge_paint(uint64_t operators) {
  operator_count_ = saturating_add(operator_count_, operators);
  const uint64_t limit = operator_budget(content_bytes_, doc_->limits().operator_limit);
  if (operator_count_ > limit && !stopped_) {
    stop_page("page " + std::to_string(page_index_ + 1) + ": operator budget exhausted (" +
              std::to_string(operator_count_) + " operators); the rest of the page is not drawn");
  }
  return !stopped_;
}

void RenderInterpreter::flush_items() {
  if (!flush_due() || group_depth_ > 0 || soft_mask_depth_ > 0 || !flush_sink_) return;
  complete_and_compact_glyph_items();
  DisplayItems batch = std::exchange(items_, DisplayItems{});
  // These pointers lead into batch, which must stay untouched until the loop below has copied the
  // clips. For clip A, clip B, pop, fill, only A is left open.
  std::vector<const DisplayItem::Clip*> open;
  for (const DisplayItem& item : batch) {
    if (const auto* clip = std::get_if<DisplayItem::Clip>(&item.value)) {
      open.push_back(clip);
    } else if (item.kind() == DisplayItem::Kind::PopClip && !open.empty()) {
      open.pop_back();
    }
  }
  // The clips in force open the next batch again (sharing their shapes).
  memory_estimate_ = 0;
  held_edges_ = 0;
  for (const DisplayItem::Clip* clip : open) {
    memory_estimate_ = saturating_add(memory_estimate_, shape_memory_cost(clip->shape));
    held_edges_ = saturating_add(held_edges_, shape_edges(clip->shape));
    // clip_count is not raised: the reopened clips are the ones it already counts, and finish pops
    // them at the end.
    items_.push_back(DisplayItem::clip(clip->bounds, clip->shape, clip->retires_parent));
  }
  // What the carried clips cost by themselves, before new items add to the estimate.
  reopened_estimate_ = memory_estimate_;
  flush_sink_(std::move(batch));
}

// Closes the clips still in force and gives the items away, so nothing should be recorded after
// it.
Recording RenderInterpreter::finish() {
  complete_and_compact_glyph_items();
  for (uint64_t i = 0; i < state_.clip_count; ++i) items_.push_back(DisplayItem::pop_clip());
  state_.clip_count = 0;
  return {std::move(items_), cut_short_ || aborted_};
}

}  // namespace kx
