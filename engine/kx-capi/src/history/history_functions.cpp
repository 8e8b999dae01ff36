// Edit operations and the undo history of a document.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/frame.h"
#include "common/handle.h"
#include "kx/core/document.h"
#include "kxengine.h"

using kx::capi::Frame;

namespace {

// The label of an operation opened without one, and of an edit made while
// no operation is open.
constexpr std::string_view kDefaultLabel = "edit";

// The step a history index names: -1 the one undo would revert, -2 the one
// redo would apply, 0.. counted from the oldest; nothing for the rest.
std::optional<uint64_t> history_step(int32_t index, uint64_t position, uint64_t count) {
  if (index >= 0) return static_cast<uint64_t>(index);
  if (index == -1 && position > 0) return position - 1;
  if (index == -2 && position < count) return position;
  return std::nullopt;
}

}  // namespace

extern "C" KX_API int kx_doc_begin_op(KxDocument* doc, const char* label) {
  return kx::capi::status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    KX_TRY_ASSIGN(std::optional<std::string_view> text, kx::capi::optional_text(label, "label"));
    d->begin_op(text.value_or(kDefaultLabel));
    return {};
  });
}

extern "C" KX_API int kx_doc_end_op(KxDocument* doc) {
  return kx::capi::status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    d->end_op();
    return {};
  });
}

extern "C" KX_API int kx_doc_abandon_op(KxDocument* doc) {
  return kx::capi::status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    d->abandon_op();
    return {};
  });
}

extern "C" KX_API int kx_doc_undo(KxDocument* doc) {
  return kx::capi::status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (!d->undo()) return kx::Error::invalid_argument("nothing to undo (or an operation is open)");
    return {};
  });
}

extern "C" KX_API int kx_doc_redo(KxDocument* doc) {
  return kx::capi::status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (!d->redo()) return kx::Error::invalid_argument("nothing to redo (or an operation is open)");
    return {};
  });
}

extern "C" KX_API int kx_doc_can_undo(KxDocument* doc) {
  return kx::capi::query_call<int>(0, [&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    return d->can_undo() ? 1 : 0;
  });
}

extern "C" KX_API int kx_doc_can_redo(KxDocument* doc) {
  return kx::capi::query_call<int>(0, [&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    return d->can_redo() ? 1 : 0;
  });
}

extern "C" KX_API int kx_doc_clear_history(KxDocument* doc) {
  return kx::capi::status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    d->clear_history();
    return {};
  });
}

extern "C" KX_API int kx_doc_history_count(KxDocument* doc) {
  return kx::capi::count_call([&](Frame& frame) -> kx::Result<uint64_t> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    return d->history_len();
  });
}

extern "C" KX_API int kx_doc_history_position(KxDocument* doc) {
  return kx::capi::count_call([&](Frame& frame) -> kx::Result<uint64_t> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    return d->history_position();
  });
}

extern "C" KX_API char* kx_doc_history_label(KxDocument* doc, int32_t index) {
  return kx::capi::pointer_call([&](Frame& frame) -> kx::Result<char*> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    // Each read takes the lock by itself: an edit in between may shift the
    // step named by -1 or -2, or remove it (then "no history step").
    const uint64_t position = d->history_position();
    const uint64_t count = d->history_len();
    std::optional<std::string> label;
    if (auto step = history_step(index, position, count)) label = d->history_label(*step);
    if (!label) return kx::Error::not_found("no history step " + std::to_string(index));
    return kx::capi::to_c_text(*label);
  });
}
