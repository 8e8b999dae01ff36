// Redact marks applied: one mark, or all of a page's.
#include <mutex>

#include "annot/annot_access.h"
#include "kx/annot/redaction.h"

extern "C" {

using namespace kx::capi;

KX_API int kx_annot_apply_redaction(KxDocument* doc, int page, int id, int flags) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // The operation reads, rewrites and stores whole dictionaries.
    std::lock_guard lock(call.handle()->dictionary_writes());
    // The lock taken above is held until the lambda returns, so it covers the whole operation and
    // not just the final store.
    KX_TRY_ASSIGN(const kx::RedactionCounts counts,
                  kx::apply_redaction(call.page().provider(), call.page().page_index(), aid(id),
                                      static_cast<uint32_t>(flags)));
    (void)counts;
    // The counts are not passed on; a caller that needs a number has to use
    // kx_page_apply_redactions.
    return kx::ok_status();
  });
}

KX_API int kx_page_apply_redactions(KxDocument* doc, int page, int flags) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    // This is the same lock that kx_annot_apply_redaction takes, so the two cannot interleave
    // their dictionary changes on one document. It comes after the open because the handle is
    // reached through call.
    std::lock_guard lock(call.handle()->dictionary_writes());
    KX_TRY_ASSIGN(const uint32_t applied, kx::apply_page_redactions(call.page().provider(),
                                                                     call.page().page_index(),
                                                                     static_cast<uint32_t>(flags)));
    return size_t{applied};
  });
}

}  // extern "C"
