/*
 * Runs form XObjects into the display list and records soft masks from such forms. draw_form
 * isolates a form by saving the interpreter's state, running the content and restoring everything
 * in reverse. soft_mask_from_dict goes further: it sets the whole display list aside, lets
 * draw_form record into an empty one and wraps the result in a mask that replays it on a canvas
 * later. Both rely on clip_count to keep pushes and pops of clips balanced in the list they write.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "kx/core/document.h"
#include "kx/render/canvas.h"
#include "kx/render/content_values.h"
#include "kx/render/function.h"
#include "kx/render/render_interpreter.h"
#include "recording_helpers.h"

namespace kx {

namespace {

using recording::content_key_text;
using recording::same_content;

// Samples the function at the 256 byte levels so that applying it is a lookup. With 1 - x, level
// 128 gives 127/255 and is stored as 127. No table is made for null, Identity or a function that
// fails to load; a missing or NaN output counts as 0.
std::optional<std::array<uint8_t, 256>> transfer_table(const Document& doc, const Object& value) {
  if (value.is_null() || value.is_name("Identity")) return std::nullopt;
  Result<Function> function = Function::load(doc, value);
  if (!function) return std::nullopt;
  std::array<uint8_t, 256> table{};
  FloatList out;
  for (size_t i = 0; i < 256; ++i) {
    const float x = static_cast<float>(i) / 255.0f;
    out.clear();
    function->eval(std::span<const float>(&x, 1), out);
    const float v = out.empty() || std::isnan(out[0]) ? 0.0f : std::clamp(out[0], 0.0f, 1.0f);
    table[i] = static_cast<uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
  }
  return table;
}

}  // namespace

// Draws one form, with matrix_override in place of its own Matrix if given, and inside a group if
// the form asks for one or force_group is set. From save_state on there is no early return, so
// every saved value is put back.
void RenderInterpreter::draw_form(const Object& entry, std::optional<Matrix> matrix_override, bool force_group) {
  if (nesting_depth_ > kMaxNestingDepth) return;
  if (!charge_paint()) return;
  // Tests all the open forms, not just the innermost: if A draws B and B draws A, the second A is
  // found and skipped with a warning.
  for (const Object& open : form_stack_) {
    if (same_content(open, entry)) {
      caches_->warn("recursive form XObject " + content_key_text(entry) + " ignored");
      return;
    }
  }
  Result<Object> form = doc_->resolve(entry);
  if (!form || !form->is_stream()) return;
  const Stream& stream = *form->as_stream();
  // Held here for the whole run: a nested form may make content_bytes empty its cache, and this
  // pointer keeps the bytes alive until run_stream is done.
  const SharedContent content = caches_->content_bytes(*doc_, *form);
  if (!content) return;
  Matrix matrix = Matrix::identity();
  if (matrix_override) {
    matrix = *matrix_override;
  } else if (Result<Object> value = doc_->get_resolved(stream.dict, "Matrix")) {
    matrix = value->as_matrix().value_or(Matrix::identity());
  }
  Result<Object> own_resources = doc_->get_resolved(stream.dict, "Resources");
  const Object form_resources =
      resources_for_nested(own_resources && own_resources->dict_like() ? std::optional<Object>(*own_resources)
                                                                       : std::nullopt,
                           resources_)
          .value_or(Object::null());
  Result<Object> bbox_value = doc_->get_resolved(stream.dict, "BBox");
  std::optional<Rect> bbox;
  if (bbox_value) bbox = bbox_value->as_rect();
  const FormGroup group = read_form_group(stream.dict);

  // Comes before anything is moved or changed, so a refusal can simply return.
  if (!save_state()) return;
  // The caller may be in the middle of building a path. It is set aside so that the form starts
  // with an empty one and cannot add to it.
  Path saved_path = std::move(path_);
  path_.clear();
  const Matrix saved_text = text_matrix_;
  const Matrix saved_line = text_line_matrix_;
  const bool saved_uncoloured = uncoloured_;
  const PendingClip saved_clip = pending_clip_;
  pending_clip_ = PendingClip::None;
  const Matrix saved_base = base_matrix_;

  state_.ctm = Matrix::concat(matrix, state_.ctm);
  // Patterns inside the form are placed in the form's space.
  base_matrix_ = state_.ctm;
  if (bbox) {
    const Rect b = *bbox;
    Path clip;
    clip.add_rect(b.x0, b.y0, std::max(b.x1 - b.x0, 0.0f), std::max(b.y1 - b.y0, 0.0f));
    std::optional<DeviceShape> shape = device_shape_from_path(clip, state_.ctm, FillRule::NonZero, doc_->limits());
    // A box that already covers the current clip adds nothing, so no clip is pushed for it. A box
    // that yields no shape is still pushed, so it is not mistaken for having no BBox.
    if (!shape || !holds_clip(*shape)) push_clip(std::move(shape));
  }
  // Marks the clips that belong outside the group. If the count is 3 here and the content leaves
  // it at 5, two clips are popped before the group ends and the third stays for restore_state.
  const uint64_t form_clips = state_.clip_count;
  std::optional<OpenGroup> open_group;
  if (group.transparency || force_group) {
    open_group = begin_form_group(group);
    // The content's clips are popped before the group ends, the BBox clip
    // after it.
    state_.clip_floor = form_clips;
  }

  ++nesting_depth_;
  form_stack_.push_back(entry);
  const auto ref = entry.as_ref();
  // Built like RenderCaches::object_key: a non-zero number for a reference, or 0 with the payload
  // address for a direct form. emplace succeeds only once per key, so run_stream learns whether
  // this form has run before.
  const std::pair<uint64_t, const void*> key{ref ? ((uint64_t{ref->num} << 16) | ref->gen) + 1 : 0,
                                             ref ? nullptr : entry.payload_id()};
  const bool first_time = counted_forms_.emplace(key, entry).second;
  // A group of its own decides whether its content is recorded in CMYK terms.
  const bool outer_cmyk = cmyk_recording_;
  // A form without a transparency group inherits the outer setting, even when force_group gave it
  // a group.
  if (group.transparency) cmyk_recording_ = group.cmyk;
  run_stream(*content, form_resources, first_time);
  cmyk_recording_ = outer_cmyk;
  form_stack_.pop_back();
  --nesting_depth_;

  if (open_group) {
    // Clips the content left open close inside the group.
    for (; state_.clip_count > form_clips; --state_.clip_count) items_.push_back(DisplayItem::pop_clip());
    end_form_group(*open_group);
  }
  // These members are restored by hand; restore_state comes last, after the group has ended, and
  // undoes the matrix and the BBox clip.
  path_ = std::move(saved_path);
  text_matrix_ = saved_text;
  text_line_matrix_ = saved_line;
  uncoloured_ = saved_uncoloured;
  pending_clip_ = saved_clip;
  base_matrix_ = saved_base;
  restore_state();
}

// Only an axis-aligned rectangle is tested; any other shape answers false and gets its clip. Equal
// edges count as covering: a box from 0 to 100 holds a clip from 10 to 90 and also one from 0 to
// 100.
bool RenderInterpreter::holds_clip(const DeviceShape& shape) const {
  const auto* r = std::get_if<RectShape>(&shape);
  if (!r) return false;
  const Rect& clip = state_.clip_bounds;
  if (clip.is_empty()) return true;  // nothing is drawn either way
  return r->x0 <= clip.x0 && r->y0 <= clip.y0 && r->x1 >= clip.x1 && r->y1 >= clip.y1;
}

std::shared_ptr<const SoftMask> RenderInterpreter::soft_mask_from_dict(const Dict& dict) {
  if (nesting_depth_ > kMaxNestingDepth) return nullptr;
  Result<Object> subtype = doc_->get_resolved(dict, "S");
  // Anything but Alpha, a missing S included, is treated as luminosity.
  const bool luminosity = !(subtype && subtype->is_name("Alpha"));
  const Object* group_entry = dict.get("G");
  if (!group_entry) return nullptr;
  Result<Object> group = doc_->resolve(*group_entry);
  if (!group || !group->is_stream()) return nullptr;

  ColorSpacePtr group_space;
  if (std::optional<Dict> group_dict = doc_->get_dict(group->as_stream()->dict, "Group")) {
    if (const Object* cs = group_dict->get("CS")) group_space = resolve_color_space(*cs);
  }
  if (!group_space) group_space = device_gray_space();
  // Applies to both the backdrop colour and the recorded content, so that the two are converted
  // alike.
  const bool naive = luminosity && group_space->family() == ColorFamily::DeviceCMYK;

  auto mask = std::make_shared<SoftMask>();
  mask->luminosity = luminosity;
  if (Result<Object> bc = doc_->get_resolved(dict, "BC"); bc && bc->is_array()) {
    const std::vector<float> numbers = operand_numbers(*bc->as_array());
    // A backdrop is used only if it has one number per component of the group's space, such as
    // four for DeviceCMYK; otherwise the mask keeps its default.
    if (numbers.size() == group_space->component_count()) {
      ColorState backdrop;
      backdrop.space = group_space;
      for (float v : numbers) backdrop.components.push_back(v);
      backdrop.update_rgb(naive);
      mask->backdrop = backdrop.rgb;
    }
  }
  if (Result<Object> tr = doc_->get_resolved(dict, "TR")) mask->transfer = transfer_table(*doc_, *tr);

  // Record the group on its own, under the state of the gs without its
  // transparency, then put everything back.
  // Waiting glyph items are completed in the list that holds them.
  complete_glyph_items();
  DisplayItems outer_items = std::move(items_);
  items_.clear();
  // With the outer stack out of reach, a restore inside the group can only bring back states saved
  // within it.
  std::vector<GraphicsState> outer_saved = std::move(saved_states_);
  saved_states_.clear();
  Path outer_path = std::move(path_);
  path_.clear();
  // Copied, not moved, because the group starts from the current matrix and the other settings;
  // only the transparency and clip fields are reset below.
  GraphicsState outer_state = state_;
  state_.soft_mask = nullptr;
  state_.fill_alpha = state_.stroke_alpha = 1;
  state_.blend_mode = BlendMode::Normal;
  // The new list holds none of the outer clips, so counting starts at zero and the bounds return
  // to the full page. Otherwise the pops would not match the pushes.
  state_.clip_count = 0;
  state_.clip_floor = 0;
  state_.clip_bounds = to_rect(device_rect_);
  const bool outer_naive = naive_cmyk_;
  naive_cmyk_ = naive;
  ++soft_mask_depth_;
  draw_form(*group_entry, std::nullopt, true);
  --soft_mask_depth_;
  naive_cmyk_ = outer_naive;
  // Closes the clips still open in the recorded list, so that replaying it leaves the canvas's
  // clips balanced.
  for (uint64_t i = 0; i < state_.clip_count; ++i) items_.push_back(DisplayItem::pop_clip());

  complete_glyph_items();
  auto recorded = std::make_shared<const DisplayItems>(std::move(items_));
  items_ = std::move(outer_items);
  saved_states_ = std::move(outer_saved);
  path_ = std::move(outer_path);
  state_ = std::move(outer_state);
  // The lambda shares ownership of the recorded items, so they live as long as the mask does.
  // Nothing is drawn until the mask is used.
  mask->draw = [recorded](Canvas& canvas) { canvas.replay(*recorded); };
  return mask;
}

}  // namespace kx
