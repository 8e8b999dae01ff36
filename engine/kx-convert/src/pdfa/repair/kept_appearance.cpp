// What a removed annotation showed, kept: its normal appearance drawn into
// the page content where a reader drew it (a video's poster, an
// attachment's icon), so the archive copy looks as the source did.
#include <cmath>
#include <string>

#include "kx/annot/content_writer.h"
#include "kx/annot/flatten.h"
#include "kx/core/page.h"
#include "repair_p.h"

namespace kx::conversion::detail {
namespace {

bool finite(const Rect& r) {
  return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

// The normal appearance stream (of a state set, the one /AS names).
std::optional<ObjRef> normal_stream(const Document& doc, const Dict& annot) {
  const std::optional<Dict> ap = doc.get_dict(annot, "AP");
  const Object* normal = ap ? ap->get("N") : nullptr;
  if (!normal) return std::nullopt;
  Object entry = *normal;
  Result<Object> value = doc.resolve(entry);
  if (value.ok() && value.value().is_dict()) {
    const Result<Object> state = doc.get_resolved(annot, "AS");
    const std::optional<std::string_view> name = state.ok() ? state.value().as_name() : std::nullopt;
    const Object* chosen = name ? value.value().as_dict()->get(*name) : nullptr;
    if (!chosen) return std::nullopt;
    entry = *chosen;
    value = doc.resolve(entry);
  }
  if (!value.ok() || !value.value().is_stream()) return std::nullopt;
  return entry.as_ref();
}

// The form's box through its matrix, scaled and moved onto the rectangle,
// as a reader places an appearance.
Matrix placement(const Rect& rect, const Rect& bbox, const Matrix& matrix) {
  const Rect t = matrix.transform_rect(bbox);
  const float tw = t.x1 - t.x0, th = t.y1 - t.y0;
  float sx = 1, sy = 1;
  if (tw > 0 && th > 0) {
    sx = (rect.x1 - rect.x0) / tw;
    sy = (rect.y1 - rect.y0) / th;
  }
  return Matrix{sx, 0, 0, sy, rect.x0 - t.x0 * sx, rect.y0 - t.y0 * sy};
}

// A name for the drawing that the page's XObjects do not hold yet.
std::string free_name(const std::optional<Dict>& xobjects, const Dict& added, uint32_t num) {
  const std::string base = "KxKept" + std::to_string(num);
  std::string name = base;
  for (int k = 2; (xobjects && xobjects->get(name)) || added.get(name); ++k) name = base + "_" + std::to_string(k);
  return name;
}

}  // namespace

Result<std::optional<KeptAppearance>> kept_appearance(const Document& doc, const Dict& annot) {
  const Result<Object> rect_value = doc.get_resolved(annot, "Rect");
  const std::optional<Rect> found = rect_value.ok() ? rect_value.value().as_rect() : std::nullopt;
  if (!found || !finite(*found)) return std::optional<KeptAppearance>();
  const Rect rect = *found;
  const std::optional<ObjRef> ref = normal_stream(doc, annot);
  if (!ref) return std::optional<KeptAppearance>();
  KX_TRY_ASSIGN(const Object stored, doc.object(ref->num));
  const Stream* stream = stored.as_stream();
  if (!stream) return std::optional<KeptAppearance>();
  const Result<Object> bbox_value = doc.get_resolved(stream->dict, "BBox");
  std::optional<Rect> bbox = bbox_value.ok() ? bbox_value.value().as_rect() : std::nullopt;
  if (!bbox || !finite(*bbox)) bbox = rect;
  const Result<Object> matrix_value = doc.get_resolved(stream->dict, "Matrix");
  std::optional<Matrix> matrix = matrix_value.ok() ? matrix_value.value().as_matrix() : std::nullopt;
  if (!matrix || !matrix->is_finite()) matrix = Matrix{};
  // Do draws only a stream that says it is a form and has a box.
  if (stream->dict.get_name("Subtype") != "Form" || !stream->dict.get("BBox")) {
    Dict repaired = stream->dict;
    repaired.set("Type", Object::new_name("XObject"));
    repaired.set("Subtype", Object::new_name("Form"));
    if (!repaired.get("BBox")) repaired.set("BBox", Object::from_rect(*bbox));
    KX_TRY(store_dict(doc, *ref, stored, std::move(repaired)));
  }
  return std::optional<KeptAppearance>(KeptAppearance{*ref, placement(rect, *bbox, *matrix)});
}

Status draw_kept_appearances(const DocProvider& provider, uint64_t page_index,
                             const std::vector<KeptAppearance>& kept) {
  if (kept.empty()) return ok_status();
  KX_TRY_ASSIGN(const Page page, provider.page(page_index));
  KX_TRY_ASSIGN(const ObjRef page_ref, provider.page_object(page_index));
  const std::optional<Dict> xobjects = provider.get_dict(page.resources, "XObject");
  Dict placed = xobjects.value_or(Dict());
  Dict added;
  ContentWriter content;
  for (const KeptAppearance& k : kept) {
    const std::string name = free_name(xobjects, added, k.form.num);
    added.set(name, Object::from_ref(k.form));
    placed.set(name, Object::from_ref(k.form));
    content.raw_line("q");
    content.transform(k.placement);
    content.name(name);
    content.raw_line("Do");
    content.raw_line("Q");
  }
  // The page takes its resources as its own, so that pages sharing them
  // do not gain the drawings.
  Dict resources = page.resources;
  resources.set("XObject", Object::from_dict(std::move(placed)));
  std::optional<Dict> dict = provider.object_dict(page_ref.num, page_ref.gen);
  if (!dict) return Error::not_found("page dictionary");
  dict->set("Resources", Object::from_dict(std::move(resources)));
  KX_TRY(provider.set_dict(page_ref.num, page_ref.gen, std::move(*dict)));
  return wrap_page_content(provider, page_index, content.bytes());
}

}  // namespace kx::conversion::detail
