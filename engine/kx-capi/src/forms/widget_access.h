// What the widget and form families share: the widget test and the runner
// of the fills.
#pragma once

#include <string_view>

#include "annot/annot_access.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/form_fill.h"
#include "kx/core/object.h"

namespace kx::capi {

// A widget that passed the test: the page context, its id and dictionary.
struct WidgetCall {
  AnnotCall call;
  // The object number; for a widget written into /Annots (passed as
  // WidgetStorage::Any), its id.
  AnnotId id = 0;
  // The widget dictionary as resolved (an object's is shared, not copied).
  Object value;
  // The call's provider, which has a fixed place.
  const DocProvider* doc_provider = nullptr;

  const DocProvider& provider() const { return *doc_provider; }
  const Dict& dict() const { return *value.dict_like(); }
  // The widget as an object, with the generation its page refers to it
  // with (the form engine tells a widget from its field's other kids by
  // number and generation): one written into /Annots is made an object first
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

// A fill of the widget: the text argument (when the fill has one) has been
// checked; then the handle, the widget test and the fill as one step
// "Fill form field".
template <class Fill>
Status fill_widget(Frame& frame, KxDocument* doc, int page, int id, Fill&& fill) {
  KX_TRY(frame.handle(doc));
  KX_TRY_ASSIGN(WidgetCall widget, open_widget(frame, doc, page, id, WidgetStorage::Object));
  return locked_step(doc, widget.provider(), kFillLabel, [&]() -> Status {
    KX_TRY_ASSIGN(const ObjRef stored, widget.stored());
    return fill(widget.provider(), stored);
  });
}

}  // namespace kx::capi
