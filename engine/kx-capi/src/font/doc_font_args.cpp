/*
 * Both readers check the handle first; one then insists on a reference, while the other passes on
 * the value, direct or not.
 */
#include "font/doc_font_args.h"

#include "object/obj_handle.h"
#include "object/value_args.h"

namespace kx::capi {

Result<ObjRef> font_dict_ref(KxObj* font) {
  KX_TRY(check_handle(font));
  KX_TRY_ASSIGN(std::optional<ObjRef> ref, handle_reference(font));
  if (!ref) return Error::invalid_argument("the font dictionary must be an indirect object");
  return *ref;
}

Result<Object> font_value(KxObj* font) {
  KX_TRY(check_handle(font));
  return storable_value(font);
}

}  // namespace kx::capi
