// Whole-page rewrites: the page turned gray, its text drawn as outlines.
#include "common/frame.h"
#include "hooks/one_time_hooks.h"
#include "kx/edit/page_rewrite.h"
#include "kxengine.h"

extern "C" {

KX_API int kx_doc_page_recolor_gray(KxDocument* doc, int page) {
  return kx::capi::status_call([&](kx::capi::Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(const kx::capi::DocPage p, frame.doc_page(doc, page));
    // Annotations drawn in their kind's default colour take it from the
    // appearance services, in gray.
    kx::capi::init_annotation_services();
    return kx::recolor_page_gray(*p.doc, p.index);
  });
}

KX_API int kx_doc_page_vectorize(KxDocument* doc, int page) {
  return kx::capi::status_call([&](kx::capi::Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(const kx::capi::DocPage p, frame.doc_page(doc, page));
    return kx::vectorize_page(*p.doc, p.index);
  });
}

}  // extern "C"
