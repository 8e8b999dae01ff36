/*
 * Turns a page into a form XObject stored in another document, or in the same one. The resources
 * are grafted first because the form's dictionary has to hold the copied result, and the
 * dictionary and content then go in as one stream. Both the edit scope and the graft session are
 * committed only after that store succeeds, so every early return leaves them uncommitted.
 */
#include "contents/page_form.h"

#include <cmath>

#include "graft/graft_map.h"
#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_ops.h"
#include "page/page_geometry.h"

namespace kx::capi {

namespace {

Object rounded_number(double value) {
  const double rounded = std::round(value * 10000.0) / 10000.0;
  // Whole results are written as integers: 612.00001 rounds to 612, and -0.0 becomes 0. The 1e9
  // bound keeps the cast to int64_t in range.
  if (rounded == std::trunc(rounded) && std::fabs(rounded) < 1e9) return Object::from_int(static_cast<int64_t>(rounded));
  return Object::from_real(rounded);
}

Object name(std::string_view n) { return Object::from_name(Name::intern(n)); }

}  // namespace

Matrix page_form_matrix(const Page& record) {
  const float height = display_size(record).height;
  // The flip maps y to height - y: on a page shown 792 high, device y 0 at the top becomes 792.
  return Matrix::concat(record.device_matrix(1.0f), Matrix{1, 0, 0, -1, 0, height});
}

Object form_matrix_array(const Matrix& m) {
  Array items;
  for (float v : {m.a, m.b, m.c, m.d, m.e, m.f}) items.push_back(rounded_number(v));
  return Object::from_array(std::move(items));
}

Result<ObjRef> build_page_form(const Document& dst, const Document& src, const Page& record,
                               const std::vector<uint8_t>& content, KxGraftMap* map) {
  GraftSession session(map);
  EditOpScope op(dst, "page as form");
  KX_TRY_ASSIGN(Object resources, graft_object(dst, src, session.table(), Object::from_dict(record.resources)));
  Dict dict;
  dict.set("Type", name("XObject"));
  dict.set("Subtype", name("Form"));
  dict.set("BBox", Object::from_rect(record.crop_box));
  const Object matrix = form_matrix_array(page_form_matrix(record));
  const Object identity = form_matrix_array(Matrix{1, 0, 0, 1, 0, 0});
  // Compared after rounding, so a matrix that differs from identity by less than 0.00005 is left
  // out too; a form without /Matrix uses identity.
  if (!matrix.equals(identity)) dict.set("Matrix", matrix);
  dict.set("Resources", resources.is_dict() ? resources : Object::from_dict(Dict()));
  KX_TRY_ASSIGN(ObjRef form, dst.add_object(Object::new_stream(std::move(dict), content, true)));
  op.commit();
  session.commit();
  return form;
}

}  // namespace kx::capi
