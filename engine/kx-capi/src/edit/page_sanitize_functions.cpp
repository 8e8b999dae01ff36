// Cleaning a page's content in place, one step "Sanitize page".
#include "common/frame.h"
#include "kx/edit/content_cleaner.h"
#include "kxengine.h"

extern "C" {

KX_API int kx_doc_page_sanitize(KxDocument* doc, int page) {
  return kx::capi::status_call([&](kx::capi::Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(const kx::capi::DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(const uint64_t repairs, kx::sanitize_page(*p.doc, p.index));
    (void)repairs;
    return kx::ok_status();
  });
}

}  // extern "C"
