#include "object/obj_edit.h"

#include <string>
#include <variant>

#include "kx/core/object_update.h"
#include "kx/core/text_string.h"

namespace kx::capi {
namespace {

Error container_changed(const Object& found) {
  return Error::invalid_argument("the handle's container is now " + std::string(found.kind_name()) +
                                 " (it changed since the handle was made)");
}

Result<Object*> key_step(Dict& dict, const Name& key) {
  Object* value = dict.get_mut(key.view());
  if (!value) return Error::not_found("key /" + utf8_lossy(key.view()) + " is gone");
  return value;
}

}  // namespace

Result<Object*> walk_path_mut(Object& root, const std::vector<PathStep>& path) {
  Object* t = &root;
  for (const PathStep& step : path) {
    switch (t->kind()) {
      case ObjKind::Array: {
        if (step.is_key) return container_changed(*t);
        Array* items = t->array_mut();
        if (step.position >= items->size()) {
          return Error::not_found("array index " + std::to_string(step.position) + " is gone");
        }
        t = &(*items)[step.position];
        break;
      }
      case ObjKind::Dict: {
        if (!step.is_key) return container_changed(*t);
        KX_TRY_ASSIGN(t, key_step(*t->dict_mut(), step.key_name));
        break;
      }
      case ObjKind::Stream: {
        if (!step.is_key) return container_changed(*t);
        KX_TRY_ASSIGN(t, key_step(t->stream_mut()->dict, step.key_name));
        break;
      }
      default:
        return container_changed(*t);
    }
  }
  return t;
}

namespace {

Status edit_indirect(const Document& doc, ObjRef ref, const std::vector<PathStep>& path, const EditOp& op) {
  return update_object(doc, ref.num, ref.gen, [&](Object& root) -> Status {
    KX_TRY_ASSIGN(Object * target, walk_path_mut(root, path));
    return op(*target);
  });
}

Status edit_trailer(const Document& doc, const std::vector<PathStep>& path, const EditOp& op) {
  if (!path.empty() && path.front().is_key) {
    // One entry of the trailer, stored back under its key.
    const std::vector<PathStep> rest(path.begin() + 1, path.end());
    return update_trailer(doc, "edit", [&](Dict& trailer) -> Status {
      const Name& key = path.front().key_name;
      const Object* current = trailer.get(key.view());
      Object entry = current ? *current : Object::null();
      KX_TRY_ASSIGN(Object * target, walk_path_mut(entry, rest));
      KX_TRY(op(*target));
      trailer.set(key.view(), std::move(entry));
      return ok_status();
    });
  }
  return update_trailer(doc, "edit trailer", [&](Dict& trailer) -> Status {
    Object whole = Object::from_dict(std::move(trailer));
    auto changed = [&]() -> Status {
      KX_TRY_ASSIGN(Object * target, walk_path_mut(whole, path));
      return op(*target);
    }();
    const Dict* result = whole.as_dict();
    if (!result) {
      trailer = Dict();
      return Error::invalid_argument("the trailer must stay a dictionary");
    }
    trailer = *result;
    return changed;
  });
}

Status edit_cell(ValueCell& cell, const std::vector<PathStep>& path, const EditOp& op) {
  std::lock_guard lock(cell.lock);
  KX_TRY_ASSIGN(Object * target, walk_path_mut(cell.value, path));
  return op(*target);
}

}  // namespace

Status edit_handle(KxObj* handle, const EditOp& op) {
  KX_TRY_ASSIGN(KxObj * checked, check_handle(handle));
  KX_TRY_ASSIGN(const Document* doc, handle_document(*checked));
  if (const auto* ref = std::get_if<ObjRef>(&checked->root)) return edit_indirect(*doc, *ref, checked->path, op);
  if (std::holds_alternative<TrailerRoot>(checked->root)) return edit_trailer(*doc, checked->path, op);
  return edit_cell(*std::get<CellPtr>(checked->root), checked->path, op);
}

}  // namespace kx::capi
