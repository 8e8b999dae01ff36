#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/annot/annot_page.h"
#include "kx/annot/annot_type.h"
#include "kx/annot/field_tools.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/page_annots.h"
#include "kx/annot/widget_appearance.h"

namespace kx {

namespace {

// What belongs to the field when a field and widget in one dictionary are
// split; the appearance keys go to the field and stay with the widget.
constexpr std::string_view kFieldKeys[] = {"FT", "T",      "TU", "TM", "Ff",   "V",  "DV",
                                           "Opt", "MaxLen", "TI", "I",  "Lock", "SV"};
constexpr std::string_view kSharedAppearanceKeys[] = {"DA", "Q", "DS"};
// The triggers of /AA that are the field's (keystroke, format, validate,
// calculate); the others are the widget's own.
constexpr std::string_view kFieldTriggers[] = {"K", "F", "V", "C"};
// What a copy of a widget takes: how it looks and what clicking it does.
constexpr std::string_view kWidgetKeys[] = {"Type", "Subtype", "Rect", "F",  "MK", "BS", "Border", "DA",
                                            "Q",    "DS",      "AS",   "H",  "C",  "A",  "AA"};

// The field's triggers moved from the widget's /AA into the field's, so
// that every widget of the field, a copy too, formats and checks its value.
void split_actions(const DocProvider& provider, Dict& widget, Dict& field) {
  std::optional<Dict> actions = provider.get_dict(widget, "AA");
  if (!actions) return;
  Dict field_actions;
  for (const std::string_view key : kFieldTriggers) {
    if (std::optional<Object> action = actions->remove(key)) field_actions.set(key, std::move(*action));
  }
  if (field_actions.empty()) return;
  field.set("AA", Object::from_dict(std::move(field_actions)));
  if (actions->empty()) {
    widget.remove("AA");
  } else {
    widget.set("AA", Object::from_dict(std::move(*actions)));
  }
}

// A widget that is also its field, split: a new field object holding the
// field's entries, with the widget as its one kid, where the widget was in
// its parent's /Kids or the form's /Fields. The new field.
Result<ObjRef> split_merged_field(const DocProvider& provider, ObjRef widget) {
  Dict rest = provider.object_dict(widget.num, widget.gen).value_or(Dict());
  Dict field;
  for (const std::string_view key : kFieldKeys) {
    if (std::optional<Object> value = rest.remove(key)) field.set(key, std::move(*value));
  }
  for (const std::string_view key : kSharedAppearanceKeys) {
    if (const Object* value = rest.get(key)) field.set(key, *value);
  }
  split_actions(provider, rest, field);
  const std::optional<ObjRef> parent = rest.get_ref("Parent");
  if (const Object* link = rest.get("Parent")) field.set("Parent", *link);
  field.set("Kids", Object::from_array({Object::from_ref(widget)}));
  KX_TRY_ASSIGN(const ObjRef field_ref, provider.add_object(Object::from_dict(std::move(field))));
  rest.set("Parent", Object::from_ref(field_ref));
  KX_TRY(provider.set_dict(widget.num, widget.gen, std::move(rest)));
  if (parent) {
    Dict up = provider.object_dict(parent->num, parent->gen).value_or(Dict());
    up.set("Kids", Object::from_array(replace_references(dict_array(provider, up, "Kids"), widget, field_ref)));
    KX_TRY(provider.set_dict(parent->num, parent->gen, std::move(up)));
    return field_ref;
  }
  std::optional<AcroForm> form = acroform_dict(provider);
  if (!form) return no_acroform_error();
  form->dict.set("Fields",
                 Object::from_array(replace_references(dict_array(provider, form->dict, "Fields"), widget, field_ref)));
  KX_TRY(store_acroform(provider, form->ref, std::move(form->dict)));
  return field_ref;
}

}  // namespace

Result<uint32_t> duplicate_widget(const DocProvider& provider, uint64_t page_index, ObjRef widget,
                                  uint64_t target_page) {
  ProviderOp op(provider, kEditLabel);
  KX_TRY_ASSIGN(const AnnotPage page, AnnotPage::open(provider, page_index));
  if (page.lookup(widget.num).kind != AnnotLookup::Indirect) {
    return Error::not_found("widget " + std::to_string(widget.num) + " is not on page " +
                            std::to_string(page_index + 1));
  }
  KX_TRY_ASSIGN(const Dict dict, page.annot_dict(widget.num));
  if (annot_subtype(provider, dict) != AnnotType::Widget) return Error::invalid_argument("not a widget");
  if (field_kind(provider, dict) == FieldKind::Signature) {
    return Error::invalid_argument("signature fields cannot be duplicated");
  }
  ObjRef field = field_of_widget(provider, widget);
  if (field == widget) {
    KX_TRY_ASSIGN(field, split_merged_field(provider, widget));
  }

  const Dict source = provider.object_dict(widget.num, widget.gen).value_or(Dict());
  Dict copy;
  for (const std::string_view key : kWidgetKeys) {
    if (const Object* value = source.get(key)) copy.set(key, *value);
  }
  // The source's appearances, state names included: the refresh below
  // takes a button's on state from them (with /AS, the copy shows and
  // turns with the source) and replaces the streams with its own.
  if (std::optional<Dict> appearances = provider.get_dict(source, "AP")) {
    copy.set("AP", Object::from_dict(std::move(*appearances)));
  }
  copy.set("Parent", Object::from_ref(field));
  KX_TRY_ASSIGN(const Rect rect, page.rect(widget.num));
  KX_TRY_ASSIGN(AnnotPage target, AnnotPage::open(provider, target_page));
  KX_TRY_ASSIGN(const AnnotId id, target.add_annot(std::move(copy)));
  KX_TRY(target.set_rect(id, rect));

  KX_TRY(add_field_widget(provider, field, ObjRef{id, 0}));
  provider.touch_page(target_page);
  op.commit();
  return uint32_t{id};
}

}  // namespace kx
