/*
 * Creates a form field with its widget on a page and enters it in the document's form.
 * create_widget makes sure the form exists, maps the rectangle to page space, settles the name,
 * writes the objects, lists the field under /Fields and refreshes the appearance. Most kinds keep
 * field and widget in one dictionary; a radio group is a field of its own with its buttons as
 * /Kids, and a radio button that names an existing group joins it instead. The work runs inside
 * one ProviderOp, which is committed only on the two success paths.
 */
#include "kx/annot/form_create.h"

#include <unordered_set>
#include <vector>

#include "kx/annot/annot_page.h"
#include "kx/annot/annot_type.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/widget_appearance.h"

namespace kx {

namespace {

// What a kind starts from: its PDF field type, the flags that mark the kind, and the stem for
// generated names.
struct KindDefaults {
  std::string_view type;
  uint32_t flags;
  std::string_view base_name;
};

// Three kinds share the type Btn and two share Ch, so the flags tell them apart. In the PDF field
// flags 0x10000 marks a push button and 0x20000 a combo box, while 0xC000 is 0x8000 for radio plus
// 0x4000, which keeps a click from turning the chosen button off.
KindDefaults defaults_of(FieldKind kind) {
  switch (kind) {
    case FieldKind::Button: return {"Btn", 0x10000, "Button"};
    case FieldKind::CheckBox: return {"Btn", 0, "CheckBox"};
    case FieldKind::ComboBox: return {"Ch", 0x20000, "ComboBox"};
    case FieldKind::ListBox: return {"Ch", 0, "ListBox"};
    case FieldKind::RadioGroup: return {"Btn", 0xC000, "RadioGroup"};
    case FieldKind::Signature: return {"Sig", 0, "Signature"};
    default: return {"Tx", 0, "Text"};
  }
}

// The widget's own entries; a radio button names its field as /Parent.
Dict widget_dict(FieldKind kind, const Rect& rect, ObjRef page, std::optional<ObjRef> parent,
                 std::string_view export_name) {
  const bool button = kind == FieldKind::CheckBox || kind == FieldKind::RadioGroup;
  Dict d = dict_from_entries({
      {"Type", Object::new_name("Annot")},
      {"Subtype", Object::new_name("Widget")},
      {"Rect", rect_to_array(rect)},
      {"F", Object::from_int(4)},
      {"P", Object::from_ref(page)},
  });
  if (parent) d.set("Parent", Object::from_ref(*parent));
  if (button) {
    // A new button starts unselected. Its /DA names ZapfDingbats because the mark in /MK below is
    // a character code of that font, "4" for a check mark and "l" for a filled circle.
    d.set("AS", Object::new_name("Off"));
    d.set("DA", Object::new_string("/ZaDb 0 Tf 0 g"));
  }
  d.set("BS", dict_object_from_entries({{"W", Object::from_int(1)},
                                        {"S", Object::new_name(kind == FieldKind::Button ? "B" : "S")}}));
  if (button) {
    // The states' values stand until the appearance refresh replaces them.
    Dict states;
    // The key, not the value, matters here: on_state_name and free_choice_name read the widget's
    // on state from these keys.
    states.set(export_name, Object::from_int(0));
    states.set("Off", Object::from_int(0));
    d.set("AP", dict_object_from_entries({{"N", Object::from_dict(std::move(states))}}));
  }
  // A colour array with one number is a gray level in PDF, from 0 for black to 1 for white.
  const auto gray = [](float v) { return Object::from_array({number_object(v)}); };
  switch (kind) {
    case FieldKind::Button: d.set("MK", dict_object_from_entries({{"BG", gray(0.75f)}, {"BC", gray(0.5f)}})); break;
    case FieldKind::CheckBox:
    case FieldKind::RadioGroup:
      d.set("MK", dict_object_from_entries({{"BC", gray(0)},
                                            {"BG", gray(1)},
                                            {"CA", Object::new_string(kind == FieldKind::CheckBox ? "4" : "l")}}));
      break;
    case FieldKind::Signature: break;
    default: d.set("MK", dict_object_from_entries({{"BC", gray(0)}})); break;
  }
  return d;
}

// The qualified names of every field of the form, intermediate ones too.
std::unordered_set<std::string> taken_names(const DocProvider& provider) {
  std::unordered_set<std::string> names;
  walk_fields(provider, [&](const FieldNode& node) {
    names.insert(qualified_field_name(provider, node.dict));
    return true;
  });
  return names;
}

// A given name is used as it is when free, else numbered from 1: "Total" becomes "Total1". Without
// a name the numbering starts at once, Text1 and then Text2, which is why the counter then begins
// at 2. A name that is given but empty tries "Text" before "Text1".
std::string unique_name(const std::unordered_set<std::string>& taken, const std::optional<std::string>& name,
                        std::string_view base_name) {
  const std::string base = name && !name->empty() ? *name : std::string(base_name);
  uint64_t next = 1;
  std::string candidate = name ? base : base + "1";
  if (!name) next = 2;
  while (taken.contains(candidate)) candidate = base + std::to_string(next++);
  return candidate;
}

// The first ChoiceN, from 1, that no widget of the group uses as its state.
std::string free_choice_name(const DocProvider& provider, ObjRef group) {
  std::unordered_set<std::string> used;
  for (const ObjRef widget : field_widgets(provider, group)) {
    const std::optional<Dict> dict = provider.object_dict(widget.num, widget.gen);
    if (!dict) continue;
    if (const std::optional<Dict> ap = provider.get_dict(*dict, "AP")) {
      for (const std::string_view key : {"N", "D"}) {
        if (const std::optional<Dict> states = provider.get_dict(*ap, key)) {
          for (const DictEntry& entry : *states) used.insert(std::string(entry.key.view()));
        }
      }
    }
  }
  for (uint64_t n = 1;; ++n) {
    std::string candidate = "Choice" + std::to_string(n);
    if (!used.contains(candidate)) return candidate;
  }
}

// Adds a button to a group that already exists. The state name is chosen before the widget is
// added, and the form's /Fields stays as it is because the button hangs under the group.
// Committing is left to the caller.
Result<uint32_t> join_radio_group(const DocProvider& provider, AnnotPage& page, ObjRef group, const Rect& rect,
                                  ObjRef page_ref) {
  const std::string export_name = free_choice_name(provider, group);
  KX_TRY_ASSIGN(const AnnotId id, page.add_annot(widget_dict(FieldKind::RadioGroup, rect, page_ref, group, export_name)));
  KX_TRY(add_field_widget(provider, group, ObjRef{id, 0}));
  return id;
}

}  // namespace

Result<uint32_t> create_widget(const DocProvider& provider, uint64_t page_index, FieldKind kind, const Rect& rect,
                               const std::optional<std::string>& name, std::span<const std::string> options,
                               uint32_t flags) {
  // Dots separate the parts of a qualified name, so a partial name holding one would read as a
  // nested field.
  if (name && name->find('.') != std::string::npos) return field_name_error();
  // This relies on the enum's order, with Button first and Text last; a kind placed outside these
  // two would be refused.
  if (kind < FieldKind::Button || kind > FieldKind::Text) return Error::invalid_argument("unknown widget kind");
  ProviderOp op(provider, kEditLabel);
  KX_TRY(ensure_acroform(provider));
  KX_TRY_ASSIGN(AnnotPage page, AnnotPage::open(provider, page_index));
  // The corners may come in any order; sorting them gives a rectangle whose sides are not
  // negative.
  const Rect shown{std::min(rect.x0, rect.x1), std::min(rect.y0, rect.y1), std::max(rect.x0, rect.x1),
                   std::max(rect.y0, rect.y1)};
  // The caller's rectangle is in the coordinates of the page as displayed at scale 1, so the
  // inverse matrix takes it to the page's own space. A matrix that cannot be inverted leaves the
  // rectangle unmapped.
  const Matrix to_page = page.table().page().device_matrix(1).invert().value_or(Matrix{});
  const Rect placed = to_page.transform_rect(shown);
  KX_TRY_ASSIGN(const ObjRef page_ref, provider.page_object(page_index));
  // Collected before anything is added, so the new field cannot collide with itself.
  const std::unordered_set<std::string> taken = taken_names(provider);

  if (name && kind == FieldKind::RadioGroup) {
    if (const std::optional<ObjRef> group = find_field_by_name(provider, *name)) {
      const Dict dict = provider.object_dict(group->num, group->gen).value_or(Dict());
      // Only a radio group that already has kids is joined. Any other field of that name falls
      // through to the creation below, where unique_name adds a number: with a text field "Size",
      // the new group becomes "Size1".
      if (field_kind(provider, dict) == FieldKind::RadioGroup && !dict_array(provider, dict, "Kids").empty()) {
        KX_TRY_ASSIGN(const uint32_t id, join_radio_group(provider, page, *group, placed, page_ref));
        op.commit();
        return id;
      }
    }
  }

  const KindDefaults defaults = defaults_of(kind);
  NewField field;
  field.type = std::string(defaults.type);
  field.partial_name = unique_name(taken, name, defaults.base_name);
  // The caller can add flags but cannot remove those that define the kind.
  field.flags = flags | defaults.flags;
  field.options.assign(options.begin(), options.end());
  field.kind = int32_t(kind);
  ObjRef field_ref;
  AnnotId id = 0;
  if (kind == FieldKind::RadioGroup) {
    Dict entries;
    fill_new_field_dict(entries, field);
    // The group goes first because its button needs the reference for /Parent, and the group can
    // name the button in /Kids only once that has an id. Hence the field is stored, read back and
    // stored again.
    KX_TRY_ASSIGN(field_ref, provider.add_object(Object::from_dict(std::move(entries))));
    KX_TRY_ASSIGN(id, page.add_annot(widget_dict(kind, placed, page_ref, field_ref, "Choice1")));
    Dict stored = provider.object_dict(field_ref.num, field_ref.gen).value_or(Dict());
    stored.set("Kids", Object::from_array({Object::from_ref(ObjRef{id, 0})}));
    KX_TRY(provider.set_object(field_ref.num, field_ref.gen, Object::from_dict(std::move(stored))));
  } else {
    // Field and widget share one dictionary here, so the annotation's id is also the field's
    // reference. The state name "Yes" matters only for a check box; widget_dict ignores it for the
    // other kinds that get here.
    Dict widget = widget_dict(kind, placed, page_ref, std::nullopt, "Yes");
    fill_new_field_dict(widget, field);
    KX_TRY_ASSIGN(id, page.add_annot(std::move(widget)));
    field_ref = ObjRef{id, 0};
  }

  std::optional<AcroForm> form = acroform_dict(provider);
  if (!form) return acroform_missing_error();
  std::vector<Object> fields = dict_array(provider, form->dict, "Fields");
  fields.push_back(Object::from_ref(field_ref));
  form->dict.set("Fields", Object::from_array(std::move(fields)));
  // Replaces any earlier value; 3 is 1 | 2, the PDF bits for signatures exist and append only.
  if (kind == FieldKind::Signature) form->dict.set("SigFlags", Object::from_int(3));
  KX_TRY(store_acroform(provider, form->ref, std::move(form->dict)));
  // Comes after the form is stored, when the field is already listed there, and before the commit,
  // so a failed refresh returns with the operation uncommitted.
  KX_TRY(refresh_widget_appearance(provider, ObjRef{id, 0}));
  op.commit();
  return id;
}

}  // namespace kx
