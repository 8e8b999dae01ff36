// Display lists: a page recorded once and drawn many times, at any matrix,
// clip and output layout, by any number of threads; and kx_doc_render,
// which draws a page through its cached list.
#include <utility>

#include "common/frame.h"
#include "common/handle.h"
#include "hooks/one_time_hooks.h"
#include "kx/render/display_list_cache.h"
#include "render/display_list_handle.h"
#include "render/display_render.h"
#include "render/render_support.h"

namespace {

using kx::Result;
using kx::Status;
using kx::capi::DocPage;
using kx::capi::Frame;

// The page's list from the cache (recorded anew when the page changed).
// Closing the document drops the lists the cache holds of it.
Result<kx::DisplayListPtr> page_list(const DocPage& p, unsigned flags) {
  // Both flags are handed over with the page, since they decide what the list contains and not
  // just how it is drawn.
  return kx::page_display_list(p.handle->document, p.index, (flags & kx::capi::kFlagNoAnnotations) != 0,
                               (flags & kx::capi::kFlagNoWidgets) != 0);
}

Status check_list(const KxDisplayList* dl) { return kx::capi::check_not_null(dl, "display list"); }

}  // namespace

extern "C" {

KX_API int kx_doc_render(KxDocument* doc, int page, const KxMatrix* ctm, const KxRect* clip, unsigned flags,
                         int* cancel, KxPixmap* out) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    kx::capi::install_render_close_hook();
    kx::capi::init_annotation_services();
    KX_TRY(kx::capi::check_out(out));
    // Cleared before anything else can fail, so that an error leaves an empty record and not the
    // caller's old contents.
    kx::capi::zero_record(out);
    // The lookup can itself be stopped through cancel, so its failure goes through render_failure
    // with the same record instead of being returned directly.
    Result<DocPage> found = frame.doc_page(doc, page, kx::capi::CancelRecord(cancel).as_stop());
    if (!found) return kx::capi::render_failure(std::move(found).error(), cancel);
    const DocPage& p = *found;
    // A recording failure is reported before the clip checks.
    KX_TRY_ASSIGN(kx::DisplayListPtr list, page_list(p, flags));
    KX_TRY_ASSIGN(kx::Pixmap pixmap, kx::capi::render_display_list_to_pixmap(list, ctm, clip, flags, cancel));
    kx::capi::hand_out(out, std::move(pixmap));
    return kx::ok_status();
  });
}

KX_API KxDisplayList* kx_doc_display_list(KxDocument* doc, int page, unsigned flags) {
  return kx::capi::pointer_call([&](Frame& frame) -> Result<KxDisplayList*> {
    kx::capi::install_render_close_hook();
    kx::capi::init_annotation_services();
    KX_TRY_ASSIGN(DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(kx::DisplayListPtr list, page_list(p, flags));
    // The new handle belongs to the caller, who gives it up with kx_display_list_drop.
    return new KxDisplayList(std::move(list));
  });
}

KX_API KxDisplayList* kx_display_list_keep(KxDisplayList* dl) {
  // Relaxed order is enough here: the caller already holds a handle, so the count cannot reach
  // zero meanwhile, and nothing is read on the strength of the new value.
  if (dl) dl->handles.fetch_add(1, std::memory_order_relaxed);
  return dl;
}

KX_API void kx_display_list_drop(KxDisplayList* dl) {
  if (!dl) return;
  // fetch_sub returns the count before the decrement, so 1 means this was the last handle: with a
  // count of 2, the first drop sees 2 and the second sees 1 and deletes. The acquire-release order
  // makes what other threads did with the list before their drops visible ahead of the delete.
  if (dl->handles.fetch_sub(1, std::memory_order_acq_rel) == 1) delete dl;
}

KX_API int kx_display_list_bounds(KxDisplayList* dl, KxRect* out) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY(check_list(dl));
    KX_TRY(kx::capi::check_out(out));
    const kx::Rect r = dl->list->bounds();
    *out = KxRect{r.x0, r.y0, r.x1, r.y1};
    return kx::ok_status();
  });
}

KX_API int kx_display_list_revision(KxDisplayList* dl) {
  return kx::capi::stamp_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY(check_list(dl));
    // The number is read from the list itself; no document is asked whether the page has changed
    // since.
    return dl->list->revision();
  });
}

// Draws from the recorded list alone, with no page lookup and no new recording, so flags that
// leave out annotations or widgets at recording time belong in kx_doc_display_list.
KX_API int kx_display_list_render(KxDisplayList* dl, const KxMatrix* ctm, const KxRect* clip, unsigned flags,
                                  int* cancel, KxPixmap* out) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY(kx::capi::check_out(out));
    // Done ahead of the list check, so a NULL list also leaves an empty record.
    kx::capi::zero_record(out);
    KX_TRY(check_list(dl));
    KX_TRY_ASSIGN(kx::Pixmap pixmap, kx::capi::render_display_list_to_pixmap(dl->list, ctm, clip, flags, cancel));
    kx::capi::hand_out(out, std::move(pixmap));
    return kx::ok_status();
  });
}

// Unlike the calls that hand out a new pixmap, target is an input that describes the caller's own
// memory. It must be filled in beforehand and is not cleared here, as that would lose the
// description of where to draw.
KX_API int kx_display_list_render_into(KxDisplayList* dl, const KxMatrix* ctm, KxPixmap* target, unsigned flags,
                                       int* cancel) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY(check_list(dl));
    KX_TRY(kx::capi::check_not_null(target, "pixmap"));
    return kx::capi::render_display_list_into_caller(dl->list, ctm, *target, flags, cancel);
  });
}

}  // extern "C"
