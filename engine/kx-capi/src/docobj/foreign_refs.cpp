/*
 * Decides whether a value may be stored in a document, searching it for references only when the
 * handle it was read through is bound to a different one.
 */
#include "docobj/foreign_refs.h"

#include <vector>

#include "object/obj_handle.h"

namespace kx::capi {

bool holds_references(const Object& value) {
  // Iterative: a deeply nested value must not deepen the native stack.
  std::vector<const Object*> pending{&value};
  // The pointers refer into `value`, which stays unchanged during the walk. References are
  // detected but not followed, so cyclic object graphs cannot make it loop.
  while (!pending.empty()) {
    const Object* next = pending.back();
    pending.pop_back();
    if (next->is_ref()) return true;
    if (const Array* items = next->as_array()) {
      for (const Object& item : *items) pending.push_back(&item);
    } else if (const Dict* dict = next->dict_like()) {
      for (const DictEntry& entry : *dict) pending.push_back(&entry.value);
    }
  }
  return false;
}

Status refuse_foreign_references(const KxObj& source, const Document& target, const Object& value) {
  // Documents are compared by address; a handle without a binding passes unchecked.
  if (!source.binding || source.binding->document.get() == &target) return ok_status();
  if (!holds_references(value)) return ok_status();
  return Error::invalid_argument(
      "the value refers to objects of another document; copy it with kx_graft_object");
}

}  // namespace kx::capi
