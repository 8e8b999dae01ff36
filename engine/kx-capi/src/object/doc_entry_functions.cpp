// Handles into a document: its trailer, its catalog and any indirect object.
#include "common/frame.h"
#include "object/obj_handle.h"

using kx::capi::Frame;

extern "C" {

KX_API KxObj* kx_doc_trailer(KxDocument* doc) {
  return kx::capi::pointer_call([&](Frame& frame) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    return kx::capi::make_trailer_handle(kx::capi::binding_of(handle)).release();
  });
}

KX_API KxObj* kx_doc_catalog(KxDocument* doc) {
  return kx::capi::pointer_call([&](Frame& frame) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    // A catalog held by reference is written as that object; any other
    // /Root (or none) is reached through the trailer's entry.
    if (auto root = handle->document->trailer().get_ref("Root")) {
      return kx::capi::make_indirect_handle(kx::capi::binding_of(handle), *root).release();
    }
    std::vector<kx::capi::PathStep> path{kx::capi::PathStep::key(kx::Name::intern("Root"))};
    return kx::capi::make_trailer_handle(kx::capi::binding_of(handle), std::move(path)).release();
  });
}

KX_API KxObj* kx_doc_object(KxDocument* doc, int num, int gen) {
  return kx::capi::pointer_call([&](Frame& frame) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    if (num < 0) return kx::Error::invalid_argument("object number must be >= 0");
    if (gen < 0 || gen > 65535) return kx::Error::invalid_argument("generation must be 0..=65535");
    const kx::ObjRef ref{static_cast<uint32_t>(num), static_cast<uint16_t>(gen)};
    return kx::capi::make_indirect_handle(kx::capi::binding_of(handle), ref).release();
  });
}

}  // extern "C"
