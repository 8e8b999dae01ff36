// Signed and certified documents: counting signatures, reading the
// certification's permission, and the rewrite's signatures=drop pass.
#include "kx/annot/signature_guard.h"

#include <vector>

#include "kx/annot/annot_type.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_tree.h"
#include "kx/writer/save_options.h"

namespace kx {
namespace {

// /SigFlags bit 2: the file may only be appended to.
constexpr int64_t kAppendOnly = 2;
constexpr int64_t kDefaultDocMdpPermission = 2;

// A signature field counts as signed only when its /V is a dictionary; an empty field or a /V of
// another type does not.
bool holds_signature(const DocProvider& provider, const FieldNode& node) {
  return node.terminal && field_kind(provider, node.dict) == FieldKind::Signature &&
         provider.get_dict(node.dict, "V").has_value();
}

}  // namespace

size_t signed_field_count(const DocProvider& provider) {
  size_t count = 0;
  walk_fields(provider, [&](const FieldNode& node) {
    count += holds_signature(provider, node) ? 1 : 0;
    return true;
  });
  return count;
}

// Empty means that the document is not certified; otherwise the result is 1, 2 or 3. sign_document
// refuses on 1 unless told to go ahead.
std::optional<int64_t> certification_permission(const DocProvider& provider) {
  const Result<Dict> catalog = provider.catalog();
  if (!catalog.ok()) return std::nullopt;
  const std::optional<Dict> perms = provider.get_dict(*catalog, "Perms");
  const std::optional<Dict> signature = perms ? provider.get_dict(*perms, "DocMDP") : std::nullopt;
  if (!signature) return std::nullopt;
  // The permission is in the DocMDP transform's parameters; a certification
  // that names none allows what the default allows.
  const Object references = provider.get_resolved(*signature, "Reference");
  if (const Array* list = references.as_array()) {
    for (const Object& item : *list) {
      const Result<Object> reference = provider.resolve(item);
      const Dict* dict = reference.ok() ? reference->as_dict() : nullptr;
      // References with other transform methods are passed over. The first DocMDP one decides, and
      // later ones are not read.
      if (!dict || provider.get_resolved(*dict, "TransformMethod").as_name() != std::optional<std::string_view>("DocMDP"))
        continue;
      const std::optional<Dict> params = provider.get_dict(*dict, "TransformParams");
      const Object p = params ? provider.get_resolved(*params, "P") : Object();
      // A missing, non-integer or out-of-range value, such as 5, gives the default 2.
      if (const std::optional<int64_t> value = p.as_int(); value && *value >= 1 && *value <= 3) return value;
      return kDefaultDocMdpPermission;
    }
  }
  return kDefaultDocMdpPermission;
}

// The fields are collected first and edited afterwards, so the walk does not run over a form that
// is changing. Fields without a reference are not collected, as there is no object to write back.
Status drop_signatures(const DocProvider& provider) {
  std::vector<ObjRef> signed_fields;
  walk_fields(provider, [&](const FieldNode& node) {
    if (node.ref && holds_signature(provider, node)) signed_fields.push_back(*node.ref);
    return true;
  });
  for (const ObjRef field : signed_fields) {
    for (const ObjRef widget : field_widgets(provider, field)) {
      // A widget that is the field itself is left to the block below.
      if (widget == field) continue;
      // Only a widget that had an appearance is written back, which keeps untouched objects out of
      // the changes.
      if (std::optional<Dict> dict = provider.object_dict(widget.num, widget.gen); dict && dict->remove("AP")) {
        KX_TRY(provider.set_dict(widget.num, widget.gen, std::move(*dict)));
      }
    }
    // A field merged with its widget loses both in one write.
    if (std::optional<Dict> dict = provider.object_dict(field.num, field.gen)) {
      dict->remove("V");
      dict->remove("AP");
      KX_TRY(provider.set_dict(field.num, field.gen, std::move(*dict)));
    }
  }
  KX_TRY_ASSIGN(Dict catalog, provider.catalog());
  // /Perms goes even when no field was signed, since a certification left there would refer to a
  // signature that is no longer in force.
  bool catalog_changed = catalog.remove("Perms").has_value();
  if (const Object* form = catalog.get("AcroForm")) {
    if (const std::optional<ObjRef> ref = form->as_ref()) {
      if (std::optional<Dict> dict = provider.object_dict(ref->num, ref->gen)) {
        // Only the append-only bit is cleared: 3 becomes 1, and other bits stay. With the bit
        // already clear nothing is written.
        if (const std::optional<int64_t> flags = dict->get_int("SigFlags"); flags && (*flags & kAppendOnly)) {
          dict->set("SigFlags", Object::from_int(*flags & ~kAppendOnly));
          KX_TRY(provider.set_dict(ref->num, ref->gen, std::move(*dict)));
        }
      }
    } else if (const Dict* direct = form->as_dict()) {
      // A form stored directly in the catalog has no object of its own, so a changed copy replaces
      // it there and is saved with the catalog.
      if (const std::optional<int64_t> flags = direct->get_int("SigFlags"); flags && (*flags & kAppendOnly)) {
        Dict copy = direct->clone();
        copy.set("SigFlags", Object::from_int(*flags & ~kAppendOnly));
        catalog.set("AcroForm", Object::from_dict(std::move(copy)));
        catalog_changed = true;
      }
    }
  }
  // One write covers both possible changes, the removed /Perms and the replaced form.
  if (catalog_changed) KX_TRY(provider.set_catalog(std::move(catalog)));
  return ok_status();
}

// The hook does not look at the save options, and a failure in drop_signatures is returned to the
// save as its status.
void install_drop_signatures_save_hook() {
  set_save_hook(3, [](Document& doc, const SaveOptions&) -> Status { return drop_signatures(DocumentProvider(doc)); });
}

}  // namespace kx
