// Filled glyphs of font programs made into Form XObjects, one per glyph:
// the outline in the program's own units, the glyph's matrix (font matrix
// and width scale) as the form matrix, so that every use of the glyph is a
// `cm` and a Do instead of its whole path again.
#include <algorithm>
#include <bit>
#include <cmath>

#include "kx/edit/page_content.h"
#include "kx/core/document.h"
#include "text_outliner_p.h"

namespace kx {

namespace {

std::optional<ObjRef> make_outline_form(OutlineContext& context, const FontProgram& program, uint32_t glyph_id,
                                        float width_scale) {
  const std::shared_ptr<const Path> outline = program.glyph_path(glyph_id);
  if (!outline || outline->empty()) return std::nullopt;
  const Matrix& fm = program.font_matrix();
  const Matrix m{width_scale * fm.a, width_scale * fm.b, fm.c, fm.d, fm.e, fm.f};
  if (!m.is_finite()) return std::nullopt;
  // One em in the program's units along the axis the matrix shrinks least:
  // it sets the rounding step as the em does for paths in user space.
  const float em = 1 / std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
  std::string content;
  write_path_ops(content, *outline, outline_step(em));
  content += "f\n";

  // The outline's box with an em around it: clipping to the box never
  // touches a pixel the glyph covers, however small the text is drawn.
  const Rect box = outline->bounds();
  const float pad = std::isfinite(em) ? em : 0.0f;
  Dict dict;
  dict.set("Type", Object::new_name("XObject"));
  dict.set("Subtype", Object::new_name("Form"));
  dict.set("BBox", Object::from_rect(Rect{std::floor(box.x0 - pad), std::floor(box.y0 - pad),
                                          std::ceil(box.x1 + pad), std::ceil(box.y1 + pad)}));
  Array matrix;
  for (const float v : {m.a, m.b, m.c, m.d, m.e, m.f}) matrix.push_back(Object::from_f32(v));
  dict.set("Matrix", Object::from_array(std::move(matrix)));
  // Resources of its own (none needed), so that the form is never taken as
  // one that inherits those it is drawn under.
  dict.set("Resources", Object::from_dict(Dict()));
  Object stream =
      deflated_stream(std::move(dict), Bytes(reinterpret_cast<const uint8_t*>(content.data()), content.size()));
  Result<ObjRef> stored = context.doc.add_object(std::move(stream));
  if (!stored) return std::nullopt;
  return *stored;
}

}  // namespace

std::optional<ObjRef> glyph_outline_form(OutlineContext& context, const FontProgram& program, uint32_t glyph_id,
                                         float width_scale) {
  auto key = std::make_tuple(program.id(), glyph_id, std::bit_cast<uint32_t>(width_scale));
  if (std::optional<std::optional<ObjRef>> kept = context.copies->outline_glyph_forms.find(key)) return *kept;
  const std::optional<ObjRef> made = make_outline_form(context, program, glyph_id, width_scale);
  context.copies->outline_glyph_forms.keep(std::move(key), made);
  return made;
}

}  // namespace kx
