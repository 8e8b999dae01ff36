/*
 * Saves and restores the graphics state and applies ExtGState dictionaries to it. Clips live in
 * two places, as a count in the state and as items in the recorded list, and restore_state keeps
 * the two in step. Entries of an ExtGState are applied in dictionary order, each changing only its
 * own fields, and keys not handled here are passed over.
 */
#include <algorithm>
#include <cmath>

#include "kx/core/document.h"
#include "kx/render/content_values.h"
#include "kx/render/render_interpreter.h"

namespace kx {

bool RenderInterpreter::save_state() {
  // At the limit nothing is pushed; a caller that still restored for this save would pop an outer
  // state.
  if (saved_states_.size() >= kMaxSavedStates) return false;
  saved_states_.push_back(state_);
  // Set after the copy is pushed, so the saved state keeps the outer floor and a restore brings it
  // back.
  state_.clip_floor = state_.clip_count;
  return true;
}

void RenderInterpreter::restore_state() {
  if (saved_states_.empty()) return;
  GraphicsState saved = std::move(saved_states_.back());
  saved_states_.pop_back();
  // Counted before state_ is overwritten. With 5 clips now and 3 at the save, two PopClip items
  // are recorded, closing the clips opened since.
  const uint64_t pops = state_.clip_count > saved.clip_count ? state_.clip_count - saved.clip_count : 0;
  for (uint64_t i = 0; i < pops; ++i) items_.push_back(DisplayItem::pop_clip());
  state_ = std::move(saved);
}

// Takes an array of dashes and phase: [[3 2] 1] gives dashes 3 and 2 with phase 1. An empty outer
// array clears the pattern, and a value that is no array leaves it alone.
void RenderInterpreter::apply_dash_entry(const Object& value) {
  const Array* array = value.as_array();
  if (!array) return;
  state_.dash.clear();
  state_.dash_phase = 0;
  if (array->empty()) return;
  if (std::optional<Object> dashes = array_item(*doc_, *array, 0); dashes && dashes->is_array()) {
    state_.dash = operand_numbers(*dashes->as_array());
    if (state_.dash.size() > GraphicsState::kMaxDash) state_.dash.resize(GraphicsState::kMaxDash);
  }
  if (array->size() >= 2) state_.dash_phase = object_to_f32((*array)[1]).value_or(0.0f);
}

void RenderInterpreter::apply_soft_mask_entry(const Object& value) {
  if (value.is_null() || value.is_name("None")) {
    state_.soft_mask = nullptr;
  } else if (const Dict* dict = value.dict_like()) {
    state_.soft_mask = soft_mask_from_dict(*dict);
  }
  // Any other value leaves the soft mask as it is.
}

void RenderInterpreter::apply_ext_gstate(std::string_view name) {
  const std::optional<Object> entry = lookup_resource("ExtGState", name);
  if (!entry) return;
  Result<Object> resolved = doc_->resolve(*entry);
  if (!resolved) return;
  const Dict* dict = resolved->dict_like();
  if (!dict) return;
  // Looked up before the loop because op and OP may come in either order: OP also sets the fill
  // flag, but only when the dictionary has no op.
  const bool has_fill_overprint = dict->get("op") != nullptr;
  for (const DictEntry& e : *dict) {
    Result<Object> r = doc_->resolve(e.value);
    // An entry that fails to resolve is read as null, which for SMask removes the current soft
    // mask.
    const Object value = r ? std::move(*r) : Object::null();
    const std::string_view key = e.key.view();
    const std::optional<float> number = object_to_f32(value);
    if (key == "LW") {
      if (number) state_.line_width = std::fabs(*number);
    } else if (key == "LC") {
      state_.line_cap = cap_or_join(value);
    } else if (key == "LJ") {
      state_.line_join = cap_or_join(value);
    } else if (key == "ML") {
      if (number) state_.miter_limit = std::max(*number, 1.0f);
    } else if (key == "D") {
      apply_dash_entry(value);
    } else if (key == "Font") {
      // Fonts come with text drawing; the size applies already.
      if (const Array* array = value.as_array(); array && array->size() >= 2) {
        if (auto size = object_to_f32((*array)[1])) state_.font_size = *size;
      }
    } else if (key == "ca") {
      if (number) state_.fill_alpha = std::clamp(*number, 0.0f, 1.0f);
    } else if (key == "CA") {
      if (number) state_.stroke_alpha = std::clamp(*number, 0.0f, 1.0f);
    } else if (key == "BM") {
      if (auto mode = value.as_name()) {
        const uint8_t code = blend_mode_code(*mode);
        // A single unknown name selects mode 0. In an array the first known name wins, so an
        // unknown name followed by Multiply gives Multiply, and an array with no known name leaves
        // the mode unchanged.
        state_.blend_mode = static_cast<BlendMode>(code == kUnknownBlendMode ? 0 : code);
      } else if (const Array* modes = value.as_array()) {
        for (const Object& m : *modes) {
          const uint8_t code = m.is_name() ? blend_mode_code(*m.as_name()) : kUnknownBlendMode;
          if (code != kUnknownBlendMode) {
            state_.blend_mode = static_cast<BlendMode>(code);
            break;
          }
        }
      }
    } else if (key == "op") {
      if (auto b = value.as_bool()) state_.fill_overprint = *b;
    } else if (key == "OP") {
      if (auto b = value.as_bool()) {
        state_.stroke_overprint = *b;
        if (!has_fill_overprint) state_.fill_overprint = *b;
      }
    } else if (key == "OPM") {
      // Any integer other than 0 switches the mode on.
      if (auto v = value.to_integer()) state_.overprint_mode = *v != 0;
    } else if (key == "SMask") {
      apply_soft_mask_entry(value);
    }
  }
}

}  // namespace kx
