#include <optional>
#include <string>

#include "kx/annot/field_tools.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_support.h"
#include "kx/annot/form_text.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/pdf_values.h"

namespace kx {

namespace {

// Whether a field other than `field` has the qualified name, whose last
// part is `last`: the form's one bounded walk, which passes over cycles and
// what lies too deep. Only a field whose own /T reads `last` can have it, so
// the others' names are not put together (forms hold thousands of fields).
bool name_taken(const DocProvider& provider, ObjRef field, const std::string& name, std::string_view last) {
  // A name past the bound is compared as qualified_field_name cuts it.
  const bool cut = name.size() >= kMaxQualifiedNameBytes;
  bool taken = false;
  walk_fields(provider, [&](const FieldNode& node) {
    if (node.ref == field) return true;
    // A /T longer than `last` reads longer from the bytes read.
    if (!cut && partial_name_text(provider.get_resolved(node.dict, "T"), last.size()) != last) return true;
    taken = qualified_field_name(provider, node.dict) == name;
    return !taken;
  });
  return taken;
}

}  // namespace

Status rename_field(const DocProvider& provider, ObjRef widget, std::string_view name) {
  const std::string_view trimmed = trim_white_space(name);
  if (trimmed.empty() || trimmed.find('.') != std::string_view::npos) return field_name_error();
  ProviderOp op(provider, kEditLabel);
  const ObjRef field_ref = field_of_widget(provider, widget);
  std::optional<Dict> field = provider.object_dict(field_ref.num, field_ref.gen);
  if (!field) return Error::not_found("field not found");
  const std::string old_name = qualified_field_name(provider, *field);
  field->set("T", encode_text_string(trimmed));
  // The new name read as every other field's is: parents' names as they
  // are stored, dots in them included.
  const std::string new_name = qualified_field_name(provider, *field);
  if (new_name != old_name && name_taken(provider, field_ref, new_name, trimmed)) {
    return Error::invalid_argument("a field named " + new_name + " already exists");
  }
  KX_TRY(provider.set_dict(field_ref.num, field_ref.gen, std::move(*field)));
  op.commit();
  return ok_status();
}

}  // namespace kx
