// What the annotation families share: the id and colour checks, the page
// context of one call, and the accessors behind the one-line getters.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/frame.h"
#include "common/handle.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/doc_provider.h"
#include "kx/result.h"
#include "kxengine.h"

namespace kx::capi {

// An id as the C side passes it, for the engine (checked first by check_annot_id).
inline AnnotId aid(int id) { return static_cast<AnnotId>(id); }

// "bad annotation id {}" for 0 and below.
Result<AnnotId> check_annot_id(int id);
// 0, 1, 3 or 4 components copied unchanged; 0 reads no pointer.
Result<std::vector<float>> check_color(int n, const float* components);

// One call's view of a page's annotations: the document check and the page
// range (through the frame), then the page's annotation table.
class AnnotCall {
 public:
  static Result<AnnotCall> open(Frame& frame, KxDocument* doc, int page);

  AnnotPage& page() { return *page_; }
  KxDocument* handle() const { return handle_; }
  // One export's change as one step, all or nothing: the change (and the
  // appearance refresh that follows it when asked) under the handle's write
  // lock, since a setter reads, changes and stores a whole dictionary and
  // two threads would otherwise lose a write; a failure of either takes back
  // every store made.
  template <class Change>
  Status edit(AnnotId id, bool refresh, Change&& change);
  // The same for a change that makes (or picks) an annotation: that one is
  // refreshed when asked, and its id given.
  template <class Make>
  Result<AnnotId> make(bool refresh, Make&& make);

 private:
  AnnotCall() = default;

  KxDocument* handle_ = nullptr;
  // The page context keeps a pointer to the provider: it needs a fixed place.
  std::unique_ptr<DocumentProvider> provider_;
  std::optional<AnnotPage> page_;
};

// After a setter's store: a new appearance unless the one it has stays
// (a caller's, a stamp's, one the edit does not concern).
Status refresh_after_edit(AnnotCall& call, AnnotId id);

// One export's change as one step: under the handle's write lock, since it
// reads, changes and stores whole dictionaries other threads may change;
// labelled as given, nested in the caller's operation, and cut back to the
// depth the document had when it fails.
template <class Change>
auto locked_step(KxDocument* handle, const DocProvider& provider, std::string_view label, Change&& change)
    -> decltype(change()) {
  std::lock_guard lock(handle->dictionary_writes());
  ProviderOp op(provider, label);
  auto result = change();
  if (result.ok()) op.commit();
  return result;
}

template <class Change>
Status AnnotCall::edit(AnnotId id, bool refresh, Change&& change) {
  return locked_step(handle_, *provider_, kEditLabel, [&]() -> Status {
    KX_TRY(change(*page_));
    if (refresh) KX_TRY(refresh_after_edit(*this, id));
    return {};
  });
}

// A caller's array: "{name}: negative count" before "{name} must not be
// NULL"; a count of 0 reads no pointer.
template <class T>
Result<std::span<const T>> counted_items(const T* items, int n, std::string_view name) {
  if (n < 0) return Error::invalid_argument(std::string(name) + ": negative count");
  if (n > 0) KX_TRY(check_not_null(items, name));
  return std::span<const T>(items, static_cast<size_t>(n));
}

template <class Make>
Result<AnnotId> AnnotCall::make(bool refresh, Make&& make) {
  return locked_step(handle_, *provider_, kEditLabel, [&]() -> Result<AnnotId> {
    KX_TRY_ASSIGN(const AnnotId made, make(*page_));
    if (refresh) KX_TRY(refresh_after_edit(*this, made));
    return made;
  });
}

// The id check, then the page context: the order of every export that takes an id.
Result<AnnotCall> open_annot(Frame& frame, KxDocument* doc, int page, int id);

// The checks of open_annot, then the change and the refresh as one step.
template <class Change>
Status edit_and_refresh(Frame& frame, KxDocument* doc, int page, int id, Change&& change) {
  KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
  return call.edit(aid(id), true, change);
}

// The first `cap` ids copied into `out` for a listing export; none when
// `out` is NULL or `cap` is 0 or less.
template <class T>
void copy_ids(const std::vector<AnnotId>& ids, T* out, int cap) {
  if (out == nullptr || cap <= 0) return;
  const size_t n = std::min(ids.size(), static_cast<size_t>(cap));
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<T>(ids[i]);
}

// A text argument that may be NULL (the empty text) but must be UTF-8.
Result<std::string_view> nullable_text(const char* text, std::string_view name);

// A text entry as new text ("" when absent or of another kind).
Result<char*> annot_text_get(Frame& frame, KxDocument* doc, int page, int id, std::string_view key);
// A date entry in seconds since 1970 UTC; 0 when absent or unreadable.
Result<int64_t> annot_date_get(Frame& frame, KxDocument* doc, int page, int id, std::string_view key);
// A negative time stores now.
Status annot_date_set(Frame& frame, KxDocument* doc, int page, int id, std::string_view key, int64_t seconds);
// The components into out_n and the four slots of out (either may be NULL).
Status annot_color_get(Frame& frame, KxDocument* doc, int page, int id, std::string_view key, int* out_n,
                       float* out);

// Names and keys are taken with or without their leading slashes.
inline std::string_view without_leading_slashes(std::string_view text) {
  while (!text.empty() && text.front() == '/') text.remove_prefix(1);
  return text;
}

// Views of engine rectangles and points in the C records.
inline KxRect to_c_rect(const Rect& r) { return KxRect{r.x0, r.y0, r.x1, r.y1}; }
inline Rect from_c_rect(const KxRect& r) { return Rect{r.x0, r.y0, r.x1, r.y1}; }

}  // namespace kx::capi
