// sh, and the memo of parsed shadings: a shading named by an operator or a
// pattern is parsed once per document and prepared for each use.
#include "kx/core/document.h"
#include "kx/render/prepared_shading.h"
#include "kx/render/render_interpreter.h"

namespace kx {

std::shared_ptr<const Shading> Shading::parse(const RenderInterpreter& interp, const Object& object) {
  RenderCaches& caches = *interp.caches();
  const std::optional<RenderCaches::ObjectKey> key = RenderCaches::object_key(object);
  if (key) {
    if (auto hit = caches.find_shading(*key)) return *hit;
  }
  const Document& doc = interp.document();
  std::optional<Dict> colour_spaces;
  if (const Dict* resources = interp.innermost_resources().dict_like()) {
    colour_spaces = doc.get_dict(*resources, "ColorSpace");
  }
  Result<Shading> parsed = from_object(doc, colour_spaces, object);
  std::shared_ptr<const Shading> shading = parsed ? std::make_shared<const Shading>(std::move(*parsed)) : nullptr;
  if (key) caches.insert_shading(*key, object, shading);
  return shading;
}

const Object& RenderInterpreter::innermost_resources() const {
  static const Object kNone = Object::null();
  return resources_.empty() ? kNone : resources_.back();
}

void RenderInterpreter::paint_shading(std::string_view name) {
  const std::optional<Object> entry = lookup_resource("Shading", name);
  if (!entry) return;
  const std::shared_ptr<const Shading> shading = Shading::parse(*this, *entry);
  if (!shading) return;
  Result<PreparedShading> prepared = prepare_shading(*shading, state_.ctm, false);
  if (!prepared) return;

  std::optional<DeviceShape> region;
  if (shading->bbox) {
    const Rect& b = *shading->bbox;
    Path path;
    path.add_rect(b.x0, b.y0, std::max(b.x1 - b.x0, 0.0f), std::max(b.y1 - b.y0, 0.0f));
    region = device_shape_from_path(path, state_.ctm, FillRule::NonZero, doc_->limits());
  } else {
    const Rect& clip = state_.clip_bounds;
    const Rect page = to_rect(device_rect_);
    const Rect r{std::max(clip.x0, page.x0), std::max(clip.y0, page.y0), std::min(clip.x1, page.x1),
                 std::min(clip.y1, page.y1)};
    if (r.x1 > r.x0 && r.y1 > r.y0) region = RectShape{r.x0, r.y0, r.x1, r.y1};
  }
  if (!region) return;

  pending_ = PendingPaint{};
  if (auto* gradient = std::get_if<std::shared_ptr<const ShadingPaint>>(&*prepared)) {
    record_fill(std::move(*region), Paint(std::move(*gradient)), state_.fill_alpha);
  } else {
    PreparedMesh& mesh = std::get<PreparedMesh>(*prepared);
    MeshItem item;
    item.triangles = std::move(mesh.triangles);
    item.colour_table = std::move(mesh.colour_table);
    record_mesh_fill(std::move(*region), std::move(item), state_.fill_alpha);
  }
}

}  // namespace kx
