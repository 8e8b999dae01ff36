// The widgets of a page as a set and the form as a whole: listing and tab
// order, the fields' number and names, recalculation and reset.
#include <algorithm>
#include <string>
#include <vector>

#include "forms/widget_access.h"
#include "hooks/one_time_hooks.h"
#include "kx/annot/field_tools.h"
#include "kx/annot/form_fill.h"
#include "kx/annot/form_recalc.h"
#include "kx/annot/form_tree.h"

namespace {

using kx::capi::Frame;

// The document with the annotation component set up, for the form-wide calls.
kx::Result<kx::DocumentProvider> form_provider(Frame& frame, KxDocument* doc) {
  // The set-up runs before the handle is looked at, so it happens even when the document is then
  // refused.
  kx::capi::init_annotation_services();
  KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
  return kx::DocumentProvider(*d);
}

// The ids of a caller's order list, all checked before the document is.
kx::Result<std::vector<uint32_t>> order_ids(const int* ids, int n) {
  // A count of 0 accepts a NULL ids and gives an empty order. A negative count, or NULL with n
  // above 0, is refused before the cast to size_t and before any read of ids.
  if (n < 0 || (n > 0 && ids == nullptr)) return kx::Error::invalid_argument("ids must hold n widget ids");
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The first id that fails the check ends the call, so a partly checked order never reaches the
    // page.
    KX_TRY_ASSIGN(const kx::AnnotId id, kx::capi::check_annot_id(ids[i]));
    out.push_back(id);
  }
  return out;
}

}  // namespace

extern "C" {

using namespace kx::capi;

KX_API int kx_page_widget_count(KxDocument* doc, int page) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    // This counts the same list kx_page_widgets copies out, so the result is the array size that
    // call needs, as long as the page is not edited in between.
    return call.page().widget_ids().size();
  });
}

KX_API int kx_page_widgets(KxDocument* doc, int page, int* out, int cap) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    const std::vector<kx::AnnotId> ids = call.page().widget_ids();
    copy_ids(ids, out, cap);
    // The full number of widgets whatever cap is: a page with 5 widgets and a cap of 3 gives 5,
    // which tells the caller its array was too short.
    return ids.size();
  });
}

KX_API int kx_page_set_widget_order(KxDocument* doc, int page, const int* ids, int n) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(const std::vector<uint32_t> order, order_ids(ids, n));
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    // The 0 stands where a single annotation's id would go, since the new order concerns the page
    // as a whole.
    return call.edit(0, false, [&](kx::AnnotPage& p) {
      return kx::set_widget_order(p.provider(), p.page_index(), order);
    });
  });
}

KX_API int kx_doc_field_count(KxDocument* doc) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(const kx::DocumentProvider provider, form_provider(frame, doc));
    return kx::field_count(provider);
  });
}

KX_API int kx_doc_field_names(KxDocument* doc, char*** names, int* count) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(const kx::DocumentProvider provider, form_provider(frame, doc));
    // Checked before the names are gathered, so no text array is made that could not be handed
    // out.
    if (names == nullptr || count == nullptr) return kx::Error::invalid_argument("names and count must not be NULL");
    const std::vector<std::string> found = kx::field_names(provider);
    // Both results are written only after this copy is made, so the error returns above leave
    // *names and *count as the caller had them.
    char** texts = to_c_text_array(found);
    *count = static_cast<int>(std::min<size_t>(found.size(), INT_MAX));
    *names = texts;
    return kx::Status{};
  });
}

KX_API int kx_doc_form_recalculate(KxDocument* doc) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(const kx::DocumentProvider provider, form_provider(frame, doc));
    // The handle is resolved before the step starts, so a refused document opens none. The
    // engine's result passes through the step and becomes the count returned.
    return locked_step(doc, provider, kx::kRecalculateLabel, [&] { return kx::recalculate_form(provider); });
  });
}

KX_API int kx_doc_reset_form(KxDocument* doc) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(const kx::DocumentProvider provider, form_provider(frame, doc));
    return locked_step(doc, provider, kx::kResetLabel, [&] { return kx::reset_form(provider); });
  });
}

}  // extern "C"
