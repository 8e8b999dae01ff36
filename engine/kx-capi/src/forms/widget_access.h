// What the widget and form families share: the widget test, the runner of
// the fills, and the step every field edit takes under the handle's lock.
#pragma once

#include <mutex>
#include <string_view>

#include "annot/annot_access.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/form_fill.h"
#include "kx/core/object.h"

namespace kx::capi {

// A widget that passed the test: the page context and its id.
struct WidgetCall {
  AnnotCall call;
  // The object and the generation its page refers to it with; for a widget
  // written into /Annots (passed as WidgetStorage::Any), its id.
  ObjRef widget;

  const DocProvider& provider() { return call.page().provider(); }
  // The widget as an object: one written into /Annots is made one first
  // (inside the caller's step, when it has one open).
  Result<ObjRef> stored();
};

// Whether the widget must already be an object of its own (the queries and
// fills), or may be one written into /Annots (the exports that hand out,
// copy or rename the field, which make it an object).
enum class WidgetStorage { Object, Any };

// The id, the handle and page, the annotation, then that it is a widget:
// "annotation {id} is not a widget" otherwise.
Result<WidgetCall> open_widget(Frame& frame, KxDocument* doc, int page, int id, WidgetStorage storage);

// The widget's dictionary as the page holds it now.
Result<Dict> widget_dict(WidgetCall& widget);

// One change to the form as one step under the handle's write lock, since it
// reads, changes and stores dictionaries of fields other threads may fill;
// labelled as given, nested in the caller's operation, and cut back to the
// depth the document had when it fails.
template <class Change>
auto form_step(KxDocument* handle, const DocProvider& provider, std::string_view label, Change&& change)
    -> decltype(change()) {
  std::lock_guard lock(handle->dictionary_writes());
  ProviderOp op(provider, label);
  auto result = change();
  if (result.ok()) op.commit();
  return result;
}

// A fill of the widget: the text argument (when the fill has one) has been
// checked; then the handle, the widget test and the fill as one step
// "Fill form field".
template <class Fill>
Status fill_widget(Frame& frame, KxDocument* doc, int page, int id, Fill&& fill) {
  KX_TRY(frame.handle(doc));
  KX_TRY_ASSIGN(WidgetCall widget, open_widget(frame, doc, page, id, WidgetStorage::Object));
  return form_step(doc, widget.provider(), kFillLabel, [&] { return fill(widget.provider(), widget.widget); });
}

}  // namespace kx::capi
