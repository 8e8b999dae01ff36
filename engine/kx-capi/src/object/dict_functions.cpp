// The kx_dict_ family: entries by position, values by key, inherited keys,
// key paths, typed reads with defaults, puts of every kind and removal.
#include <charconv>
#include <cmath>
#include <climits>
#include <string>
#include <vector>

#include "common/frame.h"
#include "kx/core/text_string.h"
#include "object/obj_edit.h"
#include "object/obj_handle.h"
#include "object/value_args.h"

using kx::Dict;
using kx::Object;
using kx::capi::Frame;
using kx::capi::ObjPtr;
using kx::capi::PathStep;

namespace {

constexpr int kMaxInheritDepth = 64;

// A new free-standing null, bound like the dictionary handle.
KxObj* null_handle(const KxObj& like) { return kx::capi::make_value_handle(like.binding, Object::null()).release(); }

kx::Status put_into_dict(KxObj* dict, const char* key, Object value) {
  KX_TRY_ASSIGN(kx::Name name, kx::capi::name_arg(key));
  return kx::capi::edit_handle(dict, [&](Object& target) -> kx::Status {
    Dict* entries = target.dict_like() ? (target.is_stream() ? &target.stream_mut()->dict : target.dict_mut()) : nullptr;
    if (!entries) return Object::type_error(target, "dictionary");
    entries->set(name.view(), value);
    return kx::ok_status();
  });
}

// A put of a new empty container, then a handle on it.
KxObj* put_container(KxObj* dict, const char* key, Object empty) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    KX_TRY(put_into_dict(dict, key, std::move(empty)));
    KX_TRY_ASSIGN(kx::Name name, kx::capi::name_arg(key));
    KX_TRY_ASSIGN(ObjPtr child, kx::capi::child_handle(*dict, PathStep::key(std::move(name))));
    return child.release();
  });
}

// A path component that names an array position: digits, optionally after
// one '+', fitting 64 bits.
std::optional<uint64_t> path_index(std::string_view component) {
  if (component.starts_with('+')) component.remove_prefix(1);
  if (component.empty()) return std::nullopt;
  for (char c : component) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  uint64_t value = 0;
  const auto parsed = std::from_chars(component.data(), component.data() + component.size(), value);
  if (parsed.ec != std::errc() || parsed.ptr != component.data() + component.size()) return std::nullopt;
  return value;
}

kx::Result<ObjPtr> follow_path(KxObj& start, std::string_view path) {
  ObjPtr current = kx::capi::copy_handle(start);
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view component = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (component.empty()) continue;
    PathStep step = PathStep::key(kx::Name::intern(component));
    if (auto index = path_index(component)) {
      KX_TRY_ASSIGN(Object value, kx::capi::resolved_value(current.get()));
      if (value.is_array()) step = PathStep::index(*index);
    }
    KX_TRY_ASSIGN(current, kx::capi::child_handle(*current, std::move(step)));
  }
  return current;
}

}  // namespace

extern "C" {

KX_API int kx_dict_len(KxObj* dict) {
  return kx::capi::count_call([&](Frame&) -> kx::Result<uint64_t> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(dict));
    KX_TRY_ASSIGN(auto entries, kx::capi::dict_entries(*handle));
    return entries ? uint64_t{entries->size()} : uint64_t{0};
  });
}

KX_API KxObj* kx_dict_key(KxObj* dict, int index) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(dict));
    KX_TRY_ASSIGN(auto entries, kx::capi::dict_entries(*handle));
    if (!entries || index < 0 || static_cast<size_t>(index) >= entries->size()) return null_handle(*handle);
    const kx::Name& key = entries->entries()[static_cast<size_t>(index)].key;
    return kx::capi::make_value_handle(nullptr, Object::from_name(key)).release();
  });
}

KX_API KxObj* kx_dict_val(KxObj* dict, int index) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(dict));
    KX_TRY_ASSIGN(auto entries, kx::capi::dict_entries(*handle));
    if (!entries || index < 0 || static_cast<size_t>(index) >= entries->size()) return null_handle(*handle);
    const kx::Name& key = entries->entries()[static_cast<size_t>(index)].key;
    KX_TRY_ASSIGN(ObjPtr child, kx::capi::child_handle(*handle, PathStep::key(key)));
    return child.release();
  });
}

KX_API KxObj* kx_dict_get(KxObj* dict, const char* key) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(dict));
    KX_TRY_ASSIGN(kx::Name name, kx::capi::name_arg(key));
    KX_TRY_ASSIGN(ObjPtr child, kx::capi::child_handle(*handle, PathStep::key(std::move(name))));
    return child.release();
  });
}

KX_API KxObj* kx_dict_get_inheritable(KxObj* dict, const char* key) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(dict));
    KX_TRY_ASSIGN(kx::Name name, kx::capi::name_arg(key));
    ObjPtr current = kx::capi::copy_handle(*handle);
    current->dict_view = false;
    for (int examined = 0; examined < kMaxInheritDepth; ++examined) {
      KX_TRY_ASSIGN(auto entries, kx::capi::dict_entries(*current));
      if (!entries) break;
      if (entries->get(name.view())) {
        KX_TRY_ASSIGN(ObjPtr found, kx::capi::child_handle(*current, PathStep::key(std::move(name))));
        return found.release();
      }
      if (!entries->get("Parent")) break;
      KX_TRY_ASSIGN(current, kx::capi::child_handle(*current, PathStep::key(kx::Name::intern("Parent"))));
    }
    return null_handle(*handle);
  });
}

KX_API KxObj* kx_dict_getp(KxObj* obj, const char* path) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(obj));
    KX_TRY_ASSIGN(std::string_view text, kx::capi::required_text(path, "path"));
    KX_TRY_ASSIGN(ObjPtr found, follow_path(*handle, text));
    return found.release();
  });
}

KX_API int64_t kx_dict_get_int(KxObj* dict, const char* key, int64_t def) {
  return kx::capi::query_call<int64_t>(def, [&](Frame&) -> kx::Result<int64_t> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(dict));
    KX_TRY_ASSIGN(Object value, kx::capi::resolved_at_key(*handle, key));
    return value.to_integer().value_or(def);
  });
}

KX_API double kx_dict_get_real(KxObj* dict, const char* key, double def) {
  return kx::capi::query_call<double>(def, [&](Frame&) -> kx::Result<double> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(dict));
    KX_TRY_ASSIGN(Object value, kx::capi::resolved_at_key(*handle, key));
    auto number = value.as_number();
    return number && std::isfinite(*number) ? *number : def;
  });
}

KX_API char* kx_dict_get_name(KxObj* dict, const char* key) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<char*> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(dict));
    KX_TRY_ASSIGN(Object value, kx::capi::resolved_at_key(*handle, key));
    return kx::capi::to_c_text(value.is_name() ? value.bytes_payload()->to_string_lossy() : std::string());
  });
}

KX_API char* kx_dict_get_text_string(KxObj* dict, const char* key) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<char*> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(dict));
    KX_TRY_ASSIGN(Object value, kx::capi::resolved_at_key(*handle, key));
    if (value.is_name()) return kx::capi::to_c_text(value.bytes_payload()->to_string_lossy());
    if (auto bytes = value.as_string()) return kx::capi::to_c_text(kx::decode_text_string(*bytes));
    return kx::capi::to_c_text("");
  });
}

KX_API int kx_dict_put(KxObj* dict, const char* key, KxObj* value) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY_ASSIGN(Object stored, kx::capi::storable_value_in(value, dict));
    return put_into_dict(dict, key, std::move(stored));
  });
}

KX_API int kx_dict_put_bool(KxObj* dict, const char* key, int value) {
  return kx::capi::status_call(
      [&](Frame&) -> kx::Status { return put_into_dict(dict, key, Object::from_bool(value != 0)); });
}

KX_API int kx_dict_put_int(KxObj* dict, const char* key, int64_t value) {
  return kx::capi::status_call([&](Frame&) -> kx::Status { return put_into_dict(dict, key, Object::from_int(value)); });
}

KX_API int kx_dict_put_real(KxObj* dict, const char* key, double value) {
  return kx::capi::status_call(
      [&](Frame&) -> kx::Status { return put_into_dict(dict, key, kx::capi::real_value(value)); });
}

KX_API int kx_dict_put_name(KxObj* dict, const char* key, const char* name) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY_ASSIGN(kx::Name value, kx::capi::name_arg(name));
    return put_into_dict(dict, key, Object::from_name(std::move(value)));
  });
}

KX_API int kx_dict_put_string(KxObj* dict, const char* key, const void* data, size_t len) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    std::string_view bytes;
    if (data && len > 0) bytes = std::string_view(static_cast<const char*>(data), len);
    return put_into_dict(dict, key, Object::new_string(bytes));
  });
}

KX_API int kx_dict_put_text_string(KxObj* dict, const char* key, const char* text) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY_ASSIGN(Object value, kx::capi::text_string_arg(text));
    return put_into_dict(dict, key, std::move(value));
  });
}

KX_API int kx_dict_put_rect(KxObj* dict, const char* key, const KxRect* rect) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_not_null(rect, "rect"));
    return put_into_dict(dict, key, kx::capi::rect_array(*rect));
  });
}

KX_API int kx_dict_put_matrix(KxObj* dict, const char* key, const KxMatrix* m) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_not_null(m, "matrix"));
    return put_into_dict(dict, key, kx::capi::matrix_array(*m));
  });
}

KX_API KxObj* kx_dict_put_array(KxObj* dict, const char* key) {
  return put_container(dict, key, Object::from_array(kx::Array()));
}

KX_API KxObj* kx_dict_put_dict(KxObj* dict, const char* key) {
  return put_container(dict, key, Object::from_dict(Dict()));
}

KX_API int kx_dict_del(KxObj* dict, const char* key) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY_ASSIGN(kx::Name name, kx::capi::name_arg(key));
    return kx::capi::edit_handle(dict, [&](Object& target) -> kx::Status {
      if (!target.dict_like()) return Object::type_error(target, "dictionary");
      Dict* entries = target.is_stream() ? &target.stream_mut()->dict : target.dict_mut();
      entries->remove(name.view());
      return kx::ok_status();
    });
  });
}

}  // extern "C"
