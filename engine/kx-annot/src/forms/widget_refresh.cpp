/*
 * Rebuilds the /AP of form widgets from their dictionaries and inherited field entries, and links
 * a new widget into a field. A refresh picks its path by field kind, builds the new streams first
 * and stores the widget's dictionary last, so a failed build leaves the widget as it was. True
 * means /AP was replaced, false that this widget is not one to redraw or that no appearance could
 * be built.
 */
#include <string>
#include <vector>

#include "kx/annot/annot_type.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/page_annots.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/widget_appearance.h"

namespace kx {

namespace {

// The on and off states of a check box or radio button, each in a new
// stream; the state names and /D it had are kept, other states dropped.
Result<bool> refresh_button_states(const DocProvider& provider, ObjRef ref, Dict widget, const Dict& appearances) {
  const std::string on_name = on_state_name(provider, widget).value_or("Yes");
  const std::optional<WidgetAppearance> on = build_button_state_appearance(provider, widget, true);
  const std::optional<WidgetAppearance> off = build_button_state_appearance(provider, widget, false);
  // Both states must be built before either stream is made, so that giving up here adds no object
  // to the document.
  if (!on || !off) return false;
  KX_TRY_ASSIGN(const ObjRef on_ref, new_form_xobject(provider, std::nullopt, *on));
  KX_TRY_ASSIGN(const ObjRef off_ref, new_form_xobject(provider, std::nullopt, *off));
  Dict states;
  states.set(on_name, Object::from_ref(on_ref));
  states.set("Off", Object::from_ref(off_ref));
  Dict made;
  made.set("N", Object::from_dict(std::move(states)));
  if (const Object* down = appearances.get("D")) made.set("D", *down);
  widget.set("AP", Object::from_dict(std::move(made)));
  // An /AS already there is kept, which works because the on state keeps its name. Without one the
  // inherited /V decides: with the on name "Yes", /V /Yes gives Yes, anything else Off.
  if (widget.get("AS") == nullptr) {
    const std::optional<std::string_view> value = inherited_entry(provider, widget, "V").as_name();
    widget.set("AS", Object::new_name(value && *value == on_name ? on_name : std::string_view("Off")));
  }
  KX_TRY(provider.set_dict(ref.num, ref.gen, std::move(widget)));
  return true;
}

}  // namespace

Result<bool> refresh_widget_appearance(const DocProvider& provider, ObjRef ref) {
  std::optional<Dict> widget = provider.object_dict(ref.num, ref.gen);
  if (!widget) return Error::not_found("widget not found");
  if (annot_subtype(provider, *widget) != AnnotType::Widget) return false;
  const FieldKind kind = field_kind(provider, *widget);
  const Dict appearances = provider.get_dict(*widget, "AP").value_or(Dict());
  if (kind == FieldKind::Unknown) return false;
  if (kind == FieldKind::CheckBox || kind == FieldKind::RadioGroup) {
    return refresh_button_states(provider, ref, std::move(*widget), appearances);
  }
  // A signed field's appearance is part of what was signed.
  if (kind == FieldKind::Signature && !inherited_entry(provider, *widget, "V").is_null() && !appearances.empty()) {
    // Only a field with both a value and an appearance stops here; a signed one without /AP is
    // still drawn below.
    return false;
  }
  const std::optional<WidgetAppearance> appearance = build_widget_appearance(provider, *widget);
  if (!appearance) return false;
  KX_TRY_ASSIGN(const ObjRef made, new_form_xobject(provider, std::nullopt, *appearance));
  widget->set("AP", dict_object_from_entries({{"N", Object::from_ref(made)}}));
  // /AS selects among named states, but /N is now a single stream.
  widget->remove("AS");
  KX_TRY(provider.set_dict(ref.num, ref.gen, std::move(*widget)));
  return true;
}

Status refresh_field_appearances(const DocProvider& provider, ObjRef field, const WidgetPageLookup& page_of) {
  for (const ObjRef widget : field_widgets(provider, field)) {
    // The bool is dropped on purpose: a widget left alone is no error, and its page is touched all
    // the same. A real error ends the loop, with the earlier widgets already rewritten.
    KX_TRY(refresh_widget_appearance(provider, widget));
    const std::optional<uint64_t> page = page_of ? page_of(widget) : find_annot_page(provider, widget);
    if (page) provider.touch_page(*page);
  }
  return ok_status();
}

// Writes only the field's side of the link: the widget's /Parent is not set here, and no page is
// touched.
Status add_field_widget(const DocProvider& provider, ObjRef field, ObjRef widget) {
  Dict dict = provider.object_dict(field.num, field.gen).value_or(Dict());
  std::vector<Object> kids = dict_array(provider, dict, "Kids");
  kids.push_back(Object::from_ref(widget));
  dict.set("Kids", Object::from_array(std::move(kids)));
  KX_TRY(provider.set_dict(field.num, field.gen, std::move(dict)));
  KX_TRY(refresh_widget_appearance(provider, widget));
  return ok_status();
}

}  // namespace kx
