// Transparency groups of forms: the /Group entry read, the BeginGroup that
// takes the opacity, blend mode and soft mask of where the form is drawn,
// and the EndGroup that settles whether the group needs a layer at all (a
// group that drew nothing is taken out again).
#include <algorithm>

#include "kx/core/document.h"
#include "kx/float_to_int.h"
#include "kx/render/render_interpreter.h"
#include "recording_helpers.h"

namespace kx {

namespace {

using recording::item_blend_mode;

// Items whose colour the CMYK plane of a layer can carry.
bool plain_fill_or_clip(const DisplayItem& item) {
  const DisplayItem::Kind k = item.kind();
  return k == DisplayItem::Kind::Fill || k == DisplayItem::Kind::Clip || k == DisplayItem::Kind::PopClip;
}

}  // namespace

RenderInterpreter::FormGroup RenderInterpreter::read_form_group(const Dict& form_dict) {
  FormGroup g;
  const std::optional<Dict> dict = doc_->get_dict(form_dict, "Group");
  if (!dict) return g;
  Result<Object> subtype = doc_->get_resolved(*dict, "S");
  if (!subtype || !subtype->is_name("Transparency")) return g;
  g.transparency = true;
  const auto flag = [&](std::string_view key) {
    Result<Object> v = doc_->get_resolved(*dict, key);
    return v && v->as_bool() == std::optional<bool>(true);
  };
  g.isolated = flag("I");
  g.knockout = flag("K");
  if (g.isolated) {
    if (const Object* cs = dict->get("CS")) {
      const ColorSpacePtr space = resolve_color_space(*cs);
      g.cmyk = space && space->family() == ColorFamily::DeviceCMYK;
    }
  }
  return g;
}

RenderInterpreter::OpenGroup RenderInterpreter::begin_form_group(const FormGroup& group) {
  auto record = std::make_shared<GroupRecord>();
  const IRect clip = state_.clip_bounds.is_empty() ? IRect::zero() : state_.clip_bounds.round_out();
  record->bounds = IRect::intersect(clip, device_rect_);
  record->soft_mask = std::move(state_.soft_mask);
  record->opacity = unit_to_byte(std::min(state_.fill_alpha, 1.0f));
  record->blend_mode = state_.blend_mode;
  record->knockout = group.knockout;
  // A group forced on content without /Group (a soft mask's) is isolated.
  record->isolated = group.isolated || !group.transparency;
  state_.soft_mask = nullptr;
  state_.fill_alpha = state_.stroke_alpha = 1;
  state_.blend_mode = BlendMode::Normal;
  OpenGroup open{record, items_.size(), group.cmyk};
  record_begin_group(std::move(record));
  return open;
}

void RenderInterpreter::end_form_group(const OpenGroup& open) {
  const size_t first = open.begin_index + 1;
  const auto clips_only = [](const DisplayItem& item) {
    return item.kind() == DisplayItem::Kind::Clip || item.kind() == DisplayItem::Kind::PopClip;
  };
  if (std::all_of(items_.begin() + static_cast<ptrdiff_t>(first), items_.end(), clips_only)) {
    // Nothing drawn inside: the group would leave every pixel as it is,
    // but each band would still open it and draw its soft mask.
    if (group_depth_ > 0) --group_depth_;
    items_.erase(items_.begin() + static_cast<ptrdiff_t>(open.begin_index), items_.end());
    return;
  }
  record_end_group();
  GroupRecord& g = *open.record;
  const size_t inner = items_.size() - 1 - first;
  bool blended = false;
  bool only_fills = true;
  for (size_t i = first; i + 1 < items_.size(); ++i) {
    blended = blended || item_blend_mode(items_[i]) != BlendMode::Normal;
    only_fills = only_fills && plain_fill_or_clip(items_[i]);
  }
  g.cmyk_blending = open.cmyk && !g.knockout && blended && only_fills;
  if (g.opacity != 255 || g.blend_mode != BlendMode::Normal) {
    g.needs_layer = true;
  } else {
    g.needs_layer = g.soft_mask != nullptr || (g.isolated && blended) || (g.knockout && inner >= 2);
  }
}

}  // namespace kx
