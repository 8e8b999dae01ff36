#include "repair_p.h"

namespace kx::conversion::detail {
namespace {

// The widget and up to 31 ancestors: deeper field trees are broken or hostile.
constexpr int kMaxFieldDepth = 32;

// Check boxes and radio buttons keep their on and off states: the state
// dictionary is how they show their value.
bool is_button(const Document& doc, const Dict& annot) {
  const Result<Object> subtype = doc.get_resolved(annot, "Subtype");
  if (!subtype.ok() || !subtype.value().is_name("Widget")) return false;
  Dict field = annot;
  for (int depth = 0; depth < kMaxFieldDepth; ++depth) {
    const Result<Object> type = doc.get_resolved(field, "FT");
    if (type.ok() && type.value().is_name()) return type.value().is_name("Btn");
    const Object* parent = field.get("Parent");
    if (!parent) return false;
    const Result<Object> next = doc.resolve(*parent);
    if (!next.ok() || !next.value().dict_like()) return false;
    field = *next.value().dict_like();
  }
  return false;
}

// Replaces a set of normal states by one appearance; false when /N is
// already a single one.
bool choose_one_state(const Document& doc, const Dict& annot, Dict& appearances) {
  const Object* normal = appearances.get("N");
  if (!normal) return false;
  const Result<Object> resolved = doc.resolve(*normal);
  if (!resolved.ok() || !resolved.value().is_dict()) return false;
  const Dict states = *resolved.value().as_dict();
  const Result<Object> state = doc.get_resolved(annot, "AS");
  if (const std::optional<std::string_view> name = state.ok() ? state.value().as_name() : std::nullopt) {
    if (const Object* chosen = states.get(*name)) {
      appearances.set("N", *chosen);
      return true;
    }
  }
  for (const DictEntry& entry : states) {
    const Result<Object> value = doc.resolve(entry.value);
    if (value.ok() && value.value().is_stream()) {
      appearances.set("N", entry.value);
      return true;
    }
  }
  appearances.remove("N");
  return true;
}

}  // namespace

Status reduce_to_normal_appearance(const Document& doc, ObjRef ref) {
  KX_TRY_ASSIGN(const Object stored, doc.object(ref.num));
  const Dict* annot = stored.dict_like();
  const Object* entry = annot ? annot->get("AP") : nullptr;
  if (!entry) return ok_status();
  const Result<Object> value = doc.resolve(*entry);
  if (!value.ok() || !value.value().dict_like()) return ok_status();
  Dict appearances = *value.value().dict_like();
  bool edited = appearances.remove("R").has_value();
  edited = appearances.remove("D").has_value() || edited;
  if (!is_button(doc, *annot)) edited = choose_one_state(doc, *annot, appearances) || edited;
  if (!edited) return ok_status();
  if (const std::optional<ObjRef> shared = entry->as_ref()) {
    return store_dict(doc, *shared, value.value(), std::move(appearances));
  }
  Dict updated = *annot;
  updated.set("AP", Object::from_dict(std::move(appearances)));
  return store_dict(doc, ref, stored, std::move(updated));
}

}  // namespace kx::conversion::detail
