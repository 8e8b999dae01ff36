#include "object/obj_handle.h"

#include <atomic>
#include <utility>

#include "object/value_args.h"

namespace kx::capi {

ObjPtr make_indirect_handle(BindingPtr binding, ObjRef ref) {
  auto handle = std::make_unique<KxObj>();
  handle->root = ref;
  handle->binding = std::move(binding);
  return handle;
}

ObjPtr make_trailer_handle(BindingPtr binding, std::vector<PathStep> path) {
  auto handle = std::make_unique<KxObj>();
  handle->root = TrailerRoot{};
  handle->path = std::move(path);
  handle->binding = std::move(binding);
  return handle;
}

ObjPtr make_value_handle(BindingPtr binding, Object value) {
  auto handle = std::make_unique<KxObj>();
  handle->root = std::make_shared<ValueCell>(std::move(value));
  handle->binding = std::move(binding);
  return handle;
}

ObjPtr copy_handle(const KxObj& handle) { return std::make_unique<KxObj>(handle); }

Result<KxObj*> check_handle(KxObj* handle) {
  if (!handle) return Error::invalid_argument("object handle must not be NULL");
  if (handle->binding && handle->binding->closed.load(std::memory_order_acquire)) {
    return Error::invalid_argument("the document of this object handle was closed");
  }
  return handle;
}

Result<const Document*> handle_document(const KxObj& handle) {
  if (!handle.binding) {
    if (std::holds_alternative<CellPtr>(handle.root)) return static_cast<const Document*>(nullptr);
    return Error::invalid_argument("the object is not bound to a document");
  }
  if (handle.binding->closed.load(std::memory_order_acquire)) {
    return Error::invalid_argument("the document of this object handle was closed");
  }
  return static_cast<const Document*>(handle.binding->document.get());
}

Result<Object> resolve_in(const Document& doc, const Object& value) {
  if (!value.is_ref()) return value;
  auto resolved = doc.resolve(value);
  if (!resolved && resolved.error().kind() == ErrorKind::NotFound) return Object::null();
  return resolved;
}

std::optional<Object> take_annots(Dict page) {
  if (const Object* annots = page.get("Annots")) return *annots;
  return std::nullopt;
}

Result<Object> resolve_owned(const Document& doc, Object value) {
  Object given = std::move(value);
  return doc.resolve(given);
}

Object step_value(const Object& value, const PathStep& step) {
  if (step.is_key) {
    if (const Dict* dict = value.dict_like()) {
      if (const Object* found = dict->get(step.key_name.view())) return *found;
    }
    return Object::null();
  }
  if (const Array* items = value.as_array()) {
    if (step.position < items->size()) return (*items)[step.position];
  }
  return Object::null();
}

namespace {

Result<Object> root_value(const KxObj& handle, const Document* doc) {
  if (const auto* ref = std::get_if<ObjRef>(&handle.root)) {
    auto loaded = doc->object(ref->num);
    if (!loaded && loaded.error().kind() == ErrorKind::NotFound) return Object::null();
    return loaded;
  }
  if (std::holds_alternative<TrailerRoot>(handle.root)) return Object::from_dict(doc->trailer());
  const CellPtr& cell = std::get<CellPtr>(handle.root);
  std::lock_guard lock(cell->lock);
  return cell->value;
}

}  // namespace

Result<Object> handle_value(const KxObj& handle) {
  KX_TRY_ASSIGN(const Document* doc, handle_document(handle));
  KX_TRY_ASSIGN(Object current, root_value(handle, doc));
  for (const PathStep& step : handle.path) {
    if (doc && current.is_ref()) {
      KX_TRY_ASSIGN(current, resolve_in(*doc, current));
    }
    current = step_value(current, step);
  }
  return current;
}

Result<Object> resolved_value(const KxObj* handle) {
  if (!handle) return Error::invalid_argument("object handle must not be NULL");
  KX_TRY_ASSIGN(const Document* doc, handle_document(*handle));
  KX_TRY_ASSIGN(Object value, handle_value(*handle));
  if (doc && value.is_ref()) return resolve_in(*doc, value);
  return value;
}

Result<ObjKind> resolved_kind(const KxObj& handle) {
  if (handle.dict_view) {
    // Still refused for a closed document, like every use of the handle.
    KX_TRY(handle_document(handle));
    return ObjKind::Dict;
  }
  KX_TRY_ASSIGN(Object value, resolved_value(&handle));
  return value.kind();
}

Result<std::optional<Dict>> dict_entries(const KxObj& handle) {
  KX_TRY_ASSIGN(Object value, resolved_value(&handle));
  if (const Dict* dict = value.dict_like()) return std::optional<Dict>(*dict);
  return std::optional<Dict>();
}

Result<Array> array_items(const KxObj& handle) {
  KX_TRY_ASSIGN(Object value, resolved_value(&handle));
  if (const Array* items = value.as_array()) return *items;
  return Array();
}

Result<Stream> handle_stream(const KxObj& handle) {
  KX_TRY_ASSIGN(Object value, resolved_value(&handle));
  if (const Stream* stream = value.as_stream()) return *stream;
  return Object::type_error(value, "stream");
}

Result<std::optional<ObjRef>> handle_reference(const KxObj* handle) {
  if (!handle) return Error::invalid_argument("object handle must not be NULL");
  if (const auto* ref = std::get_if<ObjRef>(&handle->root); ref && handle->path.empty()) {
    KX_TRY(handle_document(*handle));
    return std::optional<ObjRef>(*ref);
  }
  KX_TRY_ASSIGN(Object value, handle_value(*handle));
  return value.as_ref();
}

Result<ObjPtr> child_handle(const KxObj& parent, PathStep step) {
  KX_TRY_ASSIGN(const Document* doc, handle_document(parent));
  KX_TRY_ASSIGN(Object value, handle_value(parent));
  if (doc && value.is_ref()) {
    KX_TRY_ASSIGN(value, resolve_in(*doc, value));
  }
  const Object child = step_value(value, step);
  if (doc) {
    if (auto ref = child.as_ref()) return make_indirect_handle(parent.binding, *ref);
  }
  auto handle = std::make_unique<KxObj>();
  handle->path = parent.path;
  handle->path.push_back(std::move(step));
  handle->root = parent.root;
  handle->binding = parent.binding;
  return handle;
}

Result<Object> resolved_at_key(const KxObj& handle, const char* key) {
  KX_TRY_ASSIGN(Name name, name_arg(key));
  KX_TRY_ASSIGN(ObjPtr child, child_handle(handle, PathStep::key(std::move(name))));
  return resolved_value(child.get());
}

ObjPtr resolve_key_path(BindingPtr binding, ObjRef ref, const std::vector<std::string_view>& keys) {
  ObjPtr current = make_indirect_handle(std::move(binding), ref);
  for (std::string_view key : keys) {
    PathStep step = PathStep::key(Name::intern(key));
    auto child = child_handle(*current, step);
    if (child) {
      current = std::move(child).value();
    } else {
      current->path.push_back(std::move(step));
    }
  }
  return current;
}

}  // namespace kx::capi
