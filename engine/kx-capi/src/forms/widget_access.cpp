#include "forms/widget_access.h"

#include <string>

#include "kx/annot/annot_page.h"
#include "kx/annot/annot_type.h"

namespace kx::capi {

namespace {

Error not_a_widget(int id) { return Error::invalid_argument("annotation " + std::to_string(id) + " is not a widget"); }

uint16_t generation_in_annots(const AnnotPage& page, uint32_t num) {
  for (const Object& item : page.table().annots()) {
    if (const std::optional<ObjRef> ref = item.as_ref(); ref && ref->num == num) return ref->gen;
  }
  return 0;
}

// The annotation's dictionary as annot_dict finds it (with its errors), an
// object's resolved in place of a copy: every getter call reads one.
Result<Object> annot_value(const AnnotPage& page, AnnotId id) {
  const AnnotLookup found = page.lookup(id);
  if (found.kind == AnnotLookup::Indirect) {
    Result<Object> value = page.provider().object(found.num, 0);
    if (value.ok() && value->dict_like() != nullptr) return value;
  }
  KX_TRY_ASSIGN(Dict dict, page.annot_dict(id));
  return Object::from_dict(std::move(dict));
}

}  // namespace

Result<WidgetCall> open_widget(Frame& frame, KxDocument* doc, int page, int id, WidgetStorage storage) {
  KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
  AnnotPage& p = call.page();
  KX_TRY_ASSIGN(Object value, annot_value(p, aid(id)));
  if (annot_subtype(p.provider(), *value.dict_like()).code != AnnotType::Widget) return not_a_widget(id);
  const AnnotId current = p.current_id(aid(id));
  if (current >= kSyntheticIdBase && storage == WidgetStorage::Object) return not_a_widget(id);
  const DocProvider* provider = &p.provider();
  return WidgetCall{std::move(call), current, std::move(value), provider};
}

Result<ObjRef> WidgetCall::stored() {
  if (id >= kSyntheticIdBase) {
    KX_TRY_ASSIGN(id, call.page().object_number(id));
    return ObjRef{id, 0};
  }
  return ObjRef{id, generation_in_annots(call.page(), id)};
}

}  // namespace kx::capi
