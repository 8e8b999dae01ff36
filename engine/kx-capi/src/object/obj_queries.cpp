// Kind queries, object numbers and equality of kx_obj_ handles.
#include <climits>
#include <variant>

#include "common/frame.h"
#include "object/obj_handle.h"
#include "object/value_args.h"

using kx::ObjKind;
using kx::Object;
using kx::capi::Frame;

namespace {

// The handle names the object itself, so its number is known from the root without reading
// anything. One step on the path makes it a place inside that object, whose value must be read.
bool is_bare_indirect(const KxObj& handle) {
  return std::holds_alternative<kx::ObjRef>(handle.root) && handle.path.empty();
}

// An int query on the resolved kind: 0 on failure.
template <class Test>
int kind_test(KxObj* obj, Test test) {
  // A failed check and a kind that does not match both give 0, so the result alone does not tell
  // them apart.
  return kx::capi::query_call<int>(0, [&](Frame&) -> kx::Result<int> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(obj));
    KX_TRY_ASSIGN(ObjKind kind, kx::capi::resolved_kind(*handle));
    return test(kind) ? 1 : 0;
  });
}

// The kind before any reference is followed. An array item holding 5 0 R gives Ref here, while
// kx_obj_kind gives the kind of object 5.
kx::Result<ObjKind> raw_kind(KxObj* obj) {
  KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(obj));
  if (is_bare_indirect(*handle)) {
    // Called only for its error: an indirect root with no document must fail rather than report
    // Ref.
    KX_TRY(kx::capi::handle_document(*handle));
    return ObjKind::Ref;
  }
  KX_TRY_ASSIGN(Object value, kx::capi::handle_value(*handle));
  return value.kind();
}

kx::Result<std::optional<kx::ObjRef>> reference_of(KxObj* obj) {
  KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(obj));
  return kx::capi::handle_reference(handle);
}

}  // namespace

extern "C" {

KX_API int kx_obj_kind(KxObj* obj) {
  return kx::capi::query_call<int>(0, [&](Frame&) -> kx::Result<int> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(obj));
    KX_TRY_ASSIGN(ObjKind kind, kx::capi::resolved_kind(*handle));
    return static_cast<int>(kind);
  });
}

KX_API int kx_obj_raw_kind(KxObj* obj) {
  return kx::capi::query_call<int>(0, [&](Frame&) -> kx::Result<int> {
    KX_TRY_ASSIGN(ObjKind kind, raw_kind(obj));
    return static_cast<int>(kind);
  });
}

KX_API int kx_obj_is_null(KxObj* obj) {
  // A NULL handle fails check_handle and gives 0, so it is not taken for a null value.
  return kind_test(obj, [](ObjKind k) { return k == ObjKind::Null; });
}
KX_API int kx_obj_is_bool(KxObj* obj) {
  return kind_test(obj, [](ObjKind k) { return k == ObjKind::Bool; });
}
KX_API int kx_obj_is_number(KxObj* obj) {
  return kind_test(obj, [](ObjKind k) { return k == ObjKind::Integer || k == ObjKind::Real; });
}
KX_API int kx_obj_is_string(KxObj* obj) {
  return kind_test(obj, [](ObjKind k) { return k == ObjKind::String; });
}
KX_API int kx_obj_is_name(KxObj* obj) {
  return kind_test(obj, [](ObjKind k) { return k == ObjKind::Name; });
}
KX_API int kx_obj_is_array(KxObj* obj) {
  return kind_test(obj, [](ObjKind k) { return k == ObjKind::Array; });
}
KX_API int kx_obj_is_dict(KxObj* obj) {
  // A plain stream handle answers 1 here and to kx_obj_is_stream. A view made by kx_stream_dict
  // answers 1 here and 0 there, because its kind is reported as a dictionary.
  return kind_test(obj, [](ObjKind k) { return k == ObjKind::Dict || k == ObjKind::Stream; });
}
KX_API int kx_obj_is_stream(KxObj* obj) {
  return kind_test(obj, [](ObjKind k) { return k == ObjKind::Stream; });
}

KX_API int kx_obj_is_indirect(KxObj* obj) {
  return kx::capi::query_call<int>(0, [&](Frame&) -> kx::Result<int> {
    KX_TRY_ASSIGN(ObjKind kind, raw_kind(obj));
    return kind == ObjKind::Ref ? 1 : 0;
  });
}

KX_API int kx_obj_num(KxObj* obj) {
  return kx::capi::query_call<int>(0, [&](Frame&) -> kx::Result<int> {
    KX_TRY_ASSIGN(auto ref, reference_of(obj));
    // Object numbers are unsigned 32-bit, so one above INT_MAX does not fit the return type:
    // 2147483648 gives 0, the same answer as no reference.
    if (!ref || ref->num > static_cast<uint32_t>(INT_MAX)) return 0;
    return static_cast<int>(ref->num);
  });
}

KX_API int kx_obj_gen(KxObj* obj) {
  return kx::capi::query_call<int>(0, [&](Frame&) -> kx::Result<int> {
    KX_TRY_ASSIGN(auto ref, reference_of(obj));
    // 0 is also an ordinary generation, so kx_obj_num is the call that shows whether there is a
    // reference.
    return ref ? static_cast<int>(ref->gen) : 0;
  });
}

KX_API int kx_obj_equals(KxObj* a, KxObj* b) {
  return kx::capi::query_call<int>(0, [&](Frame&) -> kx::Result<int> {
    KX_TRY_ASSIGN(KxObj * first, kx::capi::check_handle(a));
    KX_TRY_ASSIGN(KxObj * second, kx::capi::check_handle(b));
    // Two bare handles on one document are compared by number and generation, unread: objects 5 0
    // and 6 0 are unequal even with the same contents. Other pairs compare resolved values. The
    // binding tests must come first, as an unbound handle has no document pointer to compare.
    if (is_bare_indirect(*first) && is_bare_indirect(*second) && first->binding && second->binding &&
        first->binding->document == second->binding->document) {
      return std::get<kx::ObjRef>(first->root) == std::get<kx::ObjRef>(second->root) ? 1 : 0;
    }
    KX_TRY_ASSIGN(Object left, kx::capi::resolved_value(first));
    KX_TRY_ASSIGN(Object right, kx::capi::resolved_value(second));
    return left.equals(right) ? 1 : 0;
  });
}

KX_API int kx_obj_name_eq(KxObj* obj, const char* name) {
  return kx::capi::query_call<int>(0, [&](Frame&) -> kx::Result<int> {
    // Converted before the handle is checked, so a bad name is the error reported when both are
    // bad. One leading slash is dropped, so "/Page" and "Page" ask the same.
    KX_TRY_ASSIGN(kx::Name wanted, kx::capi::name_arg(name));
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(obj));
    KX_TRY_ASSIGN(Object value, kx::capi::resolved_value(handle));
    return value.is_name(wanted.view()) ? 1 : 0;
  });
}

}  // extern "C"
