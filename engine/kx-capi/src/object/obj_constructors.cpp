// The kx_obj_ constructors, kx_obj_copy and kx_obj_free.
#include <new>

#include "common/frame.h"
#include "object/obj_handle.h"
#include "object/value_args.h"

using kx::Object;
using kx::capi::Frame;
using kx::capi::make_value_handle;

namespace {

// The frameless constructors: no failure to report, the last error untouched.
// Only running out of memory can stop them, which gives NULL.
KxObj* unbound(Object value) noexcept {
  try {
    return make_value_handle(nullptr, std::move(value)).release();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

extern "C" {

KX_API void kx_obj_free(KxObj* obj) { delete obj; }

KX_API KxObj* kx_obj_new_null(void) { return unbound(Object::null()); }
KX_API KxObj* kx_obj_new_bool(int value) { return unbound(Object::from_bool(value != 0)); }
KX_API KxObj* kx_obj_new_int(int64_t value) { return unbound(Object::from_int(value)); }
KX_API KxObj* kx_obj_new_real(double value) { return unbound(kx::capi::real_value(value)); }

KX_API KxObj* kx_obj_new_array(void) {
  try {
    return unbound(Object::from_array(kx::Array()));
  } catch (...) {
    return nullptr;
  }
}

KX_API KxObj* kx_obj_new_dict(void) {
  try {
    return unbound(Object::from_dict(kx::Dict()));
  } catch (...) {
    return nullptr;
  }
}

KX_API KxObj* kx_obj_new_name(const char* name) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(kx::Name value, kx::capi::name_arg(name));
    return make_value_handle(nullptr, Object::from_name(std::move(value))).release();
  });
}

KX_API KxObj* kx_obj_new_string(const void* data, size_t len) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    std::string_view bytes;
    if (data && len > 0) bytes = std::string_view(static_cast<const char*>(data), len);
    return make_value_handle(nullptr, Object::new_string(bytes)).release();
  });
}

KX_API KxObj* kx_obj_new_text_string(const char* text) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(Object value, kx::capi::text_string_arg(text));
    return make_value_handle(nullptr, std::move(value)).release();
  });
}

KX_API KxObj* kx_obj_new_rect(const KxRect* rect) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    KX_TRY(kx::capi::check_not_null(rect, "rect"));
    return make_value_handle(nullptr, kx::capi::rect_array(*rect)).release();
  });
}

KX_API KxObj* kx_obj_new_matrix(const KxMatrix* m) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    KX_TRY(kx::capi::check_not_null(m, "matrix"));
    return make_value_handle(nullptr, kx::capi::matrix_array(*m)).release();
  });
}

KX_API KxObj* kx_obj_new_ref(KxDocument* doc, int num, int gen) {
  return kx::capi::pointer_call([&](Frame& frame) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    if (num <= 0) return kx::Error::invalid_argument("object number must be > 0");
    if (gen < 0 || gen > 65535) return kx::Error::invalid_argument("generation must be 0..=65535");
    const kx::ObjRef ref{static_cast<uint32_t>(num), static_cast<uint16_t>(gen)};
    return make_value_handle(kx::capi::binding_of(handle), Object::from_ref(ref)).release();
  });
}

KX_API KxObj* kx_obj_copy(KxObj* obj) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(obj));
    KX_TRY_ASSIGN(Object value, kx::capi::resolved_value(handle));
    return make_value_handle(handle->binding, std::move(value)).release();
  });
}

}  // extern "C"
