#include "forms/widget_access.h"

#include <string>

#include "kx/annot/annot_page.h"

namespace kx::capi {

namespace {

Error not_a_widget(int id) { return Error::invalid_argument("annotation " + std::to_string(id) + " is not a widget"); }

// The generation /Annots refers to the object with: edits store the widget
// under it, so that other readers' references keep reaching it.
uint16_t generation_in_annots(const AnnotPage& page, uint32_t num) {
  for (const Object& item : page.table().annots()) {
    if (const std::optional<ObjRef> ref = item.as_ref(); ref && ref->num == num) return ref->gen;
  }
  return 0;
}

}  // namespace

Result<WidgetCall> open_widget(Frame& frame, KxDocument* doc, int page, int id, WidgetStorage storage) {
  KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
  AnnotPage& p = call.page();
  KX_TRY_ASSIGN(const AnnotType type, p.annot_type(aid(id)));
  if (type.code != AnnotType::Widget) return not_a_widget(id);
  const AnnotId current = p.current_id(aid(id));
  if (current >= kSyntheticIdBase && storage == WidgetStorage::Object) return not_a_widget(id);
  const ObjRef widget{current, generation_in_annots(p, current)};
  return WidgetCall{std::move(call), widget};
}

Result<ObjRef> WidgetCall::stored() {
  if (widget.num < kSyntheticIdBase) return widget;
  KX_TRY_ASSIGN(const uint32_t num, call.page().object_number(widget.num));
  widget = ObjRef{num, 0};
  return widget;
}

Result<Dict> widget_dict(WidgetCall& widget) { return widget.call.page().annot_dict(widget.widget.num); }

}  // namespace kx::capi
