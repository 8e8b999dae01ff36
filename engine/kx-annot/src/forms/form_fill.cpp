#include "kx/annot/form_fill.h"

#include <optional>
#include <string>
#include <vector>

#include "kx/annot/annot_type.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_recalc.h"
#include "kx/annot/form_text.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/keystroke_check.h"
#include "kx/annot/page_annots.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/widget_appearance.h"

namespace kx {

namespace {

Result<Dict> widget_dict(const DocProvider& provider, ObjRef widget) {
  std::optional<Dict> dict = provider.object_dict(widget.num, widget.gen);
  if (!dict) return Error::not_found("widget not found");
  return std::move(*dict);
}

Result<Dict> field_dict(const DocProvider& provider, ObjRef field) {
  std::optional<Dict> dict = provider.object_dict(field.num, field.gen);
  if (!dict) return Error::not_found("field is not a dictionary");
  return std::move(*dict);
}

// The first `max_length` characters, when it is 1 or more.
std::string cut_to_length(std::string_view text, int64_t max_length) {
  if (max_length < 1) return std::string(text);
  const std::u32string scalars = utf8_scalars(text);
  if (scalars.size() <= size_t(max_length)) return std::string(text);
  return scalars_utf8(std::u32string_view(scalars).substr(0, size_t(max_length)));
}

// CR LF, then a lone CR or LF, as one space each.
std::string one_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += ' ';
      ++i;
    } else {
      out += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
  }
  return out;
}

void touch_widget_page(const DocProvider& provider, ObjRef widget) {
  if (const std::optional<uint64_t> page = find_annot_page(provider, widget)) provider.touch_page(*page);
}

// The field's new value stored, its widgets redrawn, the form recalculated
// (`before`: the document's key when the fill began).
Status store_value(const DocProvider& provider, ObjRef field_ref, Dict field, const std::optional<CacheKey>& before) {
  KX_TRY(provider.set_dict(field_ref.num, field_ref.gen, std::move(field)));
  KX_TRY(refresh_field_appearances(provider, field_ref));
  KX_TRY(recalculate_after_fill(provider, before));
  return ok_status();
}

Status set_checked(const DocProvider& provider, ObjRef widget, Dict dict, bool on,
                   const std::optional<CacheKey>& before) {
  const FieldKind kind = field_kind(provider, dict);
  if (kind != FieldKind::CheckBox && kind != FieldKind::RadioGroup) {
    return Error::invalid_argument("not a check box or radio button");
  }
  const int32_t flags = field_flags(provider, dict);
  // A radio button that may not be turned off stays on.
  if (!on && kind == FieldKind::RadioGroup && (flags & kFieldNoToggleToOff) != 0 && is_checked(provider, dict)) {
    return ok_status();
  }
  if (!on_state_name(provider, dict)) {
    KX_TRY(refresh_widget_appearance(provider, widget));
    dict = provider.object_dict(widget.num, widget.gen).value_or(std::move(dict));
  }
  const std::string chosen = on_state_name(provider, dict).value_or("Yes");
  const ObjRef field_ref = field_of_widget(provider, widget);
  KX_TRY_ASSIGN(Dict field, field_dict(provider, field_ref));
  field.set("V", Object::new_name(on ? std::string_view(chosen) : std::string_view("Off")));
  KX_TRY(provider.set_dict(field_ref.num, field_ref.gen, std::move(field)));
  const bool unison = kind == FieldKind::CheckBox || (flags & kFieldRadiosInUnison);
  for (const ObjRef other : field_widgets(provider, field_ref)) {
    std::optional<Dict> w = provider.object_dict(other.num, other.gen);
    if (!w) continue;
    const std::string own = on_state_name(provider, *w).value_or("Yes");
    const bool same = other.num == widget.num && other.gen == widget.gen;
    const bool shows_on = on && (same || (unison && own == chosen));
    w->set("AS", Object::new_name(shows_on ? std::string_view(own) : std::string_view("Off")));
    KX_TRY(provider.set_dict(other.num, other.gen, std::move(*w)));
    touch_widget_page(provider, other);
  }
  KX_TRY(recalculate_after_fill(provider, before));
  return ok_status();
}

}  // namespace

Status set_widget_text(const DocProvider& provider, ObjRef widget, std::string_view text) {
  const std::optional<CacheKey> before = provider.cache_key();
  ProviderOp op(provider, kFillLabel);
  KX_TRY_ASSIGN(const Dict dict, widget_dict(provider, widget));
  KX_TRY(ensure_field_writable(provider, dict));
  const FieldKind kind = field_kind(provider, dict);
  if (kind != FieldKind::ComboBox && kind != FieldKind::ListBox && kind != FieldKind::Text) {
    return Error::invalid_argument("not a text or choice field");
  }
  std::string entered = cut_to_length(text, inherited_entry(provider, dict, "MaxLen").to_integer().value_or(0));
  if (!(field_flags(provider, dict) & kFieldMultiline)) entered = one_line(entered);
  KX_TRY_ASSIGN(const std::string stored, apply_keystroke(provider, dict, entered));
  const ObjRef field_ref = field_of_widget(provider, widget);
  KX_TRY_ASSIGN(Dict field, field_dict(provider, field_ref));
  field.set("V", encode_text_string(stored));
  KX_TRY(store_value(provider, field_ref, std::move(field), before));
  op.commit();
  return ok_status();
}

Status set_widget_choice(const DocProvider& provider, ObjRef widget, std::string_view value) {
  const std::optional<CacheKey> before = provider.cache_key();
  ProviderOp op(provider, kFillLabel);
  KX_TRY_ASSIGN(const Dict dict, widget_dict(provider, widget));
  KX_TRY(ensure_field_writable(provider, dict));
  const FieldKind kind = field_kind(provider, dict);
  if (kind != FieldKind::ComboBox && kind != FieldKind::ListBox) return Error::invalid_argument("not a choice field");
  std::optional<std::string> stored;
  std::optional<int64_t> selected;
  const std::vector<ChoiceOption> options = choice_options(provider, dict);
  for (size_t i = 0; i < options.size(); ++i) {
    if (options[i].export_value == value || options[i].display_text == value) {
      stored = options[i].export_value;
      selected = int64_t(i);
      break;
    }
  }
  if (!stored) {
    // Only an editable combo box holds a value that is none of its options;
    // a list box or a plain combo box would show nothing chosen.
    if (kind != FieldKind::ComboBox || (field_flags(provider, dict) & kFieldEdit) == 0) {
      return Error::not_found("\"" + std::string(value) + "\" is not one of the field's options");
    }
    KX_TRY_ASSIGN(std::string checked, apply_keystroke(provider, dict, value));
    stored = std::move(checked);
  }
  const ObjRef field_ref = field_of_widget(provider, widget);
  KX_TRY_ASSIGN(Dict field, field_dict(provider, field_ref));
  field.set("V", encode_text_string(*stored));
  if (selected) {
    field.set("I", Object::from_array({Object::from_int(*selected)}));
  } else {
    field.remove("I");
  }
  // A widget's own /I would outlive the choice: readers take it over the
  // field's, and the widget would show the old one.
  for (const ObjRef other : field_widgets(provider, field_ref)) {
    if (other == field_ref) continue;
    std::optional<Dict> w = provider.object_dict(other.num, other.gen);
    if (!w || !w->remove("I")) continue;
    KX_TRY(provider.set_dict(other.num, other.gen, std::move(*w)));
  }
  KX_TRY(store_value(provider, field_ref, std::move(field), before));
  op.commit();
  return ok_status();
}

Status set_widget_checked(const DocProvider& provider, ObjRef widget, bool on) {
  const std::optional<CacheKey> before = provider.cache_key();
  ProviderOp op(provider, kFillLabel);
  KX_TRY_ASSIGN(Dict dict, widget_dict(provider, widget));
  KX_TRY(ensure_field_writable(provider, dict));
  KX_TRY(set_checked(provider, widget, std::move(dict), on, before));
  op.commit();
  return ok_status();
}

Status toggle_widget(const DocProvider& provider, ObjRef widget) {
  KX_TRY_ASSIGN(const Dict dict, widget_dict(provider, widget));
  return set_widget_checked(provider, widget, !is_checked(provider, dict));
}

Status reset_form(const DocProvider& provider) {
  ProviderOp op(provider, kResetLabel);
  std::vector<ObjRef> fields;
  walk_fields(provider, [&](const FieldNode& node) {
    if (node.terminal && node.ref) fields.push_back(*node.ref);
    return true;
  });
  for (const ObjRef ref : fields) {
    std::optional<Dict> field = provider.object_dict(ref.num, ref.gen);
    if (!field) continue;
    const FieldKind kind = field_kind(provider, *field);
    const bool button = kind == FieldKind::CheckBox || kind == FieldKind::RadioGroup;
    const Object* fallback = field->get("DV");
    const Object default_value = fallback != nullptr ? provider.get_resolved(*field, "DV") : Object::null();
    if (default_value.is_null()) {
      if (field->get("V") == nullptr && !button) continue;
      field->remove("V");
    } else {
      field->set("V", default_value);
    }
    field->remove("I");
    KX_TRY(provider.set_dict(ref.num, ref.gen, std::move(*field)));
    if (!button) {
      KX_TRY(refresh_field_appearances(provider, ref));
      continue;
    }
    const std::optional<std::string_view> state = default_value.as_name();
    for (const ObjRef widget : field_widgets(provider, ref)) {
      std::optional<Dict> w = provider.object_dict(widget.num, widget.gen);
      if (!w) continue;
      const std::optional<std::string> own = on_state_name(provider, *w);
      const bool on = state && own && *own == *state;
      w->set("AS", Object::new_name(on ? std::string_view(*own) : std::string_view("Off")));
      KX_TRY(provider.set_dict(widget.num, widget.gen, std::move(*w)));
      touch_widget_page(provider, widget);
    }
  }
  KX_TRY(recalculate_form(provider));
  op.commit();
  return ok_status();
}

}  // namespace kx
