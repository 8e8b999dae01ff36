// Tiling patterns drawn cell by cell into the recording: when a shape needs
// only a few cells, running the cell's content under translated matrices
// is exact at every zoom and cheaper than rendering a tile. Each pattern is
// replayed at most four times a recording, then settles on its tile paint.
#include <cmath>

#include "kx/core/document.h"
#include "kx/render/render_interpreter.h"
#include "kx/render/tiling_pattern.h"
#include "recording_helpers.h"

namespace kx {

namespace {

constexpr uint32_t kMaxReplays = 4;

// Cells a replay may draw: 4, or up to 64 for tiny cells. Measured on the
// decoded content, so a file renders the same however its streams are stored.
double tile_limit(const SharedContent& content) {
  const double length = std::max<double>(content ? static_cast<double>(content->size()) : 0.0, 1.0);
  // 100 bytes of content allow floor(40.96) = 40 cells, 10 bytes are capped at 64, and 2000 bytes
  // still get 4. The length is at least 1, so empty content does not divide by zero.
  return std::clamp(std::floor(4096.0 / length), 4.0, 64.0);
}

}  // namespace

// False means that nothing was recorded and the caller can use the tile paint instead; true means
// that the fill is dealt with, even if nothing was drawn. The returns of false all come before the
// first change to the recording or the state, and that order must hold.
bool RenderInterpreter::replay_tiling_pattern(const DeviceShape& shape, float alpha, const ColorState& colour) {
  const std::optional<RenderCaches::ObjectKey> key = RenderCaches::object_key(*colour.pattern);
  if (!key) return false;
  const auto count = replay_counts_.find(*key);
  if (count != replay_counts_.end() && count->second >= kMaxReplays) return false;

  Result<Object> resolved = doc_->resolve(*colour.pattern);
  if (!resolved || !resolved->is_stream()) return false;
  const Stream& stream = *resolved->as_stream();
  if (pattern_number(*doc_, stream.dict, "PatternType") != std::optional<int64_t>(1)) return false;
  const std::optional<TilingGeometry> geometry = TilingGeometry::parse(*doc_, stream.dict);
  if (!geometry) return false;
  const TilingGeometry& g = *geometry;
  Matrix pattern_matrix = Matrix::identity();
  if (Result<Object> m = doc_->get_resolved(stream.dict, "Matrix")) {
    pattern_matrix = m->as_matrix().value_or(pattern_matrix);
  }
  const Matrix p = Matrix::concat(pattern_matrix, base_matrix_);
  const std::optional<Matrix> inverse = p.invert();
  if (!p.is_finite() || !inverse) return false;

  const IRect clip = state_.clip_bounds.is_empty() ? IRect::zero() : state_.clip_bounds.round_out();
  const IRect r = IRect::intersect(IRect::intersect(device_shape_bounds(shape), device_rect_), clip);
  // Nothing is visible, so the fill is done without using up one of the replays.
  if (r.is_empty()) return true;

  // The cells whose bbox can reach the area's pixel centres.
  const Rect area = inverse->transform_rect({static_cast<float>(r.x0) + 0.5f, static_cast<float>(r.y0) + 0.5f,
                                             static_cast<float>(r.x1) - 0.5f, static_cast<float>(r.y1) - 0.5f});
  // Cell i spans bbox.x0 + i * x_step to bbox.x1 + i * x_step. With a bbox of 0 to 10, a step of
  // 10 and an area of 12 to 35, i runs from ceil(0.2) = 1 to floor(3.5) = 3.
  const double i_min = std::ceil((double{area.x0} - g.bbox.x1) / g.x_step);
  const double i_max = std::floor((double{area.x1} - g.bbox.x0) / g.x_step);
  const double j_min = std::ceil((double{area.y0} - g.bbox.y1) / g.y_step);
  const double j_max = std::floor((double{area.y1} - g.bbox.y0) / g.y_step);
  // Decoded once per document and needed by the tile path too.
  const SharedContent content = caches_->content_bytes(*doc_, *resolved);
  const double limit = tile_limit(content);
  // Finiteness is tested first because a difference of infinities is NaN, which would pass the
  // comparisons after it. The product is the number of cells: 3 by 2 is 6, too many under a limit
  // of 4.
  if (!std::isfinite(i_min) || !std::isfinite(i_max) || !std::isfinite(j_min) || !std::isfinite(j_max) ||
      i_max - i_min >= limit || j_max - j_min >= limit ||
      std::max(i_max - i_min + 1, 0.0) * std::max(j_max - j_min + 1, 0.0) > limit) {
    return false;
  }
  ++replay_counts_[*key];

  if (!(alpha > 0) || i_max < i_min || j_max < j_min || nesting_depth_ > kMaxNestingDepth) return true;
  for (const Object& open : form_stack_) {
    if (recording::same_content(open, *colour.pattern)) {
      caches_->warn("recursive pattern " + recording::content_key_text(*colour.pattern) + " ignored");
      return true;
    }
  }
  if (!charge_paint() || !content) return true;

  std::optional<std::array<uint8_t, 3>> tile_colour;
  if (pattern_number(*doc_, stream.dict, "PaintType") == std::optional<int64_t>(2)) {
    const auto* space = colour.space->as<PatternSpace>();
    tile_colour = space && space->base ? colour.rgb : std::array<uint8_t, 3>{0, 0, 0};
  }
  Object resources = Object::null();
  if (std::optional<Dict> own = doc_->get_dict(stream.dict, "Resources")) resources = Object::from_dict(*own);
  if (resources.is_null()) resources = innermost_resources();
  if (resources.is_null()) resources = Object::from_dict(Dict());

  // From here to the end there is no early return: each change below is undone after the loops,
  // also when the run stops midway.
  if (!save_state()) return true;
  const Matrix saved_base = base_matrix_;
  const bool saved_uncoloured = uncoloured_;
  // The cell's content builds paths of its own, so the path under construction is set aside; the
  // text matrices and text clip are kept for the same reason.
  Path saved_path = std::exchange(path_, Path());
  const Matrix saved_tm = text_matrix_;
  const Matrix saved_tlm = text_line_matrix_;
  TextClip saved_text_clip = std::exchange(text_clip_, TextClip{});

  push_clip(shape);
  auto group = std::make_shared<GroupRecord>();
  group->bounds = IRect::intersect(clip, device_rect_);
  // Soft mask, opacity and blend mode move from the state to the group, so they act once on the
  // finished cells and not on each mark. They must be read before state_ is replaced below.
  group->soft_mask = state_.soft_mask;
  group->opacity = recording::opacity_byte(alpha);
  group->blend_mode = state_.blend_mode;
  const size_t group_index = items_.size();
  record_begin_group(group);

  const uint64_t clip_count = state_.clip_count;
  // The cell starts from a default state under the pattern matrix and does not inherit the page's
  // line or colour settings. The clip bounds and count carry over because the clips pushed so far
  // stay in force.
  state_ = GraphicsState(p, state_.clip_bounds);
  state_.clip_count = clip_count;
  state_.clip_floor = clip_count;
  uncoloured_ = tile_colour.has_value();
  if (tile_colour) {
    state_.fill.rgb = *tile_colour;
    state_.stroke.rgb = *tile_colour;
  }
  ++nesting_depth_;
  // While the cell runs, a fill with the same pattern is found on this stack and ignored.
  form_stack_.push_back(*colour.pattern);

  bool count_bytes = counted_forms_.emplace(std::pair{key->ref, key->payload}, *colour.pattern).second;
  for (double j = j_min; j <= j_max && !stopped_; ++j) {
    for (double i = i_min; i <= i_max && !stopped_; ++i) {
      const Matrix m = Matrix::concat(
          Matrix::translate(static_cast<float>(i) * g.x_step, static_cast<float>(j) * g.y_step), p);
      // A cell whose save fails is skipped whole, since its restore_state would otherwise undo an
      // outer save.
      if (!save_state()) continue;
      state_.ctm = m;
      base_matrix_ = m;
      Path cell;
      cell.add_rect(g.bbox.x0, g.bbox.y0, g.bbox.x1 - g.bbox.x0, g.bbox.y1 - g.bbox.y0);
      push_clip(device_shape_from_path(cell, m, FillRule::NonZero, doc_->limits()));
      run_stream(*content, resources, count_bytes);
      count_bytes = false;
      restore_state();
    }
  }

  form_stack_.pop_back();
  --nesting_depth_;
  bool blended = false;
  // Only now are the cell's items known. At full opacity, with Normal blending and no soft mask, a
  // single item with another blend mode is enough to require a layer.
  for (size_t k = group_index + 1; k < items_.size() && !blended; ++k) {
    blended = recording::item_blend_mode(items_[k]) != BlendMode::Normal;
  }
  group->needs_layer = group->opacity != 255 || group->blend_mode != BlendMode::Normal || group->soft_mask || blended;
  record_end_group();

  base_matrix_ = saved_base;
  uncoloured_ = saved_uncoloured;
  path_ = std::move(saved_path);
  text_matrix_ = saved_tm;
  text_line_matrix_ = saved_tlm;
  text_clip_ = std::move(saved_text_clip);
  // Matches the save made before the shape was pushed as a clip, so it comes after the cells and
  // the group have ended.
  restore_state();
  return true;
}

}  // namespace kx
