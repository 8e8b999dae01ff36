// Reading values through a document: the edit overlay first, the file
// second; references followed; the trailer and the catalog.
#include "kx/core/document.h"

namespace kx {

std::optional<Object> Document::edited_object(uint32_t num) const {
  // An unedited document is read without touching the lock.
  if (!is_modified()) return std::nullopt;
  std::shared_lock lock(edit_lock_);
  if (const Object* v = edit_.find(num)) return *v;
  return std::nullopt;
}

Result<Object> Document::object(uint32_t num) const {
  if (auto edited = edited_object(num)) return std::move(*edited);
  return source().load_object(num);
}

namespace {

// Follows a reference through `load`; the value fetched by the 32nd further
// lookup is not examined.
template <class Load>
Result<Object> follow_references(ObjRef ref, Load&& load) {
  KX_TRY_ASSIGN(Object value, load(ref.num));
  for (uint32_t further = 0; value.is_ref();) {
    KX_TRY_ASSIGN(value, load(value.as_ref()->num));
    if (++further == Source::kMaxReferenceChain) return Error::limit("reference chain too long");
  }
  return value;
}

}  // namespace

Result<Object> Document::resolve(const Object& obj) const {
  auto ref = obj.as_ref();
  if (!ref) return obj;
  if (!is_modified()) return source().resolve(obj);
  return follow_references(*ref, [this](uint32_t num) { return object(num); });
}

Result<Object> Document::resolve_nocache(const Object& obj) const {
  auto ref = obj.as_ref();
  if (!ref) return obj;
  return follow_references(*ref, [this](uint32_t num) { return object_nocache(num); });
}

std::optional<Dict> Document::get_dict(const Dict& dict, std::string_view key) const {
  const Object* v = dict.get(key);
  if (!v) return std::nullopt;
  auto resolved = resolve(*v);
  if (!resolved.ok()) return std::nullopt;
  if (const Dict* d = resolved->dict_like()) return *d;
  return std::nullopt;
}

Result<Object> Document::get_resolved(const Dict& dict, std::string_view key) const {
  const Object* v = dict.get(key);
  if (!v) return Object::null();
  return resolve(*v);
}

Dict Document::trailer() const {
  if (is_modified()) {
    std::shared_lock lock(edit_lock_);
    if (edit_.edited_trailer) return *edit_.edited_trailer;
  }
  return source().trailer();
}

Result<Dict> Document::catalog() const {
  Dict t = trailer();
  const Object* root = t.get("Root");
  if (!root) return Error::syntax("trailer has no /Root");
  KX_TRY_ASSIGN(Object value, resolve(*root));
  if (const Dict* d = value.dict_like()) return *d;
  return Object::type_error(value, "catalog dictionary");
}

}  // namespace kx
