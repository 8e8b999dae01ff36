/*
 * Turns raw arguments of the C interface into checked engine values and opens the page context
 * that annotation exports work in. The accessors go through open_annot, which checks the id before
 * the document and the page, and then read through the call's page() or store through its edit().
 * Reads here do not take the handle's write lock; the date setter does, through edit().
 */
#include "annot/annot_access.h"

#include "hooks/one_time_hooks.h"
#include "kx/annot/stored_appearance.h"

#include <algorithm>
#include <string>

namespace kx::capi {

Result<AnnotId> check_annot_id(int id) {
  if (id <= 0) return Error::invalid_argument("bad annotation id " + std::to_string(id));
  return aid(id);
}

// The count is judged before the pointer, so a count of 2 with NULL reports the count. The result
// for 0 is a valid empty colour, not an error.
Result<std::vector<float>> check_color(int n, const float* components) {
  if (n == 0) return std::vector<float>{};
  if (n != 1 && n != 3 && n != 4) return Error::invalid_argument("colour must have 0, 1, 3 or 4 components");
  if (components == nullptr) return Error::invalid_argument("color must not be NULL");
  return std::vector<float>(components, components + n);
}

Result<AnnotCall> AnnotCall::open(Frame& frame, KxDocument* doc, int page) {
  // Before the first annotation is read: the renderer's hook and the close hook.
  init_annotation_services();
  KX_TRY_ASSIGN(const DocPage p, frame.doc_page(doc, page));
  AnnotCall call;
  call.handle_ = p.handle;
  // Moving the call moves the pointer and leaves the provider in place. In the class page_ is
  // declared after provider_, so it is destroyed first; keep that order.
  call.provider_ = std::make_unique<DocumentProvider>(*p.doc);
  KX_TRY_ASSIGN(AnnotPage context, AnnotPage::open(*call.provider_, p.index));
  call.page_.emplace(std::move(context));
  return call;
}

Result<AnnotCall> open_annot(Frame& frame, KxDocument* doc, int page, int id) {
  KX_TRY(check_annot_id(id));
  return AnnotCall::open(frame, doc, page);
}

Result<std::string_view> nullable_text(const char* text, std::string_view name) {
  KX_TRY_ASSIGN(const std::optional<std::string_view> t, optional_text(text, name));
  return t.value_or(std::string_view());
}

Status refresh_after_edit(AnnotCall& call, AnnotId id) {
  KX_TRY(refresh_appearance(call.page(), id, false));
  return {};
}

Result<char*> annot_text_get(Frame& frame, KxDocument* doc, int page, int id, std::string_view key) {
  KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
  KX_TRY_ASSIGN(const std::string text, call.page().text_entry(aid(id), key));
  return to_c_text(text);
}

Result<int64_t> annot_date_get(Frame& frame, KxDocument* doc, int page, int id, std::string_view key) {
  KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
  return call.page().date_entry(aid(id), key);
}

Status annot_date_set(Frame& frame, KxDocument* doc, int page, int id, std::string_view key, int64_t seconds) {
  KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
  const AnnotId annot = aid(id);
  return call.edit(annot, false, [&](AnnotPage& p) { return p.set_date_entry(annot, key, seconds); });
}

Status annot_color_get(Frame& frame, KxDocument* doc, int page, int id, std::string_view key, int* out_n,
                       float* out) {
  KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
  KX_TRY_ASSIGN(const std::vector<float> color, call.page().color_entry(aid(id), key));
  if (out_n != nullptr) *out_n = static_cast<int>(color.size());
  if (out != nullptr) {
    // The caller must have room for four floats whatever the count: three components 1, 0.5, 0
    // arrive as 1, 0.5, 0, 0.
    std::fill(out, out + 4, 0.0f);
    std::copy_n(color.begin(), std::min<size_t>(color.size(), 4), out);
  }
  return {};
}

}  // namespace kx::capi
