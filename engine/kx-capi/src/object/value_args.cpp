/*
 * Converts C arguments to PDF objects, reporting bad text as an error and replacing non-finite
 * numbers with zero. Rectangles and matrices are built from float_number. A handle given as a
 * value passes through storable_value, and storable_value_in adds the check that its references
 * belong to the container's document.
 */
#include "object/value_args.h"

#include <cmath>
#include <cstdint>
#include <variant>

#include "common/frame.h"
#include "docobj/foreign_refs.h"
#include "kx/core/text_string.h"
#include "object/obj_handle.h"

namespace kx::capi {

Result<Name> name_arg(const char* text) {
  KX_TRY_ASSIGN(std::string_view view, required_text(text, "key"));
  // Only one slash goes, so "//A" becomes the name /A.
  if (view.starts_with('/')) view.remove_prefix(1);
  return Name::intern(view);
}

Object text_string_value(std::string_view utf8) { return Object::new_string(encode_pdfdoc_text_string(utf8)); }

Result<Object> text_string_arg(const char* text) {
  KX_TRY_ASSIGN(std::string_view view, required_text(text, "text"));
  return text_string_value(view);
}

Object real_value(double value) { return Object::from_real(std::isfinite(value) ? value : 0.0); }

Object float_number(float value) {
  // A non-finite coordinate would be written out as no number at all.
  if (!std::isfinite(value)) return Object::from_real(0.0);
  // 612.0 becomes the integer 612, while 0.5 and 2e9 stay real. The bound also keeps the cast well
  // within int64_t.
  if (std::trunc(value) == value && std::fabs(value) < 1e9f) return Object::from_int(static_cast<int64_t>(value));
  return Object::from_real(static_cast<double>(value));
}

Object rect_array(const KxRect& rect) {
  return Object::from_array(
      Array{float_number(rect.x0), float_number(rect.y0), float_number(rect.x1), float_number(rect.y1)});
}

Object matrix_array(const KxMatrix& m) {
  return Object::from_array(Array{float_number(m.a), float_number(m.b), float_number(m.c), float_number(m.d),
                                  float_number(m.e), float_number(m.f)});
}

Result<Object> storable_value(const KxObj* handle) {
  KX_TRY_ASSIGN(KxObj * checked, check_handle(const_cast<KxObj*>(handle)));
  if (const auto* ref = std::get_if<ObjRef>(&checked->root); ref && checked->path.empty()) {
    // Called only for its error: an indirect handle without a document is refused instead of being
    // stored as a reference.
    KX_TRY(handle_document(*checked));
    return Object::from_ref(*ref);
  }
  return handle_value(*checked);
}

Result<Object> storable_value_in(const KxObj* handle, KxObj* container) {
  KX_TRY_ASSIGN(Object stored, storable_value(handle));
  if (container == nullptr) return stored;
  Result<KxObj*> target = check_handle(container);
  if (!target) return stored;
  Result<const Document*> document = handle_document(**target);
  // A container without a document gives nothing to compare the references with, so the value is
  // returned as it is.
  if (!document || *document == nullptr) return stored;
  KX_TRY(refuse_foreign_references(*handle, **document, stored));
  return stored;
}

}  // namespace kx::capi
