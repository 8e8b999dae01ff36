/*
 * Turns a page and an annotation id into a checked widget, and that widget into the object
 * reference the form engine works with; stored relies on the context open_widget filled in.
 */
#include "forms/widget_access.h"

#include <string>

#include "kx/annot/annot_page.h"
#include "kx/annot/annot_type.h"

namespace kx::capi {

namespace {

Error not_a_widget(int id) { return Error::invalid_argument("annotation " + std::to_string(id) + " is not a widget"); }

}  // namespace

Result<WidgetCall> open_widget(Frame& frame, KxDocument* doc, int page, int id, WidgetStorage storage) {
  KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
  AnnotPage& p = call.page();
  KX_TRY_ASSIGN(Object value, p.annot_value(aid(id)));
  if (annot_subtype(p.provider(), *value.dict_like()).code != AnnotType::Widget) return not_a_widget(id);
  // The storage test uses the current id, while the error still names the id the caller passed.
  const AnnotId current = p.current_id(aid(id));
  if (current >= kSyntheticIdBase && storage == WidgetStorage::Object) return not_a_widget(id);
  const DocProvider* provider = &p.provider();
  return WidgetCall{std::move(call), current, std::move(value), provider};
}

Result<ObjRef> WidgetCall::stored() {
  if (id >= kSyntheticIdBase) {
    // Overwrites the member id, so later reads of it see the object number.
    KX_TRY_ASSIGN(id, call.page().object_number(id));
    return ObjRef{id, 0};
  }
  return ObjRef{id, call.page().reference_generation(id)};
}

}  // namespace kx::capi
