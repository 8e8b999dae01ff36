// Document-level objects: the number of object slots and new indirect
// objects, plain or stream. Each new object gets the next free number and
// generation 0, stored as one undoable edit (or part of the caller's open
// operation); a store the document refuses fails the call, so no handle on
// a number that holds nothing is ever handed out.
#include <cstdint>
#include <optional>
#include <vector>

#include "common/frame.h"
#include "docobj/foreign_refs.h"
#include "kx/core/document.h"
#include "object/obj_handle.h"

using kx::capi::Frame;

namespace {

// The dictionary of a new stream: NULL or null gives an empty one, a
// dictionary itself, a stream its dictionary.
kx::Result<kx::Dict> stream_dict_arg(KxObj* dict, const kx::Document& target) {
  if (!dict) return kx::Dict();
  KX_TRY_ASSIGN(KxObj * checked, kx::capi::check_handle(dict));
  KX_TRY_ASSIGN(kx::Object value, kx::capi::handle_value(*checked));
  KX_TRY_ASSIGN(const kx::Document* own, kx::capi::handle_document(*checked));
  if (own && value.is_ref()) {
    KX_TRY_ASSIGN(value, own->resolve(value));
  }
  if (value.is_null()) return kx::Dict();
  const kx::Dict* entries = value.dict_like();
  if (!entries) return kx::Object::type_error(value, "dictionary");
  KX_TRY(kx::capi::refuse_foreign_references(*checked, target, value));
  return *entries;
}

}  // namespace

extern "C" {

KX_API int kx_doc_object_count(KxDocument* doc) {
  return kx::capi::count_call([&](Frame& frame) -> kx::Result<uint64_t> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    // Slots 0 to the highest number in use.
    return uint64_t{d->object_count()} + 1;
  });
}

KX_API KxObj* kx_doc_add_object(KxDocument* doc, KxObj* obj) {
  return kx::capi::pointer_call([&](Frame& frame) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    KX_TRY_ASSIGN(KxObj * checked, kx::capi::check_handle(obj));
    // The value itself, never a reference to the place the handle stands for.
    KX_TRY_ASSIGN(kx::Object value, kx::capi::handle_value(*checked));
    KX_TRY(kx::capi::refuse_foreign_references(*checked, *handle->document, value));
    KX_TRY_ASSIGN(kx::ObjRef ref, handle->document->add_object(std::move(value)));
    return kx::capi::make_indirect_handle(kx::capi::binding_of(handle), ref).release();
  });
}

KX_API KxObj* kx_doc_add_stream(KxDocument* doc, KxObj* dict, const uint8_t* data, size_t len, int compress) {
  return kx::capi::pointer_call([&](Frame& frame) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    KX_TRY_ASSIGN(kx::Dict entries, stream_dict_arg(dict, *handle->document));
    std::vector<uint8_t> bytes;
    if (data) bytes.assign(data, data + len);
    KX_TRY_ASSIGN(kx::ObjRef ref, handle->document->add_stream(std::move(entries), bytes, compress != 0));
    return kx::capi::make_indirect_handle(kx::capi::binding_of(handle), ref).release();
  });
}

}  // extern "C"
