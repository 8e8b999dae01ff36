// Graft maps, made for one destination and one source document and used by
// every copy between them so that shared objects are copied once, and the
// copy of one value through a map.
#include "common/frame.h"
#include "graft/graft_map.h"
#include "kx/core/document.h"
#include "kx/core/page_ops.h"
#include "object/obj_handle.h"
#include "object/value_args.h"

using kx::capi::Frame;

extern "C" {

KX_API KxGraftMap* kx_graft_map_new(KxDocument* dst, KxDocument* src) {
  return kx::capi::pointer_call([&](Frame& frame) -> kx::Result<KxGraftMap*> {
    KX_TRY(frame.handle(dst));
    if (!src) return kx::Error::invalid_argument("document handle must not be NULL");
    auto* map = new KxGraftMap();
    map->dst = kx::capi::binding_of(dst);
    map->src = kx::capi::binding_of(src);
    return map;
  });
}

KX_API void kx_graft_map_free(KxGraftMap* map) {
  kx::capi::release_call([&](Frame&) -> kx::Status {
    delete map;
    return kx::ok_status();
  });
}

KX_API KxObj* kx_graft_object(KxGraftMap* map, KxObj* obj) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    if (!map) return kx::Error::invalid_argument("map must not be NULL");
    KX_TRY_ASSIGN(kx::capi::MapDocuments docs, kx::capi::map_documents(*map));
    // A bare indirect handle gives its reference, read as naming an object
    // of the map's source whatever document the handle is bound to.
    KX_TRY_ASSIGN(kx::Object value, kx::capi::storable_value(obj));
    kx::Object copy;
    {
      kx::capi::GraftSession session(map);
      kx::EditOpScope op(*docs.dst, "copy object");
      KX_TRY_ASSIGN(copy, kx::capi::graft_object(*docs.dst, *docs.src, session.table(), value));
      op.commit();
      session.commit();
    }
    if (auto ref = copy.as_ref()) return kx::capi::make_indirect_handle(map->dst, *ref).release();
    return kx::capi::make_value_handle(map->dst, std::move(copy)).release();
  });
}

}  // extern "C"
