// Page geometry and queries of the C interface. None of these functions
// opens an operation or changes the document; each reads the page record
// afresh, so answers follow every edit, undo and redo.
#include <climits>

#include "common/frame.h"
#include "geometry/geometry_records.h"
#include "page/page_geometry.h"

namespace {

using kx::Result;
using kx::Status;
using kx::capi::DocPage;
using kx::capi::Frame;

}  // namespace

extern "C" {

KX_API int kx_doc_page_count(KxDocument* doc) {
  return kx::capi::count_call([&](Frame& frame) -> Result<uint64_t> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    return d->page_count();
  });
}

KX_API int kx_doc_page_size(KxDocument* doc, int page, float* out_w, float* out_h) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(kx::Page record, p.doc->page(p.index));
    const kx::capi::DisplaySize size = kx::capi::display_size(record);
    if (out_w) *out_w = size.width;
    if (out_h) *out_h = size.height;
    return kx::ok_status();
  });
}

KX_API int kx_doc_page_box(KxDocument* doc, int page, int which, KxRect* out) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(kx::Page record, p.doc->page(p.index));
    KX_TRY_ASSIGN(kx::Rect box, kx::capi::page_box(*p.doc, record, which));
    // The out check comes last: a bad page or box number is the error reported.
    KX_TRY(kx::capi::check_out(out));
    *out = kx::capi::to_c(box);
    return kx::ok_status();
  });
}

KX_API int kx_doc_page_bounds(KxDocument* doc, int page, KxRect* out) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(kx::Page record, p.doc->page(p.index));
    const kx::Rect bounds = kx::capi::display_bounds(record);
    KX_TRY(kx::capi::check_out(out));
    *out = kx::capi::to_c(bounds);
    return kx::ok_status();
  });
}

KX_API int kx_doc_page_ctm(KxDocument* doc, int page, KxMatrix* out) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(kx::Page record, p.doc->page(p.index));
    const kx::Matrix ctm = kx::capi::display_to_page(record);
    KX_TRY(kx::capi::check_out(out));
    *out = kx::capi::to_c(ctm);
    return kx::ok_status();
  });
}

KX_API int kx_doc_page_rotation(KxDocument* doc, int page) {
  return kx::capi::query_call<int>(0, [&](Frame& frame) -> Result<int> {
    KX_TRY_ASSIGN(DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(kx::Page record, p.doc->page(p.index));
    return static_cast<int>(record.rotation);
  });
}

KX_API int kx_doc_page_index(KxDocument* doc, int object_number) {
  return kx::capi::query_call<int>(-1, [&](Frame& frame) -> Result<int> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    // A number no object can have, or one of no page, is an answer, not an error.
    if (object_number < 0) return -1;
    const auto index = d->page_index_of(static_cast<uint32_t>(object_number));
    if (!index || *index > static_cast<uint64_t>(INT_MAX)) return -1;
    return static_cast<int>(*index);
  });
}

KX_API int kx_doc_page_revision(KxDocument* doc, int page) {
  return kx::capi::stamp_call([&](Frame& frame) -> Result<uint64_t> {
    KX_TRY_ASSIGN(DocPage p, frame.doc_page(doc, page));
    return p.doc->page_revision(p.index);
  });
}

}  // extern "C"
