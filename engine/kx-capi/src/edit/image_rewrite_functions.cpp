// Reducing a document's images for a target resolution, one step "Rewrite images".
#include <algorithm>

#include "common/frame.h"
#include "kx/edit/image_rewrite.h"
#include "kxengine.h"

extern "C" {

KX_API int kx_doc_rewrite_images(KxDocument* doc, int dpi, int jpeg_quality) {
  return kx::capi::status_call([&](kx::capi::Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (dpi < 1) return kx::Error::invalid_argument("dpi must be positive");
    KX_TRY_ASSIGN(const uint64_t rewritten,
                  kx::rewrite_images(*d, static_cast<uint32_t>(dpi), std::clamp(jpeg_quality, 1, 100)));
    (void)rewritten;
    return kx::ok_status();
  });
}

}  // extern "C"
