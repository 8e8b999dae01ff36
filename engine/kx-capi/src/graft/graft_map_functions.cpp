// Graft maps: made for one destination and one source document, used by
// every copy between them so that shared objects are copied once.
#include "common/frame.h"
#include "graft/graft_map.h"

using kx::capi::Frame;

extern "C" {

KX_API KxGraftMap* kx_graft_map_new(KxDocument* dst, KxDocument* src) {
  return kx::capi::pointer_call([&](Frame& frame) -> kx::Result<KxGraftMap*> {
    KX_TRY(frame.handle(dst));
    if (!src) return kx::Error::invalid_argument("document handle must not be NULL");
    auto* map = new KxGraftMap();
    map->dst = dst;
    map->src = src;
    return map;
  });
}

KX_API void kx_graft_map_free(KxGraftMap* map) {
  kx::capi::release_call([&](Frame&) -> kx::Status {
    delete map;
    return kx::ok_status();
  });
}

}  // extern "C"
