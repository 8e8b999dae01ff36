// Turning the value behind a kx_obj_ handle into C values.
#include <cmath>
#include <limits>
#include <string>

#include "common/frame.h"
#include "kx/core/text_string.h"
#include "object/obj_handle.h"
#include "object/object_text.h"

using kx::Object;
using kx::capi::Frame;

namespace {

kx::Result<Object> resolved(KxObj* obj) {
  KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(obj));
  return kx::capi::resolved_value(handle);
}

// A float of a rectangle: an integer, or a finite real narrowed (beyond the
// float range it becomes infinite); nothing for anything else.
std::optional<float> rect_number(const Object& item) {
  if (auto i = item.as_int()) return static_cast<float>(*i);
  if (auto r = item.as_real(); r && std::isfinite(*r)) return static_cast<float>(*r);
  return std::nullopt;
}

kx::Result<KxRect> rect_of(const KxObj& handle, const Object& value) {
  const kx::Array* items = value.as_array();
  if (!items || items->size() != 4) return Object::type_error(value, "rectangle");
  KX_TRY_ASSIGN(const kx::Document* doc, kx::capi::handle_document(handle));
  float n[4];
  for (size_t i = 0; i < 4; ++i) {
    Object item = (*items)[i];
    if (doc && item.is_ref()) {
      auto resolved_item = kx::capi::resolve_in(*doc, item);
      if (!resolved_item) return Object::type_error(value, "rectangle");
      item = std::move(resolved_item).value();
    }
    auto number = rect_number(item);
    if (!number) return Object::type_error(value, "rectangle");
    n[i] = *number;
  }
  return KxRect{std::min(n[0], n[2]), std::min(n[1], n[3]), std::max(n[0], n[2]), std::max(n[1], n[3])};
}

// Integers as decimal digits, reals in their shortest form (negative zero
// keeps its sign), strings decoded, names as text; empty for the rest.
std::string human_text(const Object& value) {
  switch (value.kind()) {
    case kx::ObjKind::Integer:
      return std::to_string(*value.as_int());
    case kx::ObjKind::Real: {
      std::string text;
      kx::capi::write_real_text(*value.as_real(), text);
      return text;
    }
    case kx::ObjKind::String:
      return kx::decode_text_string(*value.as_string());
    case kx::ObjKind::Name:
      return value.bytes_payload()->to_string_lossy();
    default:
      return std::string();
  }
}

}  // namespace

extern "C" {

KX_API int kx_obj_to_bool(KxObj* obj) {
  return kx::capi::query_call<int>(0, [&](Frame&) -> kx::Result<int> {
    KX_TRY_ASSIGN(Object value, resolved(obj));
    return value.as_bool().value_or(false) ? 1 : 0;
  });
}

KX_API int64_t kx_obj_to_int(KxObj* obj) {
  return kx::capi::query_call<int64_t>(0, [&](Frame&) -> kx::Result<int64_t> {
    KX_TRY_ASSIGN(Object value, resolved(obj));
    return value.to_integer().value_or(0);
  });
}

KX_API double kx_obj_to_real(KxObj* obj) {
  return kx::capi::query_call<double>(0.0, [&](Frame&) -> kx::Result<double> {
    KX_TRY_ASSIGN(Object value, resolved(obj));
    const double number = value.as_number().value_or(0.0);
    return std::isfinite(number) ? number : 0.0;
  });
}

KX_API char* kx_obj_to_name(KxObj* obj) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<char*> {
    KX_TRY_ASSIGN(Object value, resolved(obj));
    const std::string text = value.is_name() ? value.bytes_payload()->to_string_lossy() : std::string();
    return kx::capi::to_c_text(text);
  });
}

KX_API char* kx_obj_to_text_string(KxObj* obj) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<char*> {
    KX_TRY_ASSIGN(Object value, resolved(obj));
    return kx::capi::to_c_text(human_text(value));
  });
}

KX_API char* kx_obj_to_string(KxObj* obj) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<char*> {
    KX_TRY_ASSIGN(Object value, resolved(obj));
    std::string text;
    kx::capi::write_object_text(value, text);
    return kx::capi::to_c_text(text);
  });
}

KX_API int kx_obj_string_bytes(KxObj* obj, KxBuffer* out) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_out(out));
    KX_TRY_ASSIGN(Object value, resolved(obj));
    auto bytes = value.as_string();
    if (!bytes) return Object::type_error(value, "string");
    kx::capi::hand_out(out, kx::as_bytes(*bytes));
    return kx::ok_status();
  });
}

KX_API int kx_obj_to_rect(KxObj* obj, KxRect* out) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_out(out));
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(obj));
    KX_TRY_ASSIGN(Object value, kx::capi::resolved_value(handle));
    KX_TRY_ASSIGN(KxRect rect, rect_of(*handle, value));
    *out = rect;
    return kx::ok_status();
  });
}

KX_API int kx_obj_to_matrix(KxObj* obj, KxMatrix* out) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_out(out));
    KX_TRY_ASSIGN(Object value, resolved(obj));
    auto m = value.as_matrix();
    if (!m) return Object::type_error(value, "matrix");
    *out = KxMatrix{m->a, m->b, m->c, m->d, m->e, m->f};
    return kx::ok_status();
  });
}

}  // extern "C"
