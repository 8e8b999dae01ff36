// Document-level objects: the entry points from a document into its
// objects that cobj's handle makers do not cover.
#include <cstdint>

#include "common/frame.h"
#include "kx/core/document.h"

using kx::capi::Frame;

extern "C" {

KX_API int kx_doc_object_count(KxDocument* doc) {
  return kx::capi::count_call([&](Frame& frame) -> kx::Result<uint64_t> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    // Slots 0 to the highest number in use.
    return uint64_t{d->object_count()} + 1;
  });
}

}  // extern "C"
